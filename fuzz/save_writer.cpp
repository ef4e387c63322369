// For fuzz/kill9_trials.py: opens the save store in DIR (salvaging a damaged file as the game
// does at start-up), then stores level = n, n + 1, ... for ever, printing each value before its
// write starts, until it is killed.
#include <cstdio>

#include "engine/core/log.h"
#include "engine/save/save_store.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: save_writer DIR\n");
    return 2;
  }
  engine::SaveStore store(argv[1]);
  std::printf("opened %d\n", store.GetInt("level", 0));
  std::fflush(stdout);
  engine::Log::StartCapture();  // a long run of warnings would only slow the loop
  for (int level = store.GetInt("level", 0) + 1;; ++level) {
    std::printf("%d\n", level);
    std::fflush(stdout);
    store.SetInt("level", level);
    engine::Log::StartCapture();
  }
}
