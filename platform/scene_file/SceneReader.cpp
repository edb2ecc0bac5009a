/*
 * Builds game objects from parsed JSON in two passes. buildNode() makes an object or copies a
 * template, then applyCommon() fills it in and calls buildNode() again for its children;
 * references met on the way are queued by deferRef(), since their targets may not exist yet.
 * resolve() looks them up, so it must come after the last buildNode(). path_ follows the place
 * being read, and fail() turns it into the JSON pointer of the error it throws; current_ is the
 * object whose fields are being read.
 */
#include "platform/scene_file/SceneReader.h"

#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/scene_file/AssetLoaders.h"
#include "platform/scene_file/BoundedFile.h"
#include "platform/scene_file/BoundedJson.h"
#include "platform/scene_file/ContentError.h"
#include "platform/scene_file/ContentPaths.h"
#include "platform/scene_file/SafeText.h"
#include "platform/scene_file/TemplateStore.h"

namespace eng {

namespace {
// Escapes a member name for a JSON pointer, where / separates the parts: a/b~c becomes a~1b~0c.
// Going character by character keeps the ~ of an escape from being escaped again.
std::string escapePointer(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

bool isNodeKey(const std::string& k) {
  static const char* keys[] = {"name",     "tag",      "layer",    "active",
                               "position", "rotation", "scale",    "components",
                               "children", "template", "overrides"};
  for (const char* key : keys)
    if (k == key) return true;
  return !k.empty() && k[0] == '$';
}

std::string templateNameExpected(const std::string& name) {
  return "the name of a template file under templates/ (" +
         ContentPaths::templateNameProblem(name) + ": " + quotedText(name) + ")";
}

// Every "template" name in a parsed file is checked where it was written, before anything is
// loaded from it (scene loading collects the names first). Walks in file order (members in
// key order) without recursion.
void checkTemplateNames(const Json& root, const std::string& label) {
  // The structured nodes met so far, each with the way back to its parent: a place's JSON
  // pointer is spelled out only for a message (one string for every node was most of the
  // cost of reading a file).
  struct Node {
    const Json* json;
    size_t parent;           // SIZE_MAX for the root
    const std::string* key;  // the member name, or null for an array element
    size_t index;            // the element's index in its array
  };
  // Parents are linked by index because the vector may move its elements as it grows. The names
  // and values pointed to live in `root`, which does not change during the walk.
  std::vector<Node> nodes{{&root, SIZE_MAX, nullptr, 0}};
  // Climbs from node n to the root and then reverses the parts: for a template name in the third
  // object of a scene they are gathered as template, 2, objects and give /objects/2/template.
  auto pointerOf = [&](size_t n, const std::string& key) {
    std::vector<std::string> parts{escapePointer(key)};
    for (; nodes[n].parent != SIZE_MAX; n = nodes[n].parent)
      parts.push_back(nodes[n].key ? escapePointer(*nodes[n].key) : std::to_string(nodes[n].index));
    std::string p;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) p += "/" + *it;
    return p;
  };
  std::unordered_set<std::string_view> distinct;
  std::vector<size_t> todo{0};
  while (!todo.empty()) {
    const size_t n = todo.back();
    todo.pop_back();
    const Json* j = nodes[n].json;
    const size_t firstChild = nodes.size();
    if (j->is_object()) {
      for (auto it = j->begin(); it != j->end(); ++it) {
        if (it.key() == "template" && it->is_string()) {
          const std::string& name = it->get_ref<const std::string&>();
          if (!ContentPaths::templateNameProblem(name).empty())
            throw ContentError(label, pointerOf(n, it.key()), templateNameExpected(name));
          // Only a name not met before can pass the limit, since insert() reports false for a
          // repeat. The views stay valid because the strings belong to `root`.
          if (distinct.insert(name).second && distinct.size() > SceneReader::kMaxTemplateNames)
            throw ContentError(label, pointerOf(n, it.key()),
                               "at most " + std::to_string(SceneReader::kMaxTemplateNames) +
                                   " different template names in one file");
        } else if (it->is_structured()) {
          nodes.push_back({&*it, n, &it.key(), 0});
        }
      }
    } else if (j->is_array()) {
      for (size_t i = 0; i < j->size(); ++i)
        if ((*j)[i].is_structured()) nodes.push_back({&(*j)[i], n, nullptr, i});
    }
    // Children are visited in file order, each one's whole subtree before the next.
    for (size_t c = nodes.size(); c-- > firstChild;) todo.push_back(c);
  }
}
}  // namespace

SceneReader::SceneReader(Engine& engine, TemplateStore& templates, std::string file, Target target)
    : engine_(engine), templates_(templates), file_(std::move(file)), target_(target) {}

std::string SceneReader::pointer() const {
  std::string p;
  for (auto& s : path_) p += "/" + escapePointer(s);
  return p;
}

// The pointer is taken from path_ at the moment of the throw, so the segment at fault has to be
// pushed before the call. Callers rely on this not returning: they use a pointer right after
// testing it for null.
void SceneReader::fail(const std::string& expected) {
  throw ContentError(file_, pointer(), expected);
}

// Size is capped before parsing, and template names are checked before the JSON is handed out, so
// no caller starts building from a file that breaks these limits. The last argument 0 picks the
// ContentError constructor for a message without a pointer.
Json SceneReader::parseFile(const std::string& label, const std::string& path) {
  std::string text, error;
  if (!readBoundedFile(path, BoundedJson::kContent.maxBytes, text, error))
    throw ContentError(label, error + ": " + path, 0);
  Json j;
  if (!BoundedJson::parse(text, BoundedJson::kContent, j, error))
    throw ContentError(label, error, 0);
  checkTemplateNames(j, label);
  return j;
}

// The total runs over the reader's whole life. Callers count before they create, so the object
// that would pass the limit is not made.
void SceneReader::countObjects(size_t n) {
  objectsBuilt_ += n;
  if (objectsBuilt_ > kMaxObjects)
    fail("at most " + std::to_string(kMaxObjects) +
         " objects built from one file, template copies included");
}

void SceneReader::countColliders(size_t n) {
  collidersBuilt_ += n;
  if (collidersBuilt_ > kMaxColliders)
    fail("at most " + std::to_string(kMaxColliders) +
         " colliders built from one file, template copies included");
}

// Detached objects stay outside the scene until SceneManager::activate() passes them to
// addToScene().
GameObject* SceneReader::create(const std::string& name, GameObject* parent) {
  countObjects(1);
  return target_ == Target::Template ? engine_.createTemplate(name, parent)
                                     : engine_.createDetached(name, parent);
}

// Builds one node and, through applyCommon(), the tree below it. `key` is the node's step in
// path_; an empty key pushes nothing, and PopOnExit pops only what was pushed, on a return and on
// a throw alike.
GameObject* SceneReader::buildNode(const Json& node, GameObject* parent, const std::string& key) {
  if (!key.empty()) push(key);
  struct PopOnExit {
    SceneReader* r;
    bool on;
    ~PopOnExit() {
      if (on) r->pop();
    }
  } popOnExit{this, !key.empty()};
  if (!node.is_object())
    fail("an object node {\"name\": ..., \"components\": [...], \"children\": [...]}");
  for (auto it = node.begin(); it != node.end(); ++it) {
    if (!isNodeKey(it.key())) {
      ScopedPush q(*this, it.key());
      fail(
          "one of name, tag, layer, active, position, rotation, scale, components, children, "
          "template, overrides");
    }
  }
  GameObject* obj = nullptr;
  bool instance = node.contains("template");
  if (instance) {
    ScopedPush q(*this, "template");
    if (!node["template"].is_string()) fail("the name of a template file under templates/");
    const std::string name = node["template"].get<std::string>();
    // Checked here as well because loadSceneFromJson() accepts JSON that did not pass through
    // parseFile().
    if (!ContentPaths::templateNameProblem(name).empty()) fail(templateNameExpected(name));
    GameObject* tmpl = templates_.get(name);
    // A copy is charged with the template's counts before it is made: a template counted as 500
    // objects and used 20 times adds 10000.
    countObjects(templates_.objectCount(name));
    countColliders(templates_.colliderCount(name));
    obj = target_ == Target::Template ? engine_.instantiateTemplate(*tmpl, parent)
                                      : engine_.instantiateDetached(*tmpl, parent);
  } else {
    std::string name = "GameObject";
    if (node.contains("name")) {
      ScopedPush q(*this, "name");
      if (!node["name"].is_string()) fail("a string");
      name = node["name"].get<std::string>();
    }
    obj = create(name, parent);
  }
  if (!parent) {
    // Recorded before the node's fields are read, so that an object whose node fails halfway is
    // already in tops() for the caller to destroy.
    tops_.push_back(obj);
    if (!fileRoot_ && target_ == Target::Template) fileRoot_ = obj;
  }
  applyCommon(obj, node, instance);
  return obj;
}

// Serves new objects and template copies alike; whatever the node leaves out is not touched.
// Overrides come before components and children, so they reach what the template brought and not
// what this node adds.
void SceneReader::applyCommon(GameObject* obj, const Json& node, bool isInstance) {
  if (isInstance && node.contains("name")) {
    ScopedPush q(*this, "name");
    if (!node["name"].is_string()) fail("a string");
    obj->setName(node["name"].get<std::string>());
  }
  if (node.contains("tag")) {
    ScopedPush q(*this, "tag");
    if (!node["tag"].is_string()) fail("a string");
    obj->setTag(node["tag"].get<std::string>());
  }
  if (node.contains("layer")) {
    ScopedPush q(*this, "layer");
    int layer = 0;
    FieldCodec<int>::read(layer, node["layer"], *this);
    obj->setLayer(layer);
  }
  if (node.contains("active")) {
    ScopedPush q(*this, "active");
    bool active = true;
    FieldCodec<bool>::read(active, node["active"], *this);
    obj->setActive(active);
  }
  Transform& t = obj->transform();
  if (node.contains("position")) {
    ScopedPush q(*this, "position");
    glm::vec3 v;
    FieldCodec<glm::vec3>::read(v, node["position"], *this);
    t.setLocalPosition(v);
  }
  if (node.contains("rotation")) {
    ScopedPush q(*this, "rotation");
    const Json& r = node["rotation"];
    if (r.is_array() && r.size() == 4) {
      glm::vec4 v;
      FieldCodec<glm::vec4>::read(v, r, *this);
      // The file gives x, y, z, w while the glm::quat constructor takes w first. Normalising lets
      // scaled input through as a valid rotation: [0, 0, 0, 2] becomes the identity.
      t.setLocalRotation(glm::normalize(glm::quat(v.w, v.x, v.y, v.z)));
    } else {
      glm::vec3 v;
      if (!r.is_array() || r.size() != 3)
        fail("Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]");
      FieldCodec<glm::vec3>::read(v, r, *this);
      t.setLocalEulerAngles(v);
    }
  }
  if (node.contains("scale")) {
    ScopedPush q(*this, "scale");
    const Json& s = node["scale"];
    // One number scales all three axes: 2 gives (2, 2, 2).
    if (s.is_number()) {
      float f = s.get<float>();
      t.setLocalScale(glm::vec3(f));
    } else {
      glm::vec3 v;
      FieldCodec<glm::vec3>::read(v, s, *this);
      t.setLocalScale(v);
    }
  }
  if (node.contains("overrides")) {
    ScopedPush q(*this, "overrides");
    if (!isInstance) fail("overrides only on a template instance (a node with \"template\")");
    applyOverrides(obj, node["overrides"]);
  }
  if (node.contains("components")) {
    ScopedPush q(*this, "components");
    readComponents(obj, node["components"]);
  }
  if (node.contains("children")) {
    ScopedPush q(*this, "children");
    const Json& ch = node["children"];
    if (!ch.is_array()) fail("an array of object nodes");
    for (size_t i = 0; i < ch.size(); ++i) buildNode(ch[i], obj, std::to_string(i));
  }
}

void SceneReader::readComponents(GameObject* obj, const Json& list) {
  if (!list.is_array()) fail("an array of components [{\"type\": \"Name\", ...fields}]");
  for (size_t i = 0; i < list.size(); ++i) {
    ScopedPush p(*this, std::to_string(i));
    const Json& cj = list[i];
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
      fail("a component {\"type\": \"Name\", ...fields}");
    std::string typeName = cj["type"].get<std::string>();
    const TypeInfo* type = Registry::instance().find(typeName);
    // A type registered without a create function cannot be added from a file and is reported as
    // unknown too.
    if (!type || !type->create) {
      ScopedPush q(*this, "type");
      fail("a registered component type (" + quotedText(typeName) + " is unknown)");
    }
    Component* c = obj->addComponent(*type);
    if (dynamic_cast<Collider*>(c)) countColliders(1);
    // deferRef() stores current_ as the start of relative paths, so it must name this object while
    // its fields are read.
    GameObject* saved = current_;
    current_ = obj;
    // Applied before the other fields, wherever it stands in the component.
    if (cj.contains("enabled")) {
      ScopedPush q(*this, "enabled");
      bool en = true;
      FieldCodec<bool>::read(en, cj["enabled"], *this);
      c->setEnabled(en);
    }
    for (auto it = cj.begin(); it != cj.end(); ++it) {
      const std::string& k = it.key();
      if (k == "type" || k == "enabled" || (!k.empty() && k[0] == '$')) continue;
      ScopedPush q(*this, k);
      const FieldInfo* f = type->findField(k);
      if (!f) fail("a field of " + typeName);
      f->read(f->access(c), it.value(), *this);
    }
    current_ = saved;
  }
}

// Each key is cut at its first colon and then at its first dot: "child/path:Type.field" finds the
// child "child/path" below `obj`, then sets "field" on its "Type" component. Without a colon the
// target is `obj` itself. Without a dot the value must be an object, and each of its members is
// applied as one field.
void SceneReader::applyOverrides(GameObject* obj, const Json& overrides) {
  if (!overrides.is_object())
    fail("an object {\"Type.field\": value} or {\"child/path:Type.field\": value}");
  for (auto it = overrides.begin(); it != overrides.end(); ++it) {
    ScopedPush q(*this, it.key());
    std::string key = it.key();
    GameObject* target = obj;
    if (size_t colon = key.find(':'); colon != std::string::npos) {
      target = obj->findChild(key.substr(0, colon));
      if (!target)
        fail("an existing child path before ':' (" + quotedText(key.substr(0, colon)) +
             " not found)");
      key = key.substr(colon + 1);
    }
    auto applyField = [&](const std::string& typeName, const std::string& fieldName,
                          const Json& value) {
      // The type is looked up before the component so that a misspelt type and a component the
      // object lacks get different messages.
      const TypeInfo* type = Registry::instance().find(typeName);
      if (!type) fail("a registered component type (" + quotedText(typeName) + " is unknown)");
      Component* c = target->getComponent(typeName);
      if (!c) fail("a " + typeName + " component on '" + target->name() + "'");
      const FieldInfo* f = c->type()->findField(fieldName);
      if (!f) fail("a field of " + typeName + " (" + quotedText(fieldName) + " is unknown)");
      GameObject* saved = current_;
      current_ = target;
      f->read(f->access(c), value, *this);
      current_ = saved;
    };
    if (size_t dot = key.find('.'); dot != std::string::npos) {
      applyField(key.substr(0, dot), key.substr(dot + 1), it.value());
    } else if (it.value().is_object()) {
      for (auto f = it.value().begin(); f != it.value().end(); ++f) {
        ScopedPush r(*this, f.key());
        applyField(key, f.key(), f.value());
      }
    } else {
      fail("\"Type.field\" or \"Type\": {fields}");
    }
  }
}

// Keeps the pointer as text, since path_ will have moved on by the time resolve() runs. `assign`
// is given the object found and returns what is wrong with it, or an empty string.
void SceneReader::deferRef(const Json& refJson, std::function<std::string(GameObject*)> assign) {
  deferred_.push_back({refJson, current_, pointer(), std::move(assign)});
}

std::shared_ptr<const void> SceneReader::loadAsset(const std::string& kind,
                                                   const std::string& name) {
  std::string error;
  auto asset = AssetLoaders::load(kind, name, error);
  if (!asset) fail("an existing " + kind + " (" + quotedText(name) + ": " + error + ")");
  return asset;
}

// A path without a leading slash starts at `base`, and finds nothing when that is null. In a
// template, "/" is the file's root and "/a/b" starts below it, so the root's own name is not
// written. In a scene the first part names a top-level object: "/World/Door" finds the top
// "World", then its child "Door". When several tops share the name, the first one that has the
// rest of the path wins.
GameObject* SceneReader::resolvePath(const std::string& path, GameObject* base) {
  if (!path.empty() && path[0] == '/') {
    std::string rest = path.substr(1);
    if (target_ == Target::Template) {
      if (!fileRoot_) return nullptr;
      return rest.empty() ? fileRoot_ : fileRoot_->findChild(rest);
    }
    size_t slash = rest.find('/');
    std::string first = rest.substr(0, slash);
    // Built on first need, once the nodes' names are final; tops of the same name stay in the
    // order they were built.
    if (topsByName_.empty())
      for (GameObject* top : tops_) topsByName_[top->name()].push_back(top);
    if (auto it = topsByName_.find(first); it != topsByName_.end()) {
      for (GameObject* top : it->second) {
        if (slash == std::string::npos) return top;
        if (GameObject* g = top->findChild(rest.substr(slash + 1))) return g;
      }
    }
    return engine_.findPath(rest);  // objects kept from an earlier scene
  }
  return base ? base->findChild(path) : nullptr;
}

// A "template" reference yields the stored template object itself, not a copy; a "ref" is looked
// up from the object that held it. Errors carry the pointer saved by deferRef(), because path_ no
// longer tells where the reference was written.
void SceneReader::resolve() {
  for (Deferred& d : deferred_) {
    path_.clear();
    GameObject* target = nullptr;
    std::string described;
    if (d.refJson.contains("template")) {
      if (!d.refJson["template"].is_string())
        throw ContentError(file_, d.pointer, "the name of a template file under templates/");
      const std::string& name = d.refJson["template"].get_ref<const std::string&>();
      if (!ContentPaths::templateNameProblem(name).empty())
        throw ContentError(file_, d.pointer + "/template", templateNameExpected(name));
      described = "template " + quotedText(name);
      target = templates_.get(name);
    } else {
      if (!d.refJson["ref"].is_string())
        throw ContentError(file_, d.pointer, "a path string in \"ref\"");
      std::string path = d.refJson["ref"].get<std::string>();
      described = quotedText(path);
      target = resolvePath(path, d.base);
      if (!target)
        throw ContentError(file_, d.pointer,
                           "a path to an existing object (" + described + " not found)");
    }
    std::string problem = d.assign(target);
    if (!problem.empty()) throw ContentError(file_, d.pointer, problem + " at " + described);
  }
  deferred_.clear();
  // Dropped so that a later resolve() gathers the names afresh, with any tops built in between.
  topsByName_.clear();
}

}  // namespace eng
