/*
 * Turns a shape kind and a size into a unit mesh plus the scale to draw it at. FitMesh chooses the
 * kind, the proportion and the scale; BuildMesh then makes the triangles from the kind and
 * proportion alone, so objects that differ only in scale can share a mesh. The shape functions
 * pass flat faces to Builder together with a point on the inner side. Builder settles the winding
 * from that point and merges equal corners, so the shapes need not care about corner direction,
 * only that corners run round the face.
 */
#include "render/meshes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace render {

using engine::MeshKind;
using engine::Vec3;

namespace {

constexpr float kPi = 3.14159265358979f;
// Low enough to read as faceted, high enough for a round head to look round at phone size.
constexpr int kSegments = 12;
// Must stay even: RoundBody splits the sphere between rings 2 and 3, and with an odd count a ring
// would straddle the equator.
constexpr int kRings = 6;

// Appends faces to one MeshData, which must outlive it. A mesh needs a single Builder for all its
// faces, since corners are merged only through this object's index.
class Builder {
 public:
  explicit Builder(MeshData& out) : out_(out) {}

  // A flat polygon (3 or 4 corners, convex and planar) facing away from `inside`.
  void Face(std::initializer_list<Vec3> corners, const Vec3& inside) {
    std::vector<Vec3> p(corners);
    Vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
    // When the first three corners of a quad span no area, the other half may still give a usable
    // normal.
    if (glm::dot(n, n) < 1e-12f && p.size() == 4) n = glm::cross(p[2] - p[0], p[3] - p[0]);
    if (glm::dot(n, n) < 1e-12f) return;  // degenerate (a pole's collapsed edge)
    Vec3 centre(0);
    for (const Vec3& c : p) centre += c;
    centre /= static_cast<float>(p.size());
    // The normal must point away from `inside`, otherwise the order is reversed. For the box side
    // at x = -0.5 the cross product is +x while the centre lies at -x from the origin, so that
    // side is flipped.
    if (glm::dot(n, centre - inside) < 0) {
      std::reverse(p.begin(), p.end());
      n = -n;
    }
    uint32_t first = Corner(p[0]);
    // A fan from the first corner: four corners give triangles 0 1 2 and 0 2 3, which is why the
    // face must be convex.
    for (size_t i = 1; i + 1 < p.size(); ++i) {
      uint32_t b = Corner(p[i]), c = Corner(p[i + 1]);
      if (b == first || c == first || b == c) continue;  // collapsed at a pole
      out_.indices.push_back(first);
      out_.indices.push_back(b);
      out_.indices.push_back(c);
    }
  }

 private:
  // Corners closer than a micrometre are one vertex.
  uint32_t Corner(const Vec3& v) {
    // Rounding hides float noise, such as between angle 0 and 2 pi, so a seam closes on shared
    // vertices. The position seen first is the one kept.
    auto key =
        std::make_tuple(std::lround(v.x * 1e6f), std::lround(v.y * 1e6f), std::lround(v.z * 1e6f));
    auto [it, added] = index_.try_emplace(key, static_cast<uint32_t>(out_.positions.size()));
    if (added) out_.positions.push_back(v);
    return it->second;
  }

  MeshData& out_;
  std::map<std::tuple<long, long, long>, uint32_t> index_;
};

// Angle 0 points to +z and a quarter turn to +x.
Vec3 OnCircle(float radius, float angle, float y) {
  return {radius * std::sin(angle), y, radius * std::cos(angle)};
}

void Box(Builder& b) {
  const Vec3 o(0);
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-0.5f, 0.5f}) {
      Vec3 c[4];
      for (int k = 0; k < 4; ++k) {
        Vec3 v(0);
        v[axis] = side;
        // The signs run (-,-), (+,-), (+,+), (-,+), a walk round the square. Any crossing order
        // would make the fan fold over itself.
        v[(axis + 1) % 3] = (k == 0 || k == 3) ? -0.5f : 0.5f;
        v[(axis + 2) % 3] = (k < 2) ? -0.5f : 0.5f;
        c[k] = v;
      }
      b.Face({c[0], c[1], c[2], c[3]}, o);
    }
  }
}

