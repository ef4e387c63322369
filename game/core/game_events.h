#pragma once
// GameEvents: the events through which the game's parts talk without holding on to each other,
// one set per world (World::GetService<GameEvents>()). Two worlds in one process (two tests, a
// replay beside a game) never reach each other's subscribers, and nothing a world subscribed
// outlives it. Subscribe in the enable hook, unsubscribe in the disable hook.
//
//   GameEvents::Current().OnHospital.Subscribe(this, &GrapplerController::HandleHospital);
//
// The events live down here, below every gameplay folder, so that the part that raises one and
// the parts that answer it need not know each other: the stations, the hospital, the waves and
// the claw tell; the HUD and the buttons listen.
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/service.h"
#include "game/core/claw_type.h"
#include "game/core/game_state.h"

namespace engine {
class World;
}

namespace game {

class GameEvents : public engine::Service {
 public:
  explicit GameEvents(engine::World&) {}

  // The events of the world that is running: the one whose frame this is, else the newest.
  static GameEvents& Current();

  // The panels, the coin payments and the level's progress (raised through EventManager).
  engine::Event<bool> OnChangeWinPanelCondition;
  engine::Event<bool> OnChangeLosePanelCondition;
  engine::Event<bool> OnChangeStartPanelCondition;
  // A screen coin flies from this world position; `multiple` is false for every payer today.
  engine::Event<engine::Vec3, bool> OnCollectMoneyUI;
  // A world coin drops at this position.
  engine::Event<engine::Vec3> OnCollectMoneyWorld;
  engine::Event<> OnLevelProgres;

  // Raised on every write of the game state, also when the value does not change.
  engine::Event<GameState> OnGameStateChange;

  // The waves: a wave is about to be spawned (its 0-based index); the last zombie of a wave
  // left its list (raised from inside that removal); a second of the countdown before a wave.
  engine::Event<int> OnWaveSpawned;
  engine::Event<> OnWaveCleared;
  engine::Event<float> OnCountDown;

  // The zones: true when the hero enters, false when it leaves.
  engine::Event<bool> OnHospital;
  engine::Event<bool> OnUpgradeStation;
  engine::Event<bool> OnClawChangeStation;

  // The claw in the hero's hand changed type.
  engine::Event<ClawType> OnClawChanged;

  // What gameplay tells the HUD (UIManager) and its hint buttons (ButtonManager) in game/ui:
  // the landmark took `damage` with `durabilityBefore` left before the hit (a heal tells a
  // damage of 0 with the durability after it); a station's panel
  // is to open; the first level's hints: the grab hint shows (true, at the first grab) or goes
  // (false, at the first delivery), the upgrade hint and the claw change hint are done.
  engine::Event<float, float> OnLandmarkDamaged;
  engine::Event<> OnOpenUpgradePanel;
  engine::Event<> OnOpenClawChangePanel;
  engine::Event<bool> OnGrabHint;
  engine::Event<> OnCloseUpgradeHint;
  engine::Event<> OnCloseChangeHint;
};

}  // namespace game
