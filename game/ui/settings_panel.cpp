/*
 * Shows the player's settings as text and changes them on button operations. A change goes through
 * Change, which writes to the settings store, and then Refresh, which reads the store back into
 * the labels; the panel keeps no copy of the values itself. Resetting progress is a separate path:
 * it asks through the confirm panel, then empties the save store and starts the game over.
 */
#include "game/ui/settings_panel.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/save/save_store.h"
#include "engine/save/user_settings.h"
#include "game/core/level_manager.h"

namespace game {

namespace {

std::string OnOff(const char* what, bool on) {
  return std::string(what) + (on ? ": ON" : ": OFF");
}

// Edits a copy of the whole settings record and passes it to Set in one piece, so the fields that
// the callback leaves alone keep their values.
template <class F>
void Change(F&& change) {
  engine::UserSettings s = engine::SettingsStore::Current().Get();
  change(s);
  engine::SettingsStore::Current().Set(s);
}

}  // namespace

void SettingsPanel::Describe(engine::Fields& f) {
  f("soundText", soundText);
  f("volumeText", volumeText);
  f("musicText", musicText);
  f("effectsText", effectsText);
  f("vibrationText", vibrationText);
  f("shadowsText", shadowsText);
  f("reduceMotionText", reduceMotionText);
  f("confirmPanel", confirmPanel);
  f("volumeStep", volumeStep);
}

void SettingsPanel::Validate(engine::FieldProblems& problems) const {
  // A step of 0 would make the volume buttons do nothing, and a negative one would swap up and
  // down.
  if (volumeStep < 1 || volumeStep > 100)
    problems.push_back({"volumeStep", "must be within 1..100"});
}

// The buttons' actions by name. StepVolume is left out because it takes arguments; the six volume
// operations wrap it.
void SettingsPanel::Operations(engine::OperationList& ops) {
  ops.Add("ToggleSound", &SettingsPanel::ToggleSound);
  ops.Add("VolumeUp", &SettingsPanel::VolumeUp);
  ops.Add("VolumeDown", &SettingsPanel::VolumeDown);
  ops.Add("MusicUp", &SettingsPanel::MusicUp);
  ops.Add("MusicDown", &SettingsPanel::MusicDown);
  ops.Add("EffectsUp", &SettingsPanel::EffectsUp);
  ops.Add("EffectsDown", &SettingsPanel::EffectsDown);
  ops.Add("ToggleVibration", &SettingsPanel::ToggleVibration);
  ops.Add("ToggleShadows", &SettingsPanel::ToggleShadows);
  ops.Add("ToggleReduceMotion", &SettingsPanel::ToggleReduceMotion);
  ops.Add("AskResetProgress", &SettingsPanel::AskResetProgress);
  ops.Add("CancelResetProgress", &SettingsPanel::CancelResetProgress);
  ops.Add("ConfirmResetProgress", &SettingsPanel::ConfirmResetProgress);
}

// Closes a reset question left open from last time, and rereads the settings in case they changed
// while the panel was off.
void SettingsPanel::OnEnable() {
  if (engine::SceneObject* confirm = confirmPanel.Get()) confirm->SetActive(false);
  Refresh();
}

// Each label is optional: an unset reference is skipped and the others are still updated.
void SettingsPanel::Refresh() {
  const engine::UserSettings& s = engine::SettingsStore::Current().Get();
  if (auto* t = soundText.Get()) t->SetText(OnOff("SOUND", s.sound));
  if (auto* t = volumeText.Get()) t->SetText("VOLUME " + std::to_string(s.volume) + "%");
  if (auto* t = musicText.Get()) t->SetText("MUSIC " + std::to_string(s.musicVolume) + "%");
  if (auto* t = effectsText.Get()) t->SetText("EFFECTS " + std::to_string(s.effectsVolume) + "%");
  if (auto* t = vibrationText.Get()) t->SetText(OnOff("VIBRATION", s.vibration));
  if (auto* t = shadowsText.Get()) t->SetText(OnOff("SHADOWS", s.shadows));
  if (auto* t = reduceMotionText.Get()) t->SetText(OnOff("REDUCE MOTION", s.reduceMotion));
}

void SettingsPanel::ToggleSound() {
  Change([](engine::UserSettings& s) { s.sound = !s.sound; });
  Refresh();
}

// `volume` picks which field of UserSettings to move, so the three volumes share one set of rules.
// With a step of 10, 95 goes up to 100, and the next step down gives 90, not 85. Stepping down to
// 0 leaves the sound switch as it is.
void SettingsPanel::StepVolume(int engine::UserSettings::*volume, int step) {
  Change([&](engine::UserSettings& s) {
    s.*volume = std::clamp(s.*volume + step, 0, 100);
    // Turning a volume up is asking to hear something.
    if (step > 0) s.sound = true;
  });
  Refresh();
}

void SettingsPanel::VolumeUp() {
  StepVolume(&engine::UserSettings::volume, volumeStep);
}
void SettingsPanel::VolumeDown() {
  StepVolume(&engine::UserSettings::volume, -volumeStep);
}
void SettingsPanel::MusicUp() {
  StepVolume(&engine::UserSettings::musicVolume, volumeStep);
}
void SettingsPanel::MusicDown() {
  StepVolume(&engine::UserSettings::musicVolume, -volumeStep);
}
void SettingsPanel::EffectsUp() {
  StepVolume(&engine::UserSettings::effectsVolume, volumeStep);
}
void SettingsPanel::EffectsDown() {
  StepVolume(&engine::UserSettings::effectsVolume, -volumeStep);
}

void SettingsPanel::ToggleVibration() {
  Change([](engine::UserSettings& s) { s.vibration = !s.vibration; });
  Refresh();
}

void SettingsPanel::ToggleShadows() {
  Change([](engine::UserSettings& s) { s.shadows = !s.shadows; });
  Refresh();
}

void SettingsPanel::ToggleReduceMotion() {
  Change([](engine::UserSettings& s) { s.reduceMotion = !s.reduceMotion; });
  Refresh();
}

// Only opens the question; nothing is deleted before ConfirmResetProgress.
void SettingsPanel::AskResetProgress() {
  if (engine::SceneObject* confirm = confirmPanel.Get()) confirm->SetActive(true);
}

void SettingsPanel::CancelResetProgress() {
  if (engine::SceneObject* confirm = confirmPanel.Get()) confirm->SetActive(false);
}

void SettingsPanel::ConfirmResetProgress() {
  engine::SaveStore& save = engine::SaveStore::Current();
  std::vector<std::string> keys;
  // The keys are copied first because deleting while walking the store's own values would change
  // the container under the loop. Every key goes, whichever system saved it, but the settings
  // store is not touched here.
  for (const auto& [key, value] : save.Values()) keys.push_back(key);
  {
    // One commit: a kill halfway must not leave half the progress.
    engine::SaveStore::Batch oneCommit(save);
    for (const std::string& key : keys) save.DeleteKey(key);
  }
  // The panel is reached from the pause panel, so the time scale is put back to 1 before the level
  // starts over. The batch above has already ended by then, so StartOver runs after the deletions.
  engine::Time::SetScale(1);
  if (LevelManager* levels = LevelManager::Instance()) levels->StartOver();
}

}  // namespace game
