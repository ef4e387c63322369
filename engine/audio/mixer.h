#pragma once
// The game's sound mixer: a fixed set of channels playing rendered sounds, summed under a master
// volume and a soft limiter, so however many sounds play at once the output never clips. It
// owns no device: the device backend (audio_device.h) pulls from it on its own thread, and runs
// without a device pull it by hand (tests, a recording of an offscreen run). Nothing is allocated
// while playing or mixing; the sounds are rendered once by Load.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/sound.h"

namespace engine {

class Mixer {
 public:
  static constexpr int kSampleRate = 44100;

  explicit Mixer(int channels = 8);

  // Renders every sound of the bank (replacing those before); stops what plays.
  void Load(const SoundBank& bank);
  int SoundCount() const { return static_cast<int>(sounds_.size()); }
  // -1 when no sound has this name.
  int Find(std::string_view name) const;
  int Frames(int sound) const { return static_cast<int>(sounds_[sound].pcm.size()); }

  // Starts a sound on a free channel. With none free, the copy of it that has played longest
  // gives way once maxVoices copies sound, else the channel nearest its end. False when the
  // index is unknown or the mixer is muted.
  bool Play(int sound, float gain = 1);
  void StopAll();
  int Playing() const;

  // 0..1; applied as a curve so the middle of the range sounds like the middle.
  void SetVolume(float volume);
  float Volume() const { return volume_; }
  void SetMuted(bool muted);
  bool Muted() const { return muted_; }

  // Fills `frames` stereo frames (interleaved left, right) of signed 16-bit samples.
  void Mix(int16_t* out, int frames);
  // The same into floats in -1..1, for tests.
  void MixFloat(float* out, int frames);

  // Keeps a copy of everything mixed from now on, up to `seconds` (debug recordings).
  void StartRecording(float seconds);
  // Writes the recording as a 16-bit stereo WAV; false with a reason on failure.
  bool WriteRecording(const std::string& path, std::string* error) const;
  size_t RecordedFrames() const { return recording_.size() / 2; }

 private:
  struct Sound {
    std::string name;
    std::vector<float> pcm;
    int maxVoices = 2;
  };
  struct Channel {
    int sound = -1;
    size_t position = 0;
    float gain = 0;
    uint64_t started = 0;
  };
  void MixLocked(float* out, int frames);

  mutable std::mutex mutex_;
  std::vector<Sound> sounds_;
  std::vector<Channel> channels_;
  std::vector<float> scratch_;
  std::vector<int16_t> recording_;
  size_t recordingLimit_ = 0;
  uint64_t plays_ = 0;
  float volume_ = 0.8f;
  bool muted_ = false;
};

// The limiter's curve: the identity up to the knee, then bending smoothly toward full scale
// without reaching it.
float SoftLimit(float x);

}  // namespace engine
