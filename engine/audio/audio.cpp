/*
 * Routes play requests by name to one process-wide mixer, which is built on first use and shared
 * by the static calls. Load fills the mixer and sizes the request counters from the same bank, so
 * one index serves both. Play looks the name up, counts the request and hands the index on.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine {

namespace {

struct AudioState {
  Mixer mixer;
  std::vector<int> requests;  // by sound index
  std::string buttonSound;
  std::vector<std::string> warned;
};

AudioState& State() {
  static AudioState state;
  return state;
}

}  // namespace

void Audio::Play(std::string_view name, float gain) {
  AudioState& s = State();
  int index = s.mixer.Find(name);
  if (index < 0) {
    if (s.mixer.SoundCount() == 0) return;  // no bank loaded: a silent run
    if (std::find(s.warned.begin(), s.warned.end(), name) == s.warned.end()) {
      s.warned.emplace_back(name);
      Log::Warning("no sound is named \"", name, "\" in the sound bank");
    }
    return;
  }
  // Counted before the mixer decides, so a sound refused while muted still shows in Requests.
  ++s.requests[static_cast<size_t>(index)];
  s.mixer.Play(index, gain);
}

void Audio::PlayButtonSound() {
  if (!State().buttonSound.empty()) Play(State().buttonSound);
}

void Audio::Load(const SoundBank& bank) {
  AudioState& s = State();
  s.mixer.Load(bank);
  s.requests.assign(bank.sounds.size(), 0);
  s.buttonSound = bank.buttonSound;
  // A name already warned about under the old bank may warn again under the new one.
  s.warned.clear();
}

void Audio::Unload() {
  Load(SoundBank{});
}

void Audio::SetVolume(float volume) {
  State().mixer.SetVolume(volume);
}
void Audio::SetMuted(bool muted) {
  State().mixer.SetMuted(muted);
}
Mixer& Audio::CurrentMixer() {
  return State().mixer;
}

int Audio::Requests(std::string_view name) {
  AudioState& s = State();
  int index = s.mixer.Find(name);
  return index < 0 ? 0 : s.requests[static_cast<size_t>(index)];
}

void SoundPlayer::Operations(OperationList& ops) {
  ops.Add("PlaySound", &SoundPlayer::PlaySound);
}

}  // namespace engine
