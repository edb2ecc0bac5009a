// Run codes: a run written and read back is the same run; what is not a code made by the game
// (damaged, cut, edited, hostile bytes behind a right checksum) is refused with a reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunVersion.h"
#include "races/RunCode.h"

namespace {

RunRecord sampleRun() {
  RunRecord r;
  r.version = kRunVersion;
  r.seed = 0xC0FFEE12u;
  r.start = RunRecord::Start::Pressed;
  r.daily = true;
  r.day = 20822;
  r.character = 3;
  r.time = 53.483333333333334;
  r.fixedTime = 53.48;
  r.unscaledTime = 54.1;
  // Steady frames at 60 a second, a slow frame of whole eighths, one of an exact odd length.
  r.frames.assign(300, 1.0 / 60);
  r.frames[10] = 3 * ((1.0 / 60) / 8);
  r.frames[200] = 0.0333;
  using K = RunInput::Kind;
  r.events = {{0, K::Swipe, 3, ""},
              {0, K::Kick, 0, ""},
              {57, K::Swipe, 1, ""},
              {120, K::Back, 0, ""},
              {121, K::Press, 0, "UI/PausePanel/ResumeButton"},
              {299, K::Swipe, 4, ""}};
  return r;
}

TEST(RunCode, WritesARunThatReadsBackTheSameAndShort) {
  const RunRecord run = sampleRun();
  const std::string code = RunCode::write(run);
  std::string error;
  const std::optional<RunRecord> back = RunCode::read(code, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, run);
  // 300 frames and six inputs (one a button's path) in under 150 characters, URL-safe.
  EXPECT_LT(code.size(), 150u);
  EXPECT_EQ(
      code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
      std::string::npos);
  // Spaces and a line break around a pasted code are not part of it.
  EXPECT_TRUE(RunCode::read("  " + code + "\r\n", error)) << error;
  EXPECT_EQ(RunCode::versionProblem(*back), "");
}

// The body of the sample's code (no checksum), to edit and wrap with a right checksum.
std::string sampleBody() {
  const std::string code = RunCode::write(sampleRun());
  std::string bytes;
  unsigned acc = 0;
  int bits = 0;
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  for (char c : code) {
    acc = (acc << 6) | static_cast<unsigned>(alphabet.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return bytes.substr(0, bytes.size() - 4);
}

TEST(RunCode, RefusesWhatTheGameDidNotWriteSayingWhy) {
  const std::string good = RunCode::write(sampleRun());
  std::string edited = good;
  edited[20] = edited[20] == 'A' ? 'B' : 'A';
  const std::string body = sampleBody();
  std::string badFormat = body;
  badFormat[0] = 9;
  std::string badFlags = body;
  badFlags[9] = static_cast<char>(0x80);
  std::string badRunner = body;
  badRunner[10] = 100;
  std::string badClock = body;
  for (int i = 0; i < 8; ++i) badClock[14 + i] = static_cast<char>(0xFF);  // time: a NaN
  struct Case {
    const char* what;
    std::string code;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"empty", "  ", "empty"},
      {"too long", std::string(RunCode::kMaxChars + 1, 'A'), "too long"},
      {"a character outside the alphabet", good.substr(0, 10) + "*" + good.substr(11),
       "'*' at character 11"},
      {"a byte that is not text", good.substr(0, 5) + '\x01' + good.substr(6),
       "byte 0x01 at character 6"},
      {"one character changed", edited, "checksum does not match"},
      {"its end cut off", good.substr(0, good.size() - 7), "damaged"},
      {"cut to a few characters", good.substr(0, 8), "too short"},
      {"another format", RunCode::fromBytes(badFormat), "format"},
      {"unknown flags", RunCode::fromBytes(badFlags), "flags"},
      {"a runner out of range", RunCode::fromBytes(badRunner), "runner is out of range"},
      {"a clock that is not a number", RunCode::fromBytes(badClock), "clock is out of range"},
      {"bytes after its end", RunCode::fromBytes(body + "x"), "bytes after its end"},
      {"its events cut off", RunCode::fromBytes(body.substr(0, body.size() - 3)), "ends too soon"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(RunCode::read(c.code, error)) << c.what;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
  }
}

TEST(RunCode, AnotherContentVersionIsReadButCannotBeRacedAndSaysWhich) {
  RunRecord run = sampleRun();
  run.version = kRunVersion ^ 0x1234u;
  std::string error;
  const std::optional<RunRecord> back = RunCode::read(RunCode::write(run), error);
  ASSERT_TRUE(back) << error;
  const std::string problem = RunCode::versionProblem(*back);
  char made[16];
  std::snprintf(made, sizeof made, "%08x", static_cast<unsigned>(run.version));
  EXPECT_NE(problem.find(std::string("content version ") + made), std::string::npos) << problem;
  EXPECT_NE(problem.find("cannot be raced"), std::string::npos) << problem;
}

}  // namespace
