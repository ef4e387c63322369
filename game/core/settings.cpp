#include "game/core/settings.h"

#include "engine/core/time.h"
#include "engine/core/world.h"

namespace game {

void SETTINGS::OnCreate() {
  if (tuning) static_cast<Tuning&>(*this) = *tuning;
  engine::Time::SetTargetFrameRate(kTargetFrameRate);
  // No duplicate check: a later level's copy stays as well, and readers get the first one found.
  engine::KeepAcrossLoads(object());
}

void SETTINGS::Describe(engine::Fields& f) {
  DescribeTuning(f);
  f("tuning", tuning);
}

}  // namespace game