// A sphere of radius 0.5 split at the equator by `stretch` (half the capsule's straight part).
void RoundBody(Builder& b, float stretch) {
  auto point = [&](int ring, int seg, float offset) {
    float lat = kPi * (static_cast<float>(ring) / kRings - 0.5f);  // -pi/2 .. pi/2
    float lon = 2 * kPi * static_cast<float>(seg) / kSegments;
    return OnCircle(0.5f * std::cos(lat), lon, 0.5f * std::sin(lat) + offset);
  };
  for (int ring = 0; ring < kRings; ++ring) {
    // Rings 0 to 2 move down and 3 to 5 move up, so the equator exists twice when stretch is above
    // zero, and the wall below joins the two circles.
    float offset = ring * 2 < kRings ? -stretch : stretch;
    for (int seg = 0; seg < kSegments; ++seg) {
      Vec3 a = point(ring, seg, offset), bb = point(ring, seg + 1, offset);
      Vec3 c = point(ring + 1, seg + 1, offset), d = point(ring + 1, seg, offset);
      Vec3 inside(0, offset, 0);
      // At the bottom pole a and bb coincide, at the top pole c and d do, so one of each pair is
      // dropped and a triangle remains.
      if (ring == 0)
        b.Face({a, c, d}, inside);
      else if (ring == kRings - 1)
        b.Face({a, bb, c}, inside);
      else
        b.Face({a, bb, c, d}, inside);
    }
  }
  if (stretch > 0) {
    for (int seg = 0; seg < kSegments; ++seg) {
      float a0 = 2 * kPi * seg / kSegments, a1 = 2 * kPi * (seg + 1) / kSegments;
      b.Face({OnCircle(0.5f, a0, -stretch), OnCircle(0.5f, a1, -stretch),
              OnCircle(0.5f, a1, stretch), OnCircle(0.5f, a0, stretch)},
             Vec3(0));
    }
  }
}

// A topRadius of 0 makes a cone: the sides meet in one apex and there is no top cap.
void Cylinder(Builder& b, float topRadius) {
  for (int seg = 0; seg < kSegments; ++seg) {
    float a0 = 2 * kPi * seg / kSegments, a1 = 2 * kPi * (seg + 1) / kSegments;
    Vec3 b0 = OnCircle(0.5f, a0, -0.5f), b1 = OnCircle(0.5f, a1, -0.5f);
    if (topRadius > 0) {
      Vec3 t0 = OnCircle(topRadius, a0, 0.5f), t1 = OnCircle(topRadius, a1, 0.5f);
      b.Face({b0, b1, t1, t0}, Vec3(0));
      b.Face({t0, t1, Vec3(0, 0.5f, 0)}, Vec3(0));
    } else {
      b.Face({b0, b1, Vec3(0, 0.5f, 0)}, Vec3(0));
    }
    b.Face({b0, b1, Vec3(0, -0.5f, 0)}, Vec3(0, 0.5f, 0));
  }
}

void Ring(Builder& b, float inner) {
  // The clamp keeps both the hole and the wall from shrinking to nothing, which would leave faces
  // without area.
  float ri = std::clamp(inner, 0.02f, 0.98f) * 0.5f;
  constexpr int kRingSegments = 24;
  for (int seg = 0; seg < kRingSegments; ++seg) {
    float a0 = 2 * kPi * seg / kRingSegments, a1 = 2 * kPi * (seg + 1) / kRingSegments;
    Vec3 ob0 = OnCircle(0.5f, a0, -0.5f), ob1 = OnCircle(0.5f, a1, -0.5f);
    Vec3 ot0 = OnCircle(0.5f, a0, 0.5f), ot1 = OnCircle(0.5f, a1, 0.5f);
    Vec3 ib0 = OnCircle(ri, a0, -0.5f), ib1 = OnCircle(ri, a1, -0.5f);
    Vec3 it0 = OnCircle(ri, a0, 0.5f), it1 = OnCircle(ri, a1, 0.5f);
    // The middle of this segment's solid band, from which the inner side of each cap is found by
    // stepping down or up.
    Vec3 mid = OnCircle((0.5f + ri) * 0.5f, (a0 + a1) * 0.5f, 0);
    b.Face({ot0, ot1, it1, it0}, mid - Vec3(0, 1, 0));
    b.Face({ob0, ob1, ib1, ib0}, mid + Vec3(0, 1, 0));
    b.Face({ob0, ob1, ot1, ot0}, Vec3(0));
    // The hole's wall must face the axis, so its reference point lies farther out. With inner 0.6
    // the wall is at radius 0.3, mid at 0.4 and the reference at 0.8.
    b.Face({ib0, ib1, it1, it0}, mid * 2.f);
  }
}

