/*
 * Lays an endless track ahead of the runner from copies made at start, and takes it back behind.
 * Each fixed step compares the runner's z plus the render distance with trackCurrentZ, the end of
 * the laid track; when there is a gap, it starts recycling passed pieces, then chooses, populates
 * and places new ones until the gap is closed. A Track's positioned flag links the two halves:
 * choosing sets it, and disposal clears it so that the piece can be chosen again. Pooled objects
 * travel between the parking root and a piece's "trackObjects" child, so they must leave a piece
 * before that piece is destroyed.
 */
#include "track/TrackGenerator.h"

#include <algorithm>

#include "base/TrackRandom.h"
#include "obstacles/CharacterObstacle.h"
#include "obstacles/DecorAnimation.h"
#include "obstacles/MovingObstacle.h"
#include "pickups/Coin.h"
#include "pickups/CoinCurve.h"
#include "pickups/CoinLine.h"
#include "pickups/MovingCoin.h"
#include "pickups/PowerupController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"

using eng::GameObject;
using eng::Ref;

// Accepts null, so a pool handle whose object is gone can be passed straight in and callers need
// test only the result.
Track* TrackGenerator::trackOf(GameObject* piece) {
  return piece ? piece->getComponent<Track>() : nullptr;
}

// Finds the scene roots, makes the copies, indexes them and ends with Reset, which needs both
// roots and the filled pools. With a root missing, it stops before any copy is made and disables
// the component.
void TrackGenerator::awake() {
  instance = this;
  eng::Engine* e = gameObject()->engine();
  player = e->find("Player");
  tracksRoot = e->find("TracksRoot");
  trackObjectsRoot = e->find("TrackObjectsRoot");
  if (!tracksRoot || !trackObjectsRoot) {
    eng::Log::error(
        "TrackGenerator: the scene needs \"TracksRoot\" and \"TrackObjectsRoot\"; no track is "
        "laid");
    setEnabled(false);
    return;
  }
  // The tutorial piece is copied only while the stored "tutorial" value is 0; otherwise
  // tutorialTrackInstance stays null and later steps pass over it.
  if (eng::Prefs::getInt("tutorial", 0) == 0 && tutorialTrack)
    tutorialTrackInstance = copyPiece(tutorialTrack.get(), true);
  for (auto& t : startTracks)
    if (GameObject* c = copyPiece(t.get(), true)) startTrackPool.push_back(c);
  for (auto& t : tracks)
    if (t)  // empty entries are skipped
      if (GameObject* c = copyPiece(t.get(), true)) trackPool.push_back(c);
  for (auto& t : trackObjects) {
    GameObject* tmpl = t.get();
    TrackObject* to = tmpl ? tmpl->getComponent<TrackObject>() : nullptr;
    if (!to) {
      eng::Log::warn("TrackGenerator: an object template without a TrackObject is skipped");
      continue;
    }
    int n = getMaxCountPerTrackObject(*to);
    for (int i = 0; i < n; ++i) {
      GameObject* c =
          e->instantiate(*tmpl, glm::vec3(0.f), glm::quat(1, 0, 0, 0), trackObjectsRoot.get());
      TrackObject* cto = c->getComponent<TrackObject>();
      // Disposal leaves placeholders on their piece, so a pooled copy that kept this flag set
      // would never come back to the parking root.
      cto->placeHolder = false;
      c->transform().setPosition(rootPos);
      c->setActive(false);
      trackObjectPool.push_back(c);
      objectPool_.push_back({c, cto});
    }
  }
  // The two tables hold indices into objectPool_, not pointers, so the order of objectPool_ must
  // not change once they are built. An entry of type 2 and group 0 at index 7 adds 7 to
  // poolByType_[2] and to poolByGroup_[0].
  for (uint32_t i = 0; i < objectPool_.size(); ++i) {
    const TrackObject& to = *objectPool_[i].trackObject;
    // A negative value cast to size_t would become a huge index and the resize below would ask for
    // that many lists, so such copies stay out of both tables.
    if (static_cast<int>(to.objectType) < 0 || static_cast<int>(to.objectGroup) < 0) continue;
    const size_t type = static_cast<size_t>(to.objectType);
    const size_t group = static_cast<size_t>(to.objectGroup);
    if (poolByType_.size() <= type) poolByType_.resize(type + 1);
    if (poolByGroup_.size() <= group) poolByGroup_.resize(group + 1);
    poolByType_[type].push_back(i);
    poolByGroup_[group].push_back(i);
  }
  candidates_.reserve(objectPool_.size());
  // The table reaches only as far as the highest type in the pool, so the size is checked before
  // the single-coin list is read.
  looseCoins_.reserve(poolByType_.size() > size_t(TrackObject::ObjectType::PointsSingle)
                          ? poolByType_[size_t(TrackObject::ObjectType::PointsSingle)].size()
                          : 0);
  Reset();
}

