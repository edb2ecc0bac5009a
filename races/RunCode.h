#pragma once
// A run as a short text to share: the run version, the seed, the clock, the frame lengths and
// the input, packed into bytes, a CRC-32 of them at the end, written in the URL-safe base64
// alphabet (A-Z a-z 0-9 - _, no padding). Frame lengths are runs of whole periods at the run's
// frame rate and, for a frame of another length, its whole number of eighths of a period
// (what the frame clock steps) or, rarely, its exact value. A steady minute of play is a few
// bytes of frames and one or two bytes per swipe.
//
// Reading takes any bytes: a text longer than kMaxChars, a character outside the alphabet, a
// wrong checksum, an unknown format, values out of range (frames, rates, times, events out of
// order, kinds, directions, names) or bytes left over each give a clear reason and nothing
// else. The run version is read but not judged here: the caller compares it with its own.
#include <optional>
#include <string>
#include <string_view>

#include "races/RunRecord.h"

class RunCode {
 public:
  // Room for hours of play; and within what a command line's argument may hold (128 KiB).
  static constexpr size_t kMaxChars = 100000;
  static constexpr std::uint32_t kMaxFrames = 2000000;  // over two hours at 240 frames a second
  static constexpr size_t kMaxEvents = 200000;
  static constexpr size_t kMaxName = 160;  // a button's path, a track object's name

  static std::string write(const RunRecord& run);
  // The run, or nullopt with `error` saying what is wrong ("the code is damaged: ...").
  static std::optional<RunRecord> read(std::string_view code, std::string& error);
  // `bytes` written as a code with their checksum, whatever they hold: hand-made codes for the
  // tests and the fuzzer, whose checksums are right and whose contents are not.
  static std::string fromBytes(std::string_view bytes);
  // Why this build cannot race `run` (a code of another content version), or empty.
  static std::string versionProblem(const RunRecord& run);
};
