#pragma once
// Drops a world coin where a payer asks for one. The coins come from the level's pools when the
// coin template is pooled there, so a busy wave allocates nothing; otherwise each is a new copy.
#include "engine/core/engine.h"

namespace game {

class GenerateWorldMoney : public engine::Component {
 public:
  engine::TemplateRef CoinPrefab;

  void OnEnable() override;
  void OnDisable() override;
  void GenerateCoin(engine::Vec3 Point);

  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;
};

}  // namespace game
