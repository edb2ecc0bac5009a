#pragma once
// The root of a house advert on screen: one of its pages is shown, its close button appears
// after closeDelay seconds of unscaled time (so also while the game stands still), and closing
// removes the whole advert. Models on a page take their root's layer all the way down, so
// that only the advert's own over-interface camera draws them.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

class HouseAdvert : public Component {
 public:
  Ref<GameObject> pages;        // its children are the pages
  Ref<GameObject> closeButton;  // hidden until closeDelay has passed
  float closeDelay = 2.f;
  std::vector<Ref<GameObject>> models;

  void awake() override;
  void start() override;

  // Number of pages (children of `pages`).
  int pageCount() const;
  // Shows page `index` and hides the others.
  void showPage(int index);
  // The page shown, or -1.
  int shownPage() const;
  // True once the close button is there.
  bool closeOffered() const;
  // Takes the advert off the screen.
  void close();

  static void describe(TypeBuilder<HouseAdvert>& b);

 private:
  Routine offerClose();
};

}  // namespace eng
