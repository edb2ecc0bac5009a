/*
 * Stores text as numbered generation files and recovers the newest sound one. load scans the
 * directory and rebuilds what save relies on: known_, the files it may remove; newest_, the one to
 * leave beside the next; and nextSequence_, the number the next one takes. It therefore has to run
 * before the first save, or numbering starts at 1 and older files go unnoticed. save takes its
 * steps in a fixed order and claims the new number only after the last, so a failed attempt can be
 * repeated. Failures go through fail, which logs only the first of a run.
 */
#include "platform/prefs/SavedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/log/Log.h"
#include "platform/prefs/DirectoryLock.h"

namespace eng {

namespace {

// Past these many generations (a directory filled by hand), the older ones are left alone.
constexpr size_t kMostGenerationsRead = 64;

// Test settings shared by every SavedFile in the process. stopStep is a Step as a number, or -1
// for no stop; stopSave is compared with the process-wide save count, not a count per file.
struct Hooks {
  bool fromEnvironment = false;
  int stopStep = -1;
  unsigned stopSave = 0;
  int pauseMs = 0;
  unsigned savesStarted = 0;  // over every saved file of the process
};
Hooks& hooks() {
  static Hooks h;
  if (!h.fromEnvironment) {
    h.fromEnvironment = true;
    if (const char* stop = std::getenv("STAMPEDE_SAVE_STOP"); stop && *stop) {
      const std::string s = stop;
      const size_t at = s.find('@');
      const std::string name = s.substr(0, at);
      for (int i = 0; i < SavedFile::kSteps; ++i)
        if (name == SavedFile::stepName(static_cast<SavedFile::Step>(i))) h.stopStep = i;
      // "rename@3" means save 3 and a bare "rename" save 1. Text after the @ that is not a number
      // gives 0, which matches no save, since the count is raised before it is used.
      h.stopSave =
          at == std::string::npos ? 1u : static_cast<unsigned>(std::atoi(s.c_str() + at + 1));
      if (h.stopStep < 0) Log::error("STAMPEDE_SAVE_STOP: no save step is called \"" + name + "\"");
    }
    if (const char* pause = std::getenv("STAMPEDE_SAVE_PAUSE_MS"); pause && *pause)
      h.pauseMs = std::atoi(pause);
  }
  return h;
}

// Reads errno, so it has to be called before close, unlink or fclose, which may change it; code
// that cleans up takes the text beforehand.
std::string systemError() { return std::strerror(errno); }

// Each entry is one byte value put through eight shifts, low bit first, with the polynomial mixed
// in whenever a set bit falls out. For 128, seven shifts leave 1 and the eighth gives 0xEDB88320.
std::array<std::uint32_t, 256> crcTable() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}

bool isHex(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
  });
}
// At most nineteen digits stay below 2^64, so neither std::stoull nor the + 1 in load can
// overflow. Refusing a leading zero keeps sequence 0 for the single-file form and gives each
// number one spelling.
bool isDecimal(std::string_view s) {
  return !s.empty() && s.size() <= 19 && s[0] != '0' &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "regular file" or what it is instead, from the entry itself and what a link points to.
std::string notRegular(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "is a directory, not a file";
  if (S_ISFIFO(st.st_mode)) return "is a FIFO (named pipe), not a file";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device, not a file";
  if (S_ISSOCK(st.st_mode)) return "is a socket, not a file";
  return "is not a regular file";
}

// The whole file, when it is a regular one of at most `maxBytes`; never blocks on a FIFO.
bool readRegular(const std::filesystem::path& path, size_t maxBytes, std::string& text,
                 std::string& problem) {
  text.clear();
  struct stat st {};
  // Looked at before it is opened (opening a device can do things), and again once open.
  if (::stat(path.c_str(), &st) != 0) {
    problem = "cannot be read (" + systemError() + ")";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    problem = notRegular(st);
    return false;
  }
  // O_NONBLOCK matters if a FIFO took the file's place since the stat: opening it would otherwise
  // wait for a writer. The fstat below then turns it away.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    problem = "cannot be read (" + systemError() + ")";
    return false;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = "changed while it was being read";
    ::close(fd);
    return false;
  }
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      problem = "cannot be read (" + systemError() + ")";
      ::close(fd);
      text.clear();
      return false;
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
    // Tested after each chunk, so a file that grows while it is read cannot fill memory: the text
    // passes the limit by at most one buffer. Exactly maxBytes is accepted, as in save.
    if (text.size() > maxBytes) {
      problem = "is larger than the limit of " + std::to_string(maxBytes) + " bytes";
      ::close(fd);
      text.clear();
      return false;
    }
  }
  ::close(fd);
  return true;
}

}  // namespace

