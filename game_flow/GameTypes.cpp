#include "game_flow/GameTypes.h"

#include "platform/core/TypeRegistry.h"
#include "track/Track.h"
#include "track/TrackGenerator.h"
#include "track/TrackObject.h"

namespace game {

void registerGameTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& r = eng::Registry::instance();
  // track
  r.add<Track>("Track");
  r.add<ObjectID>("ObjectID");
  r.add<TrackObject>("TrackObject");
  r.add<TrackGenerator>("TrackGenerator");
}

}  // namespace game
