// The replay parser: any bytes as a replay file; a replay that reads is played through in
// frames, as the game plays one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  std::optional<Replay> r =
      Replay::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.replay", error);
  if (!r) return 0;
  std::vector<eng::AppEvent> events;
  std::vector<ReplayAction> actions;
  for (int frame = 1; frame <= 600 && !r->finished(); ++frame) {
    events.clear();
    actions.clear();
    r->due(frame / 60.0, 540, 960, events, actions);
  }
  // Whatever is left comes out at once however late it is.
  r->due(1e300, 540, 960, events, actions);
  return 0;
}
