// The synthesiser run on small recipe folders: faults are reported with file, JSON pointer and
// what was expected (exit 2); loops come out with their exact length and wrap seamlessly.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "platform/audio/WavFile.h"
#include "tests/support/TestDirs.h"
#include "tests/tools/SoundMeasure.h"

namespace {

// An exitCode of -1 means the tool could not be started or did not exit normally, so it matches
// neither 0 nor 2, the codes the tests expect.
struct SynthRun {
  int exitCode;
  std::string output;
};

// Runs the tool through the shell. The single quotes keep a path with spaces as one argument, and
// 2>&1 sends error messages into the pipe, since popen captures standard output alone.
SynthRun synth(const std::filesystem::path& recipes, const std::filesystem::path& out) {
  std::string command = std::string("'") + STAMPEDE_SYNTH_EXE + "' '" + recipes.string() + "' '" +
                        out.string() + "' 2>&1";
  SynthRun r{-1, ""};
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) r.output += buf;
    // Closing comes after the output is read to its end, so the tool is not cut off while still
    // writing, and pclose then waits for it and returns its wait status.
    int status = ::pclose(p);
    // The wait status packs more than the exit code; WEXITSTATUS has a meaning only for a normal
    // exit, not for one caused by a signal.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return r;
}

// The temporary stream is closed at the end of the statement, so the text is on disk before the
// tool is run.
void write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p) << text; }

struct BadRecipe {
  const char* label;
  const char* json;
  const char* pointer;   // where the fault is
  const char* expected;  // what the message says was expected
};

TEST(SynthRecipe, FaultsNameFilePointerAndExpectationAndExitTwo) {
  // Each row pairs a recipe with the place and wording of its report. A misspelt required key
  // ("frq") is expected as the missing "freq" at the layer itself, whereas a misspelt optional key
  // ("lowpas") is expected as an unknown key at its own pointer.
  const BadRecipe cases[] = {
      {"unknown wave",
       R"({"S": {"kind": "effect", "layers": [{"wave": "sinus", "freq": 440, "duration": 0.1}]}})",
       "/S/layers/0/wave", "expected one of sine, square, saw, triangle, noise"},
      {"missing kind", R"({"S": {"layers": [{"wave": "noise", "duration": 0.1}]}})",
       "at /S:", "missing \"kind\""},
      {"misspelt key",
       R"({"S": {"kind": "effect", "layers": [{"wave": "sine", "frq": 440, "duration": 0.1}]}})",
       "/S/layers/0", "missing \"freq\""},
      {"unknown key",
       R"({"S": {"kind": "effect", "layers": [{"wave": "noise", "duration": 0.1, "lowpas": 300}]}})",
       "/S/layers/0/lowpas", "unknown key \"lowpas\""},
      {"effect too long",
       R"({"S": {"kind": "effect", "layers": [{"wave": "noise", "duration": 0.7}]}})",
       "/S/layers/0", "effects last at most 0.6 s"},
      {"number out of range",
       R"({"S": {"kind": "effect", "layers": [{"wave": "noise", "duration": 0.1, "sustain": 2}]}})",
       "/S/layers/0/sustain", "expected a number from 0 to 1, got 2"},
      {"bad step",
       R"({"S": {"kind": "loop", "bpm": 120, "bars": 1, "tracks": [{"steps": "C4 H4 . .", "instrument": {"wave": "sine"}}]}})",
       "/S/tracks/0/steps", "\"H4\" is not a step"},
      {"uneven pattern",
       R"({"S": {"kind": "loop", "bpm": 120, "bars": 1, "tracks": [{"steps": "x . .", "instrument": {"wave": "noise", "duration": 0.01}}]}})",
       "/S/tracks/0/steps", "does not divide the 16 steps"},
      {"loop without length", R"({"S": {"kind": "loop", "layers": [{"wave": "noise"}]}})",
       "at /S:", "a loop or jingle needs \"length\""},
      {"not json", R"({"S": {"kind": "effect",,}})", "at /:", "not valid JSON"},
  };
  // The label goes into every failure message, because all rows share one test and the same file
  // name.
  for (const BadRecipe& c : cases) {
    auto dir = testing_support::freshDir("synth-bad");
    write(dir / "broken.json", c.json);
    SynthRun r = synth(dir, dir / "out");
    EXPECT_EQ(r.exitCode, 2) << c.label;
    EXPECT_NE(r.output.find((dir / "broken.json").string()), std::string::npos)
        << c.label << ": " << r.output;
    EXPECT_NE(r.output.find(c.pointer), std::string::npos) << c.label << ": " << r.output;
    EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.label << ": " << r.output;
    // A refused recipe must leave no sound behind, so a stale or partial clip cannot pass for a
    // good one.
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / "S.wav")) << c.label;
  }
}

