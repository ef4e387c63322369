// soak: plays levels headless for a long time and checks, after every frame, what must always
// hold. Run it in the asan build for the full effect:
//
//   build/asan/fuzz/soak --player scripted --frames 100000
//   build/asan/fuzz/soak --player random --seed 7 --frames 100000
//
// Levels follow each other in their order, from --level on, and back to level 1 after the last:
// after a win, a loss or a stall alike, so that a player who loses every level (the idle one, the
// random one) still plays them all. A level that has not ended after --stall frames of its own
// (ten minutes of play) is reported as a stall: every level ends within that bound for every
// player, one who plays and one who stays idle. The scripted player is the
// headless runs' own (it hunts and throws); the random player drags, lifts and taps anywhere on
// the screen, from a seeded sequence; the idle player taps the start panel and nothing more.
// Exit status: 0 when no invariant broke and no level stalled.
#include <sys/resource.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/bootstrap.h"
#include "app/level_start.h"
#include "app/options.h"
#include "app/scripted_player.h"
#include "engine/content/content_library.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/ui_service.h"
#include "game/core/game_manager.h"
#include "game/core/layers.h"
#include "game/core/level_manager.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/enemies/grab_manager.h"
#include "game/grappler/default_grappler.h"
#include "game/grappler/grappler_controller.h"
#include "game/grappler/grappler_cool_down_handler.h"
#include "game/landmark/hospital.h"
#include "game/ui/button_manager.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "game/upgrades/coin_manager.h"
#include "game/waves/spawn_manager.h"

namespace {

struct SoakOptions {
  std::string content = CLAWWARD_SOURCE_DIR "/content";
  std::string player = "scripted";
  uint32_t seed = 1;
  int frames = 20000;
  int firstLevel = 1;
  int stall = 36000;  // ten minutes of play
  // Zombies walk on the arena's floor, 52 m across; a zombie past this has left it.
  float arena = 40;
  bool freshWorld = false;
  int traceFrom = 0;  // from this frame on, what play looks like every second (0: never)
};

// Frames a player looks at the win or lose panel before pressing on.
constexpr int kReadingFrames = 180;

// How each level went over the whole soak.
struct LevelTally {
  int won = 0, lost = 0, stalled = 0;
  int longest = 0;  // frames of the longest play of it that ended
  long frames = 0;  // frames spent in it in all, its panels included
};

// Random drags, lifts and taps anywhere on the screen.
class RandomPlayer {
 public:
  RandomPlayer(engine::World& world, uint32_t seed) : world_(world), start_(world), rng_(seed) {}

  void BeforeFrame() {
    start_.BeforeFrame();
    if (!start_.Tapped()) return;
    auto& input = world_.GetService<engine::InputState>();
    const engine::Vec2 screen = world_.GetService<engine::UiService>().ScreenSize();
    std::uniform_real_distribution<float> unit(0, 1);
    const auto anywhere = [&] {
      return engine::Vec2(unit(rng_) * screen.x, unit(rng_) * screen.y);
    };
    const float roll = unit(rng_);
    if (!down_) {
      if (roll < 0.01f) {
        input.PointerDown(anywhere());
        input.PointerUp(input.Position());  // a tap
      } else if (roll < 0.05f) {
        finger_ = anywhere();
        input.PointerDown(finger_);
        down_ = true;
      }
      return;
    }
    if (roll < 0.03f) {
      input.PointerUp(finger_);
      down_ = false;
      return;
    }
    std::normal_distribution<float> step(0, screen.x * 0.02f);
    finger_.x = std::clamp(finger_.x + step(rng_), 0.f, screen.x);
    finger_.y = std::clamp(finger_.y + step(rng_), 0.f, screen.y);
    input.PointerMove(finger_);
  }

  bool Finished() const {
    auto s = game::GameManager::GameState();
    return start_.Tapped() && (s == game::GameState::win || s == game::GameState::fail);
  }

