#include "game_flow/GameTypes.h"

#include "audio/AudioController.h"
#include "audio/AudioPlayListener.h"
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
  // audio
  r.add<AudioController>("AudioController");
  r.add<AudioPlayListener>("AudioPlayListener");
}

}  // namespace game