// Clears the shared handle only if it still names this component, so a generator that has
// registered itself since keeps its place.
void TrackGenerator::onDestroy() {
  if (instance.get() == this) instance.reset();
}

// Returns an inactive copy waiting at rootPos under tracksRoot, or null for an empty template. It
// joins no pool; the caller must store the result.
GameObject* TrackGenerator::copyPiece(GameObject* tmpl, bool removePreviews) {
  if (!tmpl) return nullptr;
  eng::Engine* e = gameObject()->engine();
  GameObject* c = e->instantiate(*tmpl, glm::vec3(0.f), glm::quat(1, 0, 0, 0), tracksRoot.get());
  c->transform().setPosition(rootPos);
  c->setActive(false);
  if (removePreviews) disposeEditorTrackItems(c);
  return c;
}

// Empties each child of "trackObjects" but keeps the child itself. The loop ends only because
// destroyImmediate shortens the list at once; a deferred destroy would leave it spinning on the
// same last child.
void TrackGenerator::disposeEditorTrackItems(GameObject* track) {
  GameObject* root = track ? track->findChild("trackObjects") : nullptr;
  if (!root) return;
  eng::Engine* e = gameObject()->engine();
  for (eng::Transform* ph : root->transform().children())
    while (!ph->children().empty()) e->destroyImmediate(ph->children().back()->gameObject());
}

int TrackGenerator::getMaxCountPerTrackObject(const TrackObject& trackObject) const {
  return TrackObject::catalogueCount(trackObject.objectType);
}

// Without a player the runner counts as standing at 0, so the track is still laid up to
// trackRenderDistance.
float TrackGenerator::runnerZ() const {
  GameObject* p = player.get();
  return p ? p->transform().position().z : 0.f;
}

bool TrackGenerator::generationAllowed() const {
  // The power-up manager's switch object stops the track while the sky bonus runs;
  // without that manager (or its switch) the track always grows.
  PowerupController* p = PowerupController::Instance();
  eng::GameObject* dyo = p ? p->dyo.get() : nullptr;
  return !dyo || dyo->activeSelf();
}

void TrackGenerator::fixedUpdate() {
  if (generationAllowed()) GenerateTracks();
}

// Lays pieces until their end reaches the horizon. With the runner at 0, a distance of 300 and
// pieces 100 long, pieces go to 0, 100 and 200; trackCurrentZ is then 300 and the loop stops. The
// next piece is laid once the runner has moved past 0.
void TrackGenerator::GenerateTracks() {
  const float horizon = runnerZ() + trackRenderDistance;
  if (trackCurrentZ >= horizon) return;
  // Placed after the early return, so passed pieces are looked for only in steps that also need
  // new track, not in every fixed step.
  startRoutine(recycleBehind());
  while (trackCurrentZ < horizon) {
    TrackRandom::beginPiece(piecesLaid_++);
    GameObject* piece = testMode ? getTestTrack() : getRandomTrack();
    Track* t = trackOf(piece);
    // A piece without a positive length would not move trackCurrentZ forward and the loop would
    // never end.
    if (!piece || !t || t->zSize <= 0.f) {
      // The next fixed step tries again, so the flag keeps the same error from being logged every
      // step; Reset allows it once more.
      if (!reportedNoPiece_)
        eng::Log::error(
            "TrackGenerator: no piece can be laid (no fallback piece, or a piece without length)");
      reportedNoPiece_ = true;
      break;
    }
    populateTrack(piece);
    piece->transform().setPosition({0.f, 0.f, trackCurrentZ});
    trackCurrentZ += t->zSize;
  }
}

