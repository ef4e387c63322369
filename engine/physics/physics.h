#pragma once
// Rigid bodies, colliders, contact reports and sphere queries. The simulation runs on Bullet;
// nothing of Bullet shows here.
//
//   Body        a simulated body on an object; the colliders on that object and on descendants
//               without a body of their own make up its shape.
//   Collider    box, sphere, capsule or cylinder. With no body on its object or above it, it is
//               static and follows its transform when the transform moves.
//   Reports     collision-enter for two solid colliders that start touching; trigger-enter,
//               -stay (every step) and -exit for a trigger and another collider. A pair reports
//               only when at least one side has a body (kinematic counts) and when the layers of
//               the two objects collide (read at every step, so a layer change counts at once).
//               Hooks go to the components of the collider's object and, if different, of its
//               body's object. A collider that is disabled, deactivated or destroyed leaves its
//               contacts with no exit report.
//   Queries     Physics::OverlapSphere.
//
// A body's solid colliders on the body's own layer make up its shape; one on another layer
// (something carried under a character) moves with its transform and collides by its own layer,
// like a kinematic part. Either way it belongs to the body: reports and queries name it as itself.
// Changing a body's shape (a collider joins or leaves it, a size changes) while it touches
// something reports collision-enter again for those contacts.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/core/service.h"

namespace engine {

class World;
class Body;
class PhysicsWorld;

namespace physics_detail {
struct BodyRecord;
struct ColliderRecord;
}  // namespace physics_detail

// Knobs for what the game does not need; the defaults are the simulation's usual ones.
struct PhysicsSettings {
  Vec3 gravity{0, -9.81f, 0};
  int solverIterations = 10;
  // A sweep-and-prune broadphase over this box instead of the default tree (good for a crowd
  // that stays on a known floor).
  bool sweepBroadphase = false;
  Vec3 sweepMin{-100, -20, -100};
  Vec3 sweepMax{100, 20, 100};
  // Contact points farther apart than this are dropped (metres).
  float contactBreakingThreshold = 0.02f;
  // Split the position correction from the velocity solve (less bounce out of deep overlaps).
  bool splitImpulse = true;
  // A walking crowd: dynamic bodies on this layer that stand upright on one upright capsule,
  // with their height and rotation frozen, are kept apart from each other by a pass in the
  // ground plane after each step instead of by contacts (no collision reports between them);
  // with everything else they collide as usual. -1: no crowd.
  int crowdLayer = -1;
  // How many times that pass goes over the crowd's overlapping pairs.
  int crowdPasses = 3;
  // With the sweep: a world made ready (Reserve) for at least this many bodies keeps its crowd
  // out of the sweep, in a grid of its own, whose cost grows in a straight line with the crowd
  // where the sweep's grows with its square (already a tenth less of the frame at 300 zombies).
  // It finds the same pairs, but Bullet lists them in another order, which plays out a little
  // differently: the game's levels, made ready for under a hundred, keep the sweep's order.
  int crowdGridFrom = 256;
};

// The world's physics service (World::GetService<PhysicsWorld>()); the frame loop drives it.
class PhysicsWorld : public Service {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  // Rebuilds the simulation with new settings (bodies keep their state).
  void Configure(const PhysicsSettings& settings);
  const PhysicsSettings& Settings() const;
  // What every physics world made from now on starts with (the program's start-up sets its
  // own once; a world can still Configure itself afterwards).
  static void SetDefaultSettings(const PhysicsSettings& settings);
  static const PhysicsSettings& DefaultSettings();

  // Makes room ahead for a world of this many bodies (a level start with its pools), so that a
  // crowd in play does not grow the simulation's working lists.
  void Reserve(int bodies);

  void PhysicsStep(float step) override;
  void DeliverContacts() override;
  void EndOfFrame() override;
  void OnLayerChanged(SceneObject& object) override;

  void OverlapSphere(const Vec3& centre, float radius, uint32_t layerMask,
                     std::vector<Collider*>& out);
  // Gives a kept buffer the room a query into it makes (one for every collider the world has
  // room for), so that its first query in the middle of play takes nothing from the heap.
  void ReserveQueryResults(std::vector<Collider*>& out) const;
  // Bodies in the simulation right now.
  size_t BodyCount() const;
  // What the last step had to work on: the pairs the crowd pass pushed apart, and Bullet's
  // contact manifolds, all and those touching (a crowd packed denser has more of each a body).
  struct StepCounts {
    size_t crowdPairs = 0, manifolds = 0, touching = 0;
  };
  StepCounts LastStepCounts() const;

  struct Impl;

 private:
  friend class Body;
  friend class Collider;
  std::unique_ptr<Impl> impl_;
};

enum class CollisionDetection { Discrete, Continuous };
template <>
struct EnumNames<CollisionDetection> {
  static constexpr const char* list[] = {"Discrete", "Continuous"};
  static constexpr std::span<const char* const> names{list};
};

// How AddForce and AddTorque read their vector.
enum class ForceMode {
  Force,           // newtons, spread over the step (and divided by the mass)
  Impulse,         // newton-seconds, at once
  VelocityChange,  // metres per second, at once, whatever the mass
  Acceleration     // metres per second squared, over the step, whatever the mass
};

// Body::constraints flags.
namespace BodyConstraints {
constexpr int None = 0;
constexpr int FreezePositionX = 2;
constexpr int FreezePositionY = 4;
constexpr int FreezePositionZ = 8;
constexpr int FreezePosition = 14;
constexpr int FreezeRotationX = 16;
constexpr int FreezeRotationY = 32;
constexpr int FreezeRotationZ = 64;
constexpr int FreezeRotation = 112;
constexpr int FreezeAll = 126;
}  // namespace BodyConstraints

// A simulated body. Fields may be written at any time; they take effect at the next step.
// Removing the component (Destroy) takes effect at the end of the frame; until then the body
// still simulates and answers.
class Body : public Component {
 public:
  // Bodies come and go in play (a zombie's on its first walk, and again after every grab): the
  // memory of one that went serves the next, and a level start makes room for its pools ahead.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  // Keeps memory for at least `count` bodies ready.
  static void ReserveStorage(int count);