const char* SavedFile::stepName(Step step) {
  switch (step) {
    case Step::Write:
      return "write";
    case Step::Flush:
      return "flush";
    case Step::Sync:
      return "sync";
    case Step::Rename:
      return "rename";
    case Step::DirectorySync:
      return "directory-sync";
    case Step::RemoveOld:
      return "remove-old";
  }
  return "?";
}

// nthSave counts from now: with 3 saves already started, 2 stops in the process's fifth. Zero sets
// the step to -1, which no Step equals.
void SavedFile::stopAfter(Step step, unsigned nthSave) {
  Hooks& h = hooks();
  h.stopStep = nthSave == 0 ? -1 : static_cast<int>(step);
  h.stopSave = h.savesStarted + nthSave;
}

void SavedFile::pauseAfterEachStep(int milliseconds) { hooks().pauseMs = milliseconds; }

// SIGKILL cannot be caught, so bytes still buffered in the FILE are lost. That is what makes a
// stop after Write differ from one after Flush.
void SavedFile::reached(Step step, unsigned save) const {
  const Hooks& h = hooks();
  if (h.pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(h.pauseMs));
  if (h.stopStep == static_cast<int>(step) && h.stopSave == save) {
    // As a kill or a crash would end it: no handler, no flush, nothing more.
    ::raise(SIGKILL);
    ::_exit(137);
  }
}

// The usual CRC-32: the register starts as all ones and is inverted at the end, so empty text
// gives 0. load recomputes it over the bytes read and compares it with the file name.
std::uint32_t SavedFile::checksum(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = crcTable();
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char b : bytes) c = table[(c ^ static_cast<unsigned char>(b)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Stem "ghosts", sequence 12 and checksum 0x1a2b give ghosts.12.00001a2b.json. The zero padding is
// needed because load accepts only eight-digit checksums.
std::string SavedFile::generationName(std::string_view stem, std::uint64_t sequence,
                                      std::uint32_t crc) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", crc);
  return std::string(stem) + "." + std::to_string(sequence) + "." + hex + ".json";
}

SavedFile::SavedFile(std::filesystem::path dir, std::string stem, size_t maxBytes,
                     DirectoryLock* lock, std::string label)
    : dir_(std::move(dir)),
      stem_(std::move(stem)),
      maxBytes_(maxBytes),
      lock_(lock),
      label_(std::move(label)) {
  if (lock_) relocksSeen_ = lock_->relocks();
}

std::filesystem::path SavedFile::newest() const {
  if (!newest_) return {};
  auto it = known_.find(*newest_);
  return it == known_.end() ? std::filesystem::path() : it->second;
}

// Renames within the same directory, to a name that no longer ends in .json, so later loads pass
// over it. If the name for this second is taken, even by a dangling link, -1, -2 and so on are
// tried. On failure the returned path is empty and error says why.
std::filesystem::path SavedFile::keepAside(const std::filesystem::path& file,
                                           std::string& error) const {
  const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  std::filesystem::path aside = file;
  aside += ".corrupt-" + std::to_string(stamp);
  std::error_code ec;
  for (int n = 1;
       std::filesystem::symlink_status(aside, ec).type() != std::filesystem::file_type::not_found;
       ++n) {
    aside = file;
    aside += ".corrupt-" + std::to_string(stamp) + "-" + std::to_string(n);
  }
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    error = ec.message();
    return {};
  }
  return aside;
}