 private:
  engine::World& world_;
  app::LevelStart start_;
  std::mt19937 rng_;
  bool down_ = false;
  engine::Vec2 finger_{0, 0};
};

// What play looks like, for whoever reads of a stall or follows a trace: the hero, the claw in
// hand, the panels that may be holding play up, and where each zombie of the wave is and in
// which state.
void DescribePlay(engine::World& world) {
  engine::SceneObject* hero = world.FindWithTag("Player");
  auto* claw = world.FindFirst<game::GrapplerController>();
  auto* grappler = world.FindFirst<game::DefaultGrappler>();
  auto* cooldown = world.FindFirst<game::GrapplerCoolDownHandler>();
  if (hero) {
    const engine::Vec3 p = hero->transform().Position();
    std::printf("  hero at (%.1f, %.1f)", p.x, p.z);
  }
  std::printf("; claw: can throw %d, thrown %d, cooling %d", claw ? claw->CanThrow() : -1,
              grappler ? grappler->throwed : -1, cooldown ? cooldown->onCoolDown : -1);
  if (auto* catalogue = game::ClawUpgradeManager::Instance()) {
    const engine::SceneObject* upgrade = catalogue->UpgradePanel.Get();
    const engine::SceneObject* change = catalogue->ClawChangePanel.Get();
    std::printf("; upgrade panel %d, claw change panel %d", upgrade && upgrade->ActiveSelf(),
                change && change->ActiveSelf());
  }
  if (auto* buttons = world.FindFirst<game::ButtonManager>())
    std::printf(", paused %d", buttons->Paused());
  std::printf(", time scale %g", engine::Time::Scale());
  std::printf("\n");
  const game::Hospital* hospital = world.FindFirst<game::Hospital>();
  if (hospital) std::printf("  hospital: %zu waiting\n", hospital->Waiting());
  if (game::SpawnManager* spawner = game::SpawnManager::Instance()) {
    for (const auto& enemy : spawner->WaveEnemies()) {
      if (!enemy) continue;
      const engine::Vec3 p = enemy->transform().Position();
      const game::EnemyBaseState* s = enemy->currentState;
      const char* state = s == &enemy->walking       ? "walking"
                          : s == &enemy->grabbed     ? "grabbed"
                          : s == &enemy->frozen      ? "frozen"
                          : s == &enemy->magnetizing ? "magnetizing"
                          : s == &enemy->idle        ? "idle"
                          : s == &enemy->healed      ? "healed"
                          : s == &enemy->fallen      ? "fallen"
                          : s == &enemy->died        ? "died"
                                                     : "none";
      std::printf("  zombie %s at (%.1f, %.1f, %.1f): %s, patient %d, layer %d%s\n",
                  enemy->object().name.c_str(), p.x, p.y, p.z, state, enemy->patient,
                  enemy->object().layer(), hospital && hospital->InYard(p) ? ", in the yard" : "");
    }
  }
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// What must hold after every frame; the first break of each kind is printed.
class Invariants {
 public:
  explicit Invariants(const SoakOptions& options) : options_(options) {}

  void Check(const engine::World& world, int frame, int level) {
    frame_ = frame;
    level_ = level;
    if (game::CoinManager* coins = game::CoinManager::Instance()) {
      const float c = coins->mainCurrentCoin;
      if (!std::isfinite(c) || c < 0) Break("coins", "the balance is " + std::to_string(c));
    }
    if (game::SpawnManager* spawner = game::SpawnManager::Instance()) {
      const game::Hospital* hospital = world.FindFirst<game::Hospital>();
      bool inYard = false;
      for (const auto& enemy : spawner->WaveEnemies()) {
        if (!enemy || !enemy->object().ActiveInHierarchy())
          Break("wave list", "the wave list holds a zombie that is gone or inactive");
        else if (hospital && enemy->currentState == &enemy->walking &&
                 hospital->InYard(enemy->transform().Position()))
          inYard = true;
      }
      // Fenced in with no way out, a zombie of the wave would keep it open for good: the
      // hospital, which looks over its yard a few times a second, takes it in.
      yardFrames_ = inYard ? yardFrames_ + 1 : 0;
      if (yardFrames_ > kYardFrames)
        Break("yard", "a zombie of the wave has walked in a healing yard for " +
                          std::to_string(yardFrames_) + " frames");
    }
    if (game::GrabManager* grab = game::GrabManager::Instance()) {
      for (const auto& enemy : *grab->GrabbedEnemies) {
        if (!enemy || !enemy->object().ActiveInHierarchy())
          Break("grab registry", "the registry holds a zombie that is gone or inactive");
        else if (enemy->currentState != &enemy->grabbed)
          Break("grab registry", "the registry holds a zombie that is not in its grabbed state");
        else if (enemy->patient)
          Break("grab registry", "a patient of the hospital hangs on the claw");
      }
    }
    for (const auto& root : world.Roots()) CheckArena(*root);
  }

  int broken() const { return broken_; }

 private:
  void CheckArena(const engine::SceneObject& o) {
    if (!o.ActiveInHierarchy()) return;
    if (o.layer() == game::kZombieLayer) {
      const engine::Vec3 p = o.transform().Position();
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) ||
          std::fabs(p.x) > options_.arena || std::fabs(p.z) > options_.arena ||
          p.y < -options_.arena || p.y > options_.arena)
        Break("arena", o.name + " on the zombie layer is at (" + std::to_string(p.x) + ", " +
                           std::to_string(p.y) + ", " + std::to_string(p.z) + ")");
    }
    const engine::Transform& t = o.transform();
    for (size_t i = 0; i < t.ChildCount(); ++i) CheckArena(t.Child(i).object());
  }

