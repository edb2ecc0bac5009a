/*
 * Owns the game objects of one running world and drives them frame by frame. New objects enter a
 * store and, when they belong to the scene, become active and get their hooks run; frame() then
 * advances time, runs fixed steps, starts, updates and rendering in a set order. Destruction is
 * normally queued and carried out near the end of the frame, so objects stay valid while hooks
 * run. Several engines can exist, with one current at a time, and makeCurrent() swaps the static
 * state that belongs to each.
 */
#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/EngineSystem.h"
#include "platform/core/TypeRegistry.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"

namespace eng {

namespace {
std::uint64_t g_engines = 0;
// Where a new object lives: still being built outside the scene, in the scene, or a template that
// addToScene() passes over.
constexpr int kBuilding = 0, kScene = 1, kTemplate = 2;
// Keeps rounding in the summed times from pushing a fixed step that is just due into the next
// frame.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

Engine::Engine() : serial_(++g_engines) { makeCurrent(); }

Engine::~Engine() {
  Prefs::flush();
  // Tear down without hooks: what remains at exit is simply freed.
  routines_.stopAll();
  // The kept poses point at transforms inside the objects, so they are let go before the objects
  // are freed.
  drawn_.clear();
  for (auto& o : objects_)
    for (auto& c : o->components_) c->live_ = false;
  roots_.clear();
  objects_.clear();
  if (current_ == this) {
    current_ = nullptr;
    Time::active_ = &Time::kStill;
  }
  // What this engine leaves in the kept statics is taken up by the next engine made current
  // when no other lives, as a run of engines one after another always has.
  if (holder_ == this) holder_ = nullptr;
}

// The kept statics hold the values of one engine at a time, the holder. Another living holder has
// its values stored away first. With no holder, an engine whose values were never put away adopts
// the statics as they stand; one that was put away discards them and puts its own back.
void Engine::makeCurrent() {
  current_ = this;
  Time::active_ = &time_;
  if (holder_ == this) return;
  if (holder_) {
    holder_->kept_ = PerEngine::takeAll();
    holder_->putAway_ = true;
  } else if (!putAway_) {
    holder_ = this;
    return;
  } else {
    PerEngine::takeAll();  // what an engine that has ended left behind
  }
  PerEngine::putAll(kept_);
  putAway_ = false;
  holder_ = this;
}

// Only registers and links the object: no hook runs and it is not yet active. storeIndex_ must
// equal its place in objects_, since destroyNow() relies on it to remove the object without a
// search. A parentless object joins the root list only when it is made for the scene.
GameObject* Engine::newObject(std::string name, GameObject* parent, int residence) {
  auto obj = std::make_unique<GameObject>(this, std::move(name));
  GameObject* o = obj.get();
  o->storeIndex_ = objects_.size();
  o->isTemplate_ = residence == kTemplate;
  o->inScene_ = residence == kScene;
  objects_.push_back(std::move(obj));
  if (parent) {
    o->transform_.parent_ = &parent->transform_;
    parent->transform_.children_.push_back(&o->transform_);
    parent->transform_.noteStructureChange();
  } else if (residence == kScene) {
    roots_.push_back(o);
  }
  return o;
}

GameObject* Engine::createObject(std::string name, GameObject* parent) {
  GameObject* o = newObject(std::move(name), parent, kScene);
  o->refreshActive(parent ? parent->activeInHierarchy_ : true);
  return o;
}

GameObject* Engine::createDetached(std::string name, GameObject* parent) {
  return newObject(std::move(name), parent, kBuilding);
}

GameObject* Engine::createTemplate(std::string name, GameObject* parent) {
  return newObject(std::move(name), parent, kTemplate);
}

void Engine::addToScene(GameObject* root) { addToScene(std::vector<GameObject*>{root}); }

void Engine::addToScene(const std::vector<GameObject*>& roots) {
  // First every tree joins the scene with its active flags set, then the hooks run.
  std::vector<GameObject*> order;
  for (GameObject* root : roots) {
    // Trees already in the scene are skipped, so adding one twice neither lists the root again nor
    // repeats its hooks.
    if (root->inScene_ || root->isTemplate_) continue;
    Transform* p = root->transform_.parent();
    if (!p) roots_.push_back(root);
    std::vector<std::pair<GameObject*, bool>> stack{
        {root, p ? p->gameObject()->activeInHierarchy_ : true}};
    while (!stack.empty()) {
      auto [o, parentActive] = stack.back();
      stack.pop_back();
      o->inScene_ = true;
      o->activeInHierarchy_ = parentActive && o->activeSelf_ && !o->destroyQueued_;
      order.push_back(o);
      const auto& ch = o->transform_.children();
      // Pushed in reverse because the stack gives back the last one first: children A and B are
      // visited as A, everything below A, then B.
      for (auto it = ch.rbegin(); it != ch.rend(); ++it)
        stack.push_back({(*it)->gameObject(), o->activeInHierarchy_});
    }
  }
  for (size_t i = 0; i < order.size(); ++i) {
    GameObject* o = order[i];
    // Walked by index with the size read afresh, since a hook may add components to this object
    // and move the list.
    for (size_t k = 0; k < o->components_.size(); ++k) {
      if (!o->activeInHierarchy_) break;  // an earlier hook switched it off
      o->activateComponent(o->components_[k].get());
    }
  }
}

// Builds the objects and bare components of the copy and notes each original with its counterpart.
// Field values are left to the caller, who copies them once the whole tree exists; only then can a
// reference from one part of the tree to another be pointed at the copy.
GameObject* Engine::copyTree(const GameObject& src, GameObject* parent, int residence,
                             RefRemap& remap,
                             std::vector<std::pair<const Component*, Component*>>& pairs) {
  GameObject* dst = newObject(src.name_, parent, residence);
  if (residence == kScene) {
    // newObject added scene roots to the root list; a detached copy is added on activation.
  }
  dst->tag_ = src.tag_;
  dst->layer_ = src.layer_;
  dst->activeSelf_ = src.activeSelf_;
  dst->transform_.localPosition_ = src.transform_.localPosition_;
  dst->transform_.localRotation_ = src.transform_.localRotation_;
  dst->transform_.localScale_ = src.transform_.localScale_;
  remap.map[&src] = dst;
  for (auto& sc : src.components_) {
    // Components about to be destroyed, or of a type that cannot be created by the registry, get
    // no counterpart.
    if (sc->destroyQueued_ || !sc->type_ || !sc->type_->create) continue;
    Component* dc = sc->type_->create();
    dc->type_ = sc->type_;
    dc->object_ = dst;
    dc->enabled_ = sc->enabled_;
    dst->components_.emplace_back(dc);
    remap.map[sc.get()] = dc;
    pairs.emplace_back(sc.get(), dc);
  }
  for (Transform* c : src.transform_.children())
    if (!c->gameObject()->destroyQueued_) copyTree(*c->gameObject(), dst, residence, remap, pairs);
  return dst;
}

// The copy is built outside the scene, so no hook runs until its fields, name, pose and parent are
// all in place; addToScene() comes last.
GameObject* Engine::instantiate(const GameObject& source, const glm::vec3& position,
                                const glm::quat& rotation, GameObject* parent) {
  RefRemap remap;
  std::vector<std::pair<const Component*, Component*>> pairs;
  GameObject* copy = copyTree(source, nullptr, kBuilding, remap, pairs);
  for (auto& [s, d] : pairs) copyComponentFields(*s, *d, remap);
  copy->name_ += "(Clone)";  // a run-time copy is told apart from its template by name
  copy->transform_.localPosition_ = position;
  copy->transform_.localRotation_ = rotation;
  copy->transform_.invalidate();
  if (parent) {
    copy->transform_.parent_ = &parent->transform_;
    parent->transform_.children_.push_back(&copy->transform_);
    parent->transform_.noteStructureChange();
    // Instantiating under a parent keeps the given world pose.
    copy->transform_.setPosition(position);
    copy->transform_.setRotation(rotation);
  }
  // Under a template the copy becomes part of that template: every object in it is marked, and it
  // returns without joining the scene or running hooks.
  if (parent && parent->isTemplate_) {
    std::vector<GameObject*> stack{copy};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      o->isTemplate_ = true;
      for (Transform* c : o->transform_.children()) stack.push_back(c->gameObject());
    }
    return copy;
  }
  addToScene(copy);
  return copy;
}

GameObject* Engine::instantiateDetached(const GameObject& source, GameObject* parent) {
  RefRemap remap;
  std::vector<std::pair<const Component*, Component*>> pairs;
  GameObject* copy = copyTree(source, parent, kBuilding, remap, pairs);
  for (auto& [s, d] : pairs) copyComponentFields(*s, *d, remap);
  return copy;
}

GameObject* Engine::instantiateTemplate(const GameObject& source, GameObject* parent) {
  RefRemap remap;
  std::vector<std::pair<const Component*, Component*>> pairs;
  GameObject* copy = copyTree(source, parent, kTemplate, remap, pairs);
  for (auto& [s, d] : pairs) copyComponentFields(*s, *d, remap);
  return copy;
}

// Only marks and queues; the object exists until flushDestroyQueue(). Null and a second request
// are ignored, so an object is queued once.
void Engine::destroy(GameObject* object) {
  if (!object || object->destroyQueued_) return;
  object->destroyQueued_ = true;
  object->transform_.noteStructureChange();
  destroyQueue_.push_back(object);
}

void Engine::destroy(Component* component) {
  if (!component || component->destroyQueued_) return;
  component->destroyQueued_ = true;
  if (component->object_) component->object_->transform_.noteStructureChange();
  componentDestroyQueue_.push_back(component);
}

// Removes the object at once, hooks included, and frees it; the pointer is dead afterwards. The
// loop over children ends because each call detaches its object from the parent.
void Engine::destroyNow(GameObject* o) {
  // Children first so that parents outlive what hangs below them.
  while (!o->transform_.children().empty())
    destroyNow(o->transform_.children().back()->gameObject());
  o->destroyQueued_ = true;
  // Must come before the object is freed, as a kept pose points at its transform.
  drawn_.forget(o->transform_);
  if (o->activeInHierarchy_) {
    // Cleared first, so onDisable hooks already find the object inactive.
    o->activeInHierarchy_ = false;
    for (auto& c : o->components_) o->deactivateComponent(c.get());
  }
  for (auto& c : o->components_) {
    routines_.stopAllOf(c.get());
    invoker_.cancel(c.get(), {});
    // A component that never awoke gets no onDestroy.
    if (c->awoken_) c->onDestroy();
  }
  if (o->transform_.parent_) {
    o->transform_.detachFromParent();
  } else {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
  }
  // The last object fills the gap: removing index 1 of 5 moves index 4 to 1 and updates its
  // storeIndex_. The order of objects_ is therefore not the order of creation.
  size_t idx = o->storeIndex_;
  if (idx != objects_.size() - 1) {
    std::swap(objects_[idx], objects_.back());
    objects_[idx]->storeIndex_ = idx;
  }
  objects_.pop_back();
}

void Engine::destroyImmediate(GameObject* object) {
  if (!object) return;
  std::erase_if(destroyQueue_, [object](const Ref<GameObject>& r) { return r.get() == object; });
  destroyNow(object);
}

// Only queues the roots, whose children go with them; the scene is empty of them after the next
// flush.
void Engine::clearScene() {
  for (GameObject* r : roots_)
    if (!r->dontDestroyOnLoad_) destroy(r);
}

// Components go first, while the objects they sit on are still there to be updated. Both queues
// are walked by index, because onDestroy hooks may append to them during the walk.
void Engine::flushDestroyQueue() {
  for (size_t i = 0; i < componentDestroyQueue_.size(); ++i) {
    Component* c = componentDestroyQueue_[i];
    GameObject* o = c->object_;
    if (!o) continue;
    o->deactivateComponent(c);
    routines_.stopAllOf(c);
    invoker_.cancel(c, {});
    if (c->awoken_) c->onDestroy();
    auto& list = o->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    // Frees the component, so everything that needs it has to happen above.
    if (it != list.end()) list.erase(it);
    o->transform_.noteStructureChange();
  }
  componentDestroyQueue_.clear();
  // Objects queued by onDestroy hooks are handled in the same flush.
  for (size_t i = 0; i < destroyQueue_.size(); ++i) {
    // Objects already gone with a destroyed parent read null.
    if (GameObject* o = destroyQueue_[i].get()) destroyNow(o);
  }
  destroyQueue_.clear();
}

void Engine::queueStart(Component* c) {
  if (c->startQueued_) return;
  c->startQueued_ = true;
  pendingStarts_.push_back(c);
}

void Engine::hook(Component* c) {
  uint32_t h = c->type_ ? c->type_->hooks : 0;
  if (h & kHookUpdate) update_.add(c);
  if (h & kHookFixedUpdate) fixed_.add(c);
  if (h & kHookLateUpdate) late_.add(c);
}

void Engine::unhook(Component* c) {
  update_.remove(c);
  fixed_.remove(c);
  late_.remove(c);
}

// Calls start() once per component, and only then lists it for updates, so no update comes before
// its start. Components queued by a start() are handled in the same pass, as the size is read
// afresh each time.
void Engine::runStarts() {
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = pendingStarts_[i].get();
    if (!c) continue;
    // Cleared even when the component is passed over, so one switched off before its start can be
    // queued again later.
    c->startQueued_ = false;
    if (!c->live_ || c->started_) continue;
    c->started_ = true;
    c->start();
    // start() may have switched the component off, in which case it must not be listed.
    if (c->live_) hook(c);
  }
  pendingStarts_.clear();
}

