/*
 * Each frame, projects the wave's free zombies to the screen, sorts those outside it into sectors
 * by direction from the centre, merges sectors that lie close together and places one pooled arrow
 * per remaining group. The sectors_ array is scratch space for all of this: it is cleared, filled,
 * packed to the front and then reordered by Merge within a single update. Arrows left over are
 * hidden at the end, and all of them are while there is nothing to point at.
 */
#include "game/ui/threat_arrows.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_service.h"
#include "engine/view/camera.h"
#include "game/core/game_manager.h"
#include "game/core/layers.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/waves/spawn_manager.h"

namespace game {

namespace {
constexpr float kPi = 3.14159265f;
}

void ThreatArrows::Describe(engine::Fields& f) {
  f("arrows", arrows);
  f("margin", margin);
  f("fadePixels", fadePixels);
  f("topInset", topInset);
  f("mergeDegrees", mergeDegrees);
  f("mergeSpan", mergeSpan);
  f("maxShown", maxShown);
}

void ThreatArrows::Validate(engine::FieldProblems& problems) const {
  if (margin < 0) problems.push_back({"margin", "must not be negative"});
  if (fadePixels <= 0) problems.push_back({"fadePixels", "must be above 0"});
  if (topInset < 0) problems.push_back({"topInset", "must not be negative"});
  if (mergeDegrees < 0) problems.push_back({"mergeDegrees", "must not be negative"});
  // A span below mergeDegrees would refuse pairs that mergeDegrees alone lets merge.
  if (mergeSpan < mergeDegrees) problems.push_back({"mergeSpan", "must be at least mergeDegrees"});
  if (maxShown < 1) problems.push_back({"maxShown", "must be at least 1"});
}

// The sum points the same way as the average, so no division by count is needed. Zombies farther
// from the centre pull the direction more.
float ThreatArrows::Group::Degrees() const {
  return std::atan2(sum.y, sum.x) * 180 / kPi;
}

namespace {
// The turn from direction a to direction b, in -180..180 degrees.
float Turn(float a, float b) {
  // fmod leaves a value between -360 and 360, and one correction brings it into range. From 170 to
  // -170 the difference is -340, which becomes a turn of 20.
  float d = std::fmod(b - a, 360.f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}
}  // namespace

// Needs the groups in rising order of direction, since only neighbours in the array are compared;
// low and high are set here, whatever the caller left in them.
size_t ThreatArrows::Merge(Group* groups, size_t count, float mergeDegrees, float mergeSpan,
                           int maxShown) {
  for (size_t i = 0; i < count; ++i) groups[i].low = groups[i].high = groups[i].Degrees();
  // Over and over, the two neighbours round the circle that lie closest together become one,
  // while they lie closer than mergeDegrees and what they stand for stays within mergeSpan.
  while (count > 1) {
    size_t best = count;
    float bestTurn = mergeDegrees;
    for (size_t i = 0; i < count; ++i) {
      const Group& a = groups[i];
      // The last group's neighbour is the first, so groups on both sides of the 180 degree seam
      // can merge.
      const Group& b = groups[(i + 1) % count];
      float turn = Turn(a.Degrees(), b.Degrees());
      float span = Turn(a.low, b.high);
      // A negative turn means the next group is more than half a circle on, so it is not a near
      // neighbour. The strict comparison means that a mergeDegrees of 0 merges nothing.
      if (turn >= 0 && turn < bestTurn && span >= 0 && span <= mergeSpan) {
        best = i;
        bestTurn = turn;
      }
    }
    if (best == count) break;
    Group& a = groups[best];
    const size_t j = (best + 1) % count;
    const Group& b = groups[j];
    a.sum += b.sum;
    a.count += b.count;
    a.nearest = std::min(a.nearest, b.nearest);
    a.high = b.high;
    // Closes the gap left by b while keeping the circular order. b refers into the array, so its
    // fields have to be read before this shift.
    for (size_t k = j; k + 1 < count; ++k) groups[k] = groups[k + 1];
    --count;
  }
  const size_t keep = std::min(count, static_cast<size_t>(std::max(maxShown, 1)));
  // The biggest groups first, the nearest among equals: a partial selection, nothing allocated.
  for (size_t i = 0; i < keep; ++i)
    for (size_t k = i + 1; k < count; ++k) {
      const Group& a = groups[i];
      const Group& b = groups[k];
      if (b.count > a.count || (b.count == a.count && b.nearest < a.nearest))
        std::swap(groups[i], groups[k]);
    }
  return keep;
}

// On a 1000 by 500 screen, (-30, 540) is 30 out to the left and 40 above, so the result is 50.
float ThreatArrows::Outside(engine::Vec2 size, engine::Vec2 target) {
  float dx = std::max({0.f, -target.x, target.x - size.x});
  float dy = std::max({0.f, -target.y, target.y - size.y});
  return std::sqrt(dx * dx + dy * dy);
}

ThreatArrows::Placement ThreatArrows::EdgePlacement(engine::Vec2 size, engine::Vec2 target,
                                                    bool behind, float inset, float top) {
  engine::Vec2 centre = size * 0.5f;
  engine::Vec2 d = target - centre;
  if (behind) d = -d;
  // A point at the centre has no direction, so the arrow points straight down.
  if (glm::length(d) < 1e-3f) d = engine::Vec2(0, -1);
  // The rectangle the arrows stay in, and where the ray from the centre leaves it.
  float left = inset, right = size.x - inset, bottom = inset, upper = size.y - inset - top;
  // The smallest t belongs to the side the ray meets first. With size 1000 by 500, inset 50 and
  // target (1500, 250), d is (1000, 0) and t is 450 / 1000, which puts the arrow at (950, 250).
  float t = 1e9f;
  if (d.x > 0) t = std::min(t, (right - centre.x) / d.x);
  if (d.x < 0) t = std::min(t, (left - centre.x) / d.x);
  if (d.y > 0) t = std::min(t, (upper - centre.y) / d.y);
  if (d.y < 0) t = std::min(t, (bottom - centre.y) / d.y);
  // Insets larger than half the screen would make t negative and throw the arrow to the opposite
  // side; it stays at the centre instead.
  t = std::max(t, 0.f);
  Placement p;
  p.position = centre + d * t;
  p.degrees = std::atan2(d.y, d.x) * 180 / kPi;
  return p;
}

int ThreatArrows::Shown() const {
  int n = 0;
  for (const auto& a : arrows)
    if (a && a->object().ActiveSelf()) ++n;
  return n;
}

void ThreatArrows::OnCreate() {
  HideFrom(0);
}

void ThreatArrows::HideFrom(size_t first) {
  for (size_t i = first; i < arrows.size(); ++i)
    if (engine::UIImage* a = arrows[i].Get(); a && a->object().ActiveSelf())
      a->object().SetActive(false);
}

void ThreatArrows::OnLateFrameUpdate() {
  engine::Camera* camera = engine::Camera::Main();
  SpawnManager* spawner = SpawnManager::Instance();
  engine::UiService* ui = engine::World::Require().FindService<engine::UiService>();
  GameState state = GameManager::GameState();
  if (!camera || !spawner || !ui || state == GameState::win || state == GameState::fail) {
    HideFrom(0);
    return;
  }
  engine::Vec2 size = ui->ScreenSize();
  float scale = ui->CanvasScale();
  for (Group& s : sectors_) s = Group{};
  engine::Vec2 centre = size * 0.5f;
  for (const auto& ref : spawner->WaveEnemies()) {
    const EnemyStateMachine* zombie = ref.Get();
    // Free zombies only: held ones come with the claw, allies are on our side.
    if (!zombie || zombie->object().layer() != kZombieLayer || !zombie->IsActiveAndEnabled())
      continue;
    engine::Vec3 s =
        camera->WorldToScreenPoint(zombie->transform().Position() + engine::Vec3(0, 1, 0));
    engine::Vec2 p(s.x, s.y);
    bool behind = s.z <= 0;
    float outside = behind ? 1e6f : Outside(size, p);
    if (outside <= 0) continue;
    engine::Vec2 d = behind ? centre - p : p - centre;
    float angle = std::atan2(d.y, d.x);
    // Maps -pi..pi onto 0..11: angle 0 gives sector 6. An angle of exactly pi would give 12, which
    // the remainder turns into 0.
    int k = static_cast<int>(std::floor((angle + kPi) / (2 * kPi) * kSectors)) % kSectors;
    Group& sector = sectors_[static_cast<size_t>(k)];
    // nearest starts at 0, so the first zombie has to set it; a minimum would stay at 0.
    sector.nearest = sector.count == 0 ? outside : std::min(sector.nearest, outside);
    sector.sum += d;
    ++sector.count;
  }
  // The occupied sectors, in order round the circle, to the front.
  size_t groups = 0;
  for (const Group& s : sectors_)
    if (s.count > 0) sectors_[groups++] = s;
  groups = Merge(sectors_.data(), groups, mergeDegrees, mergeSpan, maxShown);
  size_t used = 0;
  for (size_t g = 0; g < groups; ++g) {
    const Group& s = sectors_[g];
    if (used >= arrows.size()) break;
    engine::UIImage* arrow = arrows[used].Get();
    if (!arrow) continue;
    ++used;
    // The average of zombies around a corner can fall on the screen; EdgePlacement still carries
    // the arrow out to the edge.
    engine::Vec2 target = centre + s.sum / static_cast<float>(s.count);
    // `behind` is false because directions behind the camera were already turned round when they
    // were summed.
    Placement place = EdgePlacement(size, target, false, margin * scale, topInset * scale);
    if (!arrow->object().ActiveSelf()) arrow->object().SetActive(true);
    if (engine::UIRect* rect = arrow->object().Get<engine::UIRect>())
      rect->SetScreenPosition(place.position);
    arrow->transform().SetLocalRotation(engine::EulerDegrees(engine::Vec3(0, 0, place.degrees)));
    engine::Color c = arrow->color;
    // At a canvas scale of 1 and fadePixels of 160, a nearest zombie 80 pixels outside gives half
    // opacity.
    c.a = std::clamp(s.nearest / (fadePixels * scale), 0.f, 1.f);
    arrow->SetColor(c);
  }
  HideFrom(used);
}

}  // namespace game