// Works in stages: the tutorial piece, one start piece, then the ordinary pool. Each stage only
// fills candidatePieces_, and one common draw follows. An empty start pool still uses up its turn,
// and a fallback copy is laid in its place.
GameObject* TrackGenerator::getRandomTrack() {
  candidatePieces_.clear();
  if (!tutorialTrackPlaced) {
    if (GameObject* tut = tutorialTrackInstance.get()) {
      tutorialTrackPlaced = true;
      candidatePieces_.push_back(tut);
    }
  } else if (!startTrackPlaced) {
    startTrackPlaced = true;
    for (auto& r : startTrackPool)
      if (GameObject* g = r.get()) candidatePieces_.push_back(g);
  } else {
    // The distance at which the runner calls for this piece (the horizon's reach back from its
    // start) rather than where the step has taken it since: the same for every run of a seed.
    const float d = std::max(trackCurrentZ - trackRenderDistance, 0.f);
    int count = 0;
    for (auto& r : trackPool) {
      GameObject* g = r.get();
      Track* t = trackOf(g);
      if (!t || t->positioned) continue;
      if (!t->CanSpawnAtEveryWhere && !t->CanSpawnAtMaximum) {
        // The range includes its start and excludes its end. With trackCurrentZ 450 and a render
        // distance of 300, d is 150: a piece for 100 to 150 is out and one for 150 to 200 is in,
        // so adjoining ranges never overlap.
        if (t->spawnStartPos <= d && d < t->spawnEndPos) {
          candidatePieces_.push_back(g);
          ++count;
        }
        continue;
      }
      if (t->CanSpawnAtEveryWhere) candidatePieces_.push_back(g);
      if (t->CanSpawnAtMaximum && count == 0) candidatePieces_.push_back(g);
    }
  }
  if (!candidatePieces_.empty()) {
    GameObject* chosen =
        candidatePieces_[TrackRandom::stream().range(0, static_cast<int>(candidatePieces_.size()))];
    // Keeps the piece out of later draws from trackPool until disposal clears the flag; without
    // it, a piece still under the runner could be moved ahead.
    trackOf(chosen)->positioned = true;
    chosen->setActive(true);
    return chosen;
  }
  if (!fixTrack) return nullptr;
  // Each fallback is a fresh copy, since several may be needed at once. It is not marked
  // positioned: reclaimFallbacks goes by its list and the distance alone.
  GameObject* copy = gameObject()->engine()->instantiate(*fixTrack, glm::vec3(0.f),
                                                         glm::quat(1, 0, 0, 0), tracksRoot.get());
  fallbackTracks_.push_back(copy);
  return copy;
}

// Alternates between two templates: with testSwitch false at first, the order is fixTrack,
// testTrack, fixTrack and so on. The switch flips even when the template is empty, so the next
// call tries the other one.
GameObject* TrackGenerator::getTestTrack() {
  GameObject* tmpl = testSwitch ? testTrack.get() : fixTrack.get();
  testSwitch = !testSwitch;
  if (!tmpl) return nullptr;
  GameObject* c = gameObject()->engine()->instantiate(*tmpl, glm::vec3(0.f), glm::quat(1, 0, 0, 0),
                                                      tracksRoot.get());
  c->transform().setPosition(rootPos);
  if (Track* t = trackOf(c)) t->positioned = true;
  c->setActive(true);
  // Being in trackPool and marked positioned is what lets disposeTrackPoolBehind park this copy
  // once it is passed.
  trackPool.push_back(c);
  disposeEditorTrackItems(c);
  return c;
}