void Engine::frame(double dt) {
  makeCurrent();
  TimeState& t = time_;
  ++t.frameCount;
  if (dt < 0) dt = 0;
  t.frameLength = dt;
  t.unscaledDeltaTime = static_cast<float>(dt);
  t.unscaledTime += dt;
  // Caps long frames before scaling: with a maximum of 0.1 and a time scale of 0.5, a frame of 0.4
  // advances time by 0.05 but unscaledTime by 0.4.
  double scaled = std::min(dt, static_cast<double>(t.maximumDeltaTime)) * t.timeScale;
  t.deltaTime = static_cast<float>(scaled);
  t.time += scaled;

  // 2. fixed steps
  int steps = 0;
  // Runs as many steps as fit: with fixedTime 1.00, a step of 0.02 and time 1.05, steps run at
  // 1.02 and 1.04, and the remaining 0.01 waits for a later frame.
  while (t.fixedTime + t.fixedDeltaTime <= t.time + kTimeEpsilon && steps < t.maxFixedSteps) {
    t.fixedTime += t.fixedDeltaTime;
    ++t.fixedStepCount;
    ++steps;
    t.inFixedStep = true;
    fixed_.walk([](Component* c) { c->fixedUpdate(); });
    for (size_t i = 0; i < systems_.size(); ++i)
      systems_[i]->afterFixedStep();  // systems may join meanwhile
    routines_.afterFixedStep();
    // Last in the step, so that moves made by hooks, systems and routines are all taken into
    // account, and while inFixedStep still holds.
    drawn_.afterFixedStep();
    t.inFixedStep = false;
  }
  // If the cap stops the loop at 1.2 while time is 2.0, the missing 0.8 is never simulated;
  // otherwise each following frame would start further behind.
  if (steps == t.maxFixedSteps && t.fixedTime + t.fixedDeltaTime <= t.time)
    t.fixedTime = t.time;  // drop the backlog

  // 3-9
  for (size_t i = 0; i < systems_.size(); ++i)
    systems_[i]->latchInput();  // systems may join meanwhile
  // Runs before the updates, so a component started here gets its first update in this same frame.
  runStarts();
  update_.walk([](Component* c) { c->update(); });
  invoker_.runDue();
  routines_.framePhase();
  for (size_t i = 0; i < systems_.size(); ++i)
    systems_[i]->updateTweens();  // systems may join meanwhile
  late_.walk([](Component* c) { c->lateUpdate(); });

  // 10-12
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->render();  // systems may join meanwhile
  // After rendering, so objects destroyed during the frame still exist while the systems draw.
  flushDestroyQueue();
  for (size_t i = 0; i < systems_.size(); ++i)
    systems_[i]->endFrame();  // systems may join meanwhile

  // 13
  Prefs::flush();
}

