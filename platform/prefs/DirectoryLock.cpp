/*
 * Holds a data directory through an exclusive flock on a descriptor of the directory itself, and
 * remembers its device and inode. lock() does this at the start. confirm() compares the remembered
 * pair with what the path names now and, when they differ, drops the old descriptor and locks the
 * new directory. Both go through take(), whose outcomes keep a lock held elsewhere, which is a
 * refusal, apart from a system that gives no lock, which is not.
 */
#include "platform/prefs/DirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/log/Log.h"

namespace eng {

DirectoryLock::Outcome DirectoryLock::take(bool quiet) {
  fd_ = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    if (!quiet)
      Log::error("Saved values: cannot open " + dir_.string() + " (" + std::strerror(errno) + ")");
    return Outcome::NoLock;
  }
  struct stat st {};
  // Asked of the open descriptor, not the path, so the pair describes the directory about to be
  // locked even if the path is replaced meanwhile.
  if (::fstat(fd_, &st) == 0) {
    dev_ = st.st_dev;
    ino_ = st.st_ino;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return Outcome::Locked;
  // Kept at once: close() and the logging below may change errno.
  const int why = errno;
  if (why == EWOULDBLOCK) {
    ::close(fd_);
    fd_ = -1;
    return Outcome::Held;
  }
  if (!quiet)
    Log::warn("Saved values: cannot lock " + dir_.string() + " (" + std::strerror(why) +
              "); a second copy of the game on it would not be noticed");
  return Outcome::NoLock;  // the directory stays open for syncing
}

bool DirectoryLock::lock(const std::filesystem::path& dir) {
  // flock also conflicts between two descriptors of one process, so a lock still held here would
  // refuse the same directory.
  release();
  dir_ = dir;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) Log::error("Saved values: cannot create " + dir.string() + ": " + ec.message());
  if (take(false) != Outcome::Held) return true;
  Log::error("Saved values: another copy of the game is already using " + dir.string() +
             "; only one game at a time can use a data directory");
  // With no path, confirm() answers false at once.
  dir_.clear();
  return false;
}

void DirectoryLock::release() {
  if (fd_ >= 0) ::close(fd_);  // closing drops the lock
  fd_ = -1;
  dev_ = 0;
  ino_ = 0;
  refused_ = false;
}

bool DirectoryLock::confirm() {
  if (dir_.empty()) return false;
  struct stat st {};
  if (::stat(dir_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec || ::stat(dir_.c_str(), &st) != 0) {
      if (!refused_)
        Log::error("Saved values: " + dir_.string() + " is gone and cannot be made again (" +
                   (ec ? ec.message() : std::string(std::strerror(errno))) + "); nothing is saved");
      refused_ = true;
      return false;
    }
  }
  // A directory made again under the same name has another identity, so the path alone would not
  // tell.
  if (fd_ >= 0 && st.st_dev == dev_ && st.st_ino == ino_) {
    refused_ = false;
    return true;
  }
  // Removed or replaced since it was locked (or never opened): lock what is there now.
  const bool hadOne = fd_ >= 0;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  switch (take(true)) {
    case Outcome::Locked:
      ++relocks_;
      if (hadOne)
        Log::warn("Saved values: " + dir_.string() +
                  " was removed or replaced while the game ran; it is locked again and every "
                  "value is saved in it");
      refused_ = false;
      return true;
    case Outcome::NoLock:
      refused_ = false;
      return true;  // as at the start: no lock to be had, saves go on
    case Outcome::Held:
      break;
  }
  if (!refused_)
    Log::error("Saved values: another copy of the game now uses " + dir_.string() +
               " (it was removed and made again while this one ran); this copy saves nothing "
               "while the other holds it");
  refused_ = true;
  return false;
}

}  // namespace eng
