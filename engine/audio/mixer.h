#pragma once
// The game's sound mixer: a fixed set of channels playing rendered effects, and the music's
// looping layers and stings under them, each under its own volume, summed under a master volume
// and a soft limiter, so however many sounds play at once the output never clips. It owns no
// device: the device backend (audio_device.h) pulls from it on its own thread, and runs without a
// device pull it by hand (tests, a recording of an offscreen run). Nothing is allocated while
// playing or mixing; the sounds and the music are rendered once by Load and LoadMusic.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/music.h"
#include "engine/audio/sound.h"

namespace engine {

class Mixer {
 public:
  static constexpr int kSampleRate = 44100;
  // The limiter's ceiling: peaks stay under -1 dBFS, so a converter or codec downstream has
  // room and nothing clips.
  static constexpr float kCeiling = 0.88f;

  explicit Mixer(int channels = 8);

  // Renders every sound of the bank (replacing those before); stops what plays.
  void Load(const SoundBank& bank);
  int SoundCount() const { return static_cast<int>(sounds_.size()); }
  // -1 when no sound has this name.
  int Find(std::string_view name) const;
  int Frames(int sound) const { return static_cast<int>(sounds_[sound].pcm.size()); }

  // Starts a sound on a free channel. With none free, the copy of it that has played longest
  // gives way once maxVoices copies sound, else the channel nearest its end. `pitch` is a
  // playback rate (2 = an octave up, and half as long). False when the index is unknown or the
  // mixer is muted. A sound with a `duck` dips the music while it plays.
  bool Play(int sound, float gain = 1, float pitch = 1);
  // The playback rate of a sound's `step`-th step up its ladder (stepSemitones, maxSteps): 1 at
  // step 0 or below, the top step's for any step past it.
  float StepPitch(int sound, int step) const;
  void StopAll();
  int Playing() const;

  // Renders the track's layers and stings (replacing those before); every layer starts silent.
  void LoadMusic(const MusicTrack& track);
  int LayerCount() const { return static_cast<int>(layers_.size()); }
  int StingCount() const { return static_cast<int>(stings_.size()); }
  // -1 when the music has no layer or sting of this name.
  int FindLayer(std::string_view name) const;
  int FindSting(std::string_view name) const;
  // The level a layer fades to (0..1) over the track's fade time; unknown layers are ignored.
  void SetLayerGain(int layer, float gain);
  float LayerTarget(int layer) const;
  // Where a layer's fade stands now, before ducking.
  float LayerGain(int layer) const;
  // Plays a sting once over the layers, which dip under it; a new sting cuts the one before.
  // False when the index is unknown or the mixer is muted.
  bool PlaySting(int sting);
  bool StingPlaying() const;
  // How far the music is dipped now, 0 (not at all) .. 1 (silent).
  float Duck() const;

  // 0..1; applied as a curve so the middle of the range sounds like the middle. The master
  // volume is over everything, the music's and the effects' each over their own.
  void SetVolume(float volume);
  float Volume() const { return volume_; }
  void SetMusicVolume(float volume);
  float MusicVolume() const { return musicVolume_; }
  void SetEffectsVolume(float volume);
  float EffectsVolume() const { return effectsVolume_; }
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
    float duck = 0;
    float stepSemitones = 0;
    int maxSteps = 0;
  };
  struct Channel {
    int sound = -1;
    double position = 0;  // in the sound's frames; fractional when pitched
    float rate = 1;
    float gain = 0;
    uint64_t started = 0;
  };
  // Interleaved stereo, rendered once and kept in 16 bits (half the memory of floats: a long
  // loop is megabytes) scaled to the part's own peak, so quiet parts lose nothing.
  struct Part {
    std::string name;
    std::vector<int16_t> pcm;
    float scale = 0;   // of a sample back to -1..1
    float gain = 0;    // a layer's fade now
    float target = 0;  // where it fades to
  };
  static Part Pack(std::string name, const std::vector<float>& pcm);
  void MixLocked(float* out, int frames);
  // Adds the effects of one block into `out`, returning the deepest duck they ask for.
  float MixEffects(float* out, int frames, float gain);
  void MixMusic(float* out, int frames, float duckTarget);

  mutable std::mutex mutex_;
  std::vector<Sound> sounds_;
  std::vector<Channel> channels_;
  std::vector<float> scratch_;
  std::vector<int16_t> recording_;
  size_t recordingLimit_ = 0;
  std::vector<Part> layers_;
  std::vector<Part> stings_;
  size_t loopFrames_ = 0;
  size_t loopPosition_ = 0;
  int sting_ = -1;
  size_t stingPosition_ = 0;
  float fadePerFrame_ = 1;
  float stingDuck_ = 0;
  float duckAttackPerFrame_ = 1;
  float duckReleasePerFrame_ = 1;
  float musicLevel_ = 1;
  float effectsLevel_ = 1;
  float duck_ = 0;
  uint64_t plays_ = 0;
  float volume_ = 0.8f;
  float musicVolume_ = 1;
  float effectsVolume_ = 1;
  bool muted_ = false;
};

// The limiter's curve: the identity up to the knee, then bending smoothly toward full scale
// without reaching it.
float SoftLimit(float x);

}  // namespace engine
