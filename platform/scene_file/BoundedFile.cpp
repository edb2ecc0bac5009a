/*
 * Copies a file into a string piece by piece and gives up as soon as the cap is passed, whatever
 * size the system reports. Each failure puts its reason in `error` and leaves `text` empty, so a
 * caller never sees half a file.
 */
#include "platform/scene_file/BoundedFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace eng {

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

bool readBoundedFile(const std::filesystem::path& path, size_t maxBytes, std::string& text,
                     std::string& error) {
  text.clear();
  std::error_code ec;
  // The error_code overload does not throw: a missing path just yields false here and fopen below
  // supplies the reason.
  if (std::filesystem::is_directory(path, ec)) {
    error = "is a directory, not a file";
    return false;
  }
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    error = std::string("cannot be read (") + std::strerror(errno) + ")";
    return false;
  }
  // Read in pieces up to one byte past the cap: the size a device reports cannot be trusted.
  char buf[1 << 16];
  for (;;) {
    // With a cap of 10 and 10 bytes held, one more byte is asked for, which tells a file of
    // exactly 10 bytes from a longer one.
    const size_t room = maxBytes + 1 - text.size();
    const size_t n = std::fread(buf, 1, room < sizeof buf ? room : sizeof buf, f.get());
    text.append(buf, n);
    if (text.size() > maxBytes) {
      error = "is larger than the limit of " + std::to_string(maxBytes) + " bytes";
      text.clear();
      return false;
    }
    if (n == 0 || std::feof(f.get()) || std::ferror(f.get())) break;
  }
  if (std::ferror(f.get())) {
    error = std::string("cannot be read (") + std::strerror(errno) + ")";
    text.clear();
    return false;
  }
  return true;
}

}  // namespace eng
