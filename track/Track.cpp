/*
 * Gives a track piece without an ID one made from its object's name, and registers the piece's
 * fields by name; an ID that is already set is left alone.
 */
#include "track/Track.h"

#include "platform/core/GameObject.h"

void Track::awake() {
  if (!ID.empty()) return;
  // Copies of one template share the template's name as their ID.
  std::string name = gameObject()->name();
  const std::string clone = "(Clone)";
  // Copies of copies carry the suffix more than once, so all are removed: "Road(Clone)(Clone)"
  // becomes "Road".
  for (size_t at; (at = name.find(clone)) != std::string::npos;) name.erase(at, clone.size());
  ID = name;
}

void Track::describe(eng::TypeBuilder<Track>& b) {
  b.field<&Track::ID>("ID")
      .field<&Track::zSize>("zSize")
      .field<&Track::positioned>("positioned")
      .field<&Track::spawnStartPos>("spawnStartPos")
      .field<&Track::spawnEndPos>("spawnEndPos")
      .field<&Track::CanSpawnAtEveryWhere>("CanSpawnAtEveryWhere")
      .field<&Track::CanSpawnAtMaximum>("CanSpawnAtMaximum")
      .field<&Track::injectedTrack>("injectedTrack");
}
