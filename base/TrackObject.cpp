/*
 * Holds the fixed tables behind TrackObject: how many copies each object type gets, which fields
 * are registered by name, and the text names of the group and type enums. The tables are separate,
 * so a new object type needs both a case in catalogueCount and a row in the type names.
 */
#include "base/TrackObject.h"

using Group = TrackObject::ObjectGroup;
using Type = TrackObject::ObjectType;

// Gives the number of copies for one type. The figure belongs to each type and is not shared among
// the labels stacked above a return: the three point formations at 50 make 150 together. Over all
// the named types the counts add up to 1100.
int TrackObject::catalogueCount(ObjectType type) {
  switch (type) {
    case Type::PointsSingle:
      return 300;
    case Type::PointsLine:
    case Type::PointsCurve:
    case Type::PointsMovingLine:
      return 50;
    // Five types at 10 each, 50 copies in all; PowerupBomb and PowerupBomb1 are counted
    // separately.
    case Type::PowerupVacuum:
    case Type::PowerupBomb:
    case Type::PickableLetter:
    case Type::PickableFruit:
    case Type::PowerupBomb1:
      return 10;
    case Type::BarrierUp:
    case Type::BarrierDown:
    case Type::BarrierUpDown:
      return 20;
    // Four of the Static types get 40 each, 160 together; StaticParwet has its own case below
    // because its count differs.
    case Type::StaticCroco:
    case Type::StaticMonke:
    case Type::StaticGruba:
    case Type::StaticWaba:
      return 40;
    case Type::StaticParwet:
      return 0;  // no copy is ever made
    case Type::TunnelCenter:
    case Type::TunnelRight:
    case Type::TunnelLeft:
    case Type::Tunnel2Path:
      return 10;
    case Type::Ramp:
      return 20;
    // Three colours in three sizes make nine types, so 180 bales.
    case Type::BaleYellow1:
    case Type::BaleYellow3:
    case Type::BaleYellow5:
    case Type::BaleGreen1:
    case Type::BaleGreen3:
    case Type::BaleGreen5:
    case Type::BaleGray1:
    case Type::BaleGray3:
    case Type::BaleGray5:
      return 20;
    // Eight single animals and six trails, 14 types at 10, make 140. A trail counts as one copy
    // here, whatever the number in its name.
    case Type::MovingElephant:
    case Type::MovingGazelle:
    case Type::MovingGireffe:
    case Type::MovingHippo:
    case Type::MovingLion:
    case Type::MovingRhino:
    case Type::MovingTiger:
    case Type::MovingZebra:
    case Type::TrailYellow3:
    case Type::TrailGreen3:
    case Type::TrailGray3:
    case Type::TrailYellow5:
    case Type::TrailGreen5:
    case Type::TrailGray5:
      return 10;
    // Of the named types only None ends up here. A new type without a case would also get 0, with
    // no error to point it out.
    default:
      return 0;
  }
}

// The strings are separate from the member names, so renaming a member in C++ leaves its
// registered name unchanged until the string is edited too.
void TrackObject::describe(eng::TypeBuilder<TrackObject>& b) {
  b.field<&TrackObject::ID>("ID")
      .field<&TrackObject::positioned>("positioned")
      .field<&TrackObject::objectGroup>("objectGroup")
      .field<&TrackObject::objectType>("objectType")
      .field<&TrackObject::placeHolder>("placeHolder")
      .field<&TrackObject::disableShuffle>("disableShuffle");
}

// The table is a function-local static, built on the first call, so the returned reference stays
// valid for callers to keep while the program runs.
const std::vector<std::pair<Group, const char*>>& eng::EnumNames<Group>::list() {
  static const std::vector<std::pair<Group, const char*>> l = {
      {Group::None, "None"},
      {Group::CharacterObstacles, "CharacterObstacles"},
      {Group::Bales1, "Bales1"},
      {Group::Bales3, "Bales3"},
      {Group::Bales5, "Bales5"},
      {Group::Barriers, "Barriers"},
      {Group::Tunnels, "Tunnels"},
      {Group::MovingObstaclesSingle, "MovingObstaclesSingle"},
      {Group::MovingObstaclesTrail3, "MovingObstaclesTrail3"},
      {Group::MovingObstaclesTrail5, "MovingObstaclesTrail5"},
      {Group::PowerUps, "PowerUps"},
      {Group::Pickables, "Pickables"}};
  return l;
}

// Each row carries its own enum value, so a name is tied to its type by the pair and not by its
// position: StaticGruba and StaticWaba sit near the end, away from the other Static types. The
// strings match the enumerators' spelling, MovingGireffe included.
const std::vector<std::pair<Type, const char*>>& eng::EnumNames<Type>::list() {
  static const std::vector<std::pair<Type, const char*>> l = {
      {Type::None, "None"},
      {Type::PointsSingle, "PointsSingle"},
      {Type::PointsLine, "PointsLine"},
      {Type::PointsCurve, "PointsCurve"},
      {Type::PointsMovingLine, "PointsMovingLine"},
      {Type::PowerupVacuum, "PowerupVacuum"},
      {Type::PowerupBomb, "PowerupBomb"},
      {Type::PickableLetter, "PickableLetter"},
      {Type::PickableFruit, "PickableFruit"},
      {Type::BarrierUp, "BarrierUp"},
      {Type::BarrierDown, "BarrierDown"},
      {Type::BarrierUpDown, "BarrierUpDown"},
      {Type::StaticCroco, "StaticCroco"},
      {Type::StaticMonke, "StaticMonke"},
      {Type::StaticParwet, "StaticParwet"},
      {Type::TunnelCenter, "TunnelCenter"},
      {Type::TunnelRight, "TunnelRight"},
      {Type::TunnelLeft, "TunnelLeft"},
      {Type::Tunnel2Path, "Tunnel2Path"},
      {Type::Ramp, "Ramp"},
      {Type::BaleYellow1, "BaleYellow1"},
      {Type::BaleYellow3, "BaleYellow3"},
      {Type::BaleYellow5, "BaleYellow5"},
      {Type::BaleGreen1, "BaleGreen1"},
      {Type::BaleGreen3, "BaleGreen3"},
      {Type::BaleGreen5, "BaleGreen5"},
      {Type::BaleGray1, "BaleGray1"},
      {Type::BaleGray3, "BaleGray3"},
      {Type::BaleGray5, "BaleGray5"},
      {Type::MovingElephant, "MovingElephant"},
      {Type::MovingGazelle, "MovingGazelle"},
      {Type::MovingGireffe, "MovingGireffe"},
      {Type::MovingHippo, "MovingHippo"},
      {Type::MovingLion, "MovingLion"},
      {Type::MovingRhino, "MovingRhino"},
      {Type::MovingTiger, "MovingTiger"},
      {Type::MovingZebra, "MovingZebra"},
      {Type::TrailYellow3, "TrailYellow3"},
      {Type::TrailGreen3, "TrailGreen3"},
      {Type::TrailGray3, "TrailGray3"},
      {Type::TrailYellow5, "TrailYellow5"},
      {Type::TrailGreen5, "TrailGreen5"},
      {Type::TrailGray5, "TrailGray5"},
      {Type::StaticGruba, "StaticGruba"},
      {Type::StaticWaba, "StaticWaba"},
      {Type::PowerupBomb1, "PowerupBomb1"}};
  return l;
}
