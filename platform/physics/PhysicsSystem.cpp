/*
 * Keeps one physics object per engine in a table keyed by the engine's address, and keeps
 * colliders, their shapes and body membership in step. Enabling a collider attaches it and lists
 * it as live; disabling only takes it off the live list, and removing also frees its shape. The
 * fixed step syncs moved live colliders, updates contacts and then delivers trigger messages,
 * whose handlers may themselves disable or remove colliders. The collision world is made on demand
 * and dropped when no collider is attached.
 */
#include "platform/physics/PhysicsSystem.h"

#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionWorld.h"

namespace eng {

namespace {

std::unordered_map<const Engine*, std::unique_ptr<PhysicsSystem>>& systems() {
  static std::unordered_map<const Engine*, std::unique_ptr<PhysicsSystem>> all;
  return all;
}

// The slot fills the upper 32 bits and the generation the lower: slot 3, generation 2 gives
// 12884901890. The slot is widened before the shift so that its bits are not lost.
uint64_t handleKey(const GameObject& o) {
  return (uint64_t(o.handleSlot()) << 32) | o.handleGeneration();
}

}  // namespace

PhysicsSystem::~PhysicsSystem() { detachAll(); }

PhysicsSystem& PhysicsSystem::of(Engine& engine) {
  std::unique_ptr<PhysicsSystem>& p = systems()[&engine];
  if (!p) p.reset(new PhysicsSystem());
  // An engine made where an ended one stood gets the (empty) physics left behind.
  engine.addSystem(p.get());
  // The system is added on every call, not only when it is made, because an entry found under this
  // address may date from an earlier engine.
  return *p;
}

PhysicsSystem* PhysicsSystem::find(const Engine& engine) {
  auto it = systems().find(&engine);
  return it == systems().end() ? nullptr : it->second.get();
}

void PhysicsSystem::release(Engine& engine) {
  auto it = systems().find(&engine);
  if (it == systems().end()) return;
  // The engine must let go of the pointer first: erasing the entry destroys the system, whose
  // destructor detaches the colliders.
  engine.removeSystem(it->second.get());
  systems().erase(it);
}

CollisionWorld& PhysicsSystem::world() {
  if (!world_) world_ = std::make_unique<CollisionWorld>();
  return *world_;
}

void PhysicsSystem::detachAll() {
  for (Collider* c : attached_) {
    // Each collider is told while its fields still hold their old values; they are then reset so
    // that none keeps an index into a cleared list.
    c->worldEnding();
    c->liveIndex_ = -1;
    c->attachedIndex_ = -1;
    c->system_ = nullptr;
    c->shape_ = {};
  }
  live_.clear();
  attached_.clear();
  world_.reset();
}

PhysicsSystem::BodyInfo PhysicsSystem::bodyOf(const Collider& c) const {
  if (bodies_.empty()) return {};
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    const GameObject* o = t->gameObject();
    // An object queued for destruction no longer counts as a body, so the walk goes on to its
    // ancestors. The slot of the body found serves as the family shared by its colliders.
    if (!o->destroyQueued() && bodies_.count(handleKey(*o))) return BodyInfo{true, o->handleSlot()};
  }
  return {};
}

void PhysicsSystem::addBody(GameObject& object) {
  // Counted, not flagged: with two bodies on one object, removing one leaves a count of 1 and the
  // object stays a body. The count changes before the refresh, which reads it.
  ++bodies_[handleKey(object)];
  refreshBodies(object);
}

void PhysicsSystem::removeBody(GameObject& object) {
  auto it = bodies_.find(handleKey(object));
  if (it == bodies_.end()) return;
  if (--it->second == 0) bodies_.erase(it);
  refreshBodies(object);
}

void PhysicsSystem::enable(Collider& c) {
  CollisionWorld& w = world();
  const BodyInfo body = bodyOf(c);
  // A collider with no shape in this world gets a new one. Otherwise the existing shape is brought
  // up to date before it is switched on, since poses are not synced while a collider is off the
  // live list.
  if (!c.system_ || !w.contains(c.shape_)) {
    c.system_ = this;
    c.attachedIndex_ = int32_t(attached_.size());
    attached_.push_back(&c);
    ShapeDesc d;
    d.geometry = c.localGeometry();
    d.pose = c.objectPose();
    d.trigger = c.isTrigger_;
    d.body = body.body;
    d.family = body.family;
    // The owner pointer is stored as a Collider, the type that colliderOf casts it back to.
    d.owner = ShapeOwner{
        dynamic_cast<CharacterMover*>(&c) ? OwnerKind::CharacterMover : OwnerKind::Collider, &c};
    c.shape_ = c.createShape(*this, d);
  } else {
    w.setFlags(c.shape_, c.isTrigger_, body.body);
    w.setFamily(c.shape_, body.family);
    c.syncPose();
    c.setShapeEnabled(true);
  }
  if (c.liveIndex_ < 0) {
    c.liveIndex_ = int32_t(live_.size());
    live_.push_back({&c, &c.transform(), 0});
  }
  c.markSynced();
}

