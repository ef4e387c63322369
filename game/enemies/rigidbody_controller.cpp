#include "game/enemies/rigidbody_controller.h"

namespace game {

namespace {
// Upright and on the ground: no vertical movement, no tipping, no spinning from contacts.
constexpr int kConstraints =
    engine::BodyConstraints::FreezePositionY | engine::BodyConstraints::FreezeRotation;
static_assert(kConstraints == 116);
}  // namespace

void RigidbodyController::Describe(engine::Fields& f) {
  f("defaultMass", defaultMass);
  f("defaultDrag", defaultDrag);
  f("collisionDetectionMode", collisionDetectionMode);
}

engine::Body& RigidbodyController::Body() {
  // Looked up once: every walking zombie asks for its body every step.
  if (engine::Body* b = body.Get()) return *b;
  engine::Body* existing = object().Get<engine::Body>();
  body = existing ? existing : &object().Add<engine::Body>();
  InitializeBody();
  return *body;
}

void RigidbodyController::InitializeBody() {
  engine::Body* b = body.Get();
  if (!b) return;
  b->mass = defaultMass;
  b->drag = defaultDrag;
  b->collisionDetection = collisionDetectionMode;
  b->constraints = kConstraints;
}

void RigidbodyController::ResetBody() {
  engine::Body* b = object().Get<engine::Body>();
  if (b) engine::Destroy(*b);
}

}  // namespace game
