#pragma once
// Replays: a run written down as the input calls a player made at each frame, with what the run
// started from (the seed, the level asked for, the save's values), the frame times, and the
// content and program it was played with. Playing the calls back at the same frames on the same
// content and program reproduces the run exactly; the file also holds the hash of the final state
// (StateHash) so that a replay can tell whether it did.
//
// The file is JSON:
//   {"format": "clawward-replay", "formatVersion": 1, "version": "0.1",
//    "contentHash": "0123456789abcdef", "seed": 1, "level": 1, "screen": [540, 960],
//    "save": {"Coin": 12},
//    "frames": 900, "steps": [[900, 0.0166667]], "finalStateHash": "...",
//    "input": [[30, "down", 270, 480], [30, "up", 270, 480], [40, "keyDown", "W"], ...]}
// "steps" are runs of frames of one frame time; "input" entries are in the order they were made,
// each at the frame (0-based, counted from the start of the recording) before which it is fed.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/input.h"

namespace engine {
class World;
}

namespace app {

// The program's version as replays name it.
std::string ProgramVersion();

// A hash of every content file under `contentDir` but its notes (*.md): its path and bytes,
// in path order, 16 hex digits. Empty when the folder cannot be read.
std::string ContentHash(const std::string& contentDir);

// 16 hex digits of FNV-1a over `text`.
std::string HashText(std::string_view text);

struct ReplayInput {
  uint32_t frame = 0;
  engine::InputTap::Call call = engine::InputTap::Call::PointerMove;
  engine::Vec2 screen{0, 0};
  engine::Key key = engine::Key::Count;
};

struct Replay {
  static constexpr int kFormatVersion = 1;
  // Ten hours of play at 60 frames a second.
  static constexpr uint64_t kMaxFrames = 10ull * 3600 * 60;
  static constexpr size_t kMaxFileBytes = size_t{64} << 20;

  std::string version;
  std::string contentHash;
  uint32_t seed = 1;
  int level = 0;
  // The screen the pointer's positions are on.
  int width = 540, height = 960;
  std::map<std::string, int> save;
  uint64_t frames = 0;
  std::vector<std::pair<uint32_t, float>> steps;  // (frames, frame time)
  std::string finalStateHash;                     // empty: not known
  std::vector<ReplayInput> inputs;
};

// What is wrong with a replay file, as one line: the file, the JSON pointer and the reason.
class ReplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The replay in `text` (from `file`, named in errors). Throws ReplayError for anything that is
// not a whole, sound replay: bad JSON, a missing or mistyped field, frames out of order or past
// the end, frame times that are not positive and finite, more than kMaxFrames.
Replay ParseReplay(std::string_view text, const std::string& file);
// Reads and parses `path`; a missing, unreadable or oversized file is a ReplayError too.
Replay ReadReplay(const std::string& path);
// Empty when the replay can be played here, else why not (other content, another version).
std::string ReplayMismatch(const Replay& replay, const std::string& file,
                           const std::string& version, const std::string& contentHash);

std::string ReplayToJson(const Replay& replay);
// Writes the file; an error line, or empty.
std::string WriteReplay(const Replay& replay, const std::string& path);

// Writes down every input call of the world it taps, by frame, and each frame's time.
class ReplayRecorder : public engine::InputTap {
 public:
  // Begins at the world's current frame; `replay` holds the header (seed, level, save...).
  ReplayRecorder(engine::World& world, Replay header);
  ~ReplayRecorder() override;
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  void OnInput(Call call, engine::Vec2 screen, engine::Key key) override;
  // Call before every frame and once at the end: takes in the time of the frame just run.
  void Observe();
  // Stops tapping; the replay so far.
  Replay& Finish();

 private:
  uint32_t FrameNow() const;

  engine::World& world_;
  Replay replay_;
  uint64_t startFrame_;
  uint64_t seenFrame_;
  bool tapping_ = true;
};

// Sets `world` (whose scene source is the content) up as the recorded run began: the seed, the
// save's values in a memory-only store (a replay writes none of the player's files), the
// screen, and the level entered as the run entered it.
void PrepareReplay(engine::World& world, const Replay& replay);

// Feeds a replay's input calls into the world before each of its frames.
class ReplayFeeder {
 public:
  explicit ReplayFeeder(const Replay& replay) : replay_(replay) {}
  bool Done() const { return frame_ >= replay_.frames; }
  // Feeds frame `frame_`'s input and returns its frame time; then moves on.
  float FeedNextFrame(engine::World& world);

 private:
  const Replay& replay_;
  uint64_t frame_ = 0;
  size_t input_ = 0;
  size_t step_ = 0;
  uint32_t inStep_ = 0;
};

}  // namespace app
