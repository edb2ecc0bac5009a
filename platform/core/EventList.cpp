#include "platform/core/EventList.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

void EventList::invoke() const {
  // Index loop: an entry may add entries to this very list.
  for (size_t i = 0; i < entries.size(); ++i) {
    const EventEntry& e = entries[i];
    if (!e.condition.empty()) {
      bool found = false;
      GameObject* asked = e.conditionElsewhere ? e.conditionTarget.get() : e.target.get();
      const bool yes = askQuery(asked, e.condition, found, e.call);
      // An unanswered query skips the entry even when negated. Otherwise the answer must differ
      // from the negated flag: with "!isChasing", yes equals negated and skips, while no lets the
      // call run.
      if (!found || yes == e.negated) continue;
    }
    callOperation(e.target.get(), e.call, e.arg);
  }
}

void EventList::add(GameObject* target, std::string call, Arg arg) {
  EventEntry e;
  e.target = target;
  e.call = std::move(call);
  e.arg = std::move(arg);
  entries.push_back(std::move(e));
}

void FieldCodec<EventList>::read(EventList& v, const Json& j, FieldReadContext& c) {
  if (!j.is_array())
    c.fail("an event list: an array of {\"target\": path, \"call\": name, \"arg\": value}");
  v.entries.clear();
  v.entries.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    ScopedPush p(c, std::to_string(i));
    const Json& e = j[i];
    if (!e.is_object()) c.fail("an event {\"target\": path, \"call\": name, \"arg\": value}");
    EventEntry& entry = v.entries[i];
    for (auto it = e.begin(); it != e.end(); ++it) {
      ScopedPush q(c, it.key());
      const std::string& k = it.key();
      if (k == "target") {
        if (!it->is_string()) c.fail("the path of the target object");
        Ref<GameObject>* slot = &entry.target;
        c.deferRef(Json{{"ref", *it}}, [slot](GameObject* g) -> std::string {
          *slot = g;
          return {};
        });
      } else if (k == "if") {
        const char* expected =
            "a query of the target (\"name\"), or of another object (\"/path:name\"); \"!\" "
            "first for its negation";
        if (!it->is_string()) c.fail(expected);
        std::string q = it->get<std::string>();
        entry.negated = !q.empty() && q[0] == '!';
        if (entry.negated) q.erase(0, 1);
        if (size_t colon = q.rfind(':'); colon != std::string::npos) {
          const std::string path = q.substr(0, colon);
          q.erase(0, colon + 1);
          if (path.empty()) c.fail(expected);
          entry.conditionElsewhere = true;
          Ref<GameObject>* slot = &entry.conditionTarget;
          c.deferRef(Json{{"ref", path}}, [slot](GameObject* g) -> std::string {
            *slot = g;
            return {};
          });
        }
        if (q.empty()) c.fail(expected);
        entry.condition = q;
      } else if (k == "call") {
        if (!it->is_string()) c.fail("an operation name");
        entry.call = it->get<std::string>();
      } else if (k == "arg") {
        const Json& a = *it;
        if (a.is_boolean()) {
          entry.arg = Arg::ofBool(a.get<bool>());
        } else if (a.is_number_integer()) {
          entry.arg = Arg::ofInt(a.get<int>());
        } else if (a.is_number()) {
          entry.arg = Arg::ofFloat(a.get<float>());
        } else if (a.is_string()) {
          entry.arg = Arg::ofString(a.get<std::string>());
        } else if (a.is_array() && a.size() == 3) {
          glm::vec3 v;
          FieldCodec<glm::vec3>::read(v, a, c);
          entry.arg = Arg::ofVector3(v);
        } else if (a.is_object() && a.contains("ref")) {
          entry.arg.kind = Arg::Kind::Object;
          Arg* arg = &entry.arg;
          c.deferRef(a, [arg](GameObject* g) -> std::string {
            arg->object = g;
            return {};
          });
        } else {
          c.fail("a bool, number, string, [x, y, z] or {\"ref\": path}");
        }
      } else if (!k.empty() && k[0] == '$') {
        continue;
      } else {
        c.fail("one of \"target\", \"call\", \"arg\", \"if\"");
      }
    }
    if (entry.call.empty()) c.fail("an event with a \"call\"");
  }
}

void FieldCodec<EventList>::copy(EventList& d, const EventList& s, const RefRemap& remap) {
  d.entries = s.entries;
  for (size_t i = 0; i < s.entries.size(); ++i) {
    FieldCodec<Ref<GameObject>>::copy(d.entries[i].target, s.entries[i].target, remap);
    FieldCodec<Ref<GameObject>>::copy(d.entries[i].conditionTarget, s.entries[i].conditionTarget,
                                      remap);
    if (s.entries[i].arg.kind == Arg::Kind::Object)
      FieldCodec<Ref<GameObject>>::copy(d.entries[i].arg.object, s.entries[i].arg.object, remap);
  }
}

}  // namespace eng