// Adding a system twice has no effect, so each is called once per phase.
void Engine::addSystem(EngineSystem* system) {
  if (std::find(systems_.begin(), systems_.end(), system) == systems_.end())
    systems_.push_back(system);
}

void Engine::removeSystem(EngineSystem* system) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

void Engine::quit() { quitRequested_ = true; }

void Engine::notifyApplicationQuit() {
  if (quitNotified_) return;
  quitNotified_ = true;
  for (size_t i = 0; i < objects_.size(); ++i)
    for (size_t k = 0; k < objects_[i]->components_.size(); ++k) {
      Component* c = objects_[i]->components_[k].get();
      if (c->live_) c->onApplicationQuit();
    }
  Prefs::flush();
}

namespace {
// Depth first, in child order, through active objects only: parked pool copies are skipped
// whole. Recursion keeps the walk off the heap.
GameObject* findActive(const Transform& t, std::string_view name) {
  for (Transform* c : t.children()) {
    GameObject* o = c->gameObject();
    if (!o->activeInHierarchy()) continue;
    if (o->name() == name) return o;
    if (GameObject* found = findActive(*c, name)) return found;
  }
  return nullptr;
}
}  // namespace

// Returns the first match in root order, looking through each root's whole tree before the next
// root.
GameObject* Engine::find(std::string_view name) const {
  for (GameObject* r : roots_) {
    if (!r->activeInHierarchy_) continue;
    if (r->name_ == name) return r;
    if (GameObject* found = findActive(r->transform_, name)) return found;
  }
  return nullptr;
}

// "/A/B/C" looks for a root named A and asks it for "B/C". When that root lacks the child, the
// search goes on to other roots of the same name. Unlike find(), inactive roots count too.
GameObject* Engine::findPath(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  for (GameObject* r : roots_) {
    if (r->name_ != rootName || r->destroyQueued_) continue;
    if (slash == std::string_view::npos) return r;
    if (GameObject* g = r->findChild(path.substr(slash + 1))) return g;
  }
  return nullptr;
}

// 0 is update, 1 is fixed update, and any other value reads as late update.
size_t Engine::hookedCount(int hook) const {
  return hook == 0 ? update_.size() : hook == 1 ? fixed_.size() : late_.size();
}

}  // namespace eng
