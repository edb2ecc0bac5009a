/*
 * Turns the live scene into the plain lists the autopilot plans from: the runner's state, the
 * boxes it could hit, the surfaces it could stand on and the enemies near it. look() empties the
 * lists, copies the runner from the Controller, then hands the children of "TracksRoot" one by one
 * to a Looker, which files the colliders that count as floors or hazards. shapeOf() saves walking
 * a piece again until its structure stamp changes, while tags, poses and active flags are read
 * afresh. The runner has to be filled in before the pieces are read, and the hazards are sorted at
 * the end.
 */
#include "app/AutopilotView.h"

#include <algorithm>
#include <cmath>
#include <glm/mat4x4.hpp>

#include "base/GameGlobals.h"
#include "base/TrackObject.h"
#include "obstacles/CharacterObstacle.h"
#include "obstacles/MovingObstacle.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "runner/Controller.h"
#include "track/Track.h"

namespace {

using Group = TrackObject::ObjectGroup;
using Type = TrackObject::ObjectType;

// Coins and power-ups are collected, never dodged.
bool isPickup(const TrackObject& t) {
  // Group and type are both tested, so an object with a points type is a pickup whatever its group
  // says.
  return t.objectGroup == Group::PowerUps || t.objectGroup == Group::Pickables ||
         t.objectType == Type::PointsSingle || t.objectType == Type::PointsLine ||
         t.objectType == Type::PointsCurve || t.objectType == Type::PointsMovingLine;
}

// Every collider under `o` (itself included), in the order of a depth-first walk.
void collectColliders(eng::GameObject& o, std::vector<eng::Collider*>& out) {
  for (const auto& c : o.components())
    if (auto* col = dynamic_cast<eng::Collider*>(c.get())) out.push_back(col);
  // One call appends an unbroken run of colliders to `out`; PieceShape::Entry relies on that to
  // name its own by `first` and `count`.
  for (eng::Transform* t : o.transform().children()) collectColliders(*t->gameObject(), out);
}

// The colliders the view counts: solid ones (enabled, not triggers) on active objects tagged
// "obstacle" or "ground".
bool counts(const eng::Collider& col) {
  const eng::GameObject& o = *col.gameObject();
  return o.activeInHierarchy() && col.enabled() && !col.isTrigger() &&
         (o.tag() == "obstacle" || o.tag() == "ground");
}

// Files what lies on the pieces into the view's lists during one look(). It expects view.runner to
// be filled already, because addHazard() widens each box by the runner's radius.
struct Looker {
  AutopilotView& view;
  float runnerZ, ahead;

  // Describes the top face by three of its corners in world space, so a tilted box gives a ramp.
  // Colliders that are not boxes are passed over.
  void addFloor(eng::Collider& col) {
    auto* box = dynamic_cast<eng::BoxCollider*>(&col);
    if (!box) return;
    const glm::mat4& m = col.gameObject()->transform().localToWorld();
    const glm::vec3 h = box->size() * 0.5f, c = box->center();
    auto world = [&](float sx, float sz) {
      return glm::vec3(m * glm::vec4(c.x + sx * h.x, c.y + h.y, c.z + sz * h.z, 1.f));
    };
    Floor f;
    f.corner = world(-1, -1);
    f.u = world(1, -1) - f.corner;
    f.v = world(-1, 1) - f.corner;
    const glm::vec3 far = world(1, 1);
    // A turned or tilted face can have its nearest z at any of its four corners, so all four are
    // compared.
    f.zMin = std::min({f.corner.z, far.z, f.corner.z + f.u.z, f.corner.z + f.v.z});
    f.zMax = std::max({f.corner.z, far.z, f.corner.z + f.u.z, f.corner.z + f.v.z});
    if (f.zMax < runnerZ - 5.f || f.zMin > runnerZ + ahead) return;
    view.floors.push_back(f);
  }

