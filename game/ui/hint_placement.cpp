#include "game/ui/hint_placement.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_service.h"
#include "engine/view/camera.h"
#include "game/player/player_controller.h"
#include "game/ui/arrow_controller.h"
#include "game/ui/reduce_motion.h"
#include "game/upgrades/claw_change_station.h"
#include "game/upgrades/upgrade_station.h"
#include "game/waves/update_wave_count_text.h"

namespace game {

namespace {
bool Overlap(const engine::ScreenRect& a, const engine::ScreenRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Where a card on the bottom edge stands, in screen pixels, with its anchored y at `y`: its
// parents fill the screen, so it is read off the canvas without waiting for a layout (a card
// shown this frame has none yet).
engine::ScreenRect CardAt(const engine::UIRect& card, float y, engine::Vec2 canvas, float scale) {
  engine::Vec2 min(
      canvas.x * card.anchorMin.x + card.anchoredPosition.x - card.size.x * card.pivot.x,
      y - card.size.y * card.pivot.y);
  return {min * scale, (min + card.size) * scale};
}
}  // namespace

void HintPlacement::Describe(engine::Fields& f) {
  f("raisedFromTop", raisedFromTop);
  f("padRadius", padRadius);
  f("clearance", clearance);
  f("slideSeconds", slideSeconds);
}

void HintPlacement::Validate(engine::FieldProblems& problems) const {
  if (raisedFromTop < 0) problems.push_back({"raisedFromTop", "must not be negative"});
  if (padRadius < 0) problems.push_back({"padRadius", "must not be negative"});
  if (clearance < 0) problems.push_back({"clearance", "must not be negative"});
  if (slideSeconds < 0) problems.push_back({"slideSeconds", "must not be negative"});
}

int HintPlacement::Cost(const engine::ScreenRect& card, const std::vector<Obstacle>& obstacles) {
  int cost = 0;
  for (const Obstacle& o : obstacles) cost += Overlap(card, o.rect) ? o.weight : 0;
  return cost;
}

void HintPlacement::OnStart() {
  cards_.clear();
  for (size_t i = 0; i < transform().ChildCount(); ++i) {
    auto* rect = transform().Child(i).object().Get<engine::UIRect>();
    // Only cards that stand on the bottom edge have a place under the top bar to go to.
    if (!rect || rect->anchorMin.y != 0 || rect->anchorMax.y != 0) continue;
    cards_.push_back({rect, rect->anchoredPosition.y});
  }
  if (auto* station = engine::Scene::FindFirst<UpgradeStation>()) upgradePad_ = &station->object();
  if (auto* station = engine::Scene::FindFirst<ClawChangeStation>())
    changePad_ = &station->object();
  if (auto* hero = engine::Scene::FindFirst<PlayerController>()) hero_ = &hero->object();
  guide_ = engine::Scene::FindFirst<ArrowController>();
  // Room for the two pads, the hero and the countdown, made now rather than in play.
  obstacles_.reserve(4);
  if (auto* count = engine::Scene::FindFirst<UpdateWaveCountText>())
    countdown_ = count->object().Get<engine::UIRect>();
}

float HintPlacement::RaisedY(const engine::UIRect& card) const {
  const engine::UiService* ui = engine::World::Require().FindService<engine::UiService>();
  const float height = ui ? ui->CanvasSize().y : engine::kReferenceResolution.y;
  return height - raisedFromTop - card.size.y * (1 - card.pivot.y);
}

void HintPlacement::FindObstacles() {
  obstacles_.clear();
  engine::Camera* camera = engine::Camera::Main();
  const engine::UiService* ui = engine::World::Require().FindService<engine::UiService>();
  if (!camera || !ui) return;
  const float room = clearance * ui->CanvasScale();
  for (const auto& pad : {upgradePad_, changePad_}) {
    const engine::SceneObject* o = pad.Get();
    if (!o || !o->ActiveInHierarchy()) continue;
    const engine::Vec3 at = o->transform().Position();
    const engine::Vec3 centre = camera->WorldToScreenPoint(at);
    if (centre.z <= 0) continue;
    // The disc seen at a slant: as far as its rim reaches on the screen either way.
    float r = 0;
    for (engine::Vec3 rim : {engine::Vec3(padRadius, 0, 0), engine::Vec3(0, 0, padRadius)}) {
      engine::Vec3 s = camera->WorldToScreenPoint(at + rim);
      r = std::max(r, glm::length(engine::Vec2(s.x - centre.x, s.y - centre.y)));
    }
    r += room;
    const ArrowController* guide = guide_.Get();
    const bool pointed = guide && guide->canFollow && guide->TargetObject.Get() == o;
    obstacles_.push_back(
        {{engine::Vec2(centre.x - r, centre.y - r), engine::Vec2(centre.x + r, centre.y + r)},
         pointed ? kPointedPad : kOtherPad});
  }
  if (const engine::SceneObject* hero = hero_.Get()) {
    // From the feet to the top of the head, a body wide.
    const engine::Vec3 feet = hero->transform().Position();
    const engine::Vec3 a = camera->WorldToScreenPoint(feet);
    const engine::Vec3 b = camera->WorldToScreenPoint(feet + engine::Vec3(0, 1.9f, 0));
    if (a.z > 0 && b.z > 0) {
      const float half = 0.35f * std::abs(b.y - a.y) + room;
      obstacles_.push_back({{engine::Vec2(std::min(a.x, b.x) - half, std::min(a.y, b.y) - room),
                             engine::Vec2(std::max(a.x, b.x) + half, std::max(a.y, b.y) + room)},
                            kHero});
    }
  }
  if (const engine::UIRect* shown = countdown_.Get();
      shown && shown->object().ActiveInHierarchy()) {
    engine::ScreenRect r = shown->GetScreenRect();
    obstacles_.push_back({{r.min - engine::Vec2(room), r.max + engine::Vec2(room)}, kWaveDisplay});
  }
}

float HintPlacement::Place(const engine::UIRect& card, float y, float low, float high) const {
  const engine::UiService* ui = engine::World::Require().FindService<engine::UiService>();
  const engine::Vec2 canvas = ui ? ui->CanvasSize() : engine::kReferenceResolution;
  const float scale = ui ? ui->CanvasScale() : 1;
  auto cost = [&](float at, float spare) {
    engine::ScreenRect r = CardAt(card, at, canvas, scale);
    return Cost({r.min - engine::Vec2(spare), r.max + engine::Vec2(spare)}, obstacles_);
  };
  // Its own place as soon as that is clear with room to spare (so an obstacle at the card's edge
  // does not send it up and down); where it stands while that hides no more than anywhere else.
  if (cost(low, clearance * scale) == 0) return low;
  // Elsewhere: its own place, the one under the top bar, and just above or below each obstacle.
  float best = low;
  int bestCost = cost(low, 0);
  auto consider = [&](float at) {
    at = std::clamp(at, low, high);
    const int c = cost(at, 0);
    if (c < bestCost || (c == bestCost && std::abs(at - y) < std::abs(best - y))) {
      best = at;
      bestCost = c;
    }
  };
  consider(y);
  consider(high);
  const float below = card.size.y * (1 - card.pivot.y), above = card.size.y * card.pivot.y;
  for (const Obstacle& o : obstacles_) {
    consider(o.rect.max.y / scale + above);
    consider(o.rect.min.y / scale - below);
  }
  return best;
}

void HintPlacement::OnLateFrameUpdate() {
  bool any = false;
  for (Card& c : cards_) {
    engine::UIRect* rect = c.rect.Get();
    if (!rect) continue;
    if (!rect->object().ActiveInHierarchy()) {
      // A card shown later starts from its own place.
      if (rect->anchoredPosition.y != c.lowY) rect->anchoredPosition.y = c.lowY;
      continue;
    }
    const engine::UiService* ui = engine::World::Require().FindService<engine::UiService>();
    if (!ui) return;
    if (!any) FindObstacles();
    any = true;
    const float high = RaisedY(*rect);
    const float target = Place(*rect, rect->anchoredPosition.y, c.lowY, std::max(high, c.lowY));
    float y = rect->anchoredPosition.y;
    if (y == target) continue;
    const float speed = slideSeconds > 0 ? std::abs(high - c.lowY) / slideSeconds : 0;
    const float step = speed * engine::Time::UnscaledFrameTime();
    y = ReduceMotion() || speed <= 0 || std::abs(target - y) <= step
            ? target
            : y + std::copysign(step, target - y);
    rect->anchoredPosition.y = y;
  }
}

}  // namespace game
