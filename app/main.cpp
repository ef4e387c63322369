#include "engine/core/engine.h"

int main() {
  engine::World world;
  for (int i = 0; i < 10; ++i) world.Frame(1.f / 60.f);
  return 0;
}
