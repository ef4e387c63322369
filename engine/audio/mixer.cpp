/*
 * Sums mono sounds held in memory into interleaved stereo. Play claims a channel and the mixing
 * calls advance it until its samples run out, when the channel resets to free (sound -1).
 * Channels, volume and recording are shared between threads, so the public calls that change them
 * take the mutex, while MixLocked expects its caller to hold it already.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

constexpr int kMixBlock = 512;
constexpr float kKnee = 0.6f;

void PutLe(std::vector<char>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

// Above the knee, tanh squeezes the excess, starting with slope 1 so the curve has no corner
// there: an input of 1.0 leaves as 0.6 + 0.4 * tanh(1), about 0.905.
float SoftLimit(float x) {
  float a = std::abs(x);
  if (a <= kKnee) return x;
  float bent = kKnee + (1.f - kKnee) * std::tanh((a - kKnee) / (1.f - kKnee));
  // tanh reaches 1 in single precision far out; hold the peak just under full scale.
  bent = std::min(bent, 0.98f);
  return x < 0 ? -bent : bent;
}

Mixer::Mixer(int channels) : channels_(static_cast<size_t>(std::max(1, channels))) {
  scratch_.resize(2 * kMixBlock);
}

void Mixer::Load(const SoundBank& bank) {
  std::vector<Sound> rendered;
  rendered.reserve(bank.sounds.size());
  unsigned seed = 1;
  for (const SoundDef& d : bank.sounds)
    rendered.push_back({d.name, RenderSound(d, kSampleRate, seed++), d.maxVoices});
  // The slow rendering is done before the lock is taken, so mixing waits only for the swap.
  // Channels reset under the same lock because their indices and positions refer to the old
  // sounds.
  std::lock_guard lock(mutex_);
  sounds_ = std::move(rendered);
  for (Channel& c : channels_) c = Channel{};
}

int Mixer::Find(std::string_view name) const {
  for (size_t i = 0; i < sounds_.size(); ++i)
    if (sounds_[i].name == name) return static_cast<int>(i);
  return -1;
}

bool Mixer::Play(int sound, float gain) {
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
  // With maxVoices 2, a third request takes over the older copy's channel even when other channels
  // are free.
  if (copies >= sounds_[sound].maxVoices) pick = oldestCopy;
  for (Channel& c : channels_) {
    if (pick) break;
    if (c.sound < 0) pick = &c;
  }
  if (!pick) {
    // Every channel busy: the sound nearest its end is missed least.
    size_t leastLeft = SIZE_MAX;
    for (Channel& c : channels_) {
      size_t left = sounds_[c.sound].pcm.size() - c.position;
      if (left < leastLeft) leastLeft = left, pick = &c;
    }
  }
  *pick = Channel{sound, 0, std::clamp(gain, 0.f, 1.f), ++plays_};
  return true;
}

void Mixer::StopAll() {
  std::lock_guard lock(mutex_);
  for (Channel& c : channels_) c = Channel{};
}

int Mixer::Playing() const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const Channel& c : channels_) n += c.sound >= 0;
  return n;
}

void Mixer::SetVolume(float volume) {
  std::lock_guard lock(mutex_);
  volume_ = std::clamp(volume, 0.f, 1.f);
}

void Mixer::SetMuted(bool muted) {
  std::lock_guard lock(mutex_);
  muted_ = muted;
  if (muted)
    for (Channel& c : channels_) c = Channel{};
}

void Mixer::MixLocked(float* out, int frames) {
  std::fill(out, out + 2 * frames, 0.f);
  // Loudness follows the square of the slider, as ears hear it.
  const float master = muted_ ? 0.f : volume_ * volume_;
  for (Channel& c : channels_) {
    if (c.sound < 0) continue;
    const std::vector<float>& pcm = sounds_[c.sound].pcm;
    const float g = c.gain * master;
    // A sound that ends inside this block adds only its remaining samples; past them the block
    // keeps what the other channels put there.
    int n = static_cast<int>(std::min<size_t>(frames, pcm.size() - c.position));
    const float* src = pcm.data() + c.position;
    for (int i = 0; i < n; ++i) {
      out[2 * i] += src[i] * g;
      out[2 * i + 1] += src[i] * g;
    }
    c.position += static_cast<size_t>(n);
    if (c.position >= pcm.size()) c = Channel{};
  }
  for (int i = 0; i < 2 * frames; ++i) out[i] = SoftLimit(out[i]);
}

void Mixer::MixFloat(float* out, int frames) {
  std::lock_guard lock(mutex_);
  MixLocked(out, frames);
}

// Works in blocks of at most 512 frames because scratch_ is sized for that: 1024 frames take two
// passes. The limiter holds samples within 0.98, which scales to about 32112 and so fits 16 bits.
void Mixer::Mix(int16_t* out, int frames) {
  std::lock_guard lock(mutex_);
  while (frames > 0) {
    int n = std::min(frames, kMixBlock);
    MixLocked(scratch_.data(), n);
    for (int i = 0; i < 2 * n; ++i)
      out[i] = static_cast<int16_t>(std::lround(scratch_[i] * 32767.f));
    // With the initial limit of 0 nothing is kept; once a recording is full, later samples are
    // dropped.
    if (recording_.size() < recordingLimit_) {
      size_t room = recordingLimit_ - recording_.size();
      recording_.insert(recording_.end(), out, out + std::min<size_t>(room, 2 * n));
    }
    out += 2 * n;
    frames -= n;
  }
}

void Mixer::StartRecording(float seconds) {
  std::lock_guard lock(mutex_);
  // Whole frames first, then doubled for stereo, so the limit never splits a frame: 1 second gives
  // 88200 samples.
  recordingLimit_ = 2 * static_cast<size_t>(std::max(0.f, seconds) * kSampleRate);
  recording_.clear();
  // Reserved here so that Mix can append without allocating.
  recording_.reserve(recordingLimit_);
}

bool Mixer::WriteRecording(const std::string& path, std::string* error) const {
  std::vector<char> wav;
  {
    std::lock_guard lock(mutex_);
    const uint32_t bytes = static_cast<uint32_t>(recording_.size() * sizeof(int16_t));
    wav.reserve(44 + bytes);
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    PutLe(wav, 36 + bytes, 4);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(wav, 16, 4);
    PutLe(wav, 1, 2);  // PCM
    PutLe(wav, 2, 2);  // stereo
    PutLe(wav, kSampleRate, 4);
    PutLe(wav, kSampleRate * 4, 4);
    PutLe(wav, 4, 2);
    PutLe(wav, 16, 2);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    PutLe(wav, bytes, 4);
    for (int16_t s : recording_) PutLe(wav, static_cast<uint16_t>(s), 2);
  }
  // The file is written after the lock is released, so a slow disk does not hold up mixing.
  FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f && std::fwrite(wav.data(), 1, wav.size(), f) == wav.size();
  // Closing flushes buffered data, so a failure here means the file may be incomplete.
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok && error) *error = "cannot write " + path + ": " + std::strerror(errno);
  return ok;
}

}  // namespace engine
