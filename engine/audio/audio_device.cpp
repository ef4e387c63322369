#include "engine/audio/audio_device.h"

#include <SDL2/SDL.h>

#include "engine/audio/mixer.h"

namespace engine {

namespace {

constexpr int kFramesPerBuffer = 1024;

// SDL's callback: the whole output is the mixer's limited sum, 16-bit stereo.
void Pull(void* mixer, Uint8* stream, int bytes) {
  static_cast<Mixer*>(mixer)->Mix(reinterpret_cast<int16_t*>(stream),
                                  bytes / static_cast<int>(2 * sizeof(int16_t)));
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(Mixer& mixer, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("no audio: ") + SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = Mixer::kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kFramesPerBuffer;
  want.callback = Pull;
  want.userdata = &mixer;
  // No changes allowed: SDL converts to whatever the card takes, so the callback always fills
  // 16-bit stereo at the mixer's rate.
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (id == 0) {
    if (error) *error = std::string("no audio: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(id, 0);
  return std::unique_ptr<AudioDevice>(new AudioDevice(id));
}

AudioDevice::~AudioDevice() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine
