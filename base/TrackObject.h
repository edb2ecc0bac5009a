/*
 * Plain data attached to a game object: two enums classify it, flags and a string carry its state,
 * and no method here changes them. Both enums get a specialised name table, so values can be
 * matched with text.
 */
#pragma once
// The vocabulary of placeable track objects: group, type and the in-use flag, on
// every object template, pooled copy and placeholder.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class TrackObject : public eng::Component {
 public:
  // The value isn't the digit in the name: 3 is Bales3, but 5 is Barriers, not Bales5 (4).
  enum class ObjectGroup : int32_t {
    None = 0,
    CharacterObstacles = 1,
    Bales1 = 2,
    Bales3 = 3,
    Bales5 = 4,
    Barriers = 5,
    Tunnels = 6,
    MovingObstaclesSingle = 7,
    MovingObstaclesTrail3 = 8,
    MovingObstaclesTrail5 = 9,
    PowerUps = 10,
    Pickables = 11
  };
  // Families aren't contiguous, so a range test fails: 12 to 14 covers three Static types but
  // misses StaticGruba (43) and StaticWaba (44).
  enum class ObjectType : int32_t {
    None = 0,
    PointsSingle = 1,
    PointsLine = 2,
    PointsCurve = 3,
    PointsMovingLine = 4,
    PowerupVacuum = 5,
    PowerupBomb = 6,
    PickableLetter = 7,
    PickableFruit = 8,
    BarrierUp = 9,
    BarrierDown = 10,
    BarrierUpDown = 11,
    StaticCroco = 12,
    StaticMonke = 13,
    StaticParwet = 14,
    TunnelCenter = 15,
    TunnelRight = 16,
    TunnelLeft = 17,
    Tunnel2Path = 18,
    Ramp = 19,
    BaleYellow1 = 20,
    BaleYellow3 = 21,
    BaleYellow5 = 22,
    BaleGreen1 = 23,
    BaleGreen3 = 24,
    BaleGreen5 = 25,
    BaleGray1 = 26,
    BaleGray3 = 27,
    BaleGray5 = 28,
    MovingElephant = 29,
    MovingGazelle = 30,
    MovingGireffe = 31,
    MovingHippo = 32,
    MovingLion = 33,
    MovingRhino = 34,
    MovingTiger = 35,
    MovingZebra = 36,
    TrailYellow3 = 37,
    TrailGreen3 = 38,
    TrailGray3 = 39,
    TrailYellow5 = 40,
    TrailGreen5 = 41,
    TrailGray5 = 42,
    StaticGruba = 43,
    StaticWaba = 44,
    PowerupBomb1 = 45
  };

  std::string ID;
  bool positioned = false;
  // Nothing here ties group to type; whoever sets one must keep the other in step.
  ObjectGroup objectGroup = ObjectGroup::None;
  ObjectType objectType = ObjectType::None;
  bool placeHolder = false;
  bool disableShuffle = false;

  // The catalogue: how many copies of each type stand ready in the pool.
  static int catalogueCount(ObjectType type);

  static void describe(eng::TypeBuilder<TrackObject>& b);
};

// This specialisation must be declared before anything instantiates EnumNames for the enum, so it
// sits beside the class.
template <>
struct eng::EnumNames<TrackObject::ObjectGroup> {
  static const std::vector<std::pair<TrackObject::ObjectGroup, const char*>>& list();
};
template <>
struct eng::EnumNames<TrackObject::ObjectType> {
  static const std::vector<std::pair<TrackObject::ObjectType, const char*>>& list();
};
