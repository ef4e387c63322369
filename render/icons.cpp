/*
 * Describes each icon as a signed distance function and samples it into an atlas cell. Small
 * primitives (circle, box, thick segment, polygon) return a distance that is negative inside;
 * Distance picks an icon by name and combines them. Bake walks a fixed list of names, evaluates
 * Distance at each pixel centre and stores the result as a byte, remembering the cell under the
 * name. Find then looks cells up, so it returns null until Bake has run.
 */
#include "render/icons.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/core/math.h"

namespace render {

namespace {

using V = engine::Vec2;

constexpr float kPi = 3.14159265358979f;
// A cell's 64 pixels span 2.3 icon units, so one pixel is about 0.036 units.
constexpr int kCell = 64;
// How far from the edge, in icon units, the field still varies (the cell spans -1.15..1.15).
constexpr float kSpan = 1.15f;
// At 27.8 pixels a unit this is about 5.6 pixels to either side of the edge.
constexpr float kReach = 0.2f;

float Circle(V p, V c, float r) {
  return glm::length(p - c) - r;
}
// `half` holds half the width and height. Outside, the positive parts of d give the distance to
// the nearest edge or corner; inside, the larger negative part does. The centre of a box with half
// (0.5, 0.18) gives -0.18.
float Box(V p, V c, V half) {
  V d = glm::abs(p - c) - half;
  return glm::length(glm::max(d, V(0))) + std::min(std::max(d.x, d.y), 0.f);
}
// A line with round ends of radius r. h is the nearest point along a to b, clamped to the ends; a
// and b must differ, or the division is by zero.
float Segment(V p, V a, V b, float r) {
  V pa = p - a, ba = b - a;
  float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
  return glm::length(pa - ba * h) - r;
}
// The round ends of neighbouring segments overlap, which rounds the joints. Fewer than two points
// give 1e9, which reads as far outside.
float Polyline(V p, std::initializer_list<V> pts, float r) {
  float d = 1e9f;
  const V* prev = nullptr;
  for (const V& q : pts) {
    if (prev) d = std::min(d, Segment(p, *prev, q, r));
    prev = &q;
  }
  return d;
}
// Exact distance to a simple polygon (any winding).
float Polygon(V p, const V* v, int n) {
  // Distances are compared squared, with a single root taken at the end.
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1;
  for (int i = 0, j = n - 1; i < n; j = i, ++i) {
    V e = v[j] - v[i], w = p - v[i];
    V b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
    d = std::min(d, glm::dot(b, b));
    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    // Flips the sign each time the edge crosses the horizontal ray from p. An odd number of
    // crossings leaves it negative, which means inside.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}
float Polygon(V p, std::initializer_list<V> pts) {
  return Polygon(p, pts.begin(), static_cast<int>(pts.size()));
}
float Arc(V p, V c, float radius, float from, float to, float r) {
  // A polyline is plenty at icon size and keeps the primitive list short.
  float d = 1e9f;
  // On a half circle of radius 0.4 each chord covers 15 degrees and strays at most 0.0034 units
  // from the arc, about a tenth of a cell pixel.
  constexpr int kSteps = 12;
  V prev = c + radius * V(std::cos(from), std::sin(from));
  for (int i = 1; i <= kSteps; ++i) {
    float a = from + (to - from) * static_cast<float>(i) / kSteps;
    V q = c + radius * V(std::cos(a), std::sin(a));
    d = std::min(d, Segment(p, prev, q, r));
    prev = q;
  }
  return d;
}

float Star(V p) {
  V pts[10];
  for (int i = 0; i < 10; ++i) {
    // Starts at 90 degrees, so point 0 is the upper tip; even points are tips and odd ones the
    // notches between them.
    float a = kPi / 2 + static_cast<float>(i) * kPi / 5;
    float r = (i % 2 == 0) ? 0.95f : 0.42f;
    pts[i] = V(std::cos(a) * r, std::sin(a) * r - 0.05f);
  }
  return Polygon(p, pts, 10);
}

}  // namespace

// Shapes are joined with min and cut away with max(a, -b). The sign stays right, but after
// combining the value may be smaller than the true distance.
float Icons::Distance(std::string_view name, float x, float y) {
  V p(x, y);
  if (name == "arrow")
    return std::min(Box(p, V(-0.3f, 0), V(0.5f, 0.18f)),
                    Polygon(p, {V(0.1f, 0.6f), V(0.9f, 0), V(0.1f, -0.6f)}));
  if (name == "triangle") return Polygon(p, {V(0, 0.85f), V(0.9f, -0.7f), V(-0.9f, -0.7f)});
  if (name == "play") return Polygon(p, {V(-0.6f, 0.8f), V(0.8f, 0), V(-0.6f, -0.8f)});
  if (name == "star") return Star(p);
  if (name == "heart")
    return std::min({Circle(p, V(-0.42f, 0.3f), 0.46f), Circle(p, V(0.42f, 0.3f), 0.46f),
                     Polygon(p, {V(-0.86f, 0.16f), V(0.86f, 0.16f), V(0, -0.85f)})});
  // A disc with a ring cut out of it: at radius 0.64 the second term is +0.07, so radii from 0.57
  // to 0.71 count as outside.
  if (name == "coin")
    return std::max(Circle(p, V(0), 0.92f), -(std::abs(glm::length(p) - 0.64f) - 0.07f));
  if (name == "check")
    return Polyline(p, {V(-0.65f, 0.02f), V(-0.2f, -0.45f), V(0.7f, 0.55f)}, 0.17f);
  if (name == "cross")
    return std::min(Segment(p, V(-0.6f, -0.6f), V(0.6f, 0.6f), 0.17f),
                    Segment(p, V(-0.6f, 0.6f), V(0.6f, -0.6f), 0.17f));
  if (name == "plus") return std::min(Box(p, V(0), V(0.75f, 0.2f)), Box(p, V(0), V(0.2f, 0.75f)));
  if (name == "pause")
    return std::min(Box(p, V(-0.35f, 0), V(0.18f, 0.75f)), Box(p, V(0.35f, 0), V(0.18f, 0.75f)));
  if (name == "lock") {
    // Subtracting 0.05 grows the box by that much on each side and rounds its corners.
    float body = Box(p, V(0, -0.35f), V(0.65f, 0.5f)) - 0.05f;
    float keyhole = std::min(Circle(p, V(0, -0.25f), 0.14f), Box(p, V(0, -0.45f), V(0.06f, 0.18f)));
    float shackle = std::min({Arc(p, V(0, 0.35f), 0.4f, 0, kPi, 0.12f),
                              Segment(p, V(-0.4f, 0.1f), V(-0.4f, 0.35f), 0.12f),
                              Segment(p, V(0.4f, 0.1f), V(0.4f, 0.35f), 0.12f)});
    // The keyhole is cut before the shackle is joined, so the cut touches the body alone.
    return std::min(std::max(body, -keyhole), shackle);
  }
  if (name == "hand") {
    float d = Box(p, V(0.02f, -0.35f), V(0.5f, 0.42f)) - 0.08f;
    const float fingers[4][2] = {{-0.36f, 0.55f}, {-0.12f, 0.75f}, {0.12f, 0.72f}, {0.36f, 0.55f}};
    // The fingers start at y = -0.1, inside the palm, whose top is at 0.15, so no seam shows.
    for (const auto& f : fingers) d = std::min(d, Segment(p, V(f[0], -0.1f), V(f[0], f[1]), 0.11f));
    return std::min(d, Segment(p, V(-0.45f, -0.35f), V(-0.85f, 0.05f), 0.12f));
  }
  if (name == "claw") {
    // The grabber: a cable, a hub and two hooked arms opening downward.
    float d = std::min(Segment(p, V(0, 0.95f), V(0, 0.35f), 0.09f), Circle(p, V(0, 0.28f), 0.2f));
    d = std::min(
        d, Polyline(p, {V(-0.08f, 0.2f), V(-0.55f, -0.1f), V(-0.62f, -0.5f), V(-0.3f, -0.82f)},
                    0.11f));
    return std::min(
        d, Polyline(p, {V(0.08f, 0.2f), V(0.55f, -0.1f), V(0.62f, -0.5f), V(0.3f, -0.82f)}, 0.11f));
  }
  if (name == "snowflake") {
    float d = 1e9f;
    for (int i = 0; i < 6; ++i) {
      float a = static_cast<float>(i) * kPi / 3 + kPi / 2;
      // `side` is `dir` turned a quarter to the left; adding or subtracting it makes barbs that
      // lean 45 degrees off the arm, starting halfway along it.
      V dir(std::cos(a), std::sin(a)), side(-dir.y, dir.x);
      d = std::min(d, Segment(p, V(0), dir * 0.9f, 0.08f));
      d = std::min(d, Segment(p, dir * 0.5f, dir * 0.5f + (dir + side) * 0.22f, 0.07f));
      d = std::min(d, Segment(p, dir * 0.5f, dir * 0.5f + (dir - side) * 0.22f, 0.07f));
    }
    return d;
  }
  if (name == "magnet") {
    // From pi to 2 pi the arc is the lower half circle, so the magnet opens upward.
    float u = std::min({Arc(p, V(0, -0.05f), 0.55f, kPi, 2 * kPi, 0.22f),
                        Segment(p, V(-0.55f, -0.05f), V(-0.55f, 0.55f), 0.22f),
                        Segment(p, V(0.55f, -0.05f), V(0.55f, 0.55f), 0.22f)});
    // The pole tips, cut off by a gap so the U reads as a magnet.
    float tips =
        std::min(Box(p, V(-0.55f, 0.72f), V(0.22f, 0.1f)), Box(p, V(0.55f, 0.72f), V(0.22f, 0.1f)));
    float gap = Box(p, V(0, 0.58f), V(1, 0.035f));
    return std::max(std::min(u, tips), -gap);
  }
  if (name == "tower") {
    // The landmark as the arena has it: a broad base, a stout tower with a door and a window,
    // and a roof that overhangs it.
    float body =
        std::min({Box(p, V(0, -0.84f), V(0.7f, 0.1f)),
                  Polygon(p, {V(-0.5f, -0.76f), V(0.5f, -0.76f), V(0.4f, 0.3f), V(-0.4f, 0.3f)}),
                  Polygon(p, {V(-0.68f, 0.28f), V(0.68f, 0.28f), V(0, 0.95f)})});
    float door = std::min(Box(p, V(0, -0.6f), V(0.14f, 0.18f)), Circle(p, V(0, -0.42f), 0.14f));
    float window = Box(p, V(0, 0.02f), V(0.1f, 0.12f));
    return std::max(body, -std::min(door, window));
  }
  if (name == "keep") {
    // A square keep with battlements and a door cut out.
    float body = Box(p, V(0, -0.25f), V(0.55f, 0.65f));
    float merlons =
        std::min({Box(p, V(-0.45f, 0.52f), V(0.12f, 0.14f)), Box(p, V(0, 0.52f), V(0.12f, 0.14f)),
                  Box(p, V(0.45f, 0.52f), V(0.12f, 0.14f))});
    float door = std::min(Box(p, V(0, -0.72f), V(0.16f, 0.2f)), Circle(p, V(0, -0.52f), 0.16f));
    return std::max(std::min(body, merlons), -door);
  }
  if (name == "spire") {
    // A slim tower with a tall spire and a flag.
    return std::min({Box(p, V(0, -0.85f), V(0.45f, 0.1f)), Box(p, V(0, -0.3f), V(0.26f, 0.5f)),
                     Polygon(p, {V(-0.36f, 0.2f), V(0.36f, 0.2f), V(0, 0.78f)}),
                     Segment(p, V(0, 0.78f), V(0, 1.0f), 0.04f),
                     Polygon(p, {V(0.02f, 1.0f), V(0.34f, 0.92f), V(0.02f, 0.84f)})});
  }
  // An unknown name is far outside everywhere, so it would bake as an empty cell.
  return 1e9f;
}

void Icons::Bake(Atlas& atlas) {
  // These names must match the ones Distance tests. An icon missing from this list is never baked,
  // and Find returns null for it.
  static const char* const kNames[] = {"arrow", "triangle",  "star",   "heart", "coin", "check",
                                       "cross", "lock",      "pause",  "play",  "hand", "claw",
                                       "plus",  "snowflake", "magnet", "tower", "keep", "spire"};
  for (const char* name : kNames) {
    AtlasCell cell = atlas.Allocate(kCell, kCell);
    // An icon that finds no room is skipped and not recorded, so it too is unknown to Find.
    if (!cell.valid) continue;
    for (int y = 0; y < kCell; ++y) {
      for (int x = 0; x < kCell; ++x) {
        // Samples at pixel centres: x = 0 gives -1.132 and x = 63 gives 1.132.
        float u = ((static_cast<float>(x) + 0.5f) / kCell * 2 - 1) * kSpan;
        // Atlas rows run downward; icon y runs up.
        float v = (1 - (static_cast<float>(y) + 0.5f) / kCell * 2) * kSpan;
        float d = Distance(name, u, v);
        // The edge maps to 0.5, which rounds to 128, the same edge value the font bakes. A point
        // 0.1 outside gives 0.25 and is stored as 64; 0.2 or more inside gives 255.
        float value = std::clamp(0.5f - d / (2 * kReach), 0.f, 1.f);
        atlas.Pixel(cell, x, y) = static_cast<uint8_t>(std::lround(value * 255));
      }
    }
    cells_[name] = cell;
  }
}

// The pointer leads into cells_, so it lives no longer than this object.
const AtlasCell* Icons::Find(std::string_view name) const {
  auto it = cells_.find(std::string(name));
  return it == cells_.end() ? nullptr : &it->second;
}

}  // namespace render
