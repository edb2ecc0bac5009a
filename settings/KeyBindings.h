#pragma once
// The runner's remappable keys. Each action is read by the game under a fixed key name (the
// runner reads W, S, A, D and the kick's Left Ctrl); a player's choice binds that name to
// another key. The arrow keys, Escape and the gamepad stay as they are. Saved as the key's
// number in the key table (eng::KeyNames) under "keyJump", "keyRoll", "keyLeft", "keyRight"
// and "keyKick"; a missing or unknown number means the action's own key.
#include <string>
#include <string_view>
#include <vector>

class KeyBindings {
 public:
  struct Action {
    const char* name;     // "jump"
    const char* caption;  // "JUMP"
    const char* saveKey;  // "keyJump"
    const char* readAs;   // the key name the game reads: "W"
  };
  static const std::vector<Action>& actions();
  // The action called `name`, or null.
  static const Action* find(std::string_view name);

  // The key the action is on now.
  static std::string keyFor(const Action& action);
  // Puts the action on `key` and saves it; an action already on that key takes this action's
  // old key, so no key does two things. False (nothing changed) for a key that cannot be bound.
  static bool bind(const Action& action, std::string_view key);
  // Whether a key may be bound: one of the key table's, and not an arrow, Escape or F11.
  static bool bindable(std::string_view key);
  // Puts every action back on its own key and forgets the saved choices.
  static void resetAll();
  // Reads the saved choices and binds the keys (an unusable saved value is reported and the
  // action keeps its own key).
  static void applySaved();
};
