/*
 * Keeps animations in a vector of records addressed by index, with a generation per slot that
 * tells old handles from current ones. Once per pass each live record goes through advance, which
 * waits out the delay, lets begin settle conflicts and read the start value, then computes the
 * factor, applies it and reports it. Callbacks may start or cancel animations in the middle of a
 * pass, so references into the pool do not survive a call. A finished record is released before
 * its completion calls run.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/log/Log.h"

namespace eng {

namespace {
// Slack for the clock comparisons, so that rounding does not push a start, a cycle boundary or an
// end into the next frame.
constexpr double kTimeEpsilon = 1e-7;

std::vector<std::pair<const Engine*, TweenSystem*>>& systems() {
  static std::vector<std::pair<const Engine*, TweenSystem*>> list;
  return list;
}

bool sameCall(const TweenCall& a, const TweenCall& b) {
  return a.op == b.op && a.setActive == b.setActive && a.component == b.component.get() &&
         a.object == b.object.get();
}

// Two object animations that would do the same thing.
bool sameParameters(const TweenRecord& a, const TweenRecord& b) {
  // The start value is left out because a waiting record has not read its own yet. A C++ callback
  // on either side makes the two differ, since std::function objects cannot be compared.
  return a.to == b.to && a.axes == b.axes && a.duration == b.duration && a.delay == b.delay &&
         a.ease == b.ease && a.loops == b.loops && a.loopType == b.loopType &&
         a.ignoreTimeScale == b.ignoreTimeScale && sameCall(a.completeCall, b.completeCall) &&
         !a.completeFn && !b.completeFn && !a.updateFn && !b.updateFn &&
         sameCall(a.updateCall, b.updateCall);
}

// Scale replaces scale; world and local moves replace each other.
bool sameChannel(TweenKind a, TweenKind b) {
  // Both moves map to one channel. Value animations share none, so several can run for one owner.
  auto channel = [](TweenKind k) { return k == TweenKind::MoveLocal ? TweenKind::Move : k; };
  return a != TweenKind::Value && channel(a) == channel(b);
}

void call(const TweenCall& c, const Arg& arg) {
  if (c.setActive) {
    if (GameObject* o = c.object.get()) o->setActive(arg.b);
    return;
  }
  // resolve sets component and op together, so a live component implies a valid op.
  if (Component* target = c.component.get()) c.op->call(target, arg);
}
}  // namespace

TweenSystem::TweenSystem(Engine& engine, size_t capacity)
    : engine_(engine), initialCapacity_(std::max<size_t>(capacity, 1)) {
  records_.reserve(initialCapacity_);
  free_.reserve(initialCapacity_);
  engine_.addSystem(this);
  systems().push_back({&engine_, this});
}

TweenSystem::~TweenSystem() {
  // The engine is used here, so it has to outlive this system.
  engine_.removeSystem(this);
  std::erase_if(systems(), [this](auto& p) { return p.second == this; });
}

TweenSystem* TweenSystem::forEngine(const Engine* engine) {
  for (auto& [e, s] : systems())
    if (e == engine) return s;
  return nullptr;
}

TweenSystem* TweenSystem::current() { return forEngine(Engine::current()); }

uint32_t TweenSystem::allocate() {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    // Tested before emplace_back, which reallocates a full vector and invalidates pointers into
    // it.
    if (records_.size() == records_.capacity() && !grewLogged_) {
      grewLogged_ = true;
      Log::info("Tween: more than " + std::to_string(records_.size()) +
                " animations at once; the pool grows");
    }
    index = static_cast<uint32_t>(records_.size());
    records_.emplace_back();
    // Keeps room for one free entry per record, so that release can push without allocating.
    if (free_.capacity() < records_.capacity()) free_.reserve(records_.capacity());
  }
  TweenRecord& r = records_[index];
  // The generation survives the reset; otherwise handles to earlier animations in this slot could
  // match the new one.
  uint32_t generation = r.generation;
  r = TweenRecord{};
  r.generation = generation;
  r.live = true;
  r.createdInPass = inPass_;
  r.serial = nextSerial_++;
  const TimeState& t = engine_.timeState();
  r.createdTime = t.time;
  r.createdUnscaledTime = t.unscaledTime;
  return index;
}

void TweenSystem::release(uint32_t index) {
  TweenRecord& r = records_[index];
  // A second release would list the index twice and later hand one slot to two animations.
  if (!r.live) return;
  r.live = false;
  ++r.generation;
  r.object.reset();
  r.updateCall.clear();
  r.completeCall.clear();
  r.updateFn = nullptr;
  r.completeFn = nullptr;
  free_.push_back(index);
}

TweenHandle TweenSystem::start(TweenKind kind, GameObject* object, const glm::vec3& to,
                               uint8_t axes, float time) {
  if (!object) return {};
  uint32_t index = allocate();
  TweenRecord& r = records_[index];
  r.kind = kind;
  r.hasObject = true;
  r.object = object;
  r.to = to;
  r.axes = axes;
  r.duration = std::max(time, 0.f);
  return TweenHandle(this, index, r.generation);
}

TweenHandle TweenSystem::startValue(GameObject* owner, float from, float to, float time) {
  uint32_t index = allocate();
  TweenRecord& r = records_[index];
  r.kind = TweenKind::Value;
  // Lets advance tell an owner that has since gone from no owner at all.
  r.hasObject = owner != nullptr;
  r.object = owner;
  r.from = glm::vec3(from);
  r.to = glm::vec3(to);
  r.duration = std::max(time, 0.f);
  return TweenHandle(this, index, r.generation);
}

TweenRecord* TweenSystem::find(uint32_t index, uint32_t generation) {
  if (index >= records_.size()) return nullptr;
  TweenRecord& r = records_[index];
  return r.live && r.generation == generation ? &r : nullptr;
}

void TweenSystem::cancel(uint32_t index, uint32_t generation) {
  if (find(index, generation)) release(index);
}

void TweenSystem::cancelObject(const GameObject* object) {
  if (!object) return;
  // This also ends value animations owned by the object, and no completion calls run.
  for (uint32_t i = 0; i < records_.size(); ++i)
    if (records_[i].live && records_[i].hasObject && records_[i].object == object) release(i);
}

bool TweenSystem::isTweening(const GameObject* object) const {
  if (!object) return false;
  return std::any_of(records_.begin(), records_.end(), [object](const TweenRecord& r) {
    return r.live && r.hasObject && r.object == object;
  });
}

double TweenSystem::clock(const TweenRecord& r) const {
  const TimeState& t = engine_.timeState();
  return r.ignoreTimeScale ? t.unscaledTime : t.time;
}

bool TweenSystem::begin(uint32_t index, GameObject* object) {
  TweenRecord& r = records_[index];
  r.begun = true;
  if (r.kind == TweenKind::Value) return true;
  // Looks for running animations on the same channel of this object. Creation order decides, not
  // start order: if A waits 2 seconds and B, made later, waits 1, B is already running when A's
  // delay ends, and A gives way.
  for (uint32_t j = 0; j < records_.size(); ++j) {
    TweenRecord& o = records_[j];
    if (j == index || !o.live || !o.begun || !o.hasObject || !sameChannel(o.kind, r.kind) ||
        o.object != object)
      continue;
    if (o.serial > r.serial || sameParameters(o, r)) {
      release(index);  // a newer one already runs, or an identical one does
      return false;
    }
    // An older animation with other parameters stops here without its completion call; the new one
    // starts from wherever it left the object.
    release(j);
  }
  const Transform& t = object->transform();
  switch (r.kind) {
    case TweenKind::Scale:
      r.from = t.localScale();
      break;
    case TweenKind::Move:
      r.from = t.position();
      break;
    case TweenKind::MoveLocal:
      r.from = t.localPosition();
      break;
    case TweenKind::Value:
      break;
  }
  return true;
}

void TweenSystem::apply(TweenRecord& r, GameObject* object, float eased) {
  if (r.kind == TweenKind::Value) return;
  glm::vec3 v = r.from * (1.f - eased) + r.to * eased;  // exactly `to` at the end
  Transform& t = object->transform();
  glm::vec3 cur = r.kind == TweenKind::Scale  ? t.localScale()
                  : r.kind == TweenKind::Move ? t.position()
                                              : t.localPosition();
  // Axes outside the mask keep their current value: with axes = 5 (binary 101) x and z are written
  // and y stays free for other code.
  for (int i = 0; i < 3; ++i)
    if (r.axes & (1u << i)) cur[i] = v[i];
  if (r.kind == TweenKind::Scale)
    t.setLocalScale(cur);
  else if (r.kind == TweenKind::Move)
    t.setPosition(cur);
  else
    t.setLocalPosition(cur);
}

void TweenSystem::advance(uint32_t index) {
  TweenRecord* r = &records_[index];
  GameObject* object = r->hasObject ? r->object.get() : nullptr;
  if (r->hasObject && !object) {
    release(index);  // its object is gone: end without a word
    return;
  }
  double now = clock(*r);
  // Time is measured from creation plus delay instead of being summed per frame, so a late first
  // frame starts part of the way in.
  double startAt = (r->ignoreTimeScale ? r->createdUnscaledTime : r->createdTime) + r->delay;
  if (now + kTimeEpsilon < startAt) return;
  // When begin returns false the record has been released and must not be used further.
  if (!r->begun && !begin(index, object)) return;

  double elapsed = now - startAt;
  double cycle = r->loopType == LoopType::PingPong ? 2.0 * r->duration : r->duration;
  bool finished = false;
  double t = 1.0;
  // Ends on the first advance after the delay, even with endless loops, and keeps the divisions
  // below away from zero.
  if (r->duration <= 0.f) {
    finished = true;
    t = r->loopType == LoopType::PingPong ? 0.0 : 1.0;
  } else if (r->loops > 0 && elapsed + kTimeEpsilon >= cycle * r->loops) {
    finished = true;
    // A ping-pong cycle ends where it began, so its last factor is 0.
    t = r->loopType == LoopType::PingPong ? 0.0 : 1.0;
  } else {
    // Time within the current cycle. For a ping-pong of duration 2 the cycle is 4: at elapsed 7,
    // local is 7 - 1 * 4 = 3, t is 1.5 and folds back to 0.5. Just short of a boundary the epsilon
    // already counts the next cycle, which makes local slightly negative, hence the clamp.
    double local = elapsed - std::floor((elapsed + kTimeEpsilon) / cycle) * cycle;
    local = std::max(local, 0.0);
    t = local / r->duration;
    if (r->loopType == LoopType::PingPong && t > 1.0) t = 2.0 - t;
  }
  float eased = applyEase(r->ease, static_cast<float>(t));
  apply(*r, object, eased);
  float reported =
      r->kind == TweenKind::Value ? r->from.x * (1.f - eased) + r->to.x * eased : eased;
  if (r->updateCall.set()) {
    // Losing the component ends the whole animation without its completion call.
    if (!r->updateCall.component && !r->updateCall.setActive) {
      release(index);  // the component it reports to is gone
      return;
    }
    call(r->updateCall, Arg::ofFloat(reported));
    r = &records_[index];  // the call may have started animations (the pool may have grown)
    if (!r->live) return;
  }
  if (r->updateFn) {
    r->updateFn(reported);
    r = &records_[index];
    if (!r->live) return;
  }
  if (!finished) return;
  // Moved out first because release clears them. Releasing before the calls lets completion code
  // see this animation as ended and reuse its slot.
  TweenCall done = std::move(r->completeCall);
  std::function<void()> doneFn = std::move(r->completeFn);
  release(index);
  if (done.set()) call(done, done.arg);
  if (doneFn) doneFn();
}

void TweenSystem::updateTweens() {
  inPass_ = true;
  // Records appended during the pass lie beyond n; those placed in a reused slot below n are held
  // back by createdInPass.
  size_t n = records_.size();
  for (uint32_t i = 0; i < n; ++i) {
    TweenRecord& r = records_[i];
    if (!r.live || r.createdInPass) continue;
    advance(i);
  }
  inPass_ = false;
  for (TweenRecord& r : records_) r.createdInPass = false;
}

}  // namespace eng
