// What the sound costs: one 60 fps frame's worth of mix (735 stereo frames) with the shipped
// music's two layers and a sting playing under a busy moment's effects (every channel in use,
// some pitched by a big catch), against the effects alone; and what loading the music takes.
// Mixing runs on the audio thread, but a phone's cores are few: the figure per frame is what it
// takes from them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/audio/mixer.h"
#include "engine/audio/music.h"
#include "engine/audio/register_audio_types.h"
#include "engine/content/content_library.h"
#include "engine/core/registry.h"

namespace {

constexpr int kFramesPerVideoFrame = engine::Mixer::kSampleRate / 60;

engine::ContentLibrary& Content() {
  static engine::ContentLibrary* library = [] {
    engine::RegisterAudioTypes(engine::Registry::Global());
    return new engine::ContentLibrary(std::filesystem::path(CLAWWARD_SOURCE_DIR) / "content");
  }();
  return *library;
}

// Keeps every channel busy with the bank's sounds, a third of them pitched up.
void KeepBusy(engine::Mixer& mixer, int& next) {
  while (mixer.Playing() < 8) {
    const int sound = next % mixer.SoundCount();
    mixer.Play(sound, 0.8f, next % 3 == 0 ? 1.4f : 1.f);
    ++next;
  }
}

void MixFrames(benchmark::State& state, bool music) {
  engine::Mixer mixer(8);
  mixer.Load(Content().LoadAsset<engine::SoundBank>("assets/sounds.json"));
  if (music) {
    mixer.LoadMusic(Content().LoadAsset<engine::MusicTrack>("assets/music.json"));
    mixer.SetLayerGain(mixer.FindLayer("calm"), 1);
    mixer.SetLayerGain(mixer.FindLayer("wave"), 1);
  }
  std::vector<int16_t> out(2 * kFramesPerVideoFrame);
  int next = 0;
  int frame = 0;
  const uint64_t before = bench::AllocCounter::Count();
  for (auto _ : state) {
    KeepBusy(mixer, next);
    if (music && ++frame % 120 == 0) mixer.PlaySting(frame / 120 % mixer.StingCount());
    mixer.Mix(out.data(), kFramesPerVideoFrame);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocCounter::Count() - before) /
                                       static_cast<double>(state.iterations());
}

void BM_MixAFrameEffectsOnly(benchmark::State& state) {
  MixFrames(state, false);
}
BENCHMARK(BM_MixAFrameEffectsOnly)->Unit(benchmark::kMicrosecond);

void BM_MixAFrameWithMusic(benchmark::State& state) {
  MixFrames(state, true);
}
BENCHMARK(BM_MixAFrameWithMusic)->Unit(benchmark::kMicrosecond);

void BM_LoadTheMusic(benchmark::State& state) {
  const engine::MusicTrack& track = Content().LoadAsset<engine::MusicTrack>("assets/music.json");
  for (auto _ : state) {
    engine::Mixer mixer;
    mixer.LoadMusic(track);
    benchmark::DoNotOptimize(mixer.LayerCount());
  }
}
BENCHMARK(BM_LoadTheMusic)->Unit(benchmark::kMillisecond);

}  // namespace
