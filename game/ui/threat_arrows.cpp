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
}

void ThreatArrows::Validate(engine::FieldProblems& problems) const {
  if (margin < 0) problems.push_back({"margin", "must not be negative"});
  if (fadePixels <= 0) problems.push_back({"fadePixels", "must be above 0"});
  if (topInset < 0) problems.push_back({"topInset", "must not be negative"});
}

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
  if (glm::length(d) < 1e-3f) d = engine::Vec2(0, -1);
  // The rectangle the arrows stay in, and where the ray from the centre leaves it.
  float left = inset, right = size.x - inset, bottom = inset, upper = size.y - inset - top;
  float t = 1e9f;
  if (d.x > 0) t = std::min(t, (right - centre.x) / d.x);
  if (d.x < 0) t = std::min(t, (left - centre.x) / d.x);
  if (d.y > 0) t = std::min(t, (upper - centre.y) / d.y);
  if (d.y < 0) t = std::min(t, (bottom - centre.y) / d.y);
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
  for (Sector& s : sectors_) s = Sector{};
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
    int k = static_cast<int>(std::floor((angle + kPi) / (2 * kPi) * kSectors)) % kSectors;
    Sector& sector = sectors_[static_cast<size_t>(k)];
    sector.nearest = sector.count == 0 ? outside : std::min(sector.nearest, outside);
    sector.sum += centre + d;
    ++sector.count;
  }
  size_t used = 0;
  for (const Sector& s : sectors_) {
    if (s.count == 0 || used >= arrows.size()) continue;
    engine::UIImage* arrow = arrows[used].Get();
    if (!arrow) continue;
    ++used;
    engine::Vec2 target = s.sum / static_cast<float>(s.count);
    Placement place = EdgePlacement(size, target, false, margin * scale, topInset * scale);
    if (!arrow->object().ActiveSelf()) arrow->object().SetActive(true);
    if (engine::UIRect* rect = arrow->object().Get<engine::UIRect>())
      rect->SetScreenPosition(place.position);
    arrow->transform().SetLocalRotation(engine::EulerDegrees(engine::Vec3(0, 0, place.degrees)));
    engine::Color c = arrow->color;
    c.a = std::clamp(s.nearest / (fadePixels * scale), 0.f, 1.f);
    arrow->SetColor(c);
  }
  HideFrom(used);
}

}  // namespace game
