/*
 * Records a run's input and frame times, stores them as JSON and plays them back. ReplayRecorder
 * listens to the input state and looks at the world's clock between frames; its result goes
 * through WriteReplay to a file. ReadReplay and ParseReplay turn that file back into a Replay,
 * refusing what breaks its rules, so ReplayFeeder can walk it without checks of its own.
 * PrepareReplay must set up the world before the first frame is fed. Recorder and feeder both
 * number frames from 0 at the run's beginning, which is what keeps input and frames in step.
 */
#include "app/replay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "app/level_start.h"
#include "engine/content/content_error.h"
#include "engine/content/json_text.h"
#include "engine/core/content_paths.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/save/save_store.h"
#include "engine/ui/ui_service.h"

#ifndef CLAWWARD_VERSION
// Used when the build defines no version. ReplayMismatch compares these strings, so builds left
// with this value accept each other's replays.
#define CLAWWARD_VERSION "0"
#endif

namespace app {

namespace {

using Json = nlohmann::json;
using Call = engine::InputTap::Call;

// ParseReplay requires this exact text, so changing it makes existing replay files unreadable.
constexpr const char* kFormat = "clawward-replay";
// A replay is an object of arrays of small arrays: nothing sound nests deeper.
constexpr int kMaxDepth = 4;

struct CallName {
  Call call;
  const char* name;
};
// Read both ways: ParseReplay looks up the call by name, ReplayToJson the name by call. A call
// without an entry would be written with an empty name, which the parser then refuses.
constexpr CallName kCalls[] = {{Call::PointerDown, "down"},    {Call::PointerMove, "move"},
                               {Call::PointerUp, "up"},        {Call::KeyDown, "keyDown"},
                               {Call::KeyUp, "keyUp"},         {Call::ReleaseAll, "releaseAll"},
                               {Call::PointerCancel, "cancel"}};
// Indexed by the value of engine::Key, so the order must follow that enum. The assertion below
// catches a different count but not a different order.
constexpr const char* kKeys[] = {"Up", "Down", "Left", "Right", "W",
                                 "A",  "S",    "D",    "Space", "Escape"};
static_assert(std::size(kKeys) == static_cast<size_t>(engine::Key::Count));

bool TakesPosition(Call c) {
  return c == Call::PointerDown || c == Call::PointerMove || c == Call::PointerUp ||
         c == Call::PointerCancel;
}
bool TakesKey(Call c) {
  return c == Call::KeyDown || c == Call::KeyUp;
}

// FNV-1a over 64 bits. Passing the last result as `h` continues the hash, so feeding "a" and then
// "b" gives the same as feeding "ab" at once.
uint64_t Fnv(uint64_t h, std::string_view bytes) {
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}
constexpr uint64_t kFnvStart = 14695981039346656037ull;

std::string Hex(uint64_t h) {
  // Sixteen digits and the closing zero; the padding gives small hashes the same length as large
  // ones.
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

// Typed access to the parsed JSON. A value of the wrong kind or range ends in a ReplayError that
// names the file and the place, as in "run.json: /steps/0/1: must be a number". Callers pass the
// place along because a JSON value does not know its own path.
class Reader {
 public:
  explicit Reader(const std::string& file) : file_(file) {}
  [[noreturn]] void Fail(const std::string& pointer, const std::string& reason) const {
    throw ReplayError(file_ + ": " + (pointer.empty() ? "/" : pointer) + ": " + reason);
  }
  const Json& Field(const Json& object, const char* key, const std::string& at) const {
    auto it = object.find(key);
    // The place reported is the object that lacks the key, since the key itself has none.
    if (it == object.end()) Fail(at, std::string("missing \"") + key + "\"");
    return *it;
  }
  std::string String(const Json& v, const std::string& at) const {
    if (!v.is_string()) Fail(at, "must be a string");
    return v.get<std::string>();
  }
  int64_t Integer(const Json& v, const std::string& at, int64_t lo, int64_t hi) const {
    // A number written with a fraction or exponent, even 1.0, is stored as floating point and
    // refused here.
    if (!v.is_number_integer()) Fail(at, "must be a whole number");
    // Unsigned values beyond the signed range are out of range too.
    if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(hi))
      Fail(at, "must be at most " + std::to_string(hi));
    // The check above has to come first: 18446744073709551615 would turn into -1 here and pass
    // wherever negative values are allowed, as in the save.
    int64_t n = v.get<int64_t>();
    if (n < lo || n > hi)
      Fail(at, "must be from " + std::to_string(lo) + " to " + std::to_string(hi));
    return n;
  }
  float Number(const Json& v, const std::string& at) const {
    if (!v.is_number()) Fail(at, "must be a number");
    double d = v.get<double>();
    // The bound also keeps the narrowing to float from overflowing.
    if (!std::isfinite(d) || std::fabs(d) > 1e7) Fail(at, "must be a finite number below 1e7");
    return static_cast<float>(d);
  }

 private:
  std::string file_;
};

}  // namespace

std::string ProgramVersion() {
  return CLAWWARD_VERSION;
}

std::string HashText(std::string_view text) {
  return Hex(Fnv(kFnvStart, text));
}

// Hashes names and contents together, so a renamed file changes the result as an edited one does.
// The result is empty when the folder cannot be resolved or opened.
std::string ContentHash(const std::string& contentDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path root = fs::canonical(contentDir, ec);
  if (ec) return {};
  // The files the loader could read, under its rules: nothing hidden, nothing reached through a
  // link out of the folder, only regular files, each read through its bounded reader.
  std::vector<std::string> files;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
  if (ec) return {};
  for (; it != end; it.increment(ec)) {
    if (ec) return {};
    const fs::path& p = it->path();
    if (p.filename().string().starts_with(".")) {
      // Skipping the entry alone would still walk into a hidden folder; this keeps the iterator
      // out of it.
      if (it->is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    // Notes beside the content can change without making replays of it unplayable.
    if (p.extension() == ".md") continue;
    const std::string relative = p.lexically_relative(root).generic_string();
    if (!engine::content::CheckInside(root, relative).empty()) continue;
    if (!it->is_regular_file(ec)) continue;
    files.push_back(relative);
  }
  // Directory order is unspecified, so without sorting the same content could hash differently on
  // two machines.
  std::sort(files.begin(), files.end());
  uint64_t h = kFnvStart;
  for (const std::string& f : files) {
    h = Fnv(h, f);
    // The zero byte parts name from content: without it a file "a" holding "bc" would hash like a
    // file "ab" holding "c". The length is given because the literal alone would make an empty
    // view.
    h = Fnv(h, std::string_view("\0", 1));
    try {
      h = Fnv(h, engine::content::ReadContentText(root / f, f));
    } catch (const engine::ContentError& e) {
      // What the loader refuses (a file past its size limit) counts by the refusal alone.
      h = Fnv(h, e.reason());
    }
  }
  return Hex(h);
}

// Checks fields as it reads them and throws ReplayError at the first that is wrong. A Replay that
// comes back keeps two rules the feeder leans on: the step counts add up to `frames`, and input
// frames never go back and stay below `frames`.
Replay ParseReplay(std::string_view text, const std::string& file) {
  Reader r(file);
  if (text.size() > Replay::kMaxFileBytes)
    r.Fail("", "larger than " + std::to_string(Replay::kMaxFileBytes >> 20) + " MB");
  Json doc;
  try {
    // The parser keeps its own stack, but a document nested past what a replay needs is
    // refused while it is read rather than built.
    doc = Json::parse(text, [&](int depth, Json::parse_event_t, Json&) {
      if (depth > kMaxDepth)
        throw ReplayError(file + ": nested deeper than a replay ever is (" +
                          std::to_string(kMaxDepth) + " levels)");
      return true;
    });
  } catch (const Json::exception& e) {
    // Bad syntax, and numbers past what a double holds.
    throw ReplayError(file + ": not a replay: " + e.what());
  }
  if (!doc.is_object()) r.Fail("", "must be an object");
  Replay out;
  if (r.String(r.Field(doc, "format", ""), "/format") != kFormat)
    r.Fail("/format", std::string("must be \"") + kFormat + "\"");
  int64_t formatVersion =
      r.Integer(r.Field(doc, "formatVersion", ""), "/formatVersion", 0, 1 << 30);
  // Checked before the remaining fields, so a file of another format is refused for its format and
  // not for some field it lacks.
  if (formatVersion != Replay::kFormatVersion)
    r.Fail("/formatVersion", "this program reads replays of format " +
                                 std::to_string(Replay::kFormatVersion) + ", not " +
                                 std::to_string(formatVersion));
  out.version = r.String(r.Field(doc, "version", ""), "/version");
  out.contentHash = r.String(r.Field(doc, "contentHash", ""), "/contentHash");
  out.seed = static_cast<uint32_t>(r.Integer(r.Field(doc, "seed", ""), "/seed", 0, UINT32_MAX));
  out.level = static_cast<int>(r.Integer(r.Field(doc, "level", ""), "/level", 0, 1 << 20));
  const Json& screen = r.Field(doc, "screen", "");
  if (!screen.is_array() || screen.size() != 2) r.Fail("/screen", "must be [width, height]");
  out.width = static_cast<int>(r.Integer(screen[0], "/screen/0", 64, 16384));
  out.height = static_cast<int>(r.Integer(screen[1], "/screen/1", 64, 16384));
  // Optional: with no hash recorded, the headless run has nothing to compare its end with and
  // skips that check.
  if (auto it = doc.find("finalStateHash"); it != doc.end())
    out.finalStateHash = r.String(*it, "/finalStateHash");

  const Json& save = r.Field(doc, "save", "");
  if (!save.is_object()) r.Fail("/save", "must be an object");
  for (auto& [key, value] : save.items())
    out.save[key] = static_cast<int>(r.Integer(value, "/save/" + key, INT32_MIN, INT32_MAX));

  out.frames = static_cast<uint64_t>(r.Integer(r.Field(doc, "frames", ""), "/frames", 0,
                                               static_cast<int64_t>(Replay::kMaxFrames)));
  const Json& steps = r.Field(doc, "steps", "");
  if (!steps.is_array()) r.Fail("/steps", "must be an array");
  // Steps are run lengths: 5 frames may be [[3, a], [2, b]], three frames of time a and two of b.
  // The sum is held against `frames` at each step, and must equal it at the end.
  uint64_t stepped = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    std::string at = "/steps/" + std::to_string(i);
    const Json& s = steps[i];
    if (!s.is_array() || s.size() != 2) r.Fail(at, "must be [frames, frame time]");
    // Counts and input frames are narrowed to 32 bits, so kMaxFrames must stay within that range.
    auto count = static_cast<uint32_t>(
        r.Integer(s[0], at + "/0", 1, static_cast<int64_t>(Replay::kMaxFrames)));
    float dt = r.Number(s[1], at + "/1");
    // Tested after the narrowing to float: 1e-50 is above 0 as a double but becomes 0 here, and is
    // refused.
    if (!(dt > 0 && dt <= 1)) r.Fail(at + "/1", "a frame time must be above 0 and at most 1 s");
    stepped += count;
    if (stepped > out.frames)
      r.Fail(at, "the steps run past the replay's " + std::to_string(out.frames) + " frames");
    out.steps.emplace_back(count, dt);
  }
  if (stepped != out.frames)
    r.Fail("/steps", "the steps cover " + std::to_string(stepped) + " frames of " +
                         std::to_string(out.frames));

  const Json& input = r.Field(doc, "input", "");
  if (!input.is_array()) r.Fail("/input", "must be an array");
  // The frame range allowed below is 0 to frames - 1, which for no frames would be the senseless 0
  // to -1.
  if (out.frames == 0 && !input.empty()) r.Fail("/input", "a replay of no frames has no input");
  out.inputs.reserve(input.size());
  uint32_t last = 0;
  for (size_t i = 0; i < input.size(); ++i) {
    std::string at = "/input/" + std::to_string(i);
    const Json& e = input[i];
    if (!e.is_array() || e.size() < 2) r.Fail(at, "must be [frame, call, ...]");
    ReplayInput in;
    in.frame =
        static_cast<uint32_t>(r.Integer(e[0], at + "/0", 0, static_cast<int64_t>(out.frames) - 1));
    // The feeder moves through the input with one index and waits for an equal frame number. An
    // entry that went back would never match, and would hold up all input after it. Equal frames
    // are fine: a press and a release may share one.
    if (in.frame < last) r.Fail(at + "/0", "frames must not go back");
    last = in.frame;
    std::string name = r.String(e[1], at + "/1");
    const CallName* found = nullptr;
    for (const CallName& c : kCalls)
      if (name == c.name) found = &c;
    if (!found) r.Fail(at + "/1", "\"" + name + "\" is no input call");
    in.call = found->call;
    // The call decides the entry's shape: [12, "down", 270, 480], [12, "keyDown", "Space"] or [12,
    // "releaseAll"]. The length is tested exactly, so extra elements are refused too.
    if (TakesPosition(in.call)) {
      if (e.size() != 4) r.Fail(at, "a pointer call is [frame, call, x, y]");
      in.screen = {r.Number(e[2], at + "/2"), r.Number(e[3], at + "/3")};
    } else if (TakesKey(in.call)) {
      if (e.size() != 3) r.Fail(at, "a key call is [frame, call, key]");
      std::string key = r.String(e[2], at + "/2");
      auto k = std::find(std::begin(kKeys), std::end(kKeys), key);
      if (k == std::end(kKeys)) r.Fail(at + "/2", "\"" + key + "\" is no key");
      // The position in kKeys is the enum's value.
      in.key = static_cast<engine::Key>(k - std::begin(kKeys));
    } else if (e.size() != 2) {
      r.Fail(at, "\"" + name + "\" takes nothing more");
    }
    out.inputs.push_back(in);
  }
  return out;
}

// Looks at the file's kind and size before reading, so a folder, a pipe or an oversized file is
// refused without being loaded. Links are followed.
Replay ReadReplay(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  if (ec || !fs::exists(status)) throw ReplayError(path + ": no such file");
  if (!fs::is_regular_file(status)) throw ReplayError(path + ": not a regular file");
  uintmax_t size = fs::file_size(path, ec);
  if (ec) throw ReplayError(path + ": cannot be read: " + ec.message());
  if (size > Replay::kMaxFileBytes)
    throw ReplayError(path + ": larger than " + std::to_string(Replay::kMaxFileBytes >> 20) +
                      " MB");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ReplayError(path + ": cannot be opened");
  std::string text(static_cast<size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file that became shorter after its size was taken ends the read early and fails here.
  if (!in) throw ReplayError(path + ": cannot be read");
  return ParseReplay(text, path);
}

// Empty when the replay fits. The strings must be equal as a whole, and when both differ only the
// version is named.
std::string ReplayMismatch(const Replay& replay, const std::string& file,
                           const std::string& version, const std::string& contentHash) {
  if (replay.version != version)
    return file + " was recorded by version " + replay.version + " of the game; this is version " +
           version + ", which may play it differently";
  if (replay.contentHash != contentHash)
    return file + " was recorded with other content (hash " + replay.contentHash +
           "; this content's hash is " + contentHash + ")";
  return {};
}

std::string ReplayToJson(const Replay& r) {
  Json doc = Json::object();
  doc["format"] = kFormat;
  doc["formatVersion"] = Replay::kFormatVersion;
  doc["version"] = r.version;
  doc["contentHash"] = r.contentHash;
  doc["seed"] = r.seed;
  doc["level"] = r.level;
  doc["screen"] = {r.width, r.height};
  doc["save"] = Json::object();
  for (auto& [k, v] : r.save) doc["save"][k] = v;
  doc["frames"] = r.frames;
  doc["steps"] = Json::array();
  // A float widens to a double without loss and is dumped with enough digits to read back the
  // same, so playback uses the recorded frame times exactly.
  for (auto& [count, dt] : r.steps) doc["steps"].push_back({count, dt});
  // Left out when empty, which the parser reads back as empty.
  if (!r.finalStateHash.empty()) doc["finalStateHash"] = r.finalStateHash;
  Json& input = doc["input"] = Json::array();
  for (const ReplayInput& in : r.inputs) {
    const char* name = "";
    for (const CallName& c : kCalls)
      if (c.call == in.call) name = c.name;
    // Becomes an array; the arguments that ParseReplay expects for this kind of call are appended
    // below.
    Json e = {in.frame, name};
    if (TakesPosition(in.call)) {
      e.push_back(in.screen.x);
      e.push_back(in.screen.y);
    } else if (TakesKey(in.call)) {
      e.push_back(kKeys[static_cast<size_t>(in.key)]);
    }
    input.push_back(std::move(e));
  }
  // One input call a line: a replay diffs and reads as the run it is.
  std::string text = "{\n";
  bool first = true;
  // The JSON object keeps its keys sorted, so they come out alphabetically, contentHash first and
  // version last, whatever order they were set in above.
  for (auto& [key, value] : doc.items()) {
    if (!first) text += ",\n";
    first = false;
    text += "  " + Json(key).dump() + ": ";
    // An empty list takes the other branch and is written as [].
    if (key == "input" && !value.empty()) {
      text += "[\n";
      for (size_t i = 0; i < value.size(); ++i)
        text += "    " + value[i].dump() + (i + 1 < value.size() ? ",\n" : "\n");
      text += "  ]";
    } else {
      text += value.dump();
    }
  }
  return text + "\n}\n";
}

std::string WriteReplay(const Replay& replay, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return "cannot write the replay " + path;
  out << ReplayToJson(replay);
  // Closing flushes what is still buffered, so a full disk may show only now; the check after it
  // catches that.
  out.close();
  if (!out) return "cannot write the replay " + path;
  return {};
}

// The world's present frame count becomes frame 0, so the recorder is made once the run's
// beginning is set up and before its first frame. Of `header`, the identity, seed, screen and save
// are kept, while frames, steps and inputs start empty. The input state is handed `this`, so the
// recorder must stay where it is while it taps.
ReplayRecorder::ReplayRecorder(engine::World& world, Replay header)
    : world_(world),
      replay_(std::move(header)),
      startFrame_(world.time().frameCount),
      seenFrame_(startFrame_) {
  replay_.frames = 0;
  replay_.steps.clear();
  replay_.inputs.clear();
  world_.GetService<engine::InputState>().SetTap(this);
}

ReplayRecorder::~ReplayRecorder() {
  // After Finish the tap is already gone, and clearing it again could remove one set since. The
  // world must still exist here.
  if (tapping_) world_.GetService<engine::InputState>().SetTap(nullptr);
}

uint32_t ReplayRecorder::FrameNow() const {
  // With a start at 2 and a count of 14 this is 12: twelve frames have run, and input made now
  // belongs to the next one, which the feeder also calls 12.
  return static_cast<uint32_t>(world_.time().frameCount - startFrame_);
}

void ReplayRecorder::OnInput(Call call, engine::Vec2 screen, engine::Key key) {
  ReplayInput in;
  in.frame = FrameNow();
  in.call = call;
  // What a call does not take stays at its default rather than keeping a meaningless value.
  if (TakesPosition(call)) in.screen = screen;
  if (TakesKey(call)) in.key = key;
  replay_.inputs.push_back(in);
}

// Folds the frames run since the last look into run lengths: times a, a, b become (2, a), (1, b).
// The comparison of times is exact on purpose, as a nearly equal time would play out differently.
void ReplayRecorder::Observe() {
  uint64_t now = world_.time().frameCount;
  // No frame has run since the last look, so looking twice adds nothing.
  if (now == seenFrame_) return;
  // Frames run between two looks all ran at the last one's time (a loop looks every frame).
  auto count = static_cast<uint32_t>(now - seenFrame_);
  seenFrame_ = now;
  float dt = world_.time().unscaledFrameTime;
  if (!replay_.steps.empty() && replay_.steps.back().second == dt)
    replay_.steps.back().first += count;
  else
    replay_.steps.emplace_back(count, dt);
  replay_.frames += count;
}

Replay& ReplayRecorder::Finish() {
  // Brings `frames` up to date, which the trimming below depends on. With 100 frames, input
  // numbered 100 is dropped; left in, it would make ParseReplay refuse the file.
  Observe();
  if (tapping_) world_.GetService<engine::InputState>().SetTap(nullptr);
  tapping_ = false;
  // Input made after the last frame was never played.
  while (!replay_.inputs.empty() && replay_.inputs.back().frame >= replay_.frames)
    replay_.inputs.pop_back();
  // A reference to the recorder's own copy, valid while the recorder lives; the caller may still
  // add the final state hash.
  return replay_;
}

// Seed, save and screen size are set before the level is entered, so that the loading scene starts
// from the recorded values. That matters most for level 0, which means the level in the save. The
// world needs its scene source by then.
void PrepareReplay(engine::World& world, const Replay& replay) {
  engine::Random::Seed(replay.seed);
  auto store = std::make_unique<engine::SaveStore>();
  for (auto& [key, value] : replay.save) store->SetInt(key, value);
  engine::SaveStore::Install(std::move(store));
  world.GetService<engine::UiService>().SetScreenSize(
      {static_cast<float>(replay.width), static_cast<float>(replay.height)});
  EnterLevel(world, replay.level);
}

// To be called once before each frame. It hands over the input recorded for that frame and returns
// the frame time to run it with.
float ReplayFeeder::FeedNextFrame(engine::World& world) {
  auto& input = world.GetService<engine::InputState>();
  // Calls that share a frame are given in the order they were made, so a press still comes before
  // its release.
  while (input_ < replay_.inputs.size() && replay_.inputs[input_].frame == frame_) {
    const ReplayInput& in = replay_.inputs[input_++];
    switch (in.call) {
      case Call::PointerDown:
        input.PointerDown(in.screen);
        break;
      case Call::PointerMove:
        input.PointerMove(in.screen);
        break;
      case Call::PointerUp:
        input.PointerUp(in.screen);
        break;
      case Call::KeyDown:
        input.KeyDown(in.key);
        break;
      case Call::KeyUp:
        input.KeyUp(in.key);
        break;
      case Call::ReleaseAll:
        input.ReleaseAll();
        break;
      case Call::PointerCancel:
        input.PointerCancel(in.screen);
        break;
    }
  }
  // The time used once the recorded steps have run out.
  float dt = 1.f / 60.f;
  if (step_ < replay_.steps.size()) {
    dt = replay_.steps[step_].second;
    // With steps (2, a), (1, b) the calls return a, a, b: the second call fills the first step and
    // moves on to the next.
    if (++inStep_ >= replay_.steps[step_].first) ++step_, inStep_ = 0;
  }
  ++frame_;
  return dt;
}

}  // namespace app
