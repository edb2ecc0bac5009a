/*
 * Turns a recorded run into one line of text and back. Writing packs the header, clocks, frame
 * lengths and input events into bytes, appends a checksum and spells the result in 64 characters;
 * reading undoes those steps in reverse and verifies the checksum before it looks at a field. Both
 * directions must agree on the order and width of the fields, since nothing in the bytes names
 * them. Doubles survive bit for bit, so a replay can step through the same frame lengths. The
 * content version is carried along but judged separately by versionProblem.
 */
#include "races/RunCode.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "RunVersion.h"

namespace {

// The first byte of a code. read refuses any other value, so a change to the layout needs a new
// number here.
constexpr std::uint8_t kFormat = 1;
// A character's index is its 6-bit value; sextet spells out the same mapping backwards, so the two
// must change together.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// Shared by commonRate and read, so the writer cannot pick a rate that the reader refuses.
constexpr int kMinRate = 10, kMaxRate = 1000;
constexpr double kMaxFrameSeconds = 3600;
constexpr double kMaxClock = 1e9;
constexpr int kMaxCharacter = 63;
constexpr int kMaxDay = 1000000;

std::uint32_t crc32(const std::uint8_t* p, size_t n) {
  // Built once, on the first call: entry i is the checksum step for the byte i, so the loop below
  // handles a byte per lookup instead of a bit at a time.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// The length of `eighths` eighths of a period at `rate` frames a second, as the frame clock
// steps it (FrameClock::eighths).
double eighthsOf(std::uint32_t eighths, int rate) {
  // Dividing by 8 is exact in binary floating point, so 8 eighths equal the period itself. write
  // and read both go through here, which makes a length stored as a count come back as the
  // identical double.
  return static_cast<double>(eighths) * ((1.0 / rate) / 8);
}

// Appends fields to a growing byte buffer. Numbers go lowest byte first by shifting, so the bytes
// do not depend on the machine's own order.
class Writer {
 public:
  std::vector<std::uint8_t> bytes;
  void u8(std::uint8_t v) { bytes.push_back(v); }
  void u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void f64(double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);  // (the web build's library has no std::bit_cast)
    for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  // Seven bits to a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
  // 0x02, and values below 128 take one byte.
  void varint(std::uint32_t v) {
    while (v >= 0x80) {
      u8(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    u8(static_cast<std::uint8_t>(v));
  }
  void text(const std::string& s) {
    varint(static_cast<std::uint32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
  }
};

// Reads bytes; the first problem is kept and every later read gives 0.
class Reader {
 public:
  // Keeps a reference to the bytes, so they must outlive the reader. `end` may stop short of the
  // buffer's end, which is how read keeps the checksum out of the fields.
  Reader(const std::vector<std::uint8_t>& b, size_t end) : b_(b), end_(end) {}
  std::string problem;
  bool ok() const { return problem.empty(); }
  void fail(const std::string& why) {
    if (problem.empty()) problem = why;
  }
  bool atEnd() const { return at_ == end_; }
  std::uint8_t u8() {
    if (!ok()) return 0;
    if (at_ >= end_) {
      fail("it ends too soon");
      return 0;
    }
    return b_[at_++];
  }
  std::uint32_t u32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(u8()) << (8 * i);
    return v;
  }
  double f64() {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(u8()) << (8 * i);
    double d = 0;
    std::memcpy(&d, &v, sizeof d);
    return d;
  }
  std::uint32_t varint(const char* what) {
    std::uint32_t v = 0;
    for (int i = 0; i < 5; ++i) {
      const std::uint8_t byte = u8();
      // The fifth byte has room for only the top 4 of 32 bits; a larger one would overflow or ask
      // for a sixth byte.
      if (i == 4 && byte > 0x0F) {
        fail(std::string("its ") + what + " is out of range");
        return 0;
      }
      v |= static_cast<std::uint32_t>(byte & 0x7F) << (7 * i);
      // After a failure u8 gives 0, which ends the loop here: a returned 0 means something only
      // while ok() holds.
      if (!(byte & 0x80)) return v;
    }
    return v;
  }
  std::string text(const char* what) {
    const std::uint32_t n = varint(what);
    if (!ok()) return {};
    if (n == 0 || n > RunCode::kMaxName) {
      fail(std::string("its ") + what + " has a length of " + std::to_string(n));
      return {};
    }
    // at_ never passes end_, so this subtraction cannot wrap, as at_ + n might.
    if (end_ - at_ < n) {
      fail("it ends too soon");
      return {};
    }
    std::string s(b_.begin() + static_cast<std::ptrdiff_t>(at_),
                  b_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
    at_ += n;
    for (char c : s)
      if (c < 0x20 || c > 0x7E) {
        fail(std::string("its ") + what + " holds a byte that is not printable text");
        return {};
      }
    return s;
  }

 private:
  const std::vector<std::uint8_t>& b_;
  size_t end_;
  size_t at_ = 0;
};

// The frame rate most frames are exactly one period of (60 when none is).
int commonRate(const std::vector<double>& frames) {
  // Keyed by the exact double, in ascending order of length.
  std::map<double, size_t> counts;
  for (double f : frames) ++counts[f];
  int best = 60;
  size_t bestCount = 0;
  for (const auto& [length, count] : counts) {
    // Only a strictly larger count wins, so on a tie the shorter length, the higher rate, stays.
    if (count <= bestCount || !(length > 0)) continue;
    const double r = std::round(1.0 / length);
    // The length must be exactly 1.0 / r, because read rebuilds the frames from the rate alone; a
    // length merely close to it does not count.
    if (r < kMinRate || r > kMaxRate || 1.0 / r != length) continue;
    best = static_cast<int>(r);
    bestCount = count;
  }
  return best;
}

// Three bytes make four characters. One byte left over makes two and two make three, with the
// unused low bits zero and no padding sign: the single byte 0x01 becomes "AQ".
std::string toText(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  out.reserve((bytes.size() * 4 + 2) / 3);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    for (int k = 3; k >= 0; --k) out += kAlphabet[(v >> (6 * k)) & 63];
  }
  if (i + 1 == bytes.size()) {
    const std::uint32_t v = bytes[i] << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
  } else if (i + 2 == bytes.size()) {
    const std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
  }
  return out;
}

// The value of a code character, or -1 for one outside the alphabet.
int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

std::string shown(char c) {
  if (c >= 0x21 && c <= 0x7E) return std::string("'") + c + "'";
  char buf[16];
  // Without the cast a negative char would print as a sign-extended eight-digit number.
  std::snprintf(buf, sizeof buf, "byte 0x%02X", static_cast<unsigned char>(c));
  return buf;
}

// For doubles read from a code, whose 64 bits may spell a NaN or an infinity.
bool finiteIn(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

}  // namespace

std::string RunCode::write(const RunRecord& run) {
  Writer w;
  w.u8(kFormat);
  w.u32(run.version);
  w.u32(run.seed);
  // Bit 0 is the autostart, bit 1 the daily run, bit 2 the magnet.
  w.u8(static_cast<std::uint8_t>((run.start == RunRecord::Start::Autostart ? 1 : 0) |
                                 (run.daily ? 2 : 0) | (run.magnetAtStart ? 4 : 0)));
  w.varint(static_cast<std::uint32_t>(run.character));
  // Present only when the daily flag is set; read decides by the same flag whether to expect it.
  if (run.daily) w.varint(static_cast<std::uint32_t>(run.day));
  w.f64(run.time);
  w.f64(run.fixedTime);
  w.f64(run.unscaledTime);
  w.varint(static_cast<std::uint32_t>(run.frames.size()));
  const int rate = commonRate(run.frames);
  w.varint(static_cast<std::uint32_t>(rate));
  const double period = 1.0 / rate;
  // Frames alternate between a count of whole periods, possibly 0, and one odd frame. At 60 frames
  // a second, three periods, one of double length and two more periods are written as 3, 16, 2. A
  // run that ends on an odd frame has no count after it.
  for (size_t i = 0; i < run.frames.size();) {
    std::uint32_t n = 0;
    while (i < run.frames.size() && run.frames[i] == period) ++n, ++i;
    w.varint(n);
    if (i == run.frames.size()) break;
    const double f = run.frames[i++];
    const double k = std::round(f / (period / 8));
    // The short form is used only if it rebuilds the very same double. Otherwise a 0, which no
    // short form uses, announces the full eight bytes.
    if (k >= 1 && k <= 8.0 * kMaxRate && eighthsOf(static_cast<std::uint32_t>(k), rate) == f) {
      w.varint(static_cast<std::uint32_t>(k));
    } else {
      w.varint(0);
      w.f64(f);
    }
  }
  w.varint(static_cast<std::uint32_t>(run.events.size()));
  std::uint32_t last = 0;
  for (const RunInput::Event& e : run.events) {
    // Frames are stored as the distance from the event before, so events must be in frame order;
    // two in the same frame give a 0.
    w.varint(e.frame - last);
    last = e.frame;
    // The kind takes the low three bits and the value the five above.
    w.u8(static_cast<std::uint8_t>(static_cast<unsigned>(e.kind) | (e.value << 3)));
    if (e.kind == RunInput::Kind::Press || e.kind == RunInput::Kind::Pickup) w.text(e.text);
  }
  // Covers each byte before it, the format included, so it has to come last.
  w.u32(crc32(w.bytes.data(), w.bytes.size()));
  return toText(w.bytes);
}

std::optional<RunRecord> RunCode::read(std::string_view code, std::string& error) {
  // Spaces, tabs and line breaks around a pasted code are not part of it.
  while (!code.empty() && (code.front() == ' ' || code.front() == '\t' || code.front() == '\n' ||
                           code.front() == '\r'))
    code.remove_prefix(1);
  while (!code.empty() &&
         (code.back() == ' ' || code.back() == '\t' || code.back() == '\n' || code.back() == '\r'))
    code.remove_suffix(1);
  if (code.empty()) {
    error = "the run code is empty";
    return std::nullopt;
  }
  if (code.size() > kMaxChars) {
    error = "the run code is too long (" + std::to_string(code.size()) +
            " characters; a run code has at most " + std::to_string(kMaxChars) + ")";
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(code.size() * 3 / 4);
  std::uint32_t acc = 0;
  int bits = 0;
  for (size_t i = 0; i < code.size(); ++i) {
    const int v = sextet(code[i]);
    if (v < 0) {
      error = "the run code has " + shown(code[i]) + " at character " + std::to_string(i + 1) +
              ", which no run code has (only A-Z, a-z, 0-9, - and _)";
      return std::nullopt;
    }
    // At most 6 bits wait here between characters, so acc never holds more than 12.
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<std::uint8_t>(acc >> bits));
      acc &= (1u << bits) - 1;
    }
  }
  // A lone last character carries 6 bits, too few for a byte. Leftover bits must be zero, as
  // toText leaves them: "AQ" reads as 0x01, while "AR" would leave a 1 and is refused, so the same
  // bytes have just one spelling.
  if (code.size() % 4 == 1 || acc != 0) {
    error =
        "the run code is damaged (its length or its last character is wrong: part of it may "
        "be missing)";
    return std::nullopt;
  }
  // Format, version, seed, flags, runner, three clocks, frame count, rate, one run of frames,
  // event count and checksum, each varint at its one-byte least: 43 bytes.
  constexpr size_t kSmallest = 1 + 4 + 4 + 1 + 1 + 24 + 1 + 1 + 1 + 1 + 4;
  if (bytes.size() < kSmallest) {
    error = "the run code is too short to be one (part of it may be missing)";
    return std::nullopt;
  }
  // Cannot wrap, since the size check above leaves at least 43 bytes.
  const size_t body = bytes.size() - 4;
  const std::uint32_t stored = static_cast<std::uint32_t>(bytes[body]) |
                               static_cast<std::uint32_t>(bytes[body + 1]) << 8 |
                               static_cast<std::uint32_t>(bytes[body + 2]) << 16 |
                               static_cast<std::uint32_t>(bytes[body + 3]) << 24;
  if (crc32(bytes.data(), body) != stored) {
    error =
        "the run code is damaged (its checksum does not match: a character was changed, "
        "added or lost)";
    return std::nullopt;
  }
  Reader r(bytes, body);
  // Sets the error and yields the empty result, so that each check below can refuse in one return.
  const auto damaged = [&](const std::string& why) {
    error = "the run code is damaged: " + why;
    return std::nullopt;
  };
  const std::uint8_t format = r.u8();
  // Checked before the rest, whose layout depends on it.
  if (format != kFormat)
    return damaged("it is of a format this game does not read (" + std::to_string(format) + ")");
  RunRecord run;
  run.version = r.u32();
  run.seed = r.u32();
  const std::uint8_t flags = r.u8();
  if (flags & ~7u) return damaged("it has flags this game does not know");
  run.start = (flags & 1) ? RunRecord::Start::Autostart : RunRecord::Start::Pressed;
  run.daily = flags & 2;
  run.magnetAtStart = flags & 4;
  const std::uint32_t character = r.varint("runner");
  if (character > kMaxCharacter) return damaged("its runner is out of range");
  run.character = static_cast<int>(character);
  if (run.daily) {
    const std::uint32_t day = r.varint("day");
    if (day > kMaxDay) return damaged("its day is out of range");
    run.day = static_cast<int>(day);
  }
  run.time = r.f64();
  run.fixedTime = r.f64();
  run.unscaledTime = r.f64();
  if (r.ok() && (!finiteIn(run.time, 0, kMaxClock) || !finiteIn(run.fixedTime, 0, kMaxClock) ||
                 !finiteIn(run.unscaledTime, 0, kMaxClock) || run.fixedTime > run.time + 1))
    return damaged("its clock is out of range");
  const std::uint32_t frames = r.varint("number of frames");
  // ok() is asked first so that the 0 from a failed read is not reported as a run of 0 frames.
  if (r.ok() && (frames == 0 || frames > kMaxFrames))
    return damaged("it has " + std::to_string(frames) + " frames (a run has 1 to " +
                   std::to_string(kMaxFrames) + ")");
  const std::uint32_t rate = r.varint("frame rate");
  if (r.ok() && (rate < kMinRate || rate > kMaxRate))
    return damaged("its frame rate is out of range (" + std::to_string(rate) + ")");
  // Has to come before the division below: after a failed read the rate may be 0.
  if (!r.ok()) return damaged(r.problem);
  run.frames.reserve(frames);
  const double period = 1.0 / rate;
  while (run.frames.size() < frames && r.ok()) {
    const std::uint32_t n = r.varint("frames");
    if (!r.ok()) break;
    // Tested before the insert, so the list never grows past the count already held to kMaxFrames.
    if (n > frames - run.frames.size()) return damaged("it has more frames than it says");
    run.frames.insert(run.frames.end(), n, period);
    // The writer puts nothing after a count that completes the run; reading on would take the
    // number of events for a frame length.
    if (run.frames.size() == frames) break;
    const std::uint32_t k = r.varint("frame length");
    if (!r.ok()) break;
    if (k == 0) {
      const double f = r.f64();
      if (r.ok() && !finiteIn(f, 0, kMaxFrameSeconds))
        return damaged("a frame's length is out of range");
      run.frames.push_back(f);
    } else {
      if (k > 8u * kMaxRate) return damaged("a frame's length is out of range");
      run.frames.push_back(eighthsOf(k, static_cast<int>(rate)));
    }
  }
  const std::uint32_t events = r.varint("number of events");
  if (r.ok() && events > kMaxEvents) return damaged("it has too many events");
  std::uint32_t frame = 0;
  for (std::uint32_t i = 0; i < events && r.ok(); ++i) {
    const std::uint32_t delta = r.varint("event's frame");
    if (!r.ok()) break;
    // `frame` stays below `frames`, so the subtraction cannot wrap. In a run of 100 frames with
    // the last event in frame 90, a delta of 9 is the largest accepted.
    if (delta >= frames - frame) return damaged("an event falls after the run's last frame");
    frame += delta;
    const std::uint8_t head = r.u8();
    RunInput::Event e;
    e.frame = frame;
    const unsigned kind = head & 7u;
    e.value = static_cast<std::uint8_t>(head >> 3);
    // Three bits can hold numbers that are no kind, so this comes before the cast.
    if (kind >= RunInput::kKinds) return damaged("an event is of an unknown kind");
    e.kind = static_cast<RunInput::Kind>(kind);
    // A swipe has a value from 1 to 4; the other kinds must carry 0.
    if (e.kind == RunInput::Kind::Swipe ? (e.value < 1 || e.value > 4) : e.value != 0)
      return damaged("an event has a value out of range");
    if (e.kind == RunInput::Kind::Press) e.text = r.text("button");
    if (e.kind == RunInput::Kind::Pickup) e.text = r.text("pickup");
    run.events.push_back(std::move(e));
  }
  if (!r.ok()) return damaged(r.problem);
  // The reader must stop exactly where the checksum begins.
  if (!r.atEnd()) return damaged("it has bytes after its end");
  return run;
}

// Adds the checksum and the spelling to bytes made elsewhere without looking at what they hold, so
// read can get past its checksum and judge the fields themselves.
std::string RunCode::fromBytes(std::string_view bytes) {
  Writer w;
  w.bytes.assign(bytes.begin(), bytes.end());
  w.u32(crc32(w.bytes.data(), w.bytes.size()));
  return toText(w.bytes);
}

// Empty when the run matches this game's version, otherwise the reason to show. read does not ask
// this, so a caller has to before it proves or races the run.
std::string RunCode::versionProblem(const RunRecord& run) {
  if (run.version == kRunVersion) return {};
  char buf[160];
  std::snprintf(buf, sizeof buf,
                "the run code was made with content version %08x and this game is version %08x: "
                "its track and rules may differ, so it cannot be raced here",
                static_cast<unsigned>(run.version), static_cast<unsigned>(kRunVersion));
  return buf;
}
