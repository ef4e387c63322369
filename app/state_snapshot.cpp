/*
 * StateSnapshot gathers values from the world's components into one JSON object, StateHash reduces
 * its text to a hash, and WriteTextFile puts any text on disk. Parts whose component is not found
 * are left out rather than written as zero. The JSON type keeps its keys sorted, so the text does
 * not depend on the order in which fields are filled in. The frame count is included, so runs of
 * different length differ in text even if all else matches.
 */
#include "app/state_snapshot.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

#include "app/replay.h"
#include "engine/core/world.h"
#include "engine/save/save_store.h"
#include "game/core/game_manager.h"
#include "game/core/layers.h"
#include "game/enemies/enemy_state_machine.h"
#include "game/landmark/base_structure.h"
#include "game/landmark/hospital.h"
#include "game/upgrades/claw_upgrade_manager.h"
#include "game/upgrades/coin_manager.h"
#include "game/upgrades/coin_movement.h"
#include "game/waves/spawn_manager.h"

namespace app {

namespace {

using Json = nlohmann::json;

// Uses the value as an index into the names, so they must be listed in value order from 0. A value
// outside the list, negative ones included, gives "?".
template <class E>
const char* Name(E value) {
  auto names = engine::EnumNames<E>::names;
  auto i = static_cast<size_t>(value);
  return i < names.size() ? names[i] : "?";
}

// Positions to the centimetre: enough to tell two runs apart, and the text stays short.
double Cm(float v) {
  // Rounds in double so the text stays short: 1.23456 becomes 123, then 1.23, where a float
  // widened afterwards would print extra digits.
  return std::round(static_cast<double>(v) * 100) / 100;
}

// Each enemy holds its own state objects, so the current state is recognized by address. A null or
// unlisted state gives "none".
const char* StateName(const game::EnemyStateMachine& e) {
  const game::EnemyBaseState* s = e.currentState;
  if (s == &e.idle) return "idle";
  if (s == &e.walking) return "walking";
  if (s == &e.fallen) return "fallen";
  if (s == &e.grabbed) return "grabbed";
  if (s == &e.frozen) return "frozen";
  if (s == &e.magnetizing) return "magnetizing";
  if (s == &e.healed) return "ally";
  if (s == &e.died) return "died";
  return "none";
}

}  // namespace

Json StateSnapshot(engine::World& world) {
  Json j = Json::object();
  j["level"] = world.ActiveSceneIndex();
  j["frames"] = world.time().frameCount;
  j["gameState"] = Name(game::GameManager::GameState());
  if (auto* gm = world.FindFirst<game::GameManager>()) j["gameType"] = Name(gm->GameType);
  if (auto* spawn = world.FindFirst<game::SpawnManager>()) {
    j["waveIndex"] = spawn->currentWaveIndex;
    j["waves"] = spawn->GetLevelWaveCount();
    j["waveZombies"] = spawn->WaveEnemies().size();
  }
  if (auto* landmark = world.FindFirst<game::BaseStructure>())
    j["landmarkDurability"] = Cm(landmark->CurrentHealth());
  if (auto* coins = world.FindFirst<game::CoinManager>()) j["balance"] = Cm(coins->mainCurrentCoin);
  if (auto* claws = world.FindFirst<game::ClawUpgradeManager>()) {
    j["clawType"] = Name(claws->_clawType);
    j["costStep"] = claws->currentUpgradeLevelIndex;
    Json levels = Json::array();
    for (size_t i = 0; i < claws->ClawList.size(); ++i) {
      const game::UpgradeableObject* c = claws->ClawList[i];
      // An empty slot is skipped without shifting the others, since the claw's name comes from its
      // index in the list.
      if (!c) continue;
      levels.push_back({{"claw", Name(static_cast<game::ClawType>(i))},
                        {"sizeLevel", c->currentSizeLevel},
                        {"lengthLevel", c->currentLengthLevel}});
    }
    j["claws"] = levels;
  }
  std::vector<game::EnemyStateMachine*> enemies;
  world.FindAll<game::EnemyStateMachine>(enemies);
  Json byState = Json::object();
  int allies = 0;
  for (game::EnemyStateMachine* e : enemies) {
    const char* name = StateName(*e);
    // A state appears only once some zombie is in it: two walking and one died give
    // {"died":1,"walking":2}.
    byState[name] = byState.value(name, 0) + 1;
    // Counted by layer and not by state, so this number can differ from the "ally" entry above.
    if (e->object().layer() == game::kAllyLayer) ++allies;
  }
  j["zombiesByState"] = byState;
  j["allies"] = allies;
  std::vector<game::CoinMovement*> coins;
  world.FindAll<game::CoinMovement>(coins);
  int lying = 0;
  for (game::CoinMovement* c : coins) lying += c->PickedUp() ? 0 : 1;
  j["worldCoins"] = lying;
  if (auto* hospital = world.FindFirst<game::Hospital>()) j["patients"] = hospital->Waiting();
  if (engine::SceneObject* hero = world.FindWithTag("Player")) {
    engine::Vec3 p = hero->transform().Position();
    j["heroPosition"] = {Cm(p.x), Cm(p.y), Cm(p.z)};
  }
  Json save = Json::object();
  // Kept in an object of their own, so a saved key such as "level" cannot overwrite a field of the
  // snapshot.
  for (auto& [key, value] : engine::SaveStore::Current().Values()) save[key] = value;
  j["save"] = save;
  return j;
}

std::string StateHash(engine::World& world) {
  // Any change to the snapshot's fields or rounding changes the hash, so hashes stored earlier
  // stop matching.
  return HashText(StateSnapshot(world).dump());
}

// Binary mode keeps line endings as given, and an existing file is replaced.
std::string WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return "cannot write " + path + ": " + std::strerror(errno);
  out << text;
  // Buffered text may reach the disk only on close, so the stream is tested again afterwards to
  // catch a late failure such as a full disk.
  out.close();
  if (!out) return "cannot write " + path + ": " + std::strerror(errno);
  return {};
}

}  // namespace app