  float mass = 1;
  float drag = 0;              // per second: v *= 1 / (1 + drag * step)
  float angularDrag = 0.05f;   // the same for the angular velocity
  Vec3 centerOfMass{0, 0, 0};  // local to the object
  int constraints = BodyConstraints::None;
  // Moved only by MoveTo and its transform; pushes dynamic bodies, is not pushed.
  bool isKinematic = false;
  // Continuous sweeps fast bodies so that they do not pass through thin colliders.
  CollisionDetection collisionDetection = CollisionDetection::Discrete;

  // World space, metres per second. A frozen position axis reads and stays 0.
  Vec3 Velocity() const;
  void SetVelocity(const Vec3& v);
  // Radians per second. Written directly it turns the body even about frozen axes; contacts and
  // torques do not.
  Vec3 AngularVelocity() const;
  void SetAngularVelocity(const Vec3& w);
  // The centre of mass in world space.
  Vec3 WorldCenterOfMass() const;

  // Brings the object's position to `position` over the next step. A kinematic body is carried
  // there; a dynamic body gets the velocity that arrives in one step, so contacts on the way push
  // it and it pushes others (it keeps that velocity afterwards, damped by drag). Frozen axes stay.
  void MoveTo(const Vec3& position);
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  // Off the centre of mass the force also turns the body (unless its rotation is frozen).
  void AddForceAtPosition(const Vec3& force, const Vec3& position,
                          ForceMode mode = ForceMode::Force);
  // VelocityChange adds to the angular velocity directly, like a write, so it turns the body even
  // about frozen axes; the other modes respect the constraints.
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

  // Makes room for this many colliders in the body (a claw that holds a catch of them), so that
  // their joining and the shape rebuilt with them take nothing from the heap in play.
  void ReserveParts(int count);

  void Describe(Fields& f) override;
  void Validate(FieldProblems& problems) const override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorld::Impl;
  friend class Collider;
  int partsRoom_ = 0;
  physics_detail::BodyRecord* record_ = nullptr;
  PhysicsWorld* physics_ = nullptr;
  // Kept while the body is not in the simulation (inactive object, not yet built).
  Vec3 velocity_{0, 0, 0};
  Vec3 angularVelocity_{0, 0, 0};
};

enum class ColliderShape { Box, Sphere, Capsule, Cylinder };

// The shapes' common part. Sizes are local to the object and scaled by its lossy scale.
class Collider : public Component {
 public:
  Vec3 center{0, 0, 0};
  bool isTrigger = false;

  virtual ColliderShape Shape() const = 0;
  // The body this collider belongs to: on its object, else on the nearest ancestor; null when
  // it is static.
  Body* AttachedBody() const;
  // True when `point` (world space) is inside or on the collider.
  bool Contains(const Vec3& point) const;

  void Describe(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorld::Impl;
  physics_detail::ColliderRecord* record_ = nullptr;
  PhysicsWorld* physics_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};
  ColliderShape Shape() const override { return ColliderShape::Box; }
  void Describe(Fields& f) override;
  void Validate(FieldProblems& problems) const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  ColliderShape Shape() const override { return ColliderShape::Sphere; }
  void Describe(Fields& f) override;
  void Validate(FieldProblems& problems) const override;
};

// The round shapes along an axis, by `direction`: 0 = x, 1 = y, 2 = z. `height` is the whole
// length along it (for a capsule, both caps included).
class AxialCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;
  int direction = 1;
  void Describe(Fields& f) override;
  void Validate(FieldProblems& problems) const override;
};

class CapsuleCollider : public AxialCollider {
 public:
  ColliderShape Shape() const override { return ColliderShape::Capsule; }
};

class CylinderCollider : public AxialCollider {
 public:
  ColliderShape Shape() const override { return ColliderShape::Cylinder; }
};

// What OnCollisionEnter receives, seen from the receiving side.
struct Collision {
  Collider* collider = nullptr;  // the receiver's own collider
  Collider* other = nullptr;
  Body* otherBody = nullptr;       // null when the other collider is static
  Vec3 point{0, 0, 0};             // world space
  Vec3 normal{0, 0, 0};            // from the other collider toward the receiver
  Vec3 relativeVelocity{0, 0, 0};  // the receiver's velocity minus the other's, before contact
  SceneObject& otherObject() const { return other->object(); }
};

class Physics {
 public:
  // Every enabled collider on an active object whose object's layer is in layerMask and that
  // touches the sphere, triggers included; in the order the colliders joined the simulation.
  static std::vector<Collider*> OverlapSphere(const Vec3& centre, float radius,
                                              uint32_t layerMask = 0xffffffffu);
  // The same into `out` (cleared first), for callers that keep a buffer.
  static void OverlapSphere(const Vec3& centre, float radius, uint32_t layerMask,
                            std::vector<Collider*>& out);
  // Room in a kept buffer for its queries, made ahead (see PhysicsWorld::ReserveQueryResults).
  static void ReserveQueryResults(std::vector<Collider*>& out);
};

}  // namespace engine
