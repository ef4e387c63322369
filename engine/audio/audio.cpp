/*
 * Turns sound names into indexes in one process-wide mixer and counts the requests for each. Play
 * looks a name up among the effects first and the stings second, raises the matching counter, then
 * passes the index to the mixer, which decides whether it is heard. Load and LoadMusic size the
 * counters to the bank and the track, so the mixer's content must change through them, or an index
 * could run past its counter list.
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
  std::vector<int> requests;       // by sound index
  std::vector<int> stingRequests;  // by sting index
  std::string buttonSound;
  std::vector<std::string> warned;
};

AudioState& State() {
  static AudioState state;
  return state;
}

}  // namespace

void Audio::Play(std::string_view name, float gain, float pitch) {
  AudioState& s = State();
  int index = s.mixer.Find(name);
  if (index < 0) {
    if (int sting = s.mixer.FindSting(name); sting >= 0) {
      // Counted before the mixer is asked, so a sting requested while muted still shows in
      // Requests.
      ++s.stingRequests[static_cast<size_t>(sting)];
      s.mixer.PlaySting(sting);
      return;
    }
    if (s.mixer.SoundCount() == 0) return;  // no bank loaded: a silent run
    if (std::find(s.warned.begin(), s.warned.end(), name) == s.warned.end()) {
      s.warned.emplace_back(name);
      Log::Warning("no sound is named \"", name, "\" in the sound bank");
    }
    return;
  }
  ++s.requests[static_cast<size_t>(index)];
  s.mixer.Play(index, gain, pitch);
}

void Audio::PlayStep(std::string_view name, int step) {
  Mixer& mixer = State().mixer;
  // A name that is no effect gives index -1, for which StepPitch returns 1; Play then treats it as
  // a sting or a missing name.
  Play(name, 1, mixer.StepPitch(mixer.Find(name), step));
}

void Audio::PlayButtonSound() {
  if (!State().buttonSound.empty()) Play(State().buttonSound);
}

void Audio::Load(const SoundBank& bank) {
  AudioState& s = State();
  s.mixer.Load(bank);
  s.requests.assign(bank.sounds.size(), 0);
  s.buttonSound = bank.buttonSound;
  s.warned.clear();
}

void Audio::LoadMusic(const MusicTrack& track) {
  AudioState& s = State();
  s.mixer.LoadMusic(track);
  s.stingRequests.assign(track.stings.size(), 0);
}

void Audio::Unload() {
  // Empty content also empties both counter lists, so Requests then returns 0 for any name.
  Load(SoundBank{});
  LoadMusic(MusicTrack{});
}

void Audio::SetMusicLayer(std::string_view name, float gain) {
  Mixer& mixer = State().mixer;
  mixer.SetLayerGain(mixer.FindLayer(name), gain);
}

void Audio::SetVolume(float volume) {
  State().mixer.SetVolume(volume);
}
void Audio::SetMusicVolume(float volume) {
  State().mixer.SetMusicVolume(volume);
}
void Audio::SetEffectsVolume(float volume) {
  State().mixer.SetEffectsVolume(volume);
}
void Audio::SetMuted(bool muted) {
  State().mixer.SetMuted(muted);
}
Mixer& Audio::CurrentMixer() {
  return State().mixer;
}

int Audio::Requests(std::string_view name) {
  AudioState& s = State();
  if (int index = s.mixer.Find(name); index >= 0) return s.requests[static_cast<size_t>(index)];
  if (int sting = s.mixer.FindSting(name); sting >= 0)
    return s.stingRequests[static_cast<size_t>(sting)];
  return 0;
}

void SoundPlayer::Operations(OperationList& ops) {
  ops.Add("PlaySound", &SoundPlayer::PlaySound);
}

}  // namespace engine
