#pragma once
// Reads a whole file with a cap on its size, so that a device file (/dev/zero) or a huge
// file is refused with a message instead of filling memory, and a directory or a read
// error is reported instead of reading as empty.
#include <cstddef>
#include <filesystem>
#include <string>

namespace eng {

// The whole of `path` into `text`; false with `error` saying why ("is a directory", "is
// larger than N bytes", the system's reason) when it cannot be read or exceeds `maxBytes`.
bool readBoundedFile(const std::filesystem::path& path, size_t maxBytes, std::string& text,
                     std::string& error);

}  // namespace eng
