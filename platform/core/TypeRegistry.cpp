/*
 * Looks up registered component types and uses their tables to copy fields, read them from JSON,
 * and call operations or ask conditions by name. Each TypeInfo lists its own members and points to
 * its base, so lookups climb that chain. The functions taking a GameObject search its components
 * in order and stop at the first one that has the name, logging a warning when none does.
 */
#include "platform/core/TypeRegistry.h"

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"

namespace eng {

const FieldInfo* TypeInfo::findField(std::string_view n) const {
  // Starts at the most derived type, so a field there hides one of the same name in a base.
  for (const TypeInfo* t = this; t; t = t->base)
    for (const FieldInfo& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::findOp(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const OpInfo& o : t->ops)
      if (o.name == n) return &o;
  return nullptr;
}

const QueryInfo* TypeInfo::findQuery(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const QueryInfo& q : t->queries)
      if (q.name == n) return &q;
  return nullptr;
}

// Compares descriptor addresses, not names; a type counts as being itself, and a null `other`
// gives false.
bool TypeInfo::isA(const TypeInfo* other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == other) return true;
  return false;
}

Registry& Registry::instance() {
  static Registry r;
  return r;
}

const TypeInfo* Registry::find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

// The order is that of an unordered map, so callers that need a stable one must sort.
std::vector<const TypeInfo*> Registry::all() const {
  std::vector<const TypeInfo*> v;
  for (auto& [k, t] : byName_) v.push_back(t);
  return v;
}

void copyFieldList(void* dst, const void* src, const std::vector<FieldInfo>& fields,
                   const RefRemap& remap) {
  for (const FieldInfo& f : fields) f.copy(f.access(dst), f.access(const_cast<void*>(src)), remap);
}

void copyComponentFields(const Component& src, Component& dst, const RefRemap& remap) {
  // The field accessors cast the void pointer back to Component before going to the owning class,
  // so Component addresses must be passed here. `dst` must be of the source's type or derived from
  // it.
  for (const TypeInfo* t = src.type(); t; t = t->base) copyFieldList(&dst, &src, t->fields, remap);
  // A second walk, so that each afterCopy step finds the inherited fields copied too; derived
  // steps run before those of their bases.
  for (const TypeInfo* t = src.type(); t; t = t->base)
    if (t->afterCopy) t->afterCopy(src, dst, remap);
}

void readFieldObject(void* owner, const std::vector<FieldInfo>& fields, const Json& j,
                     FieldReadContext& c, const char* what,
                     const std::vector<std::string>& ignoredKeys) {
  // Driven by the keys present in the JSON: a field that is not mentioned keeps the value it had.
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ignored = false;
    for (auto& k : ignoredKeys) ignored = ignored || k == it.key();
    if (ignored || (!it.key().empty() && it.key()[0] == '$')) continue;  // "$comment" and friends
    const FieldInfo* field = nullptr;
    for (auto& f : fields)
      if (f.name == it.key()) field = &f;
    ScopedPush p(c, it.key());
    if (!field) {
      std::string expected = std::string("a known field of this ") + what + " (one of:";
      for (auto& f : fields) expected += " " + f.name;
      // `field` is null here and dereferenced just below, so this relies on fail() not returning.
      c.fail(expected + ")");
    }
    field->read(field->access(owner), it.value(), c);
  }
}

// Unlike the GameObject overload, this one logs nothing when the operation is missing.
bool callOperation(Component* target, std::string_view op, const Arg& arg) {
  if (!target || !target->type()) return false;
  const OpInfo* info = target->type()->findOp(op);
  if (!info) return false;
  info->call(target, arg);
  return true;
}

bool callOperation(GameObject* target, std::string_view op, const Arg& arg,
                   std::string_view context) {
  if (!target) {
    Log::warn(std::string("Event: missing target for '") + std::string(op) + "'" +
              (context.empty() ? "" : " in " + std::string(context)));
    return false;
  }
  // Handled before the components are searched, so a component's own operation of this name is
  // reached only as "Type.SetActive".
  if (op == "SetActive") {
    target->setActive(arg.b);
    return true;
  }
  // "Type.op" names the component explicitly.
  std::string_view typeName, opName = op;
  // Splits at the first dot: "Door.open" gives type "Door" and operation "open"; without a dot any
  // component may match.
  if (size_t dot = op.find('.'); dot != std::string_view::npos) {
    typeName = op.substr(0, dot);
    opName = op.substr(dot + 1);
  }
  for (size_t i = 0; i < target->components().size(); ++i) {
    Component* c = target->components()[i].get();
    if (!c->type() || c->destroyQueued()) continue;
    // The type name must match exactly; naming a base type does not find a component of a derived
    // one, though findOp() does see inherited operations.
    if (!typeName.empty() && c->type()->name != typeName) continue;
    if (!typeName.empty() && opName == "SetEnabled") {
      c->setEnabled(arg.b);  // "Type.SetEnabled" switches that component on or off
      return true;
    }
    if (const OpInfo* info = c->type()->findOp(opName)) {
      info->call(c, arg);
      return true;
    }
  }
  Log::warn(std::string("Event: no operation '") + std::string(op) + "' on object '" +
            target->name() + "'" + (context.empty() ? "" : " in " + std::string(context)));
  return false;
}

bool askQuery(GameObject* target, std::string_view query, bool& found, std::string_view context) {
  // Tells an answer of no from no answer at all, since both return false.
  found = false;
  const std::string where = context.empty() ? "" : " in " + std::string(context);
  if (!target) {
    Log::warn("Event: missing target for the condition '" + std::string(query) + "'" + where);
    return false;
  }
  std::string_view typeName, name = query;
  if (size_t dot = query.find('.'); dot != std::string_view::npos) {
    typeName = query.substr(0, dot);
    name = query.substr(dot + 1);
  }
  for (size_t i = 0; i < target->components().size(); ++i) {
    Component* c = target->components()[i].get();
    if (!c->type() || c->destroyQueued()) continue;
    if (!typeName.empty() && c->type()->name != typeName) continue;
    if (const QueryInfo* q = c->type()->findQuery(name)) {
      found = true;
      return q->ask(c);
    }
  }
  Log::warn("Event: no condition '" + std::string(query) + "' on object '" + target->name() + "'" +
            where);
  return false;
}

}  // namespace eng
