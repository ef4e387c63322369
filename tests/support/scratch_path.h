#pragma once
// A name under the temporary directory that belongs to this test process alone. ctest runs the
// tests in parallel, and on a shared machine several checkouts run theirs at the same time: a
// fixed name under /tmp would be removed by one run while another still reads it. Header-only,
// so every test program can use it whatever it links.
#include <unistd.h>

#include <filesystem>
#include <string>

namespace test {

inline std::filesystem::path ScratchPath(const std::string& name) {
  return std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
}

}  // namespace test
