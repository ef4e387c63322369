/*
 * Finds the content folder and connects the content's sounds, the player's settings and the
 * optional recording to the engine's audio. The settings reach the mixer through a listener on the
 * installed store, so the store is installed first. A recording lasts as long as its
 * AudioRecording object, which must therefore outlive the loop that calls AfterFrame.
 */
#include "app/player_setup.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/content/content_library.h"
#include "engine/core/log.h"
#include "engine/save/user_settings.h"

namespace app {

namespace {

constexpr const char* kSoundBank = "assets/sounds.json";
constexpr const char* kMusic = "assets/music.json";
constexpr float kLongestRecording = 600;

// The error code overload makes an unreadable folder count as no content instead of throwing.
bool IsContent(const std::filesystem::path& dir) {
  std::error_code ec;
  return std::filesystem::is_regular_file(dir / "build.json", ec);
}

}  // namespace

std::string OwnExecutable() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

// For /usr/bin/clawward the candidates are /usr/share/clawward, /usr/bin/content and content, and
// the first with a build.json wins.
std::string FindContentDir(const std::string& exe) {
  std::vector<std::filesystem::path> candidates;
  if (!exe.empty()) {
    std::filesystem::path bin = std::filesystem::path(exe).parent_path();
    candidates.push_back(bin.parent_path() / "share" / "clawward");
    candidates.push_back(bin / "content");
  }
  candidates.push_back("content");
  for (const auto& dir : candidates)
    if (IsContent(dir)) return dir.lexically_normal().string();
  // Nothing found: the usual name, so the error names the folder a player expects.
  return "content";
}

void LoadSounds(engine::ContentLibrary& content, const std::string& contentDir) {
  std::error_code ec;
  const std::filesystem::path dir(contentDir);
  if (std::filesystem::is_regular_file(dir / kSoundBank, ec))
    engine::Audio::Load(content.LoadAsset<engine::SoundBank>(kSoundBank));
  if (std::filesystem::is_regular_file(dir / kMusic, ec))
    engine::Audio::LoadMusic(content.LoadAsset<engine::MusicTrack>(kMusic));
}

void OpenSettings(const std::string& configDir, bool mute, bool readOnly) {
  engine::DataDirectoryResult dir = engine::ConfigDirectory(configDir);
  if (dir.ok() && readOnly) {
    // The player's settings as they are, in a store that keeps changes in memory.
    auto kept = std::make_unique<engine::SettingsStore>();
    // The store on the folder lives only for this line; its values are copied into the one without
    // a folder.
    kept->Set(engine::SettingsStore(dir.path).Get());
    engine::SettingsStore::Install(std::move(kept));
  } else if (dir.ok()) {
    engine::SettingsStore::Install(std::make_unique<engine::SettingsStore>(dir.path));
  } else {
    engine::Log::Warning(dir.error, "; settings are kept for this run only");
    engine::SettingsStore::Install(nullptr);
  }
  engine::SettingsStore::Current().SetListener([mute](const engine::UserSettings& s) {
    // The command line's mute wins over the setting, even when the player turns sound on later.
    engine::Audio::SetMuted(mute || !s.sound);
    engine::Audio::SetVolume(static_cast<float>(s.volume) / 100.f);
    engine::Audio::SetMusicVolume(static_cast<float>(s.musicVolume) / 100.f);
    engine::Audio::SetEffectsVolume(static_cast<float>(s.effectsVolume) / 100.f);
  });
}

AudioRecording::AudioRecording(std::string path, bool pullByHand)
    : path_(std::move(path)), pullByHand_(pullByHand) {
  engine::Audio::CurrentMixer().StartRecording(kLongestRecording);
}

AudioRecording::~AudioRecording() {
  std::string error;
  if (engine::Audio::CurrentMixer().WriteRecording(path_, &error))
    std::fprintf(stderr, "clawward: wrote %s\n", path_.c_str());
  else
    std::fprintf(stderr, "clawward: %s\n", error.c_str());
}

void AudioRecording::AfterFrame(float seconds) {
  if (!pullByHand_) return;
  // The fraction is carried over: at 735.5 samples a frame, the first call mixes 735 and the
  // second 736.
  owed_ += seconds * engine::Mixer::kSampleRate;
  int frames = static_cast<int>(owed_);
  owed_ -= frames;
  // Two channels of 4096 samples; a long frame goes in pieces, so 10000 is mixed as 4096, 4096 and
  // 1808.
  static int16_t buffer[2 * 4096];
  while (frames > 0) {
    int n = std::min(frames, 4096);
    engine::Audio::CurrentMixer().Mix(buffer, n);
    frames -= n;
  }
}

}  // namespace app
