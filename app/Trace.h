#pragma once
// One CSV row per frame with a header row: the runner's state and what later
// parts of the game add as columns. Each row reaches the file when it is written, so a
// trace read while the game runs (or after it was killed) ends with a whole row, and a
// write that fails (a full disk, /dev/full) is seen at once.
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
  // Writes only every n-th row (long runs); the first frame's row is always written.
  void setEvery(int n) { every_ = n < 1 ? 1 : n; }
  // Writes the header before the first row. False once a write has failed; error() says why.
  bool writeRow();
  bool isOpen() const { return file_ != nullptr; }
  const std::string& error() const { return error_; }

 private:
  struct Column {
    std::string name;
    Writer writer;
  };
  bool put(const std::string& text);
  std::vector<Column> columns_;
  std::FILE* file_ = nullptr;
  std::string path_;
  bool headerWritten_ = false;
  int every_ = 1;
  long long frames_ = 0;
  std::string line_;
  std::string error_;
};
