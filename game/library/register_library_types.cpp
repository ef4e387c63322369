/*
 * Registers the library's event assets and components with the engine under fixed names.
 */
#include "game/library/register_library_types.h"

#include "engine/core/registry.h"
#include "game/library/cube_particles.h"
#include "game/library/hit_publisher.h"
#include "game/library/observer_event.h"
#include "game/library/pool.h"
#include "game/library/ui_hit_counter.h"

namespace game {

void RegisterLibraryTypes(engine::Registry& registry) {
  // Assets here are the concrete event classes, one per argument type. ObserverBaseEvent is a
  // template, so an event with another argument needs its own class and its own entry.
  registry.AddAsset<kit::observer::VoidEvent>("VoidEvent");
  registry.AddAsset<kit::observer::GameObjectEvent>("GameObjectEvent");
  registry.AddAsset<kit::observer::IntEvent>("IntEvent");
  registry.AddAsset<kit::observer::StringEvent>("StringEvent");
  registry.AddComponent<kit::pool::Pool>("Pool");
  registry.AddComponent<HitPublisher>("HitPublisher");
  registry.AddComponent<UIHitCounter>("UIHitCounter");
  registry.AddComponent<CubeParticles>("CubeParticles");
}

}  // namespace game