eng::Routine TrackGenerator::recycleBehind() {
  clearTracksAndObjectsBehind();
  co_await eng::NextFrame{};
}

void TrackGenerator::clearTracksAndObjectsBehind() {
  const float z = runnerZ();
  // The tutorial piece is in no pool, so it gets the same distance test here by itself.
  if (GameObject* tut = tutorialTrackInstance.get()) {
    Track* t = trackOf(tut);
    if (t && t->positioned && z > tut->transform().position().z + t->zSize + kRecycleMargin)
      disposeTrackAndTrackObjects(tut, true);
  }
  disposeTrackPoolBehind(startTrackPool, false);
  disposeTrackPoolBehind(trackPool, false);
  disposeTrackPoolBehind(injectedTrackPool, true);
  reclaimFallbacks(false);
}

// A piece goes once the runner is more than kRecycleMargin past its far end: at z 200 with length
// 100, that is beyond 350. Ordinary pieces are parked and stay in the pool. Only a piece with
// injectedTrack set, in a call with `injected` true, is destroyed and removed.
void TrackGenerator::disposeTrackPoolBehind(std::vector<Ref<GameObject>>& pool, bool injected) {
  const float z = runnerZ();
  for (size_t i = 0; i < pool.size();) {
    GameObject* g = pool[i].get();
    Track* t = trackOf(g);
    if (t && t->positioned && z > g->transform().position().z + t->zSize + kRecycleMargin) {
      // Must come before the destroy below, so that the pooled objects have already left the
      // piece.
      disposeTrackAndTrackObjects(g, true);
      if (injected && t->injectedTrack) {
        gameObject()->engine()->destroy(g);
        pool.erase(pool.begin() + static_cast<long>(i));
        // The erase has moved the next entry to index i, so i is not advanced.
        continue;
      }
    }
    ++i;
  }
}

void TrackGenerator::reclaimFallbacks(bool all) {
  // Fallback copies belong to no pool: once the runner is past one, its objects go
  // back to the pool and the copy itself is destroyed, so they never pile up.
  const float z = runnerZ();
  for (size_t i = 0; i < fallbackTracks_.size();) {
    GameObject* g = fallbackTracks_[i].get();
    Track* t = trackOf(g);
    if (!g || !t) {
      fallbackTracks_.erase(fallbackTracks_.begin() + static_cast<long>(i));
      continue;
    }
    // Reset passes `all` to take back every copy whatever the runner's position; the recycling
    // pass takes only those left behind.
    if (all || z > g->transform().position().z + t->zSize + kRecycleMargin) {
      disposeTrackAndTrackObjects(g, true);
      gameObject()->engine()->destroy(g);
      fallbackTracks_.erase(fallbackTracks_.begin() + static_cast<long>(i));
      continue;
    }
    ++i;
  }
}

// Moves an object from its piece to the parking root and hides it. The positioned flag is left
// alone, so the caller must clear it for the copy to count as returned.
void TrackGenerator::park(GameObject* object) {
  object->transform().setParent(&trackObjectsRoot->transform(), true);
  object->transform().setPosition(rootPos);
  object->setActive(false);
}

