#include "app/Trace.h"

Trace::~Trace() {
  if (file_) std::fclose(file_);
}

bool Trace::open(const std::string& path, std::string& error) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = "--trace: cannot write " + path;
    return false;
  }
  return true;
}

void Trace::addColumn(std::string name, Writer writer) { columns_.push_back({std::move(name), std::move(writer)}); }

void Trace::writeRow() {
  if (!file_) return;
  if (!headerWritten_) {
    headerWritten_ = true;
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (i) std::fputc(',', file_);
      std::fputs(columns_[i].name.c_str(), file_);
    }
    std::fputc('\n', file_);
  }
  line_.clear();
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (i) line_ += ',';
    columns_[i].writer(line_);
  }
  line_ += '\n';
  std::fputs(line_.c_str(), file_);
}
