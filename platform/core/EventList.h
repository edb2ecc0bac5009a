#pragma once
// An ordered list of (target object, operation name, argument) entries authored in
// scene files, run in order on request.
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
};

class EventList {
 public:
  std::vector<EventEntry> entries;

  // Runs every entry in order; a missing target or operation is logged and skipped.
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
