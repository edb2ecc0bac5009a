#pragma once
// Keyboard and gamepad use of a panel: while its object is the active scope enabled last, the
// arrow keys (and with them the d-pad and the left stick) walk its interactable buttons and
// sliders in hierarchy order, Left and Right step a focused slider, and Return, Space, Keypad
// Enter or the gamepad's A press a focused button. The first such key only shows the focus (on
// firstSelected, or the first one); the interface draws a ring around the focused object until
// the pointer is used. A scope inside a scope keeps its objects to itself, and what lies under
// something drawn above it (another window, an advert) is out of the keys' reach as it is out
// of the pointer's.
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

class FocusScope : public Component {
 public:
  Ref<GameObject> firstSelected;  // where the focus starts; empty: the first focusable object
  Color focusColor{1.f, 0.86f, 0.3f, 1.f};
  float ringWidth = 10.f;  // canvas units around the focused object

  // The active scope enabled last, or null.
  static FocusScope* top();
  // The focused object of the top scope while its ring is shown, or null.
  static GameObject* shownFocus();
  // While captured (a "press a key" prompt), scopes leave every key alone; the frame the
  // capture ends is left alone too, so the key that ended it acts only once.
  static void setCaptured(bool captured);
  static bool captured();
  // The pointer was used: the ring hides until the next navigation key.
  static void pointerUsed();

  // The focused object, if it is still focusable.
  GameObject* focused() const;
  // Focuses `object` (one of this scope's buttons or sliders) and shows the ring.
  void focus(GameObject* object);
  // Moves the focus to the next (+1) or previous (-1) focusable object, wrapping around.
  void move(int direction);
  // Presses the focused button.
  void submit();
  // This scope's focusable objects in order.
  void focusables(std::vector<GameObject*>& out) const;

  void onEnable() override;
  void onDisable() override;
  void update() override;

  static void describe(TypeBuilder<FocusScope>& b);

 private:
  static bool focusable(const GameObject& o);
  // Shows the focus where it starts when nothing is focused; true when it did.
  bool wake();
  Ref<GameObject> focused_;
};

}  // namespace eng