// Removes in constant time by moving the last entry into the gap: taking A from [A, B, C] leaves
// [C, B], with C's index now 0. The index of `c` is cleared last, because `c` may itself be the
// last entry.
void PhysicsSystem::unlist(Collider& c) {
  if (c.liveIndex_ < 0) return;
  const Live last = live_.back();
  live_[size_t(c.liveIndex_)] = last;
  last.collider->liveIndex_ = c.liveIndex_;
  live_.pop_back();
  c.liveIndex_ = -1;
}

void PhysicsSystem::unattach(Collider& c) {
  if (c.attachedIndex_ < 0) return;
  Collider* last = attached_.back();
  attached_[size_t(c.attachedIndex_)] = last;
  last->attachedIndex_ = c.attachedIndex_;
  attached_.pop_back();
  c.attachedIndex_ = -1;
}

// The shape and the attached entry stay, so enabling again can reuse them.
void PhysicsSystem::disable(Collider& c) {
  unlist(c);
  if (c.system_ == this && world_) c.setShapeEnabled(false);
}

void PhysicsSystem::remove(Collider& c) {
  if (c.system_ != this) return;
  unlist(c);
  // The shape must leave the world before its id is cleared, and the collider must be unattached
  // before the world is checked for being unused.
  if (world_) world_->remove(c.shape_);
  unattach(c);
  c.shape_ = {};
  c.system_ = nullptr;
  releaseWorldIfUnused();
}

void PhysicsSystem::releaseWorldIfUnused() {
  // Bullet's pools are large; an engine whose scene went away gives them back.
  if (attached_.empty() && !dispatching_) world_.reset();
}

void PhysicsSystem::syncTransforms() {
  // Syncing a pose never adds or removes a collider.
  for (const Live& l : live_) {
    if (l.syncedStamp == l.transform->changeStamp()) continue;
    l.collider->syncPose();
    l.collider->markSynced();
  }
}

void PhysicsSystem::afterFixedStep() {
  if (!world_) return;
  // Poses come first, so that contacts are found where the objects are now.
  syncTransforms();
  world_->updateContacts();
  dispatching_ = true;
  // Exits first: leaving one zone and entering the next in the same step ends inside.
  for (size_t i = 0; world_ && i < world_->exited().size(); ++i)
    deliver(world_->exited()[i], false);
  for (size_t i = 0; world_ && i < world_->entered().size(); ++i)
    deliver(world_->entered()[i], true);
  dispatching_ = false;
  releaseWorldIfUnused();
}

Collider* PhysicsSystem::colliderOf(ShapeId shape) const {
  if (!world_) return nullptr;
  return static_cast<Collider*>(world_->owner(shape).object);
}

void PhysicsSystem::deliver(const ContactPair& pair, bool enter) {
  if (!pair.live()) return;  // a side left before its turn came
  Collider* a = colliderOf(pair.first);
  Collider* b = colliderOf(pair.second);
  if (!a || !b) return;
  // Taken before the first message, because its handler may destroy either collider. Both are
  // tested before `b` is read again.
  const Ref<Collider> ra(a);
  const Ref<Collider> rb(b);
  auto send = [enter](Collider* receiver, Collider* other) {
    if (enter)
      receiver->gameObject()->sendTriggerEnter(other);
    else
      receiver->gameObject()->sendTriggerExit(other);
  };
  send(a, b);
  // The first side may have switched either collider off; a receiver that left
  // hears nothing more, but the other side still hears of the contact.
  if (ra && rb && b->liveIndex_ >= 0) send(b, a);
}

void PhysicsSystem::refreshBodies(GameObject& root) {
  // Without a world there are no shapes to update; enable() works out the body itself when it
  // makes one.
  if (!world_) return;
  scratch_.clear();
  root.getComponentsInChildren(scratch_, true);
  for (Collider* c : scratch_) {
    if (c->system_ != this) continue;
    const BodyInfo body = bodyOf(*c);
    world_->setFlags(c->shape_, c->isTrigger_, body.body);
    world_->setFamily(c->shape_, body.family);
  }
  scratch_.clear();
}

}  // namespace eng
