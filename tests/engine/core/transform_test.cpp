/*
 * Checks that world poses follow from nested local ones and can be turned back into them, holding
 * the engine's answers against sums done by hand. The parameterised tests run once per entry of
 * kCases: SetUp poses an inner parent under an outer one, then the test places, turns or reparents
 * a child beneath them. Two tests outside the fixture cover a parent loop and the exact value of a
 * stored rotation.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/core/engine.h"

using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, const char* what) {
  EXPECT_LT(glm::distance(a, b), 1e-4f)
      << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") against (" << b.x << ", " << b.y
      << ", " << b.z << ")";
}

// Same rotation: q and -q included.
void ExpectSameRotation(const Quat& a, const Quat& b, const char* what) {
  // For unit quaternions the dot is the cosine of half the angle between the turns, so this bound
  // lets through about half a degree.
  EXPECT_GT(std::abs(glm::dot(a, b)), 1 - 1e-5f) << what;
}

struct Pose {
  Vec3 position;
  Vec3 euler;
  Vec3 scale;
};

void Apply(engine::Transform& t, const Pose& p) {
  t.SetLocalPosition(p.position);
  t.SetLocalEulerAngles(p.euler);
  t.SetLocalScale(p.scale);
}

// Two nested parents under which a child is placed and moved; scales are not uniform on purpose.
struct Case {
  const char* name;
  Pose outer, inner;
};

const Case kCases[] = {
    {"plain", {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}}, {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}}},
    {"moved and turned", {{5, 1, -2}, {0, 90, 0}, {1, 1, 1}}, {{0, 2, 3}, {30, 0, 10}, {1, 1, 1}}},
    {"scaled unevenly",
     {{1, 2, 3}, {0, 45, 0}, {2, 1, 0.5f}},
     {{-1, 0, 4}, {0, -30, 20}, {1, 3, 1}}},
};

class TransformPose : public testing::TestWithParam<Case> {
 protected:
  // Members are initialised in this order: the world must exist before it creates objects, and
  // inner needs outer as its parent.
  engine::World world;
  engine::Transform& outer = world.CreateObject("Outer").transform();
  engine::Transform& inner = world.CreateObject("Inner", &outer).transform();
  void SetUp() override {
    Apply(outer, GetParam().outer);
    Apply(inner, GetParam().inner);
  }
};

TEST_P(TransformPose, WorldPositionFollowsEveryParent) {
  engine::Transform& child = world.CreateObject("Child", &inner).transform();
  child.SetLocalPosition({0.5f, -1, 2});
  // The child's point, taken up through each parent by hand.
  Vec3 p = child.LocalPosition();
  // Innermost parent first, and within each scale, then turn, then move: in the uneven case the
  // inner scale takes (0.5, -1, 2) to (0.5, -3, 2) before any turn.
  for (const engine::Transform* t : {&inner, &outer})
    p = t->LocalPosition() + t->LocalRotation() * (t->LocalScale() * p);
  ExpectNear(child.Position(), p, "position");
  ExpectNear(inner.TransformPoint(child.LocalPosition()), p, "point through the parent");
  ExpectNear(inner.InverseTransformPoint(p), child.LocalPosition(), "and back");
  ExpectSameRotation(child.Rotation(), outer.LocalRotation() * inner.LocalRotation(),
                     "rotation: the parents' turns");
}

TEST_P(TransformPose, SettingTheWorldPoseUnderParentsReadsBackTheSame) {
  engine::Transform& child = world.CreateObject("Child", &inner).transform();
  Vec3 at(3, -2, 7);
  Quat turn = engine::EulerDegrees({10, 200, -35});
  child.SetPositionAndRotation(at, turn);
  ExpectNear(child.Position(), at, "position");
  ExpectSameRotation(child.Rotation(), turn, "rotation");
}

TEST_P(TransformPose, ReparentingKeepsTheWorldPoseOrTheLocalValues) {
  engine::Transform& child = world.CreateObject("Child").transform();
  Apply(child, {{2, 3, 4}, {0, 60, 15}, {1, 1, 1}});
  Vec3 at = child.Position();
  Quat turn = child.Rotation();
  child.SetParent(&inner);
  EXPECT_EQ(child.Parent(), &inner);
  ExpectNear(child.Position(), at, "position kept");
  ExpectSameRotation(child.Rotation(), turn, "rotation kept");

  child.SetParent(nullptr);
  ExpectNear(child.Position(), at, "position kept at the root");
  ExpectSameRotation(child.Rotation(), turn, "rotation kept at the root");
  ExpectNear(child.LocalScale(), Vec3(1), "scale back to its own");

  // With false the local numbers stay and the world pose may change, the reverse of the calls
  // above.
  child.SetParent(&inner, false);
  ExpectNear(child.LocalPosition(), Vec3(2, 3, 4), "local position kept");
}

// Test names may hold only letters, digits and underscores, so "moved and turned" becomes
// moved_and_turned.
INSTANTIATE_TEST_SUITE_P(Core, TransformPose, testing::ValuesIn(kCases), [](const auto& p) {
  std::string n = p.param.name;
  for (char& c : n)
    if (c == ' ') c = '_';
  return n;
});

TEST(Transform, ReparentingUnderItsOwnDescendantIsRefused) {
  engine::World world;
  SceneObject& a = world.CreateObject("A");
  SceneObject& b = world.CreateObject("B", &a.transform());
  // Accepting this would close a loop in which a walk up the parents never ends, so both links
  // must stay as they were.
  a.transform().SetParent(&b.transform());
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(b.parent(), &a);
}

}  // namespace

// A local rotation is stored normalised, bit for bit as glm::normalize gives it, whether the
// turn given is already of length one (a heading, an arm's swing, one turn times another) or not
// (a scaled quaternion, a zero one).
TEST(Transform, ALocalRotationIsStoredExactlyAsNormalised) {
  SceneObject o("Turned");
  std::mt19937 random(3);
  std::uniform_real_distribution<float> angle(-400.f, 400.f);
  std::uniform_real_distribution<float> scale(0.5f, 2.f);
  // For the zero quaternion glm::normalize gives the identity instead of dividing by zero.
  std::vector<Quat> turns = {Quat(0, 0, 0, 0), Quat(1, 0, 0, 0), Quat(2, 0, 0, 0),
                             Quat(0.5f, 0.5f, 0.5f, 0.5f)};
  for (int i = 0; i < 3000; ++i) {
    // Every sixth turn, from i = 0 on, has only its y angle, a pure heading; the others mix in x,
    // z or both.
    Vec3 euler(i % 3 ? angle(random) : 0, angle(random), i % 2 ? angle(random) : 0);
    Quat q = engine::EulerDegrees(euler);
    turns.push_back(q);
    turns.push_back(q * scale(random));
  }
  int unit = 0;
  for (const Quat& q : turns) {
    o.transform().SetLocalRotation(q);
    Quat want = glm::normalize(q);
    Quat got = o.transform().LocalRotation();
    ASSERT_TRUE(got.w == want.w && got.x == want.x && got.y == want.y && got.z == want.z)
        << q.w << " " << q.x << " " << q.y << " " << q.z;
    // Rounding can leave even an unscaled turn a hair off length one, so only exact ones count.
    if (glm::length(q) == 1.f) ++unit;
  }
  EXPECT_GT(unit, 1000);  // the path without the division was taken
}
