#pragma once
// The sound card, through SDL2_mixer: it opens the default output (44.1 kHz stereo, converted
// by SDL when the card wants something else) and pulls the game's mixer on SDL's audio thread.
// Only the window opens one; headless and offscreen runs never touch the audio system.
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
  AudioDevice() = default;
};

}  // namespace engine