SavedFile::Found SavedFile::load(
    const std::function<std::string(const std::string& text)>& problemOf) {
  Found found;
  known_.clear();
  newest_.reset();
  nextSequence_ = 1;
  const std::string single = stem_ + ".json";
  const std::string temporary = single + ".tmp";
  struct Candidate {
    std::uint64_t sequence;
    std::optional<std::uint32_t> crc;
    std::filesystem::path path;
  };
  std::vector<Candidate> candidates;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(temporary, 0) == 0) {
      // Only the holder of the directory's lock saves, so every one found at a start is stale.
      std::error_code rm;
      std::filesystem::remove(it->path(), rm);  // files, links and empty directories
      if (rm)
        Log::warn(label_ + ": " + it->path().string() +
                  " is left over from an earlier save and cannot be removed (" + rm.message() +
                  "); saving does not need it");
      continue;
    }
    if (name == single) {
      candidates.push_back({0, std::nullopt, it->path()});
      continue;
    }
    // <stem>.<sequence>.<checksum>.json
    if (name.size() <= stem_.size() + 1 || name.compare(0, stem_.size() + 1, stem_ + ".") != 0 ||
        name.size() < 5 || name.compare(name.size() - 5, 5, ".json") != 0)
      continue;
    // Cuts the stem, its dot and the five characters of .json: ghosts.12.00001a2b.json leaves
    // 12.00001a2b. Another stem that merely begins the same, as in ghosts.old.3.00001a2b.json,
    // leaves "old" before the first dot and fails isDecimal.
    const std::string_view middle =
        std::string_view(name).substr(stem_.size() + 1, name.size() - stem_.size() - 6);
    const size_t dot = middle.find('.');
    if (dot == std::string_view::npos) continue;
    const std::string_view seq = middle.substr(0, dot), crc = middle.substr(dot + 1);
    if (!isDecimal(seq) || crc.size() != 8 || !isHex(crc)) continue;
    candidates.push_back({std::stoull(std::string(seq)),
                          static_cast<std::uint32_t>(std::stoul(std::string(crc), nullptr, 16)),
                          it->path()});
  }
  if (ec)
    Log::error(label_ + ": cannot list " + dir_.string() + " (" + ec.message() +
               "); starting from defaults");
  // Newest first, so the first sound one below is the one to use and the resize drops the oldest.
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return a.sequence != b.sequence ? a.sequence > b.sequence : a.path < b.path;
  });
  // Counts damaged and skipped generations as well, before the list is cut, so the next save does
  // not take a number already present: with 3 and a damaged 7, the next is 8.
  for (const Candidate& c : candidates) nextSequence_ = std::max(nextSequence_, c.sequence + 1);
  if (candidates.size() > kMostGenerationsRead) {
    Log::warn(label_ + ": " + std::to_string(candidates.size()) + " saved generations in " +
              dir_.string() + "; the " + std::to_string(candidates.size() - kMostGenerationsRead) +
              " oldest are left as they are");
    candidates.resize(kMostGenerationsRead);
  }

  for (const Candidate& c : candidates) {
    Generation g;
    g.sequence = c.sequence;
    g.path = c.path;
    std::string problem;
    g.readable = readRegular(c.path, maxBytes_, g.text, problem);
    if (g.readable && c.crc && checksum(g.text) != *c.crc)
      problem = "does not check out: its checksum is " + [&] {
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08x", checksum(g.text));
        return std::string(hex);
      }() + " (it was cut short or changed after it was saved)";
    if (g.readable && problem.empty()) {
      problem = problemOf(g.text);
      if (!problem.empty()) problem = "is not a sound saved file (" + problem + ")";
    }
    g.problem = problem;
    if (problem.empty()) {
      // Recorded before g is moved from below, which would leave its path unusable. Older sound
      // generations are entered too, and that is what allows save to remove them.
      known_[g.sequence] = g.path;
      if (!found.good) {
        newest_ = g.sequence;
        found.good = std::move(g);
      }
      continue;
    }
    // Kept aside before anything is written; when it cannot be, it stays where it is and no
    // save removes it.
    std::string why;
    const std::filesystem::path aside = keepAside(c.path, why);
    const bool newer = !found.good;
    Log::error(label_ + ": " + c.path.string() + " " + problem + "; " +
               (aside.empty() ? "it cannot be kept aside (" + why +
                                    ") and is left as it is: no save removes it"
                              : "kept as " + aside.string()) +
               (newer ? "" : "; a newer generation is read instead"));
    // Damage older than the good generation is only reported, since the good one superseded it.
    // The path handed back is still the original one, not the name it was kept under.
    if (newer) found.damaged.push_back(std::move(g));
  }
  // They were met newest first: damaged 9 and 8 above a good 7 are handed back as 8, 9, so a
  // caller applying them in turn ends with the latest.
  std::reverse(found.damaged.begin(), found.damaged.end());
  return found;
}

