#pragma once
// Every object template and track piece of the real content, loaded once through the
// template store, with the catalogue looked up by group and type and each template's
// solid obstacle colliders measured in its own frame.
#include <map>
#include <string>
#include <vector>

#include "base/TrackObject.h"
#include "platform/physics/Bounds.h"
#include "tests/support/TestWorld.h"

namespace content_test {

class ContentLibrary {
 public:
  // The library of the content tree, loaded on first use and kept for the test run.
  static ContentLibrary& get();

  // Templates that failed to load, each with the reader's message (file and JSON pointer).
  const std::vector<std::string>& loadErrors() const { return loadErrors_; }
  // Template names under objects/ that carry a TrackObject (the catalogue) and those that do not.
  const std::vector<std::string>& catalogue() const { return catalogue_; }
  const std::vector<std::string>& scenery() const { return scenery_; }
  // Template names under tracks/.
  const std::vector<std::string>& pieces() const { return pieces_; }

  eng::GameObject* root(const std::string& name) const;
  TrackObject* trackObject(const std::string& name) const;
  // Catalogue templates of a group, or of an exact type.
  std::vector<std::string> members(TrackObject::ObjectGroup group) const;
  std::vector<std::string> ofType(TrackObject::ObjectType type) const;
  // World bounds of the solid colliders tagged "obstacle" of a catalogue template at the origin.
  const std::vector<eng::Bounds>& obstacleBoxes(const std::string& name) const;
  // Bounds of the pickup trigger (child "trigger") of a catalogue template, if it has one.
  bool pickupBounds(const std::string& name, eng::Bounds& out) const;

 private:
  ContentLibrary();
  void loadFolder(const std::string& folder, std::vector<std::string>& names);

  testing_support::TestWorld world_;
  std::vector<std::string> loadErrors_;
  std::vector<std::string> catalogue_;
  std::vector<std::string> scenery_;
  std::vector<std::string> pieces_;
  std::map<std::string, eng::GameObject*> roots_;
  std::map<std::string, std::vector<eng::Bounds>> obstacles_;
};

// Enumeration names for messages.
std::string groupName(TrackObject::ObjectGroup group);
std::string typeName(TrackObject::ObjectType type);

}  // namespace content_test
