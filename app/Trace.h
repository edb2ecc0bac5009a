#pragma once
// One CSV row per frame with a header row: the runner's state and what later
// parts of the game add as columns.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class Trace {
 public:
  using Writer = std::function<void(std::string& out)>;
  ~Trace();
  // Opens the file; false with `error` when it cannot be written.
  bool open(const std::string& path, std::string& error);
  void addColumn(std::string name, Writer writer);
  // Writes the header before the first row.
  void writeRow();
  bool isOpen() const { return file_ != nullptr; }

 private:
  struct Column {
    std::string name;
    Writer writer;
  };
  std::vector<Column> columns_;
  std::FILE* file_ = nullptr;
  bool headerWritten_ = false;
  std::string line_;
};
