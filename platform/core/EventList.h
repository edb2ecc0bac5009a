#pragma once
// An ordered list of (target object, operation name, argument) entries authored in
// scene files, run in order on request. An entry may carry a condition that must hold when the
// list runs, or the entry is skipped: a query of the target ("if": "isHighScoreRecorded"), or of
// another object ("if": "/CriticalMode:isChasing"); a leading "!" asks for the negation.
#include <string>
#include <vector>

#include "platform/core/Arg.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Ref.h"

namespace eng {

class GameObject;

struct EventEntry {
  Ref<GameObject> target;
  std::string call;
  Arg arg;
  std::string condition;            // a query; empty: always
  bool conditionElsewhere = false;  // asked of conditionTarget instead of the target
  Ref<GameObject> conditionTarget;
  bool negated = false;  // run when the query answers no
};

class EventList {
 public:
  std::vector<EventEntry> entries;

  // Runs every entry in order; a missing target, operation or condition is logged and skipped.
  void invoke() const;
  bool empty() const { return entries.empty(); }
  size_t size() const { return entries.size(); }
  // Adds an entry at run time (tests, code that builds lists).
  void add(GameObject* target, std::string call, Arg arg = {});
};

template <>
struct FieldCodec<EventList> {
  static void read(EventList& v, const Json& j, FieldReadContext& c);
  static void copy(EventList& d, const EventList& s, const RefRemap& remap);
};

}  // namespace eng
