#pragma once
// One remappable action on the settings panel: its label shows the action's key; a click asks
// for a new key ("PRESS A KEY") and the next key pressed takes the action (see KeyBindings).
// The back key cancels the question. While it asks, panels leave the keys alone.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/PerEngine.h"
#include "platform/core/TypeRegistry.h"

namespace eng {
class Text;
}

class KeyBindingButton : public eng::Component {
 public:
  std::string action;  // "jump", "roll", "left", "right" or "kick"
  eng::Ref<eng::Text> label;

  // The button that is asking for a key now, or null.
  static KeyBindingButton* listening() { return listening_.get(); }
  // Cancels a question that is waiting; true when there was one (the back key uses it).
  static bool cancelListening();

  // Asks for the next key.
  void listen();
  // Shows the action's key.
  void refresh();

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void update() override;

  static void describe(eng::TypeBuilder<KeyBindingButton>& b);

 private:
  static inline eng::Ref<KeyBindingButton> listening_;
  static inline eng::PerEngine listening_Kept_{listening_};
  void stopListening();
  void refreshAll();
  int askedFrame_ = -1;
};
