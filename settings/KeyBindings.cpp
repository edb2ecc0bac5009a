/*
 * Input holds the live bindings under each action's fixed readAs name, and Prefs holds a key-table
 * number for each action. bind and resetAll change both together, while applySaved rebuilds the
 * bindings from Prefs and writes nothing back. Both bind and applySaved keep two actions off one
 * key, the first by swapping, the second by falling back to the actions' own keys.
 */
#include "settings/KeyBindings.h"

#include <cctype>

#include "platform/core/TextCase.h"
#include "platform/input/Input.h"
#include "platform/input/KeyNames.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"

using eng::Input;
using eng::KeyNames;
using eng::Prefs;

namespace {

// The number saved for the action's own key means "not remapped", as does no number at all.
void save(const KeyBindings::Action& a, std::string_view key) {
  Prefs::setInt(a.saveKey, KeyNames::indexOf(key));
}

}  // namespace

const std::vector<KeyBindings::Action>& KeyBindings::actions() {
  // Built once and never changed, so the pointers find returns stay valid and bind can tell
  // actions apart by address.
  static const std::vector<Action> list = {{"jump", "JUMP", "keyJump", "W"},
                                           {"roll", "ROLL", "keyRoll", "S"},
                                           {"left", "LEFT", "keyLeft", "A"},
                                           {"right", "RIGHT", "keyRight", "D"},
                                           {"kick", "KICK", "keyKick", "Left Ctrl"}};
  return list;
}

// The match is exact, case included: "Jump" finds nothing.
const KeyBindings::Action* KeyBindings::find(std::string_view name) {
  for (const Action& a : actions())
    if (name == a.name) return &a;
  return nullptr;
}

std::string KeyBindings::keyFor(const Action& action) { return Input::keyBinding(action.readAs); }

bool KeyBindings::bindable(std::string_view key) {
  // A key outside the table has no number to be saved under.
  if (KeyNames::indexOf(key) < 0) return false;
  for (std::string_view reserved : {"Up", "Down", "Left", "Right", "Escape", "F11"})
    if (eng::equalsIgnoreCase(key, reserved)) return false;
  return true;
}

bool KeyBindings::bind(const Action& action, std::string_view key) {
  if (!bindable(key)) return false;
  // Read before anything is rebound, because a displaced action is given this key.
  const std::string old = keyFor(action);
  if (eng::equalsIgnoreCase(old, key)) return true;
  // With jump on W and roll on S, binding jump to S first moves roll to W and saves that, then
  // puts jump on S.
  for (const Action& other : actions()) {
    if (&other == &action || !eng::equalsIgnoreCase(keyFor(other), key)) continue;
    Input::setKeyBinding(other.readAs, old);
    save(other, old);
  }
  Input::setKeyBinding(action.readAs, key);
  save(action, key);
  return true;
}

void KeyBindings::resetAll() {
  for (const Action& a : actions()) {
    Input::setKeyBinding(a.readAs, "");
    // The entry stays in Prefs but holds the own key's number, so applySaved comes back to the
    // same key.
    save(a, a.readAs);
  }
}

void KeyBindings::applySaved() {
  std::vector<std::string> keys;
  for (const Action& a : actions()) {
    std::string key = a.readAs;
    if (Prefs::hasKey(a.saveKey)) {
      const int n = Prefs::getInt(a.saveKey, -1);
      const std::string_view saved = KeyNames::nameAt(n);
      if (saved.empty() || !bindable(saved))
        eng::Log::warn("settings: saved \"" + std::string(a.saveKey) + "\" is " +
                       std::to_string(n) + ", not a key that can be bound; " + a.caption +
                       " stays on " + a.readAs);
      else
        key = saved;
    }
    // One key is pushed for each action, in list order, so an index means the same in both lists.
    // Nothing is bound until the whole set has been checked.
    keys.push_back(key);
  }
  // Two actions saved on one key (a file edited by hand) would both act on it: every action
  // keeps its own key then, until the player binds them again.
  for (size_t i = 0; i < keys.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (eng::equalsIgnoreCase(keys[i], keys[j])) {
        // One remap is enough to clash: jump saved on S while roll has no saved key meets roll's
        // own S. The warning comes before the reset because it prints the clashing key.
        eng::Log::warn("settings: " + std::string(actions()[j].caption) + " and " +
                       actions()[i].caption + " are saved on the same key (" + keys[i] +
                       "); every action keeps its own key");
        // The own keys all differ, so the loops run on without finding another pair.
        for (size_t k = 0; k < keys.size(); ++k) keys[k] = actions()[k].readAs;
      }
  for (size_t i = 0; i < keys.size(); ++i) Input::setKeyBinding(actions()[i].readAs, keys[i]);
}
