#pragma once
// A pool that hands out inactive copies of templates by their tag. It fills itself at the
// level's start and grows only for templates marked expandable. It is the engine's template pool
// keyed by tag, keeping its copies: a copy is free again once it is not active in the scene. The
// game's waves use the level pools; this one serves scenes that place it (the practice scene).
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/template_pool.h"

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

  void Describe(engine::Fields& f) override;
  void Validate(engine::FieldProblems& problems) const override;
  void OnCreate() override;
  void OnStart() override;

  // An inactive copy with this exact tag, or null. The caller activates it; deactivating it
  // gives it back.
  engine::SceneObject* Get(const std::string& tag);
  // How many copies the pool holds, free or handed out.
  size_t PooledCount() const { return pooledItems_.KeptCount(); }

 private:
  engine::SceneObject& MakeCopy(const PoolItem& item);
  // Free means not active in the scene: a copy whose parent was switched off is free too. The
  // pool grows item by item (those marked expandable), so the engine pool itself does not.
  using Copies = engine::TemplatePool<std::string>;
  Copies pooledItems_{Copies::Reuse::Kept, &Copies::SwitchedOffInTheScene, /*grows=*/false};
};

}  // namespace kit::pool