  void Break(const std::string& kind, const std::string& what) {
    ++broken_;
    if (reported_.insert(kind).second)
      std::printf("BROKEN at frame %d (level %d): %s: %s\n", frame_, level_, kind.c_str(),
                  what.c_str());
  }

  // Longer than two of the hospital's looks over its yard.
  static constexpr int kYardFrames = 40;
  const SoakOptions& options_;
  int frame_ = 0, level_ = 0, broken_ = 0, yardFrames_ = 0;
  std::set<std::string> reported_;
};

}  // namespace

int main(int argc, char** argv) {
  SoakOptions o;
  CLI::App cli{"Plays levels headless for a long time, checking the game's invariants"};
  cli.add_option("--content", o.content, "Content folder")->capture_default_str();
  cli.add_option("--player", o.player, "scripted, random or idle")
      ->check(CLI::IsMember({"scripted", "random", "idle"}))
      ->capture_default_str();
  cli.add_option("--seed", o.seed, "Seed of the game and of the random player")
      ->capture_default_str();
  cli.add_option("--frames", o.frames, "Frames in all")->capture_default_str();
  cli.add_option("--level", o.firstLevel, "The first level; the others follow in turn")
      ->capture_default_str();
  cli.add_option("--stall", o.stall, "Frames after which a level that has not ended stalls")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  cli.add_option("--arena", o.arena, "Half the arena's width in metres, and its height")
      ->capture_default_str();
  cli.add_option("--trace", o.traceFrom, "From this frame on, describe play every second");
  cli.add_flag("--fresh-world", o.freshWorld, "Play each level in a world of its own");
  CLI11_PARSE(cli, argc, argv);

  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // what was found survives a sanitizer's abort
  engine::Random::Seed(o.seed);
  app::RegisterAllTypes();
  engine::Log::StartCapture();  // the game's warnings are counted, not printed
  try {
    engine::ContentLibrary content(o.content);
    app::CheckPlayableBuild(content);
    const int levels = content.SceneCount() - 1;
    if (o.firstLevel < 1 || o.firstLevel > levels) {
      std::fprintf(stderr, "error: --level %d: the levels are 1 to %d\n", o.firstLevel, levels);
      return 2;
    }
    Invariants invariants(o);
    std::vector<LevelTally> tally(static_cast<size_t>(levels) + 1);
    int level = o.firstLevel, levelFrames = 0, played = 0, stalls = 0;
    // The peak once every level has been played: the biggest level's pools are made by then,
    // so the end should be no higher.
    long memoryAfterRound = 0;
    int roundEnd = 0;

    app::Options playerOptions;
    playerOptions.autoThrow = true;
    std::unique_ptr<app::ScriptedPlayer> scripted;
    std::unique_ptr<RandomPlayer> random;
    // One world for the whole soak, as in the game: a level that ends moves on to the next one
    // through the level manager, as the win panel's button does. With --fresh-world each level
    // gets a world of its own instead, which tears the last one down mid-play, as tests and
    // benchmarks do.
    std::unique_ptr<engine::World> world;
    bool started = false, won = false;
    int endedFrames = -1;  // frames since the level ended, -1 while it plays
    auto players = [&] {
      // The finger the last player held on the stick comes off first, as a player's does to
      // press the panel's button; a press while it is down would not be a new one.
      if (world) {
        auto& input = world->GetService<engine::InputState>();
        if (input.Held()) input.PointerUp(input.Position());
      }
      levelFrames = 0;
      started = false;
      endedFrames = -1;
      scripted.reset();
      random.reset();
      if (o.player != "random") {
        // The idle player is the scripted one without its hunt: the start tap, then nothing.
        app::Options options = playerOptions;
        options.autoThrow = o.player == "scripted";
        scripted = std::make_unique<app::ScriptedPlayer>(*world, options);
      } else {
        random = std::make_unique<RandomPlayer>(*world, o.seed + static_cast<uint32_t>(played));
      }
    };
    auto freshWorld = [&] {
      scripted.reset();
      random.reset();
      world.reset();
      world = std::make_unique<engine::World>();
      world->SetSceneSource(&content);
      world->GetService<engine::UiService>().SetScreenSize({540, 960});
      app::EnterLevel(*world, level);
      players();
    };
    freshWorld();
    for (int frame = 1; frame <= o.frames; ++frame) {
      if (scripted) scripted->BeforeFrame();
      if (random) random->BeforeFrame();
      world->Frame(1.f / 60.f);
      engine::Log::StartCapture();
      if (world->ActiveSceneIndex() > 0) level = world->ActiveSceneIndex();
      invariants.Check(*world, frame, level);
      ++levelFrames;
      LevelTally& mine = tally[static_cast<size_t>(level)];
      ++mine.frames;
      // A level that moved on from a won or lost one still reads that state until its own
      // start: it has ended only once it has been played.
      started = started || game::GameManager::GameState() == game::GameState::started;
      const bool finished = started && (scripted ? scripted->Finished() : random->Finished());
      if (finished && endedFrames < 0) {
        endedFrames = 0;
        won = game::GameManager::GameState() == game::GameState::win;
        ++(won ? mine.won : mine.lost);
        mine.longest = std::max(mine.longest, levelFrames);
        std::printf("level %d: %s after %d frames (at frame %d)\n", level, won ? "won" : "lost",
                    levelFrames, frame);
      }
      // A player reads the panel for a few seconds before pressing on.
      const bool movesOn = endedFrames >= 0 && ++endedFrames > kReadingFrames;
      const bool stalled = endedFrames < 0 && levelFrames >= o.stall;
      if (stalled) {
        ++stalls;
        ++mine.stalled;
        std::printf(
            "STALL: level %d has not ended after %d frames (at frame %d; game state %d, time "
            "scale %g, %zu zombies in the wave, %zu on the claw)\n",
            level, levelFrames, frame, static_cast<int>(game::GameManager::GameState()),
            engine::Time::Scale(),
            game::SpawnManager::Instance() ? game::SpawnManager::Instance()->WaveEnemies().size()
                                           : 0,
            game::GrabManager::Instance() ? game::GrabManager::Instance()->GrabbedEnemies->size()
                                          : 0);
        DescribePlay(*world);
      }
      if (o.traceFrom > 0 && frame >= o.traceFrom && frame % 60 == 0) {
        std::printf("frame %d, level %d, %d frames in:\n", frame, level, levelFrames);
        DescribePlay(*world);
      }
      if (movesOn || stalled) {
        if (++played == levels) memoryAfterRound = PeakKilobytes(), roundEnd = frame;
        game::LevelManager* manager = game::LevelManager::Instance();
        if (o.freshWorld || !manager) {
          level = level % levels + 1;
          freshWorld();
        } else {
          manager->LoadNextLevel();
          players();
        }
      }
    }
    int wins = 0, fails = 0;
    std::printf("level  won  lost  stalled  longest  frames\n");
    for (int n = 1; n <= levels; ++n) {
      const LevelTally& t = tally[static_cast<size_t>(n)];
      wins += t.won;
      fails += t.lost;
      std::printf("%5d %4d %5d %8d %8d %7ld\n", n, t.won, t.lost, t.stalled, t.longest, t.frames);
    }
    std::printf(
        "%s player, seed %u: %d frames, %d levels ended (%d won, %d lost), %d stalled, "
        "%d invariant breaks; every level must end within %d frames\n",
        o.player.c_str(), o.seed, o.frames, wins + fails, wins, fails, stalls, invariants.broken(),
        o.stall);
    if (roundEnd > 0)
      std::printf("peak memory: %ld kB once every level was played (frame %d), %ld kB at the end\n",
                  memoryAfterRound, roundEnd, PeakKilobytes());
    else
      std::printf("peak memory: %ld kB at the end (not every level was played)\n", PeakKilobytes());
    return invariants.broken() == 0 && stalls == 0 ? 0 : 1;
  } catch (const engine::ContentError& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 2;
  }
}
