// The decor of the real track pieces: sign boards, animated decor and circling birds. Each
// piece's decor must belong to that piece, be able to play what it is told to, and stand
// where the runner never goes (beside the lanes or high above them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "obstacles/DecorAnimation.h"
#include "obstacles/OrbitObject.h"
#include "obstacles/Sign.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "presentation/Rotator.h"
#include "tests/content/ContentLibrary.h"
#include "track/Track.h"

namespace content_test {
namespace {

ContentLibrary& lib() { return ContentLibrary::get(); }

bool isOpening(const std::string& n) { return n.rfind("tracks/opening_", 0) == 0; }

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The runner's lanes span |x| <= 10 up to the height of a jump over a tall obstacle.
constexpr float kVergeX = 10.f;
constexpr float kHighY = 12.f;

// The corners of every drawn part of `o` and its children, in the piece's frame.
std::vector<std::vector<glm::vec3>> partsOf(eng::GameObject* o) {
  std::vector<std::vector<glm::vec3>> out;
  std::vector<eng::MeshRenderer*> renderers;
  o->getComponentsInChildren(renderers);
  for (eng::MeshRenderer* m : renderers) {
    const eng::Mesh* mesh = m->mesh();
    if (!mesh) continue;
    std::vector<glm::vec3>& points = out.emplace_back();
    for (const glm::vec3& v : mesh->positions)
      points.push_back(m->gameObject()->transform().transformPoint(v + m->offset));
  }
  return out;
}

// "" when a part that stands still keeps to the verges or to the sky, else what is wrong.
std::string offTheLanes(const std::vector<glm::vec3>& part) {
  glm::vec3 lo(1e30f), hi(-1e30f);
  for (const glm::vec3& p : part) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  if (lo.x > kVergeX || hi.x < -kVergeX || lo.y > kHighY) return "";
  char buf[160];
  std::snprintf(buf, sizeof buf, "reaches into the lanes (x %.1f to %.1f, y %.1f to %.1f, z %.1f)",
                lo.x, hi.x, lo.y, hi.y, lo.z);
  return buf;
}

// The same for parts that turn about the origin of `o` (decor faces the runner, a rotor
// spins): the ball they sweep must stay clear.
std::string sweptOffTheLanes(eng::GameObject* o, float extra = 0.f) {
  const glm::vec3 c = o->transform().position();
  float reach = extra;
  for (const auto& part : partsOf(o))
    for (const glm::vec3& p : part) reach = std::max(reach, glm::distance(p, c) + extra);
  if (std::fabs(c.x) - reach > kVergeX || c.y - reach > kHighY) return "";
  char buf[160];
  std::snprintf(buf, sizeof buf,
                "sweeps into the lanes (turning about %.1f, %.1f, %.1f, reach %.1f)", c.x, c.y, c.z,
                reach);
  return buf;
}

float reachOf(eng::GameObject* o) {
  const glm::vec3 c = o->transform().position();
  float reach = 0.f;
  for (const auto& part : partsOf(o))
    for (const glm::vec3& p : part) reach = std::max(reach, glm::distance(p, c));
  return reach;
}

std::string pathOf(eng::GameObject* o, eng::GameObject* piece) {
  std::string p = o->name();
  for (eng::Transform* t = o->transform().parent(); t && t->gameObject() != piece; t = t->parent())
    p = t->gameObject()->name() + "/" + p;
  return p;
}

bool below(eng::GameObject* o, eng::GameObject* root) {
  for (eng::Transform* t = &o->transform(); t; t = t->parent())
    if (t->gameObject() == root) return true;
  return false;
}

// Every bone a clip names is found below its animator: a missing bone would silently not move.
void expectBonesFound(eng::Animator& a, const eng::AnimatorState& state, const std::string& where) {
  ASSERT_TRUE(state.clip) << where << ": state \"" << state.name << "\" has no clip";
  for (const eng::BoneCurve& b : state.clip->bones)
    EXPECT_NE(a.gameObject()->findChild(b.path), nullptr)
        << where << ": clip \"" << state.clip->name << "\" moves bone \"" << b.path
        << "\", which the model lacks";
}

struct PieceDecor {
  std::vector<Sign*> signs;
  std::vector<DecorAnimation*> decor;
  std::vector<OrbitObject*> orbits;
  std::vector<Rotator*> rotators;
};
PieceDecor decorOf(eng::GameObject* piece) {
  PieceDecor d;
  if (eng::GameObject* s = piece->findChild("scenery")) {
    s->getComponentsInChildren(d.signs);
    s->getComponentsInChildren(d.decor);
    s->getComponentsInChildren(d.orbits);
    s->getComponentsInChildren(d.rotators);
  }
  return d;
}

TEST(TrackDecor, ThePiecesCarrySignsDecorAndOrbitsAndEveryOpeningShowsDecor) {
  int withSigns = 0, withDecor = 0, withOrbits = 0, withRotators = 0;
  for (const std::string& n : lib().pieces()) {
    const PieceDecor d = decorOf(lib().root(n));
    withSigns += !d.signs.empty();
    withDecor += !d.decor.empty();
    withOrbits += !d.orbits.empty();
    withRotators += !d.rotators.empty();
    // One of the opening pieces starts every run: each has animated decor early on.
    if (isOpening(n)) {
      float first = 1e9f;
      for (DecorAnimation* a : d.decor) first = std::min(first, a->transform().position().z);
      EXPECT_LT(first, 60.f) << n << " shows no animated decor in its first 60 units";
    }
  }
  EXPECT_GE(withSigns, 10);
  EXPECT_GE(withDecor, 10);
  EXPECT_GE(withOrbits, 5);
  EXPECT_GE(withRotators, 2);
}

TEST(TrackDecor, DecorBelongsToItsPieceAndItsControllerHasItsState) {
  for (const std::string& n : lib().pieces()) {
    eng::GameObject* piece = lib().root(n);
    const std::string id = lower(piece->getComponent<Track>()->ID);
    for (DecorAnimation* d : decorOf(piece).decor) {
      const std::string where = n + "/" + pathOf(d->gameObject(), piece);
      EXPECT_EQ(lower(d->trackID), id) << where << " belongs to piece \"" << d->trackID << "\"";
      eng::Animator* a = d->gameObject()->getComponent<eng::Animator>();
      ASSERT_NE(a, nullptr) << where << " has no Animator of its own";
      ASSERT_NE(a->controller, nullptr) << where << " has no animation controller";
      const int s = a->controller->findState(d->animName);
      ASSERT_GE(s, 0) << where << ": controller \"" << a->controller->name << "\" has no state \""
                      << d->animName << "\"";
      expectBonesFound(*a, a->controller->states[static_cast<size_t>(s)], where);
    }
    // Animated parts that are not decor (the circling birds) play their default state.
    std::vector<eng::Animator*> animators;
    if (eng::GameObject* s = piece->findChild("scenery")) s->getComponentsInChildren(animators);
    for (eng::Animator* a : animators) {
      if (a->gameObject()->getComponent<DecorAnimation>()) continue;
      const std::string where = n + "/" + pathOf(a->gameObject(), piece);
      ASSERT_NE(a->controller, nullptr) << where;
      expectBonesFound(*a, a->controller->states[static_cast<size_t>(a->controller->defaultState)],
                       where);
    }
  }
}

TEST(TrackDecor, SignBoardsHaveSeveralPicturedSignsAndAPostThatIsNoSign) {
  for (const std::string& n : lib().pieces()) {
    eng::GameObject* piece = lib().root(n);
    for (Sign* board : decorOf(piece).signs) {
      const std::string where = n + "/" + pathOf(board->gameObject(), piece);
      int faces = 0, drawnElsewhere = 0;
      for (eng::Transform* c : board->transform().children()) {
        std::vector<eng::MeshRenderer*> drawn;
        c->gameObject()->getComponentsInChildren(drawn);
        if (c->gameObject()->getComponent<eng::MeshRenderer>()) {
          ++faces;
          // A face is a board with a picture on it, not a bare panel.
          EXPECT_GE(drawn.size(), 3u)
              << where << "/" << c->gameObject()->name() << " shows no picture";
        } else {
          drawnElsewhere += static_cast<int>(drawn.size());
        }
      }
      EXPECT_GE(faces, 3) << where << " has too few signs to draw from";
      EXPECT_GT(drawnElsewhere, 0) << where << " has no post or frame beside its signs";
    }
  }
}

TEST(TrackDecor, OrbitsGoRoundAClosedPathOfWaypointsInNameOrder) {
  for (const std::string& n : lib().pieces()) {
    eng::GameObject* piece = lib().root(n);
    for (OrbitObject* o : decorOf(piece).orbits) {
      const std::string where = n + "/" + pathOf(o->gameObject(), piece);
      std::vector<eng::Transform*> points = o->transform().children();
      std::sort(points.begin(), points.end(), [](eng::Transform* a, eng::Transform* b) {
        return a->gameObject()->name() < b->gameObject()->name();
      });
      ASSERT_GE(points.size(), 4u) << where;
      // The first and last waypoints meet, which closes the smooth path.
      EXPECT_EQ(points.front()->localPosition(), points.back()->localPosition()) << where;
      // Name order goes round: every step turns the same way about the waypoints' middle.
      glm::vec3 middle(0.f);
      for (eng::Transform* p : points)
        middle += p->localPosition() / static_cast<float>(points.size());
      float firstTurn = 0.f;
      for (size_t i = 0; i + 1 < points.size(); ++i) {
        const glm::vec3 a = points[i]->localPosition() - middle;
        const glm::vec3 b = points[i + 1]->localPosition() - middle;
        const float turn = a.z * b.x - a.x * b.z;
        if (i == 0) firstTurn = turn;
        EXPECT_GT(turn * firstTurn, 0.f)
            << where << ": " << points[i + 1]->gameObject()->name() << " does not follow "
            << points[i]->gameObject()->name() << " round the orbit";
      }
      ASSERT_FALSE(o->orbitedObjects.empty()) << where;
      for (const auto& r : o->orbitedObjects) {
        eng::GameObject* bird = r.get();
        ASSERT_NE(bird, nullptr) << where << " orbits a missing object";
        EXPECT_TRUE(below(bird, piece)) << where << " orbits an object outside its piece";
        EXPECT_NE(bird->transform().parent(), &o->transform())
            << where << ": " << bird->name() << " would count as a waypoint";
      }
    }
  }
}

TEST(TrackDecor, DecorStandsBesideTheLanesOrHighAboveAndBlocksNothing) {
  for (const std::string& n : lib().pieces()) {
    eng::GameObject* piece = lib().root(n);
    const PieceDecor d = decorOf(piece);
    // Boards stand still; decor and rotors turn about their origin.
    std::vector<std::pair<eng::GameObject*, bool>> parts;
    for (Sign* s : d.signs) parts.push_back({s->gameObject(), false});
    for (DecorAnimation* a : d.decor) parts.push_back({a->gameObject(), true});
    for (Rotator* r : d.rotators) parts.push_back({r->gameObject(), true});
    for (auto [p, turns] : parts) {
      const std::string where = n + "/" + pathOf(p, piece);
      if (turns) {
        EXPECT_EQ(sweptOffTheLanes(p), "") << where;
      } else {
        for (const auto& part : partsOf(p)) EXPECT_EQ(offTheLanes(part), "") << where;
      }
      std::vector<eng::Collider*> colliders;
      p->getComponentsInChildren(colliders);
      EXPECT_TRUE(colliders.empty()) << where << " has a collider the runner could hit";
    }
    for (OrbitObject* o : d.orbits) {
      const std::string where = n + "/" + pathOf(o->gameObject(), piece);
      float birdReach = 0.f;
      for (const auto& r : o->orbitedObjects)
        if (r) birdReach = std::max(birdReach, reachOf(r.get()));
      // The path runs through the waypoints; its bulges between them stay within a unit or so.
      for (eng::Transform* w : o->transform().children()) {
        const glm::vec3 at = w->position();
        const float reach = birdReach + 1.f;
        EXPECT_TRUE(std::fabs(at.x) - reach > kVergeX || at.y - reach > kHighY)
            << where << "/" << w->gameObject()->name() << " takes its birds into the lanes (at "
            << at.x << ", " << at.y << ")";
      }
    }
  }
}

}  // namespace
}  // namespace content_test