  void addHazard(eng::Collider& col, float closing, int enemy) {
    const eng::Bounds b = col.bounds();
    const float r = view.runner.radius;
    Hazard h;
    h.x0 = b.min.x;
    h.x1 = b.max.x;
    h.y0 = b.min.y;
    h.y1 = b.max.y;
    // Where the runner's capsule and the box would first and last overlap, the runner going
    // forward and the box coming at `closing` times the runner's pace.
    h.z0 = runnerZ + (b.min.z - r - runnerZ) / (1.f + closing);
    // With the runner at z 100, a radius of 0.79 and a box from z 140 to 142 coming at closing 1,
    // the overlap starts at 100 + 39.21 / 2 = 119.605 and ends at 100 + 42.79 / 2 = 121.395. With
    // closing 0 the span is the box's own, widened by the radius at both ends.
    h.z1 = runnerZ + (b.max.z + r - runnerZ) / (1.f + closing);
    h.enemy = enemy;
    h.moving = closing > 0.f;
    if (h.z1 < runnerZ - 2.f * r || h.z0 > runnerZ + ahead) return;
    view.hazards.push_back(h);
  }

  void placedObject(const PieceShape& shape, const PieceShape::Entry& e) {
    eng::GameObject& o = *e.object;
    TrackObject* to = e.trackObject;
    if (!to || to->placeHolder || !o.activeInHierarchy() || isPickup(*to)) return;
    float closing = 0.f;
    // A disabled mover, or one with a negative speed, counts as standing still. Keeping `closing`
    // at zero or more also keeps the divisor 1 + closing in addHazard() away from zero.
    if (MovingObstacle* mo = e.mover; mo && mo->enabled()) closing = std::max(0.f, mo->speed);
    int enemy = -1;
    if (e.enemy) {
      EnemySeen seen;
      seen.position = o.transform().position();
      seen.lane = CharacterObstacle::laneOf(seen.position.x);
      if (e.zone) seen.zone = e.zone->bounds();
      // The index is the list's size before the push, so the first enemy gets 0; -1 marks a hazard
      // that belongs to no enemy.
      enemy = static_cast<int>(view.enemies.size());
      view.enemies.push_back(seen);
    }
    for (uint32_t i = e.first; i < e.first + e.count; ++i) {
      eng::Collider* c = shape.colliders[i];
      if (!counts(*c)) continue;
      if (c->gameObject()->tag() == "ground") {
        // A Floor has no field for motion, so ground on a moving object is left out.
        if (closing == 0.f) addFloor(*c);
      } else {
        addHazard(*c, closing, enemy);
      }
    }
  }

  void piece(eng::GameObject& p) {
    if (!p.activeInHierarchy()) return;
    const float z = p.transform().position().z;
    Track* t = p.getComponent<Track>();
    // A piece without a Track has no known length and is judged by its origin alone.
    const float length = t ? t->zSize : 0.f;
    // Moving obstacles start up to twice their distance beyond their anchor; the anchors are
    // what lie on the piece.
    if (z + length < runnerZ - 60.f || z > runnerZ + ahead) return;
    // The reference points into shapes_, which another shapeOf() call may reallocate, so it must
    // not be held beyond this piece.
    const PieceShape& shape = view.shapeOf(p);
    for (const PieceShape::Entry& e : shape.entries) {
      if (e.object) {
        placedObject(shape, e);
        continue;
      }
      // The piece's own ground and anything solid built into it.
      for (uint32_t i = e.first; i < e.first + e.count; ++i) {
        eng::Collider* col = shape.colliders[i];
        if (!counts(*col)) continue;
        col->gameObject()->tag() == "ground" ? addFloor(*col) : addHazard(*col, 0.f, -1);
      }
    }
  }
};

}  // namespace

