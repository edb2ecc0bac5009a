#pragma once
// The keyboard keys a saved value can name: every key has a fixed number in this table, so a
// choice of key is kept as an integer. Numbers are never reused or reordered; new keys go at the
// end. Names are SDL's ("W", "Space", "Left Ctrl", "Keypad 4").
#include <string_view>

namespace eng {

class KeyNames {
 public:
  // The key's number, or -1 when the table has no such key (names compare case-insensitively).
  static int indexOf(std::string_view name);
  // The name of key number `index`, or "" outside the table.
  static std::string_view nameAt(int index);
  // How many keys the table holds.
  static int count();
};

}  // namespace eng
