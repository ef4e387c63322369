/*
 * Flies one coin from its current position to the panel's and reports its arrival. Enabling the
 * coin raises a flag, the next frame update uses it up and builds the tween, and the tween's
 * completion hides the coin, plays the sound and refreshes the balance.
 */
#include "game/upgrades/money_ui_feedback.h"

#include "engine/audio/audio.h"
#include "engine/ui/ui_text.h"
#include "game/core/sound_names.h"
#include "game/upgrades/coin_manager.h"

namespace game {

void MoneyUIFeedback::OnCreate() {
  engine::Transform* parent = transform().Parent();
  MoneyPanel = parent ? &parent->object() : nullptr;
  engine::Tween::SetCapacity(kTweenCapacity, kSequenceCapacity);
}

void MoneyUIFeedback::OnEnable() {
  // The flight waits for the next frame update, so it starts from wherever the coin stands then,
  // not from its position at activation.
  isStarted = true;
}

void MoneyUIFeedback::OnFrameUpdate() {
  if (!isStarted) return;
  isStarted = false;
  engine::Vec3 at = transform().Position();
  transform().SetPosition({at.x, at.y, 0});
  MoveCoinToUIPanel();
}

void MoneyUIFeedback::MoveCoinToUIPanel() {
  engine::SceneObject* panel = MoneyPanel.Get();
  // With no parent the goal is the coin's own position: it stays put, but still completes after
  // goingUpTime.
  engine::Vec3 goal = panel ? panel->transform().Position() : transform().Position();
  MoneySequence = engine::Tween::Sequence()
                      .Append(engine::Tween::Move(transform(), goal, goingUpTime))
                      .Join(engine::Tween::Rotate(transform(), {0, 0, 0}, goingUpTime))
                      .SetEase(engine::Ease::OutSine)
                      .OnComplete([self = engine::Ref<MoneyUIFeedback>(this)] {
                        // A sequence outlives its coin when the level goes mid-flight.
                        if (MoneyUIFeedback* coin = self.Get()) coin->CompleteFunc();
                      });
}

void MoneyUIFeedback::CompleteFunc() {
  object().SetActive(false);
  engine::Audio::Play(sounds::kScreenCoin);
  if (CoinManager* coins = CoinManager::Instance()) coins->ShowBalance();
}

void MoneyUIFeedback::Describe(engine::Fields& f) {
  f("goingUpTime", goingUpTime);
}

}  // namespace game
