/*
 * Gives a fuzz target a scratch directory and the means to clear it and put an input file in it.
 */
#pragma once
// A directory of the fuzz run's own, made once and emptied between inputs.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

inline const std::filesystem::path& tempDir(const char* name) {
  // Built on the first call alone; later calls return the same path whatever name they pass. The
  // process id keeps parallel runs apart: "prefs" in process 4242 gives
  // /tmp/stampede-fuzz-prefs-4242 when TMPDIR is unset or empty.
  static const std::filesystem::path dir = [name] {
    const char* base = std::getenv("TMPDIR");
    std::filesystem::path d =
        std::filesystem::path(base && *base ? base : "/tmp") /
        (std::string("stampede-fuzz-") + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

inline void empty(const std::filesystem::path& dir) {
  std::error_code ec;
  // Removes the contents and keeps the directory itself; one that cannot be opened simply yields
  // no entries.
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    std::filesystem::remove_all(e.path(), ec);
}

inline void write(const std::filesystem::path& file, const uint8_t* data, size_t size) {
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // a reader opens it.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace fuzz