// Takes the pooled objects off a piece and, with disposeTrackGeometry, parks the piece and frees
// it for another draw. Objects without a TrackObject, and placeholders, stay on the piece for its
// next use.
void TrackGenerator::disposeTrackAndTrackObjects(GameObject* track, bool disposeTrackGeometry) {
  Track* t = trackOf(track);
  if (t) DecorAnimation::activeTrackDecors(t->ID, false);
  if (disposeTrackGeometry && t) {
    t->positioned = false;
    track->transform().setPosition(rootPos);
    track->setActive(false);
  }
  GameObject* root = track->findChild("trackObjects");
  if (!root) return;
  // The children are listed first because park gives each one a new parent, which would change the
  // child list during the walk.
  scratch_.clear();
  const bool logNames = eng::Log::wants(eng::LogLevel::Info);
  for (eng::Transform* c : root->transform().children()) {
    if (logNames) eng::Log::info(c->gameObject()->name());
    scratch_.push_back(c->gameObject());
  }
  for (GameObject* obj : scratch_) {
    TrackObject* to = obj->getComponent<TrackObject>();
    if (!to || to->placeHolder) continue;
    to->positioned = false;
    releaseFormation(*obj, to->objectType);
    // A single coin the magnet was pulling when its piece went keeps its trigger for next time.
    if (to->objectType == TrackObject::ObjectType::PointsSingle) Coin::restoreTrigger(*obj);
    using Group = TrackObject::ObjectGroup;
    if (to->objectGroup == Group::CharacterObstacles)
      if (CharacterObstacle* enemy = obj->getComponent<CharacterObstacle>()) enemy->doDeactive();
    if (to->objectGroup == Group::MovingObstaclesSingle ||
        to->objectGroup == Group::MovingObstaclesTrail3 ||
        to->objectGroup == Group::MovingObstaclesTrail5)
      if (MovingObstacle* m = obj->getComponent<MovingObstacle>()) m->doDeactive();
    park(obj);
  }
  // Comes last: the loop has cleared positioned on the coins still on the piece, so those still
  // marked under the parking root are the collected ones.
  releaseLooseCoins(*root);
}

// The key is the piece's "trackObjects" child, not the piece itself; releaseLooseCoins compares
// that same address.
void TrackGenerator::noteLooseCoin(GameObject& pieceObjects, GameObject& copy) {
  looseCoins_.push_back({&pieceObjects, &copy});
}

void TrackGenerator::releaseLooseCoins(GameObject& pieceObjects) {
  GameObject* parked = trackObjectsRoot.get();
  for (size_t i = 0; i < looseCoins_.size();) {
    GameObject* owner = looseCoins_[i].pieceObjects.get();
    if (owner && owner != &pieceObjects) {
      ++i;
      continue;
    }
    // Still on the piece, it went back with the piece's objects; collected, it waits parked.
    // An entry whose piece is gone goes the same way.
    GameObject* coin = looseCoins_[i].coin.get();
    TrackObject* to = coin ? coin->getComponent<TrackObject>() : nullptr;
    // A coin with positioned already cleared has been handed back, and one under another parent is
    // not waiting here, so in both cases only the entry is dropped.
    if (to && to->positioned && parked && coin->transform().parent() == &parked->transform()) {
      to->positioned = false;
      Coin::restoreTrigger(*coin);
      park(coin);
    }
    // The last entry fills the gap, as order does not matter, and i stays put so that the moved
    // entry is checked too. Removing B from A, B, C leaves A, C, with C looked at next.
    looseCoins_[i] = looseCoins_.back();
    looseCoins_.pop_back();
  }
}

void TrackGenerator::releaseFormation(GameObject& placed, TrackObject::ObjectType type) {
  using Type = TrackObject::ObjectType;
  if (type == Type::PointsLine) {
    if (CoinLine* line = placed.getComponent<CoinLine>()) line->doDeactive();
  } else if (type == Type::PointsCurve) {
    if (CoinCurve* arc = placed.getComponent<CoinCurve>()) arc->doDeactive();
  } else if (type == Type::PointsMovingLine) {
    // The coin line was added to the moving part when the line was placed; it goes again.
    if (GameObject* part = placed.findChild("movingMesh"))
      if (CoinLine* line = part->getComponent<CoinLine>()) {
        // The line gives back its coins before the component itself goes; afterwards nothing would
        // be left to return them.
        line->doDeactive();
        gameObject()->engine()->destroy(line);
      }
    if (MovingCoin* moving = placed.getComponent<MovingCoin>()) moving->doDeactive();
  }
}

