/*
 * Builds CSV rows from registered column callbacks: writeRow assembles a line in a reused buffer
 * and put writes and flushes it. The header is written once, with the first row, so columns must
 * be added before then. Without an open file writeRow succeeds and does nothing.
 */
#include "app/Trace.h"

#include <cerrno>
#include <cstring>

#include "platform/scene_file/SafeText.h"

Trace::~Trace() {
  if (file_) std::fclose(file_);
}

bool Trace::open(const std::string& path, std::string& error) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = "--trace: cannot write " + eng::printable(path) + " (" + std::strerror(errno) + ")";
    return false;
  }
  path_ = path;
  return true;
}

void Trace::addColumn(std::string name, Writer writer) {
  columns_.push_back({std::move(name), std::move(writer)});
}

bool Trace::put(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), file_) == text.size() && std::fflush(file_) == 0)
    return true;
  error_ = "--trace: writing " + eng::printable(path_) + " failed (" + std::strerror(errno) + ")";
  std::fclose(file_);
  // Clearing the handle keeps the destructor from closing the file a second time.
  file_ = nullptr;
  return false;
}

bool Trace::writeRow() {
  if (!error_.empty()) return false;
  if (!file_) return true;
  // Counting starts at 0, so with every_ at 3 the calls numbered 0, 3 and 6 write rows.
  if (frames_++ % every_ != 0) return true;
  if (!headerWritten_) {
    headerWritten_ = true;
    line_.clear();
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (i) line_ += ',';
      line_ += columns_[i].name;
    }
    line_ += '\n';
    if (!put(line_)) return false;
  }
  line_.clear();
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (i) line_ += ',';
    columns_[i].writer(line_);
  }
  line_ += '\n';
  return put(line_);
}
