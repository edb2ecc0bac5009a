/*
 * Maps key names to fixed integers and back, where a key's number is simply its position in one
 * constant table. indexOf searches the table and nameAt indexes it, both bounded by count, so the
 * two are inverses for every listed key. Input that matches nothing gives -1 or an empty name
 * rather than an error, which callers have to check for.
 */
#include "platform/input/KeyNames.h"

#include <cctype>
#include <iterator>

#include "platform/core/TextCase.h"

namespace eng {

namespace {

// Append only: a saved number must name the same key in every later version.
constexpr std::string_view kKeys[] = {"A",          "B",
                                      "C",          "D",
                                      "E",          "F",
                                      "G",          "H",
                                      "I",          "J",
                                      "K",          "L",
                                      "M",          "N",
                                      "O",          "P",
                                      "Q",          "R",
                                      "S",          "T",
                                      "U",          "V",
                                      "W",          "X",
                                      "Y",          "Z",
                                      "0",          "1",
                                      "2",          "3",
                                      "4",          "5",
                                      "6",          "7",
                                      "8",          "9",
                                      "Space",      "Return",
                                      "Tab",        "Backspace",
                                      "Left Ctrl",  "Right Ctrl",
                                      "Left Shift", "Right Shift",
                                      "Left Alt",   "Right Alt",
                                      "Up",         "Down",
                                      "Left",       "Right",
                                      "Escape",     "Keypad 0",
                                      "Keypad 1",   "Keypad 2",
                                      "Keypad 3",   "Keypad 4",
                                      "Keypad 5",   "Keypad 6",
                                      "Keypad 7",   "Keypad 8",
                                      "Keypad 9",   "Keypad Enter",
                                      "Keypad +",   "Keypad -",
                                      "Keypad *",   "Keypad /",
                                      "Keypad .",   ",",
                                      ".",          "/",
                                      ";",          "'",
                                      "[",          "]",
                                      "-",          "=",
                                      "`",          "\\",
                                      "Home",       "End",
                                      "PageUp",     "PageDown",
                                      "Insert",     "Delete",
                                      "F1",         "F2",
                                      "F3",         "F4",
                                      "F5",         "F6",
                                      "F7",         "F8",
                                      "F9",         "F10",
                                      "F12",        "Left GUI",
                                      "Right GUI",  "CapsLock"};

}  // namespace

// A linear search that returns the first match, so a name added twice would only ever yield its
// lower number. The letters fill 0 to 25 and the digits 26 to 35, so "w" gives 22, "0" gives 26
// and "Space" gives 36. A digit's number is therefore not its value, and "Keypad 0" is a separate
// key with number 51. An empty name matches no entry and gives -1.
int KeyNames::indexOf(std::string_view name) {
  for (int i = 0; i < count(); ++i)
    if (eng::equalsIgnoreCase(kKeys[i], name)) return i;
  return -1;
}

std::string_view KeyNames::nameAt(int index) {
  // Both ends are checked, so a stale or damaged saved number is harmless, and the -1 from indexOf
  // turns into an empty name. The views point at string literals and stay valid for the whole run.
  return index >= 0 && index < count() ? kKeys[index] : std::string_view();
}

// Taken from the array itself, so appending a name extends the range of both lookups with no other
// edit.
int KeyNames::count() { return static_cast<int>(std::size(kKeys)); }

}  // namespace eng
