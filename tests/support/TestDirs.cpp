/*
 * Names a directory after the test and the process id and recreates it empty, so test processes
 * running side by side keep apart.
 */
#include "tests/support/TestDirs.h"

#include <unistd.h>

#include <cstdlib>

namespace testing_support {
std::filesystem::path freshDir(const std::string& name) {
  const char* base = std::getenv("STAMPEDE_TEST_TMP");
  std::filesystem::path root =
      base ? base : std::filesystem::temp_directory_path() / "stampede-tests";
  std::filesystem::path dir = root / (name + "-" + std::to_string(::getpid()));
  // Process ids get reused, so an earlier run may have left files here.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}
}  // namespace testing_support
