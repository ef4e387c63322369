/*
 * Turns an exception escaping the run into a stderr message and an exit code: 2 for content
 * errors, 1 otherwise.
 */
#include "app/last_catch.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "engine/content/content_error.h"

namespace app {
namespace {

[[noreturn]] void EndOnUncaught() {
  std::fputs("error: the game stopped on an unexpected failure\n", stderr);
  // A terminate handler must not return; this skips destructors and atexit handlers.
  std::_Exit(1);
}

}  // namespace

int RunWithLastCatch(const std::function<int()>& run) {
  // Covers throws the catches below cannot reach, such as on another thread.
  std::set_terminate(EndOnUncaught);
  try {
    return run();
  } catch (const engine::ContentError& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: the game stopped on an unexpected failure: %s\n", e.what());
    return 1;
  } catch (...) {
    std::fputs("error: the game stopped on an unexpected failure\n", stderr);
    return 1;
  }
}

}  // namespace app
