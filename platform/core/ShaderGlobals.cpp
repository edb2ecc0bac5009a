/*
 * Keeps named floats in one map shared by all callers and made on first use; setting a name again
 * overwrites its value.
 */
#include "platform/core/ShaderGlobals.h"

#include "platform/core/PerEngine.h"

namespace eng {

namespace {
std::unordered_map<std::string, float>& table() {
  static std::unordered_map<std::string, float> t;
  static const PerEngine kept{t};
  return t;
}
}  // namespace

void ShaderGlobals::setFloat(std::string_view name, float value) {
  table()[std::string(name)] = value;
}
float ShaderGlobals::getFloat(std::string_view name, float fallback) {
  auto& t = table();
  // Looked up with find() because operator[] would insert the missing name, which all() would then
  // list.
  auto it = t.find(std::string(name));
  return it == t.end() ? fallback : it->second;
}
const std::unordered_map<std::string, float>& ShaderGlobals::all() { return table(); }
void ShaderGlobals::clear() { table().clear(); }

}  // namespace eng
