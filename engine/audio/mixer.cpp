/*
 * Mixes rendered effects and a looping music track into interleaved stereo, block by block.
 * Loading renders first and then swaps the result in under the lock; Play, PlaySting and the
 * setters just change state, which the next Mix or MixFloat call turns into samples. Within a
 * block the effects go first, because they return how far the music must duck; the music is added
 * next, and the sum is scaled by the master volume and limited. MixLocked, MixEffects and MixMusic
 * expect their caller to hold mutex_.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

// Frames per block. Duck and fade levels are worked out once a block, and scratch_ is sized to
// hold exactly one.
constexpr int kMixBlock = 512;
constexpr float kKnee = 0.6f;

// Lowest byte first, whatever the machine's own order: 44100 (0xAC44) in 4 bytes becomes 44 AC 00
// 00.
void PutLe(std::vector<char>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

// Samples up to the knee pass unchanged; the excess is squeezed by tanh into the room below the
// ceiling. The curve leaves the knee with slope 1, so there is no corner to hear. An excess equal
// to the room comes out at the knee plus about 0.76 of the room.
float SoftLimit(float x) {
  float a = std::abs(x);
  if (a <= kKnee) return x;
  constexpr float room = Mixer::kCeiling - kKnee;
  float bent = kKnee + room * std::tanh((a - kKnee) / room);
  // tanh reaches 1 in single precision far out; hold the peak just under the ceiling.
  bent = std::min(bent, Mixer::kCeiling - 0.002f);
  return x < 0 ? -bent : bent;
}

// At least one channel must exist, since Play has to end up with one to write to.
Mixer::Mixer(int channels) : channels_(static_cast<size_t>(std::max(1, channels))) {
  scratch_.resize(2 * kMixBlock);
}

void Mixer::Load(const SoundBank& bank) {
  std::vector<Sound> rendered;
  rendered.reserve(bank.sounds.size());
  // Seeds restart at 1 on each load, so a sound keeps its seed as long as its place in the bank
  // stays the same.
  unsigned seed = 1;
  for (const SoundDef& d : bank.sounds)
    rendered.push_back({d.name, RenderSound(d, kSampleRate, seed++), d.maxVoices, d.duck,
                        d.stepSemitones, d.maxSteps});
  // Rendering is over by now, so the audio callback waits for the swap at most. Channels hold
  // indexes into sounds_ and are cleared under the same lock, or one could point past the end of a
  // shorter bank.
  std::lock_guard lock(mutex_);
  sounds_ = std::move(rendered);
  effectsLevel_ = bank.level;
  for (Channel& c : channels_) c = Channel{};
}

// Stretches the part so its peak lands on 32767, and keeps the factor that undoes this, so quiet
// parts use the full 16 bits. With a peak of 0.5, a sample of 0.25 is stored as 16384 and scaled
// back by 0.5 / 32767. A silent part stays all zeros with a scale of 0, which avoids dividing by
// zero.
Mixer::Part Mixer::Pack(std::string name, const std::vector<float>& pcm) {
  float peak = 0;
  for (float v : pcm) peak = std::max(peak, std::abs(v));
  Part part{std::move(name), std::vector<int16_t>(pcm.size()), peak / 32767.f};
  if (peak > 0)
    for (size_t i = 0; i < pcm.size(); ++i)
      part.pcm[i] = static_cast<int16_t>(std::lround(pcm[i] / peak * 32767.f));
  return part;
}

void Mixer::LoadMusic(const MusicTrack& track) {
  std::vector<Part> layers;
  std::vector<Part> stings;
  for (const MusicPart& p : track.layers)
    layers.push_back(Pack(p.name, RenderPart(track, p, kSampleRate, true)));
  for (const MusicPart& p : track.stings)
    stings.push_back(Pack(p.name, RenderPart(track, p, kSampleRate, false)));
  // Turns the time of a full 0 to 1 change into a step per frame; a time of zero or less gives 1,
  // a jump within one frame.
  auto perFrame = [](float seconds) {
    return seconds > 0 ? 1.f / (seconds * static_cast<float>(kSampleRate)) : 1.f;
  };
  std::lock_guard lock(mutex_);
  layers_ = std::move(layers);
  stings_ = std::move(stings);
  // Two samples make a frame. The first layer sets the loop length for all, so no other layer may
  // be shorter: MixMusic reads each one up to this length.
  loopFrames_ = layers_.empty() ? 0 : layers_.front().pcm.size() / 2;
  loopPosition_ = 0;
  sting_ = -1;
  stingPosition_ = 0;
  duck_ = 0;
  fadePerFrame_ = perFrame(track.fade);
  duckAttackPerFrame_ = perFrame(track.duckAttack);
  duckReleasePerFrame_ = perFrame(track.duckRelease);
  stingDuck_ = track.stingDuck;
  musicLevel_ = track.volume;
}

int Mixer::Find(std::string_view name) const {
  for (size_t i = 0; i < sounds_.size(); ++i)
    if (sounds_[i].name == name) return static_cast<int>(i);
  return -1;
}

int Mixer::FindLayer(std::string_view name) const {
  for (size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i].name == name) return static_cast<int>(i);
  return -1;
}

int Mixer::FindSting(std::string_view name) const {
  for (size_t i = 0; i < stings_.size(); ++i)
    if (stings_[i].name == name) return static_cast<int>(i);
  return -1;
}

// Picks a channel in order of preference: the oldest copy of this sound once maxVoices copies are
// playing, then the first free channel, then the one that would finish soonest. Whatever was on a
// taken channel is cut off. Lower values of started are older, as plays_ counts up with each play.
bool Mixer::Play(int sound, float gain, float pitch) {
  std::lock_guard lock(mutex_);
  if (sound < 0 || sound >= static_cast<int>(sounds_.size()) || muted_) return false;
  Channel* pick = nullptr;
  int copies = 0;
  Channel* oldestCopy = nullptr;
  for (Channel& c : channels_) {
    if (c.sound == sound) {
      ++copies;
      if (!oldestCopy || c.started < oldestCopy->started) oldestCopy = &c;
    }
  }
  if (copies >= sounds_[sound].maxVoices) pick = oldestCopy;
  for (Channel& c : channels_) {
    if (pick) break;
    if (c.sound < 0) pick = &c;
  }
  if (!pick) {
    // Every channel busy: the sound nearest its end is missed least.
    double leastLeft = 1e30;
    // No channel is free here, so each c.sound is a valid index. Dividing by the rate compares
    // time rather than samples: 1000 samples left at rate 2 last 500 frames, so that channel is
    // taken before one with 800 left at rate 1.
    for (Channel& c : channels_) {
      double left = (static_cast<double>(sounds_[c.sound].pcm.size()) - c.position) / c.rate;
      if (left < leastLeft) leastLeft = left, pick = &c;
    }
  }
  *pick = Channel{sound, 0, std::clamp(pitch, 0.25f, 4.f), std::clamp(gain, 0.f, 1.f), ++plays_};
  return true;
}

// Twelve semitones double the rate. With stepSemitones 2 and maxSteps 6, step 3 gives 2^(6/12),
// about 1.41, and step 9 is held at 6 steps, which gives 2. Negative steps count as 0.
float Mixer::StepPitch(int sound, int step) const {
  if (sound < 0 || sound >= static_cast<int>(sounds_.size())) return 1;
  const Sound& s = sounds_[static_cast<size_t>(sound)];
  const int steps = std::clamp(step, 0, s.maxSteps);
  return std::exp2(static_cast<float>(steps) * s.stepSemitones / 12.f);
}

// The music layers and their loop position are left alone.
void Mixer::StopAll() {
  std::lock_guard lock(mutex_);
  for (Channel& c : channels_) c = Channel{};
  sting_ = -1;
}

int Mixer::Playing() const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const Channel& c : channels_) n += c.sound >= 0;
  return n;
}

// Sets just the target; MixMusic moves the audible gain toward it block by block. The -1 of a
// failed FindLayer is ignored.
void Mixer::SetLayerGain(int layer, float gain) {
  std::lock_guard lock(mutex_);
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return;
  layers_[static_cast<size_t>(layer)].target = std::clamp(gain, 0.f, 1.f);
}

float Mixer::LayerTarget(int layer) const {
  std::lock_guard lock(mutex_);
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
  return layers_[static_cast<size_t>(layer)].target;
}

float Mixer::LayerGain(int layer) const {
  std::lock_guard lock(mutex_);
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
  return layers_[static_cast<size_t>(layer)].gain;
}

// There is a single sting slot: a new sting replaces the one playing and starts from its first
// frame.
bool Mixer::PlaySting(int sting) {
  std::lock_guard lock(mutex_);
  if (sting < 0 || sting >= static_cast<int>(stings_.size()) || muted_) return false;
  sting_ = sting;
  stingPosition_ = 0;
  return true;
}

bool Mixer::StingPlaying() const {
  std::lock_guard lock(mutex_);
  return sting_ >= 0;
}

float Mixer::Duck() const {
  std::lock_guard lock(mutex_);
  return duck_;
}

void Mixer::SetVolume(float volume) {
  std::lock_guard lock(mutex_);
  volume_ = std::clamp(volume, 0.f, 1.f);
}

void Mixer::SetMusicVolume(float volume) {
  std::lock_guard lock(mutex_);
  musicVolume_ = std::clamp(volume, 0.f, 1.f);
}

void Mixer::SetEffectsVolume(float volume) {
  std::lock_guard lock(mutex_);
  effectsVolume_ = std::clamp(volume, 0.f, 1.f);
}

// Effects and the sting are dropped, so they do not resume on unmuting. The music keeps advancing
// unheard, because MixLocked still runs it with a master of 0.
void Mixer::SetMuted(bool muted) {
  std::lock_guard lock(mutex_);
  muted_ = muted;
  if (!muted) return;
  for (Channel& c : channels_) c = Channel{};
  sting_ = -1;
}

// Adds each busy channel to out, frees those that reach their end, and returns the strongest duck
// any of them asks for. Effects are mono, so each sample goes to both sides.
float Mixer::MixEffects(float* out, int frames, float gain) {
  float duck = 0;
  for (Channel& c : channels_) {
    if (c.sound < 0) continue;
    const Sound& sound = sounds_[c.sound];
    // A loud sound turned down by the player need not push the music away.
    duck = std::max(duck, sound.duck * c.gain * effectsVolume_ * effectsVolume_);
    const float g = c.gain * gain;
    const float* src = sound.pcm.data();
    const size_t length = sound.pcm.size();
    // At rate 1 the position stays a whole number, so samples need no interpolation.
    if (c.rate == 1) {
      const size_t at = static_cast<size_t>(c.position);
      const int n = static_cast<int>(std::min<size_t>(frames, length - at));
      for (int i = 0; i < n; ++i) {
        out[2 * i] += src[at + i] * g;
        out[2 * i + 1] += src[at + i] * g;
      }
      c.position += n;
    } else {
      // Pitched: read between samples, the straight line between them.
      double position = c.position;
      for (int i = 0; i < frames; ++i) {
        const size_t at = static_cast<size_t>(position);
        // Interpolating needs a following sample, so the sound ends here; moving the position to
        // the length makes the check below free the channel.
        if (at + 1 >= length) {
          position = static_cast<double>(length);
          break;
        }
        const float t = static_cast<float>(position - static_cast<double>(at));
        const float v = (src[at] + (src[at + 1] - src[at]) * t) * g;
        out[2 * i] += v;
        out[2 * i + 1] += v;
        position += c.rate;
      }
      c.position = position;
    }
    // Freeing at the end also keeps the unsigned length - at above from wrapping in the next
    // block.
    if (c.position >= static_cast<double>(length)) c = Channel{};
  }
  return duck;
}

namespace {

// Lands exactly on the target instead of passing it: from 0.2 to 1 by at most 0.3 gives 0.5, from
// 0.9 gives 1. MixMusic relies on this to see a faded layer at exactly 0.
float Toward(float from, float to, float most) {
  return from < to ? std::min(to, from + most) : std::max(to, from - most);
}

}  // namespace

// Moves the duck level, adds the layers, then the sting. The sting is not ducked itself; while it
// plays it holds the layers down by at least stingDuck_.
void Mixer::MixMusic(float* out, int frames, float duckTarget) {
  if (sting_ >= 0) duckTarget = std::max(duckTarget, stingDuck_);
  const float n = static_cast<float>(frames);
  const float duckBefore = duck_;
  duck_ = Toward(duck_, duckTarget,
                 (duckTarget > duck_ ? duckAttackPerFrame_ : duckReleasePerFrame_) * n);
  const float level = musicLevel_ * musicVolume_ * musicVolume_;
  if (loopFrames_ > 0) {
    for (Part& layer : layers_) {
      const float before = layer.gain;
      layer.gain = Toward(layer.gain, layer.target, fadePerFrame_ * n);
      if (before == 0 && layer.gain == 0) continue;
      // Fades and ducks glide across the block, so neither clicks.
      const float a0 = before * (1 - duckBefore) * level * layer.scale;
      // With a layer at gain 1 and the duck going from 0 to 0.5, the amplitude slides from full to
      // half over the block, and the next block starts from that half.
      const float step = (layer.gain * (1 - duck_) * level * layer.scale - a0) / n;
      const int16_t* src = layer.pcm.data();
      size_t at = loopPosition_;
      for (int i = 0; i < frames; ++i) {
        const float a = a0 + step * static_cast<float>(i);
        out[2 * i] += src[2 * at] * a;
        out[2 * i + 1] += src[2 * at + 1] * a;
        if (++at == loopFrames_) at = 0;
      }
    }
    // The loop keeps time while its layers are silent, so one coming in lands on the beat.
    loopPosition_ = (loopPosition_ + static_cast<size_t>(frames)) % loopFrames_;
  }
  if (sting_ >= 0) {
    const Part& sting = stings_[static_cast<size_t>(sting_)];
    const std::vector<int16_t>& pcm = sting.pcm;
    const size_t left = pcm.size() / 2 - stingPosition_;
    const int count = static_cast<int>(std::min<size_t>(frames, left));
    const int16_t* src = pcm.data() + 2 * stingPosition_;
    const float g = level * sting.scale;
    for (int i = 0; i < 2 * count; ++i) out[i] += src[i] * g;
    stingPosition_ += static_cast<size_t>(count);
    // With the slot cleared, the duck can begin its release in the next block.
    if (stingPosition_ * 2 >= pcm.size()) sting_ = -1;
  }
}

void Mixer::MixLocked(float* out, int frames) {
  // Loudness follows the square of the slider, as ears hear it.
  const float master = muted_ ? 0.f : volume_ * volume_;
  while (frames > 0) {
    const int n = std::min(frames, kMixBlock);
    std::fill(out, out + 2 * n, 0.f);
    const float duck = MixEffects(out, n, effectsLevel_ * effectsVolume_ * effectsVolume_);
    MixMusic(out, n, duck);
    // Volume comes before the limiter, so a turned-down mix reaches the knee less often and is
    // bent less.
    for (int i = 0; i < 2 * n; ++i) out[i] = SoftLimit(out[i] * master);
    out += 2 * n;
    frames -= n;
  }
}

void Mixer::MixFloat(float* out, int frames) {
  std::lock_guard lock(mutex_);
  MixLocked(out, frames);
}

// Works in blocks because scratch_ holds just one. The limiter keeps samples under kCeiling, which
// must not exceed 1 for them to fit in 16 bits.
void Mixer::Mix(int16_t* out, int frames) {
  std::lock_guard lock(mutex_);
  while (frames > 0) {
    int n = std::min(frames, kMixBlock);
    MixLocked(scratch_.data(), n);
    for (int i = 0; i < 2 * n; ++i)
      out[i] = static_cast<int16_t>(std::lround(scratch_[i] * 32767.f));
    if (recording_.size() < recordingLimit_) {
      size_t room = recordingLimit_ - recording_.size();
      recording_.insert(recording_.end(), out, out + std::min<size_t>(room, 2 * n));
    }
    out += 2 * n;
    frames -= n;
  }
}

// The limit counts samples, two per frame. Reserving it all here means Mix never has to grow the
// buffer in the audio callback. A new start discards the earlier take, and zero or negative
// seconds records nothing.
void Mixer::StartRecording(float seconds) {
  std::lock_guard lock(mutex_);
  recordingLimit_ = 2 * static_cast<size_t>(std::max(0.f, seconds) * kSampleRate);
  recording_.clear();
  recording_.reserve(recordingLimit_);
}

// The file is built in memory under the lock and written after its release, so a slow disk does
// not hold up Mix.
bool Mixer::WriteRecording(const std::string& path, std::string* error) const {
  std::vector<char> wav;
  {
    std::lock_guard lock(mutex_);
    const uint32_t bytes = static_cast<uint32_t>(recording_.size() * sizeof(int16_t));
    wav.reserve(44 + bytes);
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 44 of header less 8 is 36, plus the samples.
    PutLe(wav, 36 + bytes, 4);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(wav, 16, 4);
    PutLe(wav, 1, 2);  // PCM
    PutLe(wav, 2, 2);  // stereo
    PutLe(wav, kSampleRate, 4);
    // Bytes per second: a stereo frame of 16-bit samples takes 4 bytes.
    PutLe(wav, kSampleRate * 4, 4);
    PutLe(wav, 4, 2);
    PutLe(wav, 16, 2);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    PutLe(wav, bytes, 4);
    for (int16_t s : recording_) PutLe(wav, static_cast<uint16_t>(s), 2);
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f && std::fwrite(wav.data(), 1, wav.size(), f) == wav.size();
  // fclose flushes what is still buffered, so a full disk may first show up here.
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok && error) *error = "cannot write " + path + ": " + std::strerror(errno);
  return ok;
}

}  // namespace engine
