#include "game/enemies/enemy_ice_effect.h"

#include <algorithm>

#include "engine/effects/blend_shape_mesh.h"

namespace game {

namespace {
constexpr float kShrunk = 100;
// The routines stop once their counter passes this, long before it reaches 1: at the game's
// frame rate the ice snaps to its end weight after one frame.
constexpr float kRoutineEnd = 0.1f;
}  // namespace

void EnemyIceEffect::OnCreate() {
  if (transform().ChildCount() <= kIceCubeChild) return;
  engine::SceneObject& cube = transform().Child(kIceCubeChild).object();
  IceCube = cube;
  skinnedMeshRenderer = cube.Get<engine::BlendShapeMesh>();
}

void EnemyIceEffect::SetWeight(float w) {
  if (engine::BlendShapeMesh* mesh = skinnedMeshRenderer.Get()) mesh->SetWeight(0, w);
}

float EnemyIceEffect::IceWeight() const {
  engine::BlendShapeMesh* mesh = skinnedMeshRenderer.Get();
  return mesh ? mesh->GetWeight(0) : kShrunk;
}

engine::Routine EnemyIceEffect::GettingBiggerIce() {
  float t = 0;
  do {
    SetWeight(kShrunk - kShrunk * std::clamp(t, 0.f, 1.f));
    t += engine::Time::FrameTime() * factor;
    co_await engine::Wait::NextFrame();
  } while (t <= kRoutineEnd);
  SetWeight(0);
}

engine::Routine EnemyIceEffect::SmallerIce() {
  float t = 0;
  do {
    SetWeight(kShrunk * std::clamp(t, 0.f, 1.f));
    t += engine::Time::FrameTime() * factor;
    co_await engine::Wait::NextFrame();
  } while (t <= kRoutineEnd);
  SetWeight(kShrunk);
}

void EnemyIceEffect::ResetBlendShapes() {
  SetWeight(kShrunk);
}

void EnemyIceEffect::ApplyIceEffect() {
  StartRoutine(GettingBiggerIce());
}

void EnemyIceEffect::RemoveIceEffect() {
  StartRoutine(SmallerIce());
}

}  // namespace game
