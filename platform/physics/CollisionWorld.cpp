#include "platform/physics/CollisionWorld.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log/Log.h"
#include "platform/physics/BulletShape.h"

namespace eng {

namespace {

// Broadphase groups, one per kind of shape. A pair is made only when a trigger
// and a body take part (both may be the same side: a body's own trigger collider
// meets scenery), so the narrow phase never looks at two pieces of scenery.
constexpr int kSolidGroup = 1;        // scenery
constexpr int kTriggerGroup = 2;      // trigger scenery
constexpr int kBodyGroup = 4;         // solid shape of a body
constexpr int kTriggerBodyGroup = 8;  // trigger shape of a body
constexpr int kBlockingGroups = kSolidGroup | kBodyGroup;

int groupOf(bool trigger, bool body) {
  if (body) return trigger ? kTriggerBodyGroup : kBodyGroup;
  return trigger ? kTriggerGroup : kSolidGroup;
}
int maskOf(bool trigger, bool body) {
  if (body && trigger) return kSolidGroup | kTriggerGroup | kBodyGroup | kTriggerBodyGroup;
  if (body) return kTriggerGroup | kTriggerBodyGroup;
  if (trigger) return kBodyGroup | kTriggerBodyGroup;
  return kTriggerBodyGroup;
}

// Shapes touching at this distance or closer count as in contact.
constexpr float kTouchDistance = 0.f;
// Overlaps shallower than this are left alone by penetration queries.
constexpr float kPenetrationSlop = 1e-4f;
// Mover queries consider every blocker whose exact bounds come this close to what is
// asked about: ten times Bullet's own tolerance (a sweep stops a thousandth short),
// so nothing that Bullet could report is passed over.
constexpr float kQueryMargin = 0.01f;

btVector3 toBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
glm::vec3 toGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
btTransform toBt(const WorldShape& w) {
  return btTransform(btQuaternion(w.rotation.x, w.rotation.y, w.rotation.z, w.rotation.w),
                     toBt(w.center));
}

uint64_t pairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (uint64_t(a) << 32) | b;
}
uint32_t keyFirst(uint64_t k) { return uint32_t(k >> 32); }
uint32_t keySecond(uint64_t k) { return uint32_t(k & 0xffffffffu); }

// The family travels in Bullet's second user index.
bool sameFamily(const btCollisionObject* a, const btCollisionObject* b) {
  const int fa = a ? a->getUserIndex2() : 0;
  return fa != 0 && b && fa == b->getUserIndex2();
}

}  // namespace

struct CollisionWorld::Entry {
  btCollisionObject object;
  BulletShape shape;
  ShapeDesc desc;
  WorldShape world;
  Bounds bounds;
  uint32_t index = 0;
  uint32_t generation = 0;   // 0 while the slot is free
  int32_t blockerSlot = -1;  // place in the blocker list while in Bullet as a solid
  bool inBullet = false;
};

namespace {

// The groups decide which kinds of shape meet; the family keeps a body's own
// colliders from meeting each other.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    return !sameFamily(a, b);
  }
};

}  // namespace

struct CollisionWorld::Bullet {
  Bullet() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    config = std::make_unique<btDefaultCollisionConfiguration>(info);
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    // Pairs of moved shapes are looked for once a step, when the contacts are found, rather
    // than on every move (the runner's shapes move every step).
    broadphase->m_deferedcollide = true;
    world = std::make_unique<btCollisionWorld>(dispatcher.get(), broadphase.get(), config.get());
    world->setForceUpdateAllAabbs(false);
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  }
  ~Bullet() {
    // The scratch object is never added; make sure nothing refers to it.
    world.reset();
  }

  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btCollisionWorld> world;
  PairFilter filter;
  // Reused by capsule queries, rebuilt in place for each one.
  mutable BulletShape scratchShape;
  mutable btCollisionObject scratchObject;
};

CollisionWorld::CollisionWorld()
    : bt_(std::make_unique<Bullet>()), empty_(std::make_unique<Entry>()) {
  current_.reserve(64);
  next_.reserve(64);
  entered_.reserve(64);
  exited_.reserve(64);
}

CollisionWorld::~CollisionWorld() {
  for (auto& e : entries_)
    if (e->inBullet) bt_->world->removeCollisionObject(&e->object);
}

