#pragma once
// The money panel: it owns the screen coins, made once as its children and handed out in turn
// as a ring. A payment shows its coins where the payer stands and raises the balance at once;
// the coins then fly to the counter.
#include <vector>

#include "engine/core/engine.h"

namespace game {

class GenerateUIMoney : public engine::Component {
 public:
  // The screen coins in the order they are handed out; the front one goes next and comes back
  // at the end at once, so a payment larger than the ring reuses coins still in flight.
  std::vector<engine::Ref<engine::SceneObject>> moneyInPool;
  engine::TemplateRef MoneyPrefab;
  int poolSize = 20;
  int multipleCoinSize = 6;
  int moneyAmount = 0;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void GenerateCoin(engine::Vec3 GeneratePoint, bool multiple);

  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;

 private:
  size_t front_ = 0;
};

}  // namespace game