float Quantise(float v, float step) {
  return std::round(v / step) * step;
}

}  // namespace

// Scale holds only what the mesh can take without distortion; the rest goes into proportion.
// Sphere reads just size.x, and Plane ignores size.y.
MeshFit FitMesh(MeshKind kind, const Vec3& size) {
  MeshFit fit;
  fit.kind = kind;
  switch (kind) {
    case MeshKind::Box:
      fit.scale = size;
      break;
    case MeshKind::Sphere:
      fit.scale = Vec3(size.x);
      break;
    case MeshKind::Capsule: {
      // A capsule's caps stay round whatever its height: the proportion picks the mesh, and
      // the quantisation keeps a crowd of equal zombies on one mesh.
      float d = std::max(size.x, 1e-6f);
      // Size 0.6 by 1.1 gives 1.833, rounded to 1.85, so it is drawn 1.11 high. A height below the
      // diameter becomes a plain sphere.
      fit.proportion = std::max(1.f, Quantise(size.y / d, 0.05f));
      fit.scale = Vec3(size.x);
      break;
    }
    case MeshKind::Cylinder:
    case MeshKind::Cone:
      fit.scale = Vec3(size.x, size.y, size.x);
      break;
    case MeshKind::Plane:
      fit.scale = Vec3(size.x, 1, size.z);
      break;
    case MeshKind::Ring: {
      float d = std::max(size.x, 1e-6f);
      // size.z is the hole's diameter: 1.3 in a ring 2 wide gives 0.65. size.y is the thickness
      // and goes into the scale.
      fit.proportion = std::clamp(Quantise(size.z / d, 0.05f), 0.05f, 0.95f);
      fit.scale = Vec3(size.x, size.y, size.x);
      break;
    }
  }
  return fit;
}

MeshData BuildMesh(MeshKind kind, float proportion) {
  MeshData mesh;
  Builder b(mesh);
  switch (kind) {
    case MeshKind::Box:
      Box(b);
      break;
    case MeshKind::Sphere:
      RoundBody(b, 0);
      break;
    case MeshKind::Capsule:
      // Proportion 1.85 gives a stretch of 0.425 each way, so the height is 1 + 0.85. Anything up
      // to 1 gives a sphere.
      RoundBody(b, std::max(0.f, (proportion - 1) * 0.5f));
      break;
    case MeshKind::Cylinder:
      Cylinder(b, 0.5f);
      break;
    case MeshKind::Cone:
      Cylinder(b, 0);
      break;
    case MeshKind::Plane:
      // The reference point below makes the single face look up; there is no underside.
      b.Face(
          {Vec3(-0.5f, 0, -0.5f), Vec3(0.5f, 0, -0.5f), Vec3(0.5f, 0, 0.5f), Vec3(-0.5f, 0, 0.5f)},
          Vec3(0, -1, 0));
      break;
    case MeshKind::Ring:
      // Called with the default proportion of 0, a ring gets a hole of 0.6. FitMesh does not go
      // below 0.05, so its results pass unchanged.
      Ring(b, proportion > 0 ? proportion : 0.6f);
      break;
  }
  return mesh;
}

}  // namespace render
