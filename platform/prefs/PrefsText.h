#pragma once
// The text of a saved-values file: one flat JSON object of 32-bit integers, one key a line, in
// key order, as the game has always written it:
//   {
//     "audio": 1,
//     "totalCoins": 2795
//   }
// Reading is forgiving, since a player's coins must outlive any damage: every top-level key
// whose value can be read is kept, whatever happened around it (a file cut short, a missing
// brace, a stray or missing comma, a comment, a byte-order mark, UTF-16 text, a key that is not
// UTF-8, a value that is not an integer). Values the game would never write but whose meaning
// is plain are taken (true and false as 1 and 0, 2795.0 and 2.795e3 as 2795). A key that
// appears twice keeps the larger value: what a player would keep (the unlock, the bigger
// balance, the higher score). Each departure from the game's own writing is a problem with its
// line and column, so a caller knows the file was not one the game wrote and can keep it aside.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class PrefsText {
 public:
  using Values = std::map<std::string, int32_t, std::less<>>;

  struct Reading {
    Values values;
    // "line 3, column 14: ..." for each departure from what the game writes, in file order;
    // at most kMaxProblems of them, `moreProblems` counts the rest.
    std::vector<std::string> problems;
    size_t moreProblems = 0;
    bool clean() const { return problems.empty(); }
  };
  static constexpr size_t kMaxProblems = 50;

  static Reading read(std::string_view text);
  static std::string write(const Values& values);

  // The bytes `key` with `value` takes in written text, its comma and line break included; the
  // braces of the object take kFrameBytes more (the last entry's comma is one byte fewer).
  static size_t entryBytes(std::string_view key, int32_t value);
  static constexpr size_t kFrameBytes = 4;  // "{\n" and "}\n"

  // True when `key` is UTF-8 text (the only keys a file can hold).
  static bool isText(std::string_view key);
};

}  // namespace eng
