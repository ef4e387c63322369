#pragma once
// A pool that hands out inactive copies of templates by their tag. It fills itself at the
// level's start and grows only for templates marked expandable. The game's waves use their own
// template-keyed pools; this one serves scenes that place it (the practice scene).
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace kit::pool {

struct PoolItem {
  // What to copy; its tag is the key copies are asked for by.
  engine::TemplateRef prefab;
  // Copies made at the start.
  int amount = 0;
  // Whether Get may make a further copy when none is free.
  bool expandable = false;

  void Describe(engine::Fields& f);
};

class Pool : public engine::Component {
 public:
  // The running world's last pool whose creation hook ran, or null once that pool is gone.
  static Pool* Singelton();

  std::vector<PoolItem> items;
  std::vector<engine::Ref<engine::SceneObject>> pooledItems;

  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;
  void OnCreate() override;
  void OnStart() override;

  // An inactive copy with this exact tag, or null. The caller activates it; deactivating it
  // gives it back.
  engine::SceneObject* Get(const std::string& tag);

 private:
  engine::SceneObject& MakeCopy(const PoolItem& item);
};

}  // namespace kit::pool
