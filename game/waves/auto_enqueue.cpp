/*
 * Starts a timed wait on each enabling, then hands the object to PoolManager if there is one.
 */
#include "game/waves/auto_enqueue.h"

#include "game/waves/pool_manager.h"

namespace game {

void AutoEnqueue::OnEnable() {
  StartRoutine(Enqueue());
}

engine::Routine AutoEnqueue::Enqueue() {
  co_await engine::Wait::Seconds(waitTime);
  if (PoolManager* pool = PoolManager::Instance()) pool->EnqueueObject(object());
}

}  // namespace game
