#pragma once
// The ice around a frozen zombie: the cube child's blend shape 0 shrinks it (100 = gone,
// 0 = fully grown). Short per-frame routines drive the weight.
#include "engine/core/engine.h"

namespace engine {
class BlendShapeMesh;
}

namespace game {

class EnemyIceEffect : public engine::Component {
 public:
  // The enemy template keeps its ice cube at this child position.
  static constexpr size_t kIceCubeChild = 3;

  engine::Ref<engine::SceneObject> IceCube;
  float factor = 10;

  void OnCreate() override;
  engine::Routine GettingBiggerIce();
  engine::Routine SmallerIce();
  void ResetBlendShapes();
  void ApplyIceEffect();
  void RemoveIceEffect();

  // The weight the cube shows right now (100 when there is no cube).
  float IceWeight() const;

  void Describe(engine::Fields& f) override { f("factor", factor); }
  static void Operations(engine::OperationList& ops) {
    ops.Add("ApplyIceEffect", &EnemyIceEffect::ApplyIceEffect);
    ops.Add("RemoveIceEffect", &EnemyIceEffect::RemoveIceEffect);
  }

 private:
  void SetWeight(float w);
  engine::Ref<engine::BlendShapeMesh> skinnedMeshRenderer;
};

}  // namespace game
