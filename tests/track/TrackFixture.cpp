/*
 * Writes track and object templates as JSON files into a fresh directory, makes that directory the
 * content root, and loads a scene whose generator refers to them by name. The order of calls
 * matters: the constructor sets the root and writes the fallback piece, tests add their templates
 * with piece() and object(), and load() then builds the pools from what is on disk. Until load()
 * has returned true there is no generator, so gen() must not be used. The remaining helpers move
 * the runner or read the state back from the scene tree.
 */
#include "tests/track/TrackFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/prefs/Prefs.h"
#include "platform/scene_file/ContentPaths.h"
#include "tests/support/TestDirs.h"

namespace track_test {

namespace {
std::string vec(glm::vec3 v) {
  std::ostringstream s;
  s << "[" << v.x << ", " << v.y << ", " << v.z << "]";
  return s.str();
}
}  // namespace

TrackFixture::TrackFixture(int tutorial) {
  eng::Prefs::setInt("tutorial", tutorial);
  dir_ = testing_support::freshDir("track-content");
  std::filesystem::create_directories(dir_ / "templates" / "tracks");
  std::filesystem::create_directories(dir_ / "templates" / "objects");
  // The old root is read before it is replaced, so that the destructor can put it back for later
  // tests.
  savedRoot_ = eng::ContentPaths::root();
  eng::ContentPaths::setRoot(dir_);
  // Every scene names this piece as its fallback, so it has to exist even if a test writes no
  // pieces. A test may write "fix" again before load() to replace it.
  piece("fix", R"("zSize": 100)", {}, false);
}

TrackFixture::~TrackFixture() { eng::ContentPaths::setRoot(savedRoot_); }

// trackFields is pasted in right after `"type": "Track", `, so it must hold at least one JSON
// member and no leading comma. With withObjects false the slots are ignored.
void TrackFixture::piece(const std::string& name, const std::string& trackFields,
                         const std::vector<Slot>& slots, bool withObjects) {
  std::ostringstream s;
  s << R"({"name": ")" << name << R"(", "components": [{"type": "Track", )" << trackFields << "}]";
  if (withObjects) {
    s << R"(, "children": [{"name": "trackObjects", "children": [)";
    for (size_t i = 0; i < slots.size(); ++i) {
      const Slot& p = slots[i];
      s << (i ? ", " : "") << R"({"name": ")" << p.name << R"(", "position": )" << vec(p.at)
        << R"(, "components": [{"type": "TrackObject", "placeHolder": true, "objectGroup": ")"
        << p.group << R"(", "objectType": ")" << p.type << R"(", "disableShuffle": )"
        << (p.exact ? "true" : "false") << "}]";
      if (p.preview) s << R"(, "children": [{"name": "preview"}])";
      s << "}";
    }
    s << "]}]";
  }
  s << "}";
  // The temporary stream is closed at the end of the statement, so the file is complete before
  // load() can read it. An existing file of that name is replaced.
  std::ofstream(dir_ / "templates" / "tracks" / (name + ".json")) << s.str();
}

void TrackFixture::object(const std::string& name, const std::string& group,
                          const std::string& type, bool placeHolder) {
  std::ostringstream s;
  s << R"({"name": ")" << name << R"(", "components": [{"type": "TrackObject", "ID": ")" << name
    << R"(", "objectGroup": ")" << group << R"(", "objectType": ")" << type
    << R"(", "placeHolder": )" << (placeHolder ? "true" : "false")
    << R"(}], "children": [{"name": "mesh"}]})";
  std::ofstream(dir_ / "templates" / "objects" / (name + ".json")) << s.str();
}

bool TrackFixture::load(const std::string& generatorFields) {
  // The comma is added only when there are extra fields, which keeps the JSON valid for an empty
  // argument.
  std::string fields = generatorFields.empty() ? "" : ", " + generatorFields;
  std::string scene = R"({"scene": "TrackFixture", "objects": [
    {"name": "Game", "components": [{"type": "TrackGenerator", "fixTrack": {"template": "tracks/fix"})" +
                      fields + R"(}]},
    {"name": "Player"}, {"name": "TracksRoot"}, {"name": "TrackObjectsRoot"}]})";
  if (!world.loadSceneText(scene)) return false;
  eng::GameObject* game = world.find("Game");
  gen_ = game ? game->getComponent<TrackGenerator>() : nullptr;
  // ADD_FAILURE records the error without leaving the function, so the caller still gets false and
  // its ASSERT_TRUE stops the test before gen() follows a null pointer.
  if (!gen_) ADD_FAILURE() << "the fixture scene has no TrackGenerator";
  return gen_ != nullptr;
}

void TrackFixture::runnerTo(float z) { player()->transform().setPosition({0.f, 0.f, z}); }

// Returns the first match only, which matters for "fix", since several fallback copies can share
// that ID.
eng::GameObject* TrackFixture::pieceById(const std::string& id) {
  for (eng::Transform* c : tracksRoot()->transform().children())
    if (idOf(c->gameObject()) == id) return c->gameObject();
  return nullptr;
}

std::vector<eng::GameObject*> TrackFixture::placed(eng::GameObject* piece) {
  std::vector<eng::GameObject*> out;
  eng::GameObject* root = piece ? piece->findChild("trackObjects") : nullptr;
  if (!root) return out;
  for (eng::Transform* c : root->transform().children()) {
    TrackObject* to = c->gameObject()->getComponent<TrackObject>();
    // Placeholders stay beside the objects that fill them under the same parent, so the flag is
    // what tells them apart.
    if (to && !to->placeHolder) out.push_back(c->gameObject());
  }
  return out;
}

bool TrackFixture::idleObject(eng::GameObject* object) {
  TrackObject* to = object->getComponent<TrackObject>();
  return to && !to->positioned && !object->activeSelf() &&
         object->transform().parent() == &objectsRoot()->transform() &&
         object->transform().position() == gen().rootPos;
}

bool TrackFixture::idlePiece(eng::GameObject* piece) {
  Track* t = piece->getComponent<Track>();
  // A piece is idle only once its placed objects have gone back as well. Its placeholders do not
  // count.
  return t && !t->positioned && !piece->activeSelf() &&
         piece->transform().position() == gen().rootPos && placed(piece).empty();
}

std::string idOf(eng::GameObject* piece) {
  Track* t = piece ? piece->getComponent<Track>() : nullptr;
  return t ? t->ID : "";
}

}  // namespace track_test
