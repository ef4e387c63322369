/*
 * Keeps a size line and a reach line for each claw up to date, giving the present value, the value
 * one step up and the price. Every late frame checks each claw, but a line is rebuilt only when a
 * level or the price differs from what was last shown. Sizes come from the claw's grab radius and
 * the ladder's factors, reach from the aim ring.
 */
#include "game/ui/upgrade_details.h"

#include <cstdio>

#include "engine/ui/ui_text.h"
#include "game/grappler/default_grappler.h"
#include "game/ui/aim_ring.h"
#include "game/upgrades/claw_upgrade_manager.h"

namespace game {

void UpgradeDetails::Describe(engine::Fields& f) {
  f("sizeDetails", sizeDetails);
  f("reachDetails", reachDetails);
}

void UpgradeDetails::Validate(engine::FieldProblems& problems) const {
  if (sizeDetails.size() > 3 || reachDetails.size() > 3)
    problems.push_back({"sizeDetails", "one line per claw, three at most"});
}

void UpgradeDetails::Line(std::string& out, float now, const float* next, int price) {
  char buffer[64];
  // A null next means the top step, which shows no price. With 1.2 now, 1.5 next and a price of
  // 100 the line gives 1.2, an arrow, 1.5 m and 100.
  if (next)
    std::snprintf(buffer, sizeof buffer, "%.1f\u2192%.1f m \u00b7 %d", now, *next, price);
  else
    std::snprintf(buffer, sizeof buffer, "%.1f m \u00b7 TOP", now);
  out.assign(buffer);
}

void UpgradeDetails::OnCreate() {
  // Room for the longest line up front, here and in each text, so play asks for no memory.
  line_.reserve(64);
  for (auto* row : {&sizeDetails, &reachDetails})
    for (auto& ref : *row)
      if (engine::UIText* t = ref.Get()) t->text.reserve(64);
}

void UpgradeDetails::OnStart() {
  aim_ = engine::Scene::FindFirst<AimRing>();
}

void UpgradeDetails::OnLateFrameUpdate() {
  for (size_t k = 0; k < shown_.size(); ++k) Refresh(k);
}

void UpgradeDetails::Refresh(size_t k) {
  ClawUpgradeManager* catalogue = ClawUpgradeManager::Instance();
  AimRing* aim = aim_.Get();
  UpgradeableObject* ladder = catalogue ? catalogue->Claw(k) : nullptr;
  // These returns come before anything is noted in shown_, so a claw that is not ready yet is
  // tried again on the next frame.
  if (!ladder || !aim || k >= aim->claws.size()) return;
  const DefaultGrappler* claw = aim->claws[k].Get();
  if (!claw) return;
  int price = catalogue->GetUpgradeCost();
  Shown& seen = shown_[k];
  // Only these three values trigger a rebuild. A change to the grab radius or to the ladder's
  // lists alone would not show.
  if (seen.size == ladder->currentSizeLevel && seen.length == ladder->currentLengthLevel &&
      seen.price == price)
    return;
  seen = {ladder->currentSizeLevel, ladder->currentLengthLevel, price};

  auto sizeAt = [&](int level) {
    // A radius of 0.5 with a factor of 1.2 reads 0.6 m.
    return claw->grabRadius * ladder->SizeList[static_cast<size_t>(level)];
  };
  if (k < sizeDetails.size())
    if (engine::UIText* t = sizeDetails[k].Get(); t && !ladder->SizeList.empty()) {
      // Levels outside the list are held to its ends: with four entries, 7 becomes 3 and reads as
      // the top. The empty-list test above is needed, since the upper bound would otherwise be -1.
      int level =
          std::clamp(ladder->currentSizeLevel, 0, static_cast<int>(ladder->SizeList.size()) - 1);
      float now = sizeAt(level);
      bool more = level + 1 < static_cast<int>(ladder->SizeList.size());
      float next = more ? sizeAt(level + 1) : 0;
      Line(line_, now, more ? &next : nullptr, price);
      t->text = line_;
    }
  if (k < reachDetails.size())
    if (engine::UIText* t = reachDetails[k].Get(); t && !ladder->LengthList.empty()) {
      int last = static_cast<int>(ladder->LengthList.size()) - 1;
      int level = std::clamp(ladder->currentLengthLevel, 0, last);
      auto reach = [&](int l) {
        // When the aim ring has no reach to give, the line shows 0.0.
        return aim->ReachAt(*claw, ladder->LengthList[static_cast<size_t>(l)]).value_or(0);
      };
      float now = reach(level);
      float next = level < last ? reach(level + 1) : 0;
      Line(line_, now, level < last ? &next : nullptr, price);
      t->text = line_;
    }
}

}  // namespace game
