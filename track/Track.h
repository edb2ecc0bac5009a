#pragma once
// The root component of a track piece: identifier, length and where it may appear.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class Track : public eng::Component {
 public:
  std::string ID;
  float zSize = 0.f;
  bool positioned = false;
  float spawnStartPos = 0.f;
  float spawnEndPos = 0.f;
  bool CanSpawnAtEveryWhere = false;
  bool CanSpawnAtMaximum = false;
  bool injectedTrack = false;

  void awake() override;
  static void describe(eng::TypeBuilder<Track>& b);
};

// Plain label with no behaviour.
class ObjectID : public eng::Component {
 public:
  std::string ID;
  static void describe(eng::TypeBuilder<ObjectID>& b) { b.field<&ObjectID::ID>("ID"); }
};
