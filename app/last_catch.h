#pragma once
// The executable's last word on a failure nothing else expected: one line on stderr and exit
// code 1, never an abort and its core dump.
#include <functional>

namespace app {

// Runs `run` and returns its exit code. A content error that reaches here is the content's
// fault (2, its own message); any other exception is one line and 1. What escapes a noexcept
// function or another thread while `run` goes on ends the process with the same line and 1.
int RunWithLastCatch(const std::function<int()>& run);

}  // namespace app
