/*
 * Holds two parallel lists of functions, one moving a kept static's value out and one putting it
 * back. Index i means the same static in both and in Values, so entries are only ever appended, in
 * pairs.
 */
#include "platform/core/PerEngine.h"

namespace eng {

namespace {
// Local statics, so the list exists even when a PerEngine is constructed during static
// initialization.
std::vector<std::function<std::shared_ptr<void>()>>& takers() {
  static std::vector<std::function<std::shared_ptr<void>()>> list;
  return list;
}
std::vector<std::function<void(const std::shared_ptr<void>&)>>& putters() {
  static std::vector<std::function<void(const std::shared_ptr<void>&)>> list;
  return list;
}
}  // namespace

void PerEngine::add(Slot slot) {
  takers().push_back(std::move(slot.take));
  putters().push_back(std::move(slot.put));
}

PerEngine::Values PerEngine::takeAll() {
  Values out;
  out.reserve(takers().size());
  // By index: taking a value may run code that keeps another static (a first use).
  for (size_t i = 0; i < takers().size(); ++i) out.push_back(takers()[i]());
  return out;
}

void PerEngine::putAll(Values& values) {
  for (size_t i = 0; i < values.size() && i < putters().size(); ++i)
    if (values[i]) putters()[i](values[i]);
  values.clear();
}

size_t PerEngine::count() { return takers().size(); }

}  // namespace eng
