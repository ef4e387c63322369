#pragma once
// The sound card, through SDL's own audio device: it opens the default output (44.1 kHz stereo,
// converted by SDL when the card wants something else) and pulls the game's mixer from SDL's
// callback (SDL's audio thread on desktop, the browser's audio processing on the web).
// Only the window opens one; headless and offscreen runs never touch the audio system.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Mixer;

class AudioDevice {
 public:
  // Null with a reason when there is no usable output (no sound server, SDL_AUDIODRIVER=dummy
  // refused, ...): the game then plays on without sound.
  static std::unique_ptr<AudioDevice> Open(Mixer& mixer, std::string* error);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

 private:
  explicit AudioDevice(uint32_t device) : device_(device) {}
  uint32_t device_;  // SDL's SDL_AudioDeviceID
};

}  // namespace engine
