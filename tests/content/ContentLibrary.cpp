/*
 * Loads the object and track templates from disk into one long-lived world and answers queries
 * about them. The constructor does all the loading: loadFolder fills the name lists, the root map
 * and the errors, then objects are split by whether their root has a TrackObject, and the solid
 * boxes of those that do are measured. Later calls only read these results. A template that fails
 * to load is recorded as an error and appears in no list.
 */
#include "tests/content/ContentLibrary.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/scene_file/ContentPaths.h"

namespace content_test {

namespace {
// Visits the whole tree, since a tagged object may sit under untagged ones. The tag is not
// inherited: an untagged child of an obstacle adds no boxes. Triggers are left out because they do
// not block.
void collectObstacles(eng::GameObject* obj, std::vector<eng::Bounds>& out) {
  if (obj->tag() == "obstacle") {
    std::vector<eng::Collider*> colliders;
    obj->getComponents(colliders);
    for (eng::Collider* c : colliders)
      if (!c->isTrigger()) out.push_back(c->bounds());
  }
  for (eng::Transform* child : obj->transform().children())
    collectObstacles(child->gameObject(), out);
}
}  // namespace

ContentLibrary& ContentLibrary::get() {
  // Kept for the whole run: loading every template is the slow part of these tests.
  static ContentLibrary* library = new ContentLibrary();
  // The library is never deleted, so the template pointers it hands out stay valid until the
  // process ends.
  return *library;
}

ContentLibrary::ContentLibrary() : world_("content_library") {
  std::vector<std::string> objects;
  loadFolder("objects", objects);
  loadFolder("tracks", pieces_);
  for (const std::string& name : objects) {
    // loadFolder lists a name before trying to load it, so failed ones must be filtered out here,
    // and from pieces_ below.
    if (!roots_.count(name)) continue;
    if (trackObject(name)) {
      catalogue_.push_back(name);
      collectObstacles(roots_[name], obstacles_[name]);
    } else {
      scenery_.push_back(name);
    }
  }
  pieces_.erase(std::remove_if(pieces_.begin(), pieces_.end(),
                               [&](const std::string& n) { return !roots_.count(n); }),
                pieces_.end());
}

void ContentLibrary::loadFolder(const std::string& folder, std::vector<std::string>& names) {
  std::filesystem::path dir = eng::ContentPaths::root() / "templates" / folder;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.path().extension() != ".json") continue;
    names.push_back(folder + "/" + entry.path().stem().string());
  }
  // If the folder cannot be opened the loop above runs zero times, and this entry is the only
  // trace of it.
  if (ec) loadErrors_.push_back(dir.string() + ": " + ec.message());
  // Directory order is unspecified; sorting keeps the load order and the query results the same on
  // every machine.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    std::string error;
    if (eng::GameObject* root = world_.scenes().templates().tryGet(name, &error))
      roots_[name] = root;
    else
      loadErrors_.push_back(error);
  }
}

eng::GameObject* ContentLibrary::root(const std::string& name) const {
  auto it = roots_.find(name);
  return it == roots_.end() ? nullptr : it->second;
}

TrackObject* ContentLibrary::trackObject(const std::string& name) const {
  eng::GameObject* r = root(name);
  return r ? r->getComponent<TrackObject>() : nullptr;
}

// Needs no null check, because a name enters catalogue_ only after trackObject found its
// component. Results keep the sorted order.
std::vector<std::string> ContentLibrary::members(TrackObject::ObjectGroup group) const {
  std::vector<std::string> out;
  for (const std::string& n : catalogue_)
    if (trackObject(n)->objectGroup == group) out.push_back(n);
  return out;
}

std::vector<std::string> ContentLibrary::ofType(TrackObject::ObjectType type) const {
  std::vector<std::string> out;
  for (const std::string& n : catalogue_)
    if (trackObject(n)->objectType == type) out.push_back(n);
  return out;
}

const std::vector<eng::Bounds>& ContentLibrary::obstacleBoxes(const std::string& name) const {
  // Static, so the reference returned for an unknown name stays valid after the call.
  static const std::vector<eng::Bounds> none;
  auto it = obstacles_.find(name);
  return it == obstacles_.end() ? none : it->second;
}

bool ContentLibrary::pickupBounds(const std::string& name, eng::Bounds& out) const {
  eng::GameObject* r = root(name);
  eng::GameObject* trigger = r ? r->findChild("trigger") : nullptr;
  eng::Collider* c = trigger ? trigger->getComponent<eng::Collider>() : nullptr;
  // When this returns false, out is left untouched, so callers must test the result before using
  // it.
  if (!c || trigger->tag() != "powerup") return false;
  out = c->bounds();
  return true;
}

std::string groupName(TrackObject::ObjectGroup group) {
  for (auto& [g, n] : eng::EnumNames<TrackObject::ObjectGroup>::list())
    if (g == group) return n;
  // A value without a registered name is shown as its number.
  return std::to_string(static_cast<int>(group));
}

std::string typeName(TrackObject::ObjectType type) {
  for (auto& [t, n] : eng::EnumNames<TrackObject::ObjectType>::list())
    if (t == type) return n;
  return std::to_string(static_cast<int>(type));
}

}  // namespace content_test
