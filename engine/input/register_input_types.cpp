/*
 * Makes the joystick component available to content under the name "Joystick".
 */
#include "engine/input/register_input_types.h"

#include "engine/core/registry.h"
#include "engine/input/joystick.h"

namespace engine {

void RegisterInputTypes(Registry& registry) {
  registry.AddComponent<Joystick>("Joystick");
}

}  // namespace engine
