#include "engine/audio/audio_device.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "engine/audio/mixer.h"

namespace engine {

namespace {

constexpr int kFramesPerBuffer = 1024;

// SDL_mixer's post-mix hook: the whole output is ours. Its own channels stay unused, so what the
// card gets is exactly the mixer's limited sum.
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
  // No format changes allowed: SDL converts to whatever the card takes, so the hook always
  // gets 16-bit stereo at the mixer's rate.
  if (Mix_OpenAudioDevice(Mixer::kSampleRate, AUDIO_S16SYS, 2, kFramesPerBuffer, nullptr, 0) != 0) {
    if (error) *error = std::string("no audio: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(0);
  Mix_HookMusic(Pull, &mixer);
  return std::unique_ptr<AudioDevice>(new AudioDevice());
}

AudioDevice::~AudioDevice() {
  Mix_HookMusic(nullptr, nullptr);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine
