#include "app/autoplay_policy.h"

#include "game/grappler/upgradeable_object.h"

namespace app {

ClawThrow ThrowAt(int reachLevel, float scale) {
  float above = static_cast<float>(reachLevel > 1 ? reachLevel - 1 : 0);
  return {(6.0f + 0.5f * above) * scale, 0.42f * scale, 0.48f + 0.05f * above};
}

engine::Vec2 Lead(engine::Vec2 centre, engine::Vec2 velocity, const ClawThrow& t) {
  // The hero stops still to throw, so only the cluster moves while the claw flies.
  return centre + velocity * t.seconds;
}

game::ClawType ChooseClaw(const LevelTraits& level) {
  if (level.claws < 2) return game::ClawType::Default;
  // Where nobody is grabbed, the Magnet's ball dropped on the hospital's door pulls the zombies
  // passing by in through it: the level is over sooner than by freezing them where they walk.
  if (level.grabless && level.claws >= 3) return game::ClawType::Magnet;
  // Everywhere else the crowds come at the landmark from all round and bunch as they near it:
  // one throw takes a cluster and freezes the crowd round it, which buys the walk to the
  // hospital and back. (Measured over sixteen seeds a level, the Ice claw keeps more of the
  // landmark than the Magnet in every level where the claw grabs.)
  return game::ClawType::Ice;
}

UpgradeChoice NextUpgrade(const game::UpgradeableObject& claw, game::ClawType) {
  bool sizeTop = claw.currentSizeLevel >= static_cast<int>(claw.SizeList.size()) - 1;
  bool reachTop = claw.currentLengthLevel >= static_cast<int>(claw.LengthList.size()) - 1;
  if (sizeTop && reachTop) return {};
  // A wider grip catches more of every cluster (and widens the Ice claw's freeze and the
  // Magnet's ball): it comes first. Reach after it: a longer reach throws from farther, which
  // only pays once the catch is wide enough not to miss the cluster's edge from there.
  return {true, !sizeTop};
}

}  // namespace app
