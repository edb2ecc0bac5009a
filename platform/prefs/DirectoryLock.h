#pragma once
// One game at a time owns a data directory: an advisory lock on the directory, which the system
// drops when the process ends however it ends. The lock follows the directory as it is now: a
// directory removed (or replaced) while the game runs is made again and locked again before the
// next save, so that a second copy started on the new directory is either refused or, when it
// got there first, keeps it to itself while this one stops saving.
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace eng {

class DirectoryLock {
 public:
  DirectoryLock() = default;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock() { release(); }

  // Creates `dir` when missing and locks it. False, with a logged message, only when another
  // process holds the lock; a system without locks is reported and goes on without one.
  bool lock(const std::filesystem::path& dir);
  void release();

  // Before writing into the directory: true when this process holds the lock on the directory
  // now at its path, made and locked again when it was removed or replaced since. False (said
  // once until it holds again) when another process holds the new directory, or it cannot be
  // made; nothing may then be written.
  bool confirm();

  // The locked directory, open for syncing its entries (-1 without one).
  int fd() const { return fd_; }
  const std::filesystem::path& dir() const { return dir_; }
  // Counts the times the directory had to be locked again (it was removed or replaced).
  int relocks() const { return relocks_; }

 private:
  enum class Outcome { Locked, Held, NoLock };
  Outcome take(bool quiet);
  std::filesystem::path dir_;
  int fd_ = -1;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  bool refused_ = false;  // the last confirm() failed (said once)
  int relocks_ = 0;
};

}  // namespace eng
