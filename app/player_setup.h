#pragma once
// What the executable sets up around the world beyond the content and the save: where the
// content is when no --content is given, the player's settings file and the sound.
#include <string>

namespace engine {
class ContentLibrary;
}

namespace app {

// The content folder when the command line names none: the install's share/clawward beside
// the binary's bin/, a content folder next to the binary, then `content` in the working folder.
// `exe` is the binary's own path ("" = unknown).
std::string FindContentDir(const std::string& exe);
// The running binary's path, from /proc/self/exe.
std::string OwnExecutable();

// Renders the content's sounds (assets/sounds.json) and music (assets/music.json) into the
// mixer; content (in `contentDir`) without them plays silently.
void LoadSounds(engine::ContentLibrary& content, const std::string& contentDir);

// Opens the settings file in the config directory (`configDir`, or the user's) and applies it
// to the sound now and on every change; `mute` keeps the sound off for this run whatever the
// settings say. A directory that cannot be used gives the defaults and a warning. With
// `readOnly` (a replay) the file is read and never written: changes last for the run only.
void OpenSettings(const std::string& configDir, bool mute, bool readOnly = false);

// --record-audio: keeps what the mixer makes and writes it as a WAV at the end of the run. In
// runs without a sound card the mixer is pulled by hand, one frame's worth per frame.
class AudioRecording {
 public:
  AudioRecording(std::string path, bool pullByHand);
  ~AudioRecording();
  void AfterFrame(float seconds);

 private:
  std::string path_;
  bool pullByHand_;
  double owed_ = 0;
};

}  // namespace app
