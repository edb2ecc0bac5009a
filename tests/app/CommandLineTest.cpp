// The command line: numbers are plain decimals, and flags that cannot work together are
// refused before anything starts.
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

// Takes the list by value because argv needs writable pointers into its strings, which stay alive
// until the parse returns. The program name fills argv[0], so an empty list still gives a count of
// 1.
std::optional<CommandLine> parse(std::vector<std::string> args, std::string& error) {
  std::vector<char*> argv{const_cast<char*>("stampede")};
  for (std::string& a : args) argv.push_back(a.data());
  return CommandLine::parse(static_cast<int>(argv.size()), argv.data(), error);
}

struct Refused {
  std::vector<std::string> args;
  const char* says;  // part of the message
};

TEST(CommandLineParse, RefusesNumbersThatAreNotPlainDecimalsAndImpossibleCombinations) {
  // C's strtod would accept "0x10", "nan", "inf", " 5" and "+5", so these rows pin the stricter
  // rule; 20000000 is well formed and fails only on the upper limit.
  const Refused cases[] = {
      {{"--seconds", "0x10"}, "--seconds expects a non-negative number, got \"0x10\""},
      {{"--seconds", "nan"}, "got \"nan\""},
      {{"--seconds", "inf"}, "got \"inf\""},
      {{"--seconds", "1e999"}, "got \"1e999\""},
      {{"--seconds", " 5"}, "got \" 5\""},
      {{"--seconds", "+5"}, "got \"+5\""},
      {{"--seconds", "5s"}, "got \"5s\""},
      {{"--seconds", "20000000"}, "at most 10000000"},
      {{"--headless", "--seconds", "2", "--screenshot", "a.png"},
       "--screenshot needs a window to draw in; it cannot be used with --headless"},
      {{"--frame-rate", "9"}, "--frame-rate expects a whole number of frames a second from 10"},
      {{"--frame-rate", "1001"}, "got \"1001\""},
      {{"--frame-rate", "59.94"}, "got \"59.94\""},
      {{"--frame-rate"}, "--frame-rate needs a value"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.says);
    // Fresh for each case, so a message left by an earlier one cannot satisfy the search below.
    std::string error;
    EXPECT_FALSE(parse(c.args, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  // An exponent is allowed when the result fits: 2.5e1 is 2.5 times 10, so 25. Zero counts as
  // non-negative.
  const std::pair<const char*, double> good[] = {{"16", 16}, {"0.5", 0.5}, {"2.5e1", 25}, {"0", 0}};
  for (auto [text, seconds] : good) {
    std::string error;
    auto cl = parse({"--seconds", text}, error);
    // Must stop here on failure, since the next line dereferences the optional.
    ASSERT_TRUE(cl) << text << ": " << error;
    EXPECT_DOUBLE_EQ(cl->seconds, seconds);
  }
  std::string error;
  EXPECT_EQ(parse({}, error)->frameRate, 60);
  EXPECT_EQ(parse({"--frame-rate", "144"}, error)->frameRate, 144);
}

}  // namespace
