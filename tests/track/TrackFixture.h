#pragma once
// A small world for the track generator: piece and object templates written as JSON
// into a temporary content root, and a scene with "Player", "TracksRoot",
// "TrackObjectsRoot" and a TrackGenerator whose template lists name them.
#include <filesystem>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "tests/support/TestWorld.h"
#include "track/TrackGenerator.h"

namespace track_test {

// One placeholder under a piece's "trackObjects".
struct Slot {
  std::string name;
  std::string group = "None";
  std::string type = "None";
  glm::vec3 at{0.f};
  bool exact = false;    // disableShuffle: ask for the type, not the group
  bool preview = false;  // carries an editor preview child
};

class TrackFixture {
 public:
  // `tutorial` is the saved "tutorial" value at creation (1: done, 0: due).
  explicit TrackFixture(int tutorial = 1);
  ~TrackFixture();

  // A piece template "tracks/<name>": Track fields as JSON members ("\"zSize\": 200"),
  // then its placeholders; withObjects false leaves out "trackObjects".
  void piece(const std::string& name, const std::string& trackFields,
             const std::vector<Slot>& slots = {}, bool withObjects = true);
  // An object template "objects/<name>" with a TrackObject of this group and type.
  void object(const std::string& name, const std::string& group, const std::string& type,
              bool placeHolder = false);
  // Loads the scene; generatorFields are extra TrackGenerator members as JSON
  // ("\"tracks\": [{\"template\": \"tracks/a\"}]"). "tracks/fix" (100 long) is the fallback.
  bool load(const std::string& generatorFields);

  TrackGenerator& gen() { return *gen_; }
  eng::GameObject* player() { return world.find("Player"); }
  eng::GameObject* tracksRoot() { return world.find("TracksRoot"); }
  eng::GameObject* objectsRoot() { return world.find("TrackObjectsRoot"); }
  eng::LogCapture& log() { return world.log(); }
  void runnerTo(float z);
  // The pooled copy of a piece template by its ID, among every piece under "TracksRoot".
  eng::GameObject* pieceById(const std::string& id);
  // Placed (non-placeholder) objects under a piece's "trackObjects".
  std::vector<eng::GameObject*> placed(eng::GameObject* piece);
  // Idle: inactive, positioned clear, parked at rootPos under "TrackObjectsRoot".
  bool idleObject(eng::GameObject* object);
  bool idlePiece(eng::GameObject* piece);

  testing_support::TestWorld world{"track"};

 private:
  std::filesystem::path dir_, savedRoot_;
  TrackGenerator* gen_ = nullptr;
};

// The ID of a piece's Track, or "" for anything else.
std::string idOf(eng::GameObject* piece);

}  // namespace track_test
