#pragma once
// A panel opened over the menu or the pause screen (settings, missions, best runs, the shop).
// The back key closes the one opened last; a key question on it is cancelled first.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class MenuPanel : public eng::Component {
 public:
  // The open panel shown last, or null.
  static MenuPanel* top();
  // The back key's turn: cancels a key question or closes the top panel; false when there is
  // neither (the key then goes on to the game states).
  static bool handleBack();

  // Shows this panel (from a button).
  void open();
  // Hides it.
  void close();

  void onEnable() override;
  void onDisable() override;

  static void describe(eng::TypeBuilder<MenuPanel>& b);
};