// Does not test positioned, so idle pieces are simply parked again. Fallback copies are in none of
// these pools; Reset takes them back separately.
void TrackGenerator::disposeAllTracks() {
  if (GameObject* tut = tutorialTrackInstance.get()) disposeTrackAndTrackObjects(tut, true);
  for (auto& r : startTrackPool)
    if (GameObject* g = r.get()) disposeTrackAndTrackObjects(g, true);
  for (auto& r : trackPool)
    if (GameObject* g = r.get()) disposeTrackAndTrackObjects(g, true);
}

// Puts the generator back to the start of a run without making new pool copies. Laying begins
// again at z 0 on the next permitted fixed step.
void TrackGenerator::Reset() {
  reportedNoPiece_ = false;
  startTrackPlaced = false;
  // Read again on every reset: a nonzero value counts the tutorial piece as already laid, so the
  // run opens with a start piece.
  tutorialTrackPlaced = eng::Prefs::getInt("tutorial", 0) != 0;
  trackCurrentZ = 0.f;
  // Piece numbers start from 0 again, so TrackRandom is given the same sequence of numbers in each
  // run.
  piecesLaid_ = 0;
  disposeAllTracks();
  reclaimFallbacks(true);
}

std::vector<GameObject*> TrackGenerator::getActiveTracks() const {
  std::vector<GameObject*> out;
  getActiveTracks(out);
  return out;
}

// Walks the children of tracksRoot rather than the pools, so active fallback copies, which no pool
// holds, are found too. The result is in child order, not sorted by z.
void TrackGenerator::getActiveTracks(std::vector<GameObject*>& out) const {
  out.clear();
  if (GameObject* root = tracksRoot.get())
    for (eng::Transform* c : root->transform().children())
      if (c->gameObject()->activeSelf()) out.push_back(c->gameObject());
}

void TrackGenerator::injectTrack(const std::string& ID, glm::vec3 spawnPosition) {
  startRoutine(injectTrackRoutine(ID, spawnPosition));
}

// Both parameters are taken by value because a coroutine keeps only the reference of a reference
// parameter, which may outlive the caller's string. An unknown ID ends the routine with nothing
// laid. trackCurrentZ is not touched, so the ordinary sequence carries on as if the piece were not
// there.
eng::Routine TrackGenerator::injectTrackRoutine(std::string ID, glm::vec3 spawnPosition) {
  GameObject* tmpl = nullptr;
  // The search does not stop at a match, so the last template with this ID is the one used.
  for (auto& r : trackInjections)
    if (Track* t = trackOf(r.get()); t && t->ID == ID) tmpl = r.get();
  if (!tmpl) co_return;
  GameObject* copy = gameObject()->engine()->instantiate(*tmpl, glm::vec3(0, 0, -5000),
                                                         glm::quat(1, 0, 0, 0), tracksRoot.get());
  copy->transform().setLocalPosition(spawnPosition);
  GameObject* objects = copy->findChild("trackObjects");
  if (!objects) co_return;
  populateTrackObjects(objects);
  // disposeTrackPoolBehind passes over pieces without this flag, so an injected piece lacking it
  // would never be recycled.
  if (Track* t = trackOf(copy)) t->positioned = true;
  injectedTrackPool.push_back(copy);
  co_await eng::NextFrame{};
}

// The player and the two root objects are left out because awake looks them up by name.
void TrackGenerator::describe(eng::TypeBuilder<TrackGenerator>& b) {
  b.field<&TrackGenerator::startTracks>("startTracks")
      .field<&TrackGenerator::tracks>("tracks")
      .field<&TrackGenerator::trackObjects>("trackObjects")
      .field<&TrackGenerator::trackInjections>("trackInjections")
      .field<&TrackGenerator::tutorialTrack>("tutorialTrack")
      .field<&TrackGenerator::trackRenderDistance>("trackRenderDistance")
      .field<&TrackGenerator::fixTrack>("fixTrack")
      .field<&TrackGenerator::testTrack>("testTrack")
      .field<&TrackGenerator::rootPos>("rootPos")
      .field<&TrackGenerator::testMode>("testMode")
      .field<&TrackGenerator::testSwitch>("testSwitch")
      .op<&TrackGenerator::Reset>("Reset");
}