// Returns the kept shape when both handle and stamp match. Otherwise it refills an entry: the
// piece's own outdated one, else one whose piece is gone, else a new one. The raw pointers in a
// shape are relied on for as long as the stamp stays the same.
const PieceShape& AutopilotView::shapeOf(eng::GameObject& piece) {
  const uint32_t slot = piece.handleSlot(), generation = piece.handleGeneration();
  const uint32_t stamp = piece.transform().structureStamp();
  PieceShape* shape = nullptr;
  PieceShape* spare = nullptr;  // the entry of a piece that is gone
  for (PieceShape& s : shapes_) {
    if (s.slot == slot && s.generation == generation) {
      if (s.stamp == stamp) return s;
      shape = &s;
      break;
    }
    if (!spare && !eng::ObjectTable::lookup(s.slot, s.generation)) spare = &s;
  }
  if (!shape) shape = spare ? spare : &shapes_.emplace_back();
  shape->slot = slot;
  shape->generation = generation;
  shape->stamp = stamp;
  shape->entries.clear();
  shape->colliders.clear();
  auto add = [&](eng::GameObject& o, bool placed) {
    PieceShape::Entry e;
    e.first = static_cast<uint32_t>(shape->colliders.size());
    collectColliders(o, shape->colliders);
    e.count = static_cast<uint32_t>(shape->colliders.size()) - e.first;
    if (placed) {
      e.object = &o;
      e.trackObject = o.getComponent<TrackObject>();
      e.mover = o.getComponent<MovingObstacle>();
      e.enemy = o.getComponent<CharacterObstacle>();
      if (e.enemy)
        if (eng::GameObject* zone = o.findChild("trigger"))
          e.zone = zone->getComponent<eng::Collider>();
    }
    shape->entries.push_back(e);
  };
  for (eng::Transform* c : piece.transform().children()) {
    eng::GameObject& child = *c->gameObject();
    // Placed objects sit one level further down, so each child of "trackObjects" gets an entry of
    // its own; any other child is taken whole as a part of the piece.
    if (child.name() == "trackObjects") {
      for (eng::Transform* placed : child.transform().children()) add(*placed->gameObject(), true);
    } else {
      add(child, false);
    }
  }
  return *shape;
}

// Finds how far along each edge the point lies and blends the height from that. With the corner at
// the origin, u = (4, 0, 0) and v = (0, 3, 10), the point x 1, z 5 gives a = 0.25 and b = 0.5, so
// y = 1.5.
bool Floor::heightAt(float x, float z, float& y) const {
  if (z < zMin || z > zMax) return false;
  // Solve corner + a u + b v = (x, ., z) across the face's footprint.
  const float det = u.x * v.z - u.z * v.x;
  // Seen from above, a face standing on edge has no area: there is no single height to give, and
  // the divisions below would blow up.
  if (std::abs(det) < 1e-6f) return false;
  const float px = x - corner.x, pz = z - corner.z;
  const float a = (px * v.z - pz * v.x) / det;
  const float b = (u.x * pz - u.z * px) / det;
  if (a < 0.f || a > 1.f || b < 0.f || b > 1.f) return false;
  y = corner.y + a * u.y + b * v.y;
  return true;
}

void AutopilotView::look(eng::Engine& engine, float ahead) {
  hazards.clear();
  enemies.clear();
  floors.clear();
  // Starting from the defaults means that without a player the early return leaves `present` false
  // and last frame's values gone.
  runner = RunnerSeen{};
  Controller* c = Controller::Instance();
  eng::GameObject* player = c ? c->player.get() : nullptr;
  if (!player) return;
  runner.present = true;
  GameGlobals* g = GameGlobals::Instance();
  runner.inPlay = g && g->isInGamePlay();
  runner.position = player->transform().position();
  runner.speed = c->currentLevelSpeed > 0.f ? c->currentLevelSpeed : c->speed.start;
  runner.verticalSpeed = c->verticalSpeed;
  eng::CharacterMover* mover = c->characterController.get();
  runner.grounded = mover && mover->isGrounded();
  runner.jumping = c->isJumping;
  runner.falling = c->isFalling;
  runner.rolling = c->isRolling;
  runner.karate = CharacterObstacle::inKarateMove;
  runner.laneTarget = c->trackIndexTarget;
  runner.lanePosition = c->trackIndexPosition;
  runner.steerX = c->playerX;
  if (eng::CapsuleCollider* cap = c->characterCollider.get()) {
    runner.radius = cap->radius();
    // During a roll the default standing height stays in place, since the capsule read then is not
    // taken as the standing one.
    if (!runner.rolling) runner.standingTop = cap->center().y + cap->height() * 0.5f;
  }
  runner.laneChangeTime = c->laneChangeTime;
  runner.gravity = c->gravity;
  runner.jumpHeight = c->jumpHeight;

  eng::GameObject* root = engine.find("TracksRoot");
  if (!root) return;
  Looker looker{*this, runner.position.z, ahead};
  for (eng::Transform* t : root->transform().children()) looker.piece(*t->gameObject());
  // Sorting moves hazards only; `enemies` must keep its order, because Hazard::enemy is an index
  // into it.
  std::sort(hazards.begin(), hazards.end(),
            [](const Hazard& a, const Hazard& b) { return a.z0 < b.z0; });
}