CollisionWorld::Entry* CollisionWorld::find(ShapeId id) const {
  if (!id.valid() || id.index >= entries_.size()) return nullptr;
  Entry* e = entries_[id.index].get();
  return e->generation == id.generation ? e : nullptr;
}

const CollisionWorld::Entry& CollisionWorld::entryOrEmpty(ShapeId id) const {
  const Entry* e = find(id);
  return e ? *e : *empty_;
}

bool CollisionWorld::contains(ShapeId id) const { return find(id) != nullptr; }

ShapeId CollisionWorld::add(const ShapeDesc& desc) {
  Entry* e;
  if (!free_.empty()) {
    e = entries_[free_.back()].get();
    free_.pop_back();
  } else {
    entries_.push_back(std::make_unique<Entry>());
    e = entries_.back().get();
    e->index = uint32_t(entries_.size() - 1);
    e->generation = 0;
  }
  e->generation = nextGeneration_++;
  if (nextGeneration_ == 0) nextGeneration_ = 1;
  e->desc = desc;
  if (!isFinitePose(e->desc.pose)) {
    Log::warn("physics: shape added with a non-finite pose; placed at the origin instead");
    e->desc.pose = Pose{};
  }
  e->object.setUserPointer(e);
  e->object.setUserIndex(int(e->index));
  e->object.setUserIndex2(int(desc.family));
  e->object.setActivationState(DISABLE_DEACTIVATION);
  e->object.setCollisionFlags(desc.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
  rebuild(*e);
  ++liveCount_;
  if (e->desc.enabled) enter(*e);
  return ShapeId{e->index, e->generation};
}

void CollisionWorld::remove(ShapeId id) {
  Entry* e = find(id);
  if (!e) return;
  leave(*e);
  e->generation = 0;
  e->desc.owner = {};
  free_.push_back(e->index);
  --liveCount_;
}

void CollisionWorld::enter(Entry& e) {
  if (e.inBullet) return;
  bt_->world->addCollisionObject(&e.object, groupOf(e.desc.trigger, e.desc.body),
                                 maskOf(e.desc.trigger, e.desc.body));
  e.inBullet = true;
  if (!e.desc.trigger) addBlocker(e);
}

void CollisionWorld::leave(Entry& e) {
  if (!e.inBullet) return;
  bt_->world->removeCollisionObject(&e.object);
  e.inBullet = false;
  removeBlocker(e);
  dropContacts(e.index);
}

void CollisionWorld::addBlocker(Entry& e) {
  if (e.blockerSlot >= 0) return;
  e.blockerSlot = int32_t(blockers_.size());
  blockers_.push_back(e.index);
  blockerBounds_.push_back(e.bounds);
}

void CollisionWorld::removeBlocker(Entry& e) {
  if (e.blockerSlot < 0) return;
  const size_t slot = size_t(e.blockerSlot);
  const size_t last = blockers_.size() - 1;
  if (slot != last) {
    blockers_[slot] = blockers_[last];
    blockerBounds_[slot] = blockerBounds_[last];
    entries_[blockers_[slot]]->blockerSlot = int32_t(slot);
  }
  blockers_.pop_back();
  blockerBounds_.pop_back();
  e.blockerSlot = -1;
}

template <class Visit>
void CollisionWorld::forBlockersIn(const Bounds& box, Visit visit) const {
  for (size_t i = 0; i < blockers_.size(); ++i) {
    if (!box.intersects(blockerBounds_[i])) continue;
    if (!visit(*entries_[blockers_[i]])) return;
  }
}

void CollisionWorld::rebuild(Entry& e) {
  e.world = resolveShape(e.desc.geometry, e.desc.pose);
  e.bounds = worldBounds(e.world);
  if (e.blockerSlot >= 0) blockerBounds_[size_t(e.blockerSlot)] = e.bounds;
  e.object.setCollisionShape(e.shape.build(e.world));
  e.object.setWorldTransform(toBt(e.world));
  if (e.inBullet) {
    // Cached pair algorithms were made for the old shape.
    bt_->broadphase->getOverlappingPairCache()->cleanProxyFromPairs(e.object.getBroadphaseHandle(),
                                                                    bt_->dispatcher.get());
    bt_->world->updateSingleAabb(&e.object);
  }
}

void CollisionWorld::setPose(ShapeId id, const Pose& pose) {
  Entry* e = find(id);
  if (!e) return;
  if (!isFinitePose(pose)) {
    Log::warn("physics: refused a non-finite pose for a shape");
    return;
  }
  const bool rescaled = pose.scale != e->desc.pose.scale;
  e->desc.pose = pose;
  if (rescaled) {
    rebuild(*e);
    return;
  }
  e->world = resolveShape(e->desc.geometry, pose);
  e->bounds = worldBounds(e->world);
  if (e->blockerSlot >= 0) blockerBounds_[size_t(e->blockerSlot)] = e->bounds;
  e->object.setWorldTransform(toBt(e->world));
  if (e->inBullet) bt_->world->updateSingleAabb(&e->object);
}

void CollisionWorld::setGeometry(ShapeId id, const ShapeGeometry& geometry) {
  Entry* e = find(id);
  if (!e) return;
  e->desc.geometry = geometry;
  rebuild(*e);
}

void CollisionWorld::setEnabled(ShapeId id, bool enabled) {
  Entry* e = find(id);
  if (!e || e->desc.enabled == enabled) return;
  e->desc.enabled = enabled;
  if (enabled)
    enter(*e);
  else
    leave(*e);
}

void CollisionWorld::refilter(Entry& e) {
  e.object.setCollisionFlags(e.desc.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
  e.object.setUserIndex2(int(e.desc.family));
  if (!e.inBullet) return;
  leave(e);
  enter(e);
}

void CollisionWorld::setFlags(ShapeId id, bool trigger, bool body) {
  Entry* e = find(id);
  if (!e || (e->desc.trigger == trigger && e->desc.body == body)) return;
  e->desc.trigger = trigger;
  e->desc.body = body;
  refilter(*e);
}

void CollisionWorld::setFamily(ShapeId id, uint32_t family) {
  Entry* e = find(id);
  if (!e || e->desc.family == family) return;
  e->desc.family = family;
  refilter(*e);
}

void CollisionWorld::setOwner(ShapeId id, const ShapeOwner& owner) {
  if (Entry* e = find(id)) e->desc.owner = owner;
}

const Pose& CollisionWorld::pose(ShapeId id) const { return entryOrEmpty(id).desc.pose; }
const ShapeGeometry& CollisionWorld::geometry(ShapeId id) const {
  return entryOrEmpty(id).desc.geometry;
}
const WorldShape& CollisionWorld::worldShape(ShapeId id) const { return entryOrEmpty(id).world; }
const Bounds& CollisionWorld::bounds(ShapeId id) const { return entryOrEmpty(id).bounds; }
bool CollisionWorld::isEnabled(ShapeId id) const {
  const Entry* e = find(id);
  return e && e->desc.enabled;
}
bool CollisionWorld::isTrigger(ShapeId id) const {
  const Entry* e = find(id);
  return e && e->desc.trigger;
}
bool CollisionWorld::isBody(ShapeId id) const {
  const Entry* e = find(id);
  return e && e->desc.body;
}
uint32_t CollisionWorld::family(ShapeId id) const {
  const Entry* e = find(id);
  return e ? e->desc.family : 0;
}

ShapeOwner CollisionWorld::owner(ShapeId id) const {
  const Entry* e = find(id);
  return e ? e->desc.owner : ShapeOwner{};
}

ShapeId CollisionWorld::idOf(const btCollisionObject* object) const {
  if (!object) return {};
  const auto* e = static_cast<const Entry*>(object->getUserPointer());
  if (!e || e->generation == 0) return {};
  return ShapeId{e->index, e->generation};
}

size_t CollisionWorld::activeCount() const { return size_t(bt_->world->getNumCollisionObjects()); }

void CollisionWorld::dropContacts(uint32_t index) {
  current_.erase(
      std::remove_if(current_.begin(), current_.end(),
                     [index](uint64_t k) { return keyFirst(k) == index || keySecond(k) == index; }),
      current_.end());
  // Pairs already reported but not yet delivered are silenced, not erased, so
  // that a caller walking them is not disturbed.
  auto silence = [index](std::vector<ContactPair>& pairs) {
    for (ContactPair& p : pairs)
      if (p.first.index == index || p.second.index == index) p = ContactPair{};
  };
  silence(entered_);
  silence(exited_);
}

void CollisionWorld::updateContacts() {
  btCollisionDispatcher& d = *bt_->dispatcher;
  // Old points would be refreshed rather than found again; start every pair clean.
  for (int i = 0; i < d.getNumManifolds(); ++i) d.getManifoldByIndexInternal(i)->clearManifold();
  bt_->world->computeOverlappingPairs();
  d.dispatchAllCollisionPairs(bt_->broadphase->getOverlappingPairCache(),
                              bt_->world->getDispatchInfo(), &d);

  next_.clear();
  for (int i = 0; i < d.getNumManifolds(); ++i) {
    const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    bool touching = false;
    for (int p = 0; p < m->getNumContacts() && !touching; ++p)
      touching = m->getContactPoint(p).getDistance() <= kTouchDistance;
    if (!touching) continue;
    const auto* a = static_cast<const Entry*>(m->getBody0()->getUserPointer());
    const auto* b = static_cast<const Entry*>(m->getBody1()->getUserPointer());
    if (a && b) next_.push_back(pairKey(a->index, b->index));
  }
  std::sort(next_.begin(), next_.end());
  next_.erase(std::unique(next_.begin(), next_.end()), next_.end());

  auto pairOf = [this](uint64_t k) {
    const Entry& a = *entries_[keyFirst(k)];
    const Entry& b = *entries_[keySecond(k)];
    return ContactPair{ShapeId{a.index, a.generation}, ShapeId{b.index, b.generation}};
  };
  entered_.clear();
  exited_.clear();
  size_t i = 0, j = 0;
  while (i < current_.size() || j < next_.size()) {
    if (j == next_.size() || (i < current_.size() && current_[i] < next_[j])) {
      exited_.push_back(pairOf(current_[i++]));
    } else if (i == current_.size() || next_[j] < current_[i]) {
      entered_.push_back(pairOf(next_[j++]));
    } else {
      ++i;
      ++j;
    }
  }
  current_.swap(next_);
}

bool CollisionWorld::touching(ShapeId a, ShapeId b) const {
  if (!find(a) || !find(b)) return false;
  return std::binary_search(current_.begin(), current_.end(), pairKey(a.index, b.index));
}

namespace {

struct AllRayHits : btCollisionWorld::RayResultCallback {
  const CollisionWorld* world = nullptr;
  std::vector<RayHit>* out = nullptr;
  glm::vec3 origin{0.f};
  glm::vec3 direction{0.f};
  float maxDist = 0.f;

  bool needsCollision(btBroadphaseProxy*) const override { return true; }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    m_collisionObject = r.m_collisionObject;
    const ShapeId id = world->idOf(r.m_collisionObject);
    if (!id.valid()) return m_closestHitFraction;
    btVector3 n = normalInWorld
                      ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.length2() > 0) n.normalize();
    RayHit hit;
    hit.shape = id;
    hit.owner = world->owner(id);
    hit.distance = r.m_hitFraction * maxDist;
    hit.point = origin + direction * hit.distance;
    hit.normal = toGlm(n);
    hit.trigger = world->isTrigger(id);
    out->push_back(hit);
    // Keep the full length so that every shape along the ray is reported.
    return m_closestHitFraction;
  }
};

bool finite3(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Clears `out` and sets `cb` up for a ray; false when there is nothing to cast (a bad ray is
// refused with a warning, a ray of no length finds nothing).
bool startRay(const CollisionWorld* world, const glm::vec3& origin, const glm::vec3& direction,
              float maxDist, std::vector<RayHit>& out, AllRayHits& cb) {
  out.clear();
  const float len = glm::length(direction);
  if (!finite3(origin) || !finite3(direction) || !std::isfinite(maxDist) || len < 1e-12f) {
    Log::warn("physics: ray cast refused: the origin, direction or length is not usable");
    return false;
  }
  if (maxDist <= 0.f) return false;
  cb.world = world;
  cb.out = &out;
  cb.origin = origin;
  cb.direction = direction / len;
  cb.maxDist = maxDist;
  return true;
}

}  // namespace

std::vector<RayHit> CollisionWorld::raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                               float maxDist) const {
  std::vector<RayHit> hits;
  raycastAll(origin, direction, maxDist, hits);
  return hits;
}

void CollisionWorld::raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDist,
                                std::vector<RayHit>& out) const {
  AllRayHits cb;
  if (!startRay(this, origin, direction, maxDist, out, cb)) return;
  bt_->world->rayTest(toBt(origin), toBt(origin + cb.direction * maxDist), cb);
  std::sort(out.begin(), out.end(),
            [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
}

namespace {

struct SolidSweep : btCollisionWorld::ConvexResultCallback {
  const btCollisionObject* ignore = nullptr;
  const btCollisionObject* hitObject = nullptr;
  btVector3 normal{0, 0, 0};
  btVector3 point{0, 0, 0};

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == ignore || sameFamily(ignore, o)) return false;
    return (proxy->m_collisionFilterGroup & kBlockingGroups) != 0;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    m_closestHitFraction = r.m_hitFraction;
    hitObject = r.m_hitCollisionObject;
    normal = normalInWorld ? r.m_hitNormalLocal
                           : hitObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    point = r.m_hitPointLocal;
    return r.m_hitFraction;
  }
};

struct SolidOverlaps : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self = nullptr;
  const btCollisionObject* ignore = nullptr;
  const CollisionWorld* world = nullptr;
  Penetration* out = nullptr;
  int max = 0;
  int count = 0;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == ignore || sameFamily(ignore, o)) return false;
    return (proxy->m_collisionFilterGroup & kBlockingGroups) != 0;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    const float depth = -cp.getDistance();
    if (depth <= kPenetrationSlop) return 0;
    // The normal points from the second object towards the first.
    const bool selfFirst = w0->getCollisionObject() == self;
    const btCollisionObject* other =
        selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    btVector3 n = selfFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    if (n.length2() < 1e-12f) return 0;
    n.normalize();
    const ShapeId id = world->idOf(other);
    for (int i = 0; i < count; ++i) {
      if (out[i].shape == id) {
        if (depth > out[i].depth) out[i] = Penetration{id, toGlm(n), depth};
        return 0;
      }
    }
    if (count < max) out[count++] = Penetration{id, toGlm(n), depth};
    return 0;
  }
};

}  // namespace

