#pragma once
// The executable's command line: what each flag asks for, and the mistakes refused before
// anything starts.
#include "app/options.h"

namespace app {

// Fills `options` from the command line. Returns -1 when the run goes on, otherwise the exit
// code to end with (0 after --help, 2 after a mistake told in one line on stderr).
int ParseCommandLine(int argc, char** argv, Options& options);

}  // namespace app