TEST(SynthRecipe, ASoundDefinedInTwoFilesIsRefused) {
  auto dir = testing_support::freshDir("synth-duplicate");
  const char* recipe =
      R"({"Blip": {"kind": "effect", "layers": [{"wave": "sine", "freq": 440, "duration": 0.05}]}})";
  write(dir / "a.json", recipe);
  write(dir / "b.json", recipe);
  SynthRun r = synth(dir, dir / "out");
  EXPECT_EQ(r.exitCode, 2);
  // The fault is laid on the second file by name, b.json, and the message points back to a.json,
  // where the first definition stands.
  EXPECT_NE(r.output.find((dir / "b.json").string() +
                          ": at /Blip: sound \"Blip\" is already defined in " +
                          (dir / "a.json").string()),
            std::string::npos)
      << r.output;
}

TEST(SynthRecipe, LoopHasExactLengthAndANoteRingingPastTheEndWrapsToTheStart) {
  auto dir = testing_support::freshDir("synth-wrap");
  // One bar at 120 bpm is exactly 2 s; the last step's note rings 0.3 s past the loop point.
  write(dir / "loop.json", R"({"Wrap": {"kind": "loop", "bpm": 120, "bars": 1, "tracks": [
      {"steps": ". . . . . . . . . . . . . . . C4",
       "instrument": {"wave": "sine", "release": 0.3}}]}})");
  SynthRun r = synth(dir, dir / "out");
  // Stops here on failure, with the tool's own message, as there would be no clip to load.
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::string error;
  auto pcm = eng::WavFile::load(dir / "out" / "Wrap.wav", &error);
  ASSERT_TRUE(pcm) << error;
  // 2 s at 44100 samples a second is 88200 samples: the ringing tail must not lengthen the file.
  EXPECT_EQ(pcm->samples.size(), 88200u);
  auto x = testing_support::SoundMeasure::normalised(*pcm);
  // Sixteen steps in 2 s last 0.125 s each, so the note starts at 1.875 s. Nothing else is played,
  // so sound in the first 4410 samples (0.1 s) can only be its wrapped tail.
  double head = testing_support::SoundMeasure::peak({x.begin(), x.begin() + 4410});
  // Samples 30000 to 50000 span about 0.68 to 1.13 s, after the 0.3 s tail has ended and before
  // the note begins, so they must be exactly zero.
  double middle = testing_support::SoundMeasure::peak({x.begin() + 30000, x.begin() + 50000});
  EXPECT_GT(head, 0.05) << "the release should sound at the start of the next pass";
  EXPECT_EQ(middle, 0.0);
  EXPECT_LT(testing_support::SoundMeasure::seamStep(x), 0.05);
}

TEST(SynthRecipe, BedLayersJoinAcrossTheLoopPoint) {
  auto dir = testing_support::freshDir("synth-bed");
  // A slow-swelling low drone whose phase and level differ at 1.37 s from the start: without
  // the cross-fade the wrap would jump.
  write(dir / "bed.json", R"({"Bed": {"kind": "loop", "length": 1.37, "layers": [
      {"wave": "sine", "freq": 55, "tremolo": {"rate": 0.3, "depth": 0.9}},
      {"wave": "noise", "lowpass": 200, "gain": 0.3}]}})");
  // In 1.37 s the 55 Hz sine runs 75.35 cycles and the 0.3 Hz tremolo about 0.41 of one, so
  // neither returns to its starting point by itself.
  SynthRun r = synth(dir, dir / "out");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::string error;
  auto pcm = eng::WavFile::load(dir / "out" / "Bed.wav", &error);
  ASSERT_TRUE(pcm) << error;
  auto x = testing_support::SoundMeasure::normalised(*pcm);
  // The wrap is judged against the clip's own movement. Of some 60,000 steps, the 0.999 quantile
  // passes over the largest 60 or so, so a few rare jumps cannot excuse a bad seam; 1e-3 leaves a
  // little room when the clip is very smooth.
  EXPECT_LE(testing_support::SoundMeasure::seamStep(x),
            testing_support::SoundMeasure::stepQuantile(x, 0.999) + 1e-3);
}

// Run without the two folder arguments, the tool must give the same exit code as for a faulty
// recipe, so only the usage text tells the cases apart.
TEST(SynthRecipe, WrongArgumentsPrintUsageAndExitTwo) {
  std::string command = std::string("'") + STAMPEDE_SYNTH_EXE + "' 2>&1";
  FILE* p = ::popen(command.c_str(), "r");
  ASSERT_TRUE(p);
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  int status = ::pclose(p);
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(out.find("usage: stampede_synth"), std::string::npos);
}

}  // namespace