bool SavedFile::fail(const std::string& what) {
  if (!failing_)
    Log::error(label_ + ": " + what + "; the values are kept and saved at the next chance");
  failing_ = true;
  return false;
}

bool SavedFile::save(const std::string& text) {
  if (lock_) {
    if (!lock_->confirm()) return false;  // it has said why
    if (lock_->relocks() != relocksSeen_) {
      // A new directory: what this save knew of the old one is gone with it.
      relocksSeen_ = lock_->relocks();
      known_.clear();
      newest_.reset();
    }
  }
  if (text.size() > maxBytes_)
    return fail("a save of " + std::to_string(text.size()) + " bytes would be larger than the " +
                std::to_string(maxBytes_) + " bytes a start reads, so it is not written");
  const unsigned save = ++hooks().savesStarted;
  const std::uint64_t sequence = nextSequence_;
  const std::filesystem::path final = dir_ / generationName(stem_, sequence, checksum(text));
  // A name of its own for every save, so that nothing left in the directory can block one.
  std::string tmp = (dir_ / (stem_ + ".json.tmp-XXXXXX")).string();
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0)
    return fail("cannot write a temporary file in " + dir_.string() + " (" + systemError() + ")");
  ::fchmod(fd, 0644);
  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    const std::string why = systemError();
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail("cannot write " + tmp + " (" + why + ")");
  }
  auto abandon = [&](const char* doing) {
    const std::string why = systemError();
    std::fclose(f);
    ::unlink(tmp.c_str());
    return fail(std::string(doing) + " " + tmp + " failed (" + why + ")");
  };
  if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) return abandon("writing");
  reached(Step::Write, save);
  if (std::fflush(f) != 0) return abandon("writing");
  reached(Step::Flush, save);
  // Has to come before the rename. Otherwise a power cut could leave the final name on a file
  // whose bytes never reached the disk.
  if (::fsync(::fileno(f)) != 0) return abandon("syncing");
  reached(Step::Sync, save);
  // abandon cannot serve here: f may not be used again after fclose, even when that fails.
  if (std::fclose(f) != 0) {
    const std::string why = systemError();
    ::unlink(tmp.c_str());
    return fail("writing " + tmp + " failed (" + why + ")");
  }
  if (std::rename(tmp.c_str(), final.c_str()) != 0) {
    const std::string why = systemError();
    ::unlink(tmp.c_str());
    return fail("cannot rename " + tmp + " to " + final.string() + " (" + why + ")");
  }
  reached(Step::Rename, save);
  // The rename itself survives a power cut.
  const int dirFd = lock_ && lock_->fd() >= 0
                        ? lock_->fd()
                        : ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    if (!lock_ || dirFd != lock_->fd()) ::close(dirFd);
  }
  reached(Step::DirectorySync, save);
  // The last good generation stays beside the new one; anything older goes.
  if (newest_) {
    // newest_ still names the previous generation here, and the map is in ascending order. With 4
    // and 5 known and 6 just written, 4 goes and 5 stays; updating newest_ first would remove 5 as
    // well.
    for (auto it = known_.begin(); it != known_.end() && it->first < *newest_;) {
      std::error_code ec;
      std::filesystem::remove(it->second, ec);
      it = known_.erase(it);
    }
  }
  reached(Step::RemoveOld, save);
  known_[sequence] = final;
  newest_ = sequence;
  nextSequence_ = sequence + 1;
  if (failing_) Log::warn(label_ + ": saved again to " + final.string());
  failing_ = false;
  ++saves_;
  return true;
}

}  // namespace eng
