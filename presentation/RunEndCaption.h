#pragma once
// The game-over panel's headline: says how the run ended (caught by the villains, crashed
// into an obstacle, fell off the track, or stuck).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace eng {
class Text;
}  // namespace eng

class RunEndCaption : public eng::Component {
 public:
  eng::Ref<eng::Text> label;  // the text to write; this object's own Text when unset
  std::string caught = "CAUGHT!";
  std::string crashed = "CRASHED!";
  std::string fell = "FELL!";
  std::string stuck = "STUCK!";

  // Writes the headline for the way the runner's last run ended.
  void refresh();

  static void describe(eng::TypeBuilder<RunEndCaption>& b);
};