namespace {

// The exact box of a vertical capsule at `center`, widened by the query margin.
Bounds capsuleBox(float radius, float halfSegment, const glm::vec3& center) {
  const glm::vec3 ext(radius, halfSegment + radius, radius);
  return Bounds{center - ext - kQueryMargin, center + ext + kQueryMargin};
}

Bounds merged(const Bounds& a, const Bounds& b) {
  return Bounds{glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

bool skipped(const btCollisionObject* ignore, const btCollisionObject* o) {
  return o == ignore || sameFamily(ignore, o);
}

enum class Drop { OtherCase, Miss, Hit };

// A capsule moving straight down onto the flat top of an upright box (a runner on the
// ground of a track piece, every step) meets it where its lowest point reaches the top:
// Bullet's iterative cast finds the same place, within float rounding, at many times the
// cost. Anything else (an edge or a corner within reach, a tilted box, a capsule already
// touching or a stop right at the end of the sweep) is left to Bullet.
Drop dropOntoBoxTop(const WorldShape& box, float boxMargin, float radius, float halfSegment,
                    const glm::vec3& from, float length, float& fraction) {
  constexpr float kClear = 1e-3f;  // Bullet's cast counts a gap of a thousandth as contact
  if (box.kind != ShapeKind::Box || box.rotation.x != 0.f || box.rotation.z != 0.f)
    return Drop::OtherCase;
  const glm::vec3 cap(from.x, from.y - halfSegment, from.z);  // the lower cap's centre
  const glm::vec3 local = glm::inverse(box.rotation) * (cap - box.center);
  // Bullet rounds the box's edges by its margin: only the part inside them is flat.
  if (std::fabs(local.x) > box.halfExtents.x - boxMargin - kClear ||
      std::fabs(local.z) > box.halfExtents.z - boxMargin - kClear)
    return Drop::OtherCase;
  const float gap = (cap.y - radius) - (box.center.y + box.halfExtents.y);
  if (gap <= kClear || std::fabs(gap - length) <= kClear) return Drop::OtherCase;
  if (gap > length) return Drop::Miss;
  fraction = gap / length;
  return Drop::Hit;
}

}  // namespace

bool CollisionWorld::sweepCapsule(const CapsuleCast& cast, SweepHit& hit) const {
  hit = SweepHit{};
  if (!finite3(cast.from) || !finite3(cast.to)) return false;
  if (glm::dot(cast.to - cast.from, cast.to - cast.from) < 1e-14f) return false;
  const float r = std::fabs(cast.radius);
  const float halfSegment = std::max(std::fabs(cast.height) * 0.5f - r, 0.f);
  const btConvexShape* shape = bt_->scratchShape.buildCapsule(r, halfSegment);
  SolidSweep cb;
  const Entry* self = find(cast.ignore);
  cb.ignore = self ? &self->object : nullptr;
  const btTransform from(btQuaternion::getIdentity(), toBt(cast.from));
  const btTransform to(btQuaternion::getIdentity(), toBt(cast.to));
  // Each blocker near the swept capsule is cast against as Bullet's own sweep would
  // (the nearest hit wins; a hit at the very start ends the search).
  const Bounds swept =
      merged(capsuleBox(r, halfSegment, cast.from), capsuleBox(r, halfSegment, cast.to));
  const bool straightDown =
      cast.to.x == cast.from.x && cast.to.z == cast.from.z && cast.to.y < cast.from.y;
  forBlockersIn(swept, [&](const Entry& e) {
    if (skipped(cb.ignore, &e.object)) return true;
    if (straightDown) {
      float fraction = 1.f;
      switch (dropOntoBoxTop(e.world, e.object.getCollisionShape()->getMargin(), r, halfSegment,
                             cast.from, cast.from.y - cast.to.y, fraction)) {
        case Drop::Miss:
          return true;
        case Drop::Hit:
          if (fraction < cb.m_closestHitFraction) {
            cb.m_closestHitFraction = fraction;
            cb.hitObject = &e.object;
            cb.normal = btVector3(0, 1, 0);
            cb.point =
                btVector3(cast.from.x, e.world.center.y + e.world.halfExtents.y, cast.from.z);
          }
          return true;
        case Drop::OtherCase:
          break;
      }
    }
    btCollisionWorld::objectQuerySingle(shape, from, to, const_cast<btCollisionObject*>(&e.object),
                                        e.object.getCollisionShape(), e.object.getWorldTransform(),
                                        cb, 0.f);
    return cb.m_closestHitFraction != 0.f;
  });
  if (!cb.hitObject) return false;
  hit.shape = idOf(cb.hitObject);
  hit.fraction = cb.m_closestHitFraction;
  hit.point = toGlm(cb.point);
  btVector3 n = cb.normal;
  if (n.length2() > 0) n.normalize();
  hit.normal = toGlm(n);
  return true;
}

int CollisionWorld::capsulePenetrations(float radius, float height, const glm::vec3& center,
                                        ShapeId ignore, Penetration* out, int max) const {
  if (!finite3(center) || max <= 0) return 0;
  const float r = std::fabs(radius);
  const float halfSegment = std::max(std::fabs(height) * 0.5f - r, 0.f);
  btCollisionObject& probe = bt_->scratchObject;
  probe.setCollisionShape(bt_->scratchShape.buildCapsule(r, halfSegment));
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
  SolidOverlaps cb;
  cb.self = &probe;
  const Entry* self = find(ignore);
  cb.ignore = self ? &self->object : nullptr;
  cb.world = this;
  cb.out = out;
  cb.max = max;
  forBlockersIn(capsuleBox(r, halfSegment, center), [&](const Entry& e) {
    if (!skipped(cb.ignore, &e.object))
      bt_->world->contactPairTest(&probe, const_cast<btCollisionObject*>(&e.object), cb);
    return true;
  });
  return cb.count;
}

void CollisionWorld::raycastSolids(const glm::vec3& origin, const glm::vec3& direction,
                                   float maxDist, std::vector<RayHit>& out) const {
  AllRayHits cb;
  if (!startRay(this, origin, direction, maxDist, out, cb)) return;
  const glm::vec3 end = origin + cb.direction * maxDist;
  btTransform from, to;
  from.setIdentity();
  from.setOrigin(toBt(origin));
  to.setIdentity();
  to.setOrigin(toBt(end));
  const Bounds box{glm::min(origin, end) - kQueryMargin, glm::max(origin, end) + kQueryMargin};
  forBlockersIn(box, [&](const Entry& e) {
    btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(&e.object),
                                    e.object.getCollisionShape(), e.object.getWorldTransform(), cb);
    return true;
  });
  std::sort(out.begin(), out.end(),
            [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
}

}  // namespace eng
