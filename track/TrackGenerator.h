#pragma once
// Keeps the track laid from behind the runner to trackRenderDistance ahead: pools
// of piece and object copies made once, pieces laid end to end along +z and
// populated from the object pool, recycled 50 units behind the runner.
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "base/TrackObject.h"
#include "platform/core/Component.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"
#include "track/Track.h"

class CoinLine;

class TrackGenerator : public eng::Component {
 public:
  static TrackGenerator* Instance() { return instance.get(); }

  // Templates.
  std::vector<eng::Ref<eng::GameObject>> startTracks;
  std::vector<eng::Ref<eng::GameObject>> tracks;
  std::vector<eng::Ref<eng::GameObject>> trackObjects;
  std::vector<eng::Ref<eng::GameObject>> trackInjections;
  eng::Ref<eng::GameObject> tutorialTrack;

  // Pools and copies.
  eng::Ref<eng::GameObject> tutorialTrackInstance;
  std::vector<eng::Ref<eng::GameObject>> startTrackPool;
  std::vector<eng::Ref<eng::GameObject>> trackPool;
  std::vector<eng::Ref<eng::GameObject>> injectedTrackPool;
  std::vector<eng::Ref<eng::GameObject>> trackObjectPool;

  // Run state.
  bool startTrackPlaced = false;
  bool tutorialTrackPlaced = false;
  float trackCurrentZ = 0.f;

  // Settings and links.
  float trackRenderDistance = 300.f;
  eng::Ref<eng::GameObject> fixTrack;
  eng::Ref<eng::GameObject> testTrack;
  eng::Ref<eng::GameObject> player;
  eng::Ref<eng::GameObject> tracksRoot;
  eng::Ref<eng::GameObject> trackObjectsRoot;
  glm::vec3 rootPos{0.f, 0.f, -5000.f};
  bool testMode = false;
  bool testSwitch = false;
  // How far behind a piece's far end the runner must be before it is recycled.
  static constexpr float kRecycleMargin = 50.f;

  void awake() override;
  void onDestroy() override;
  void fixedUpdate() override;

  void Reset();
  std::vector<eng::GameObject*> getActiveTracks() const;
  // The same into `out` (cleared first), so that a caller each frame can keep its storage.
  void getActiveTracks(std::vector<eng::GameObject*>& out) const;
  eng::GameObject* getRandomTrackObjectByType(TrackObject::ObjectType objectType);
  eng::GameObject* getRandomTrackObjectByGroup(TrackObject::ObjectGroup objectGroup);
  int getMaxCountPerTrackObject(const TrackObject& trackObject) const;
  void injectTrack(const std::string& ID, glm::vec3 spawnPosition);
  // Places an idle copy of the type `distance` units ahead in the runner's lane, on the laid
  // piece there (replays and tests); null, with a log line, when there is no piece or copy.
  eng::GameObject* placeAhead(TrackObject::ObjectType type, float distance);

  // Internal steps, public for tests and tools.
  void GenerateTracks();
  eng::GameObject* getRandomTrack();
  eng::GameObject* getTestTrack();
  void populateTrack(eng::GameObject* track);
  void populateTrackObjects(eng::GameObject* trackObjectsRootOfPiece);
  bool checkPowerUpSpawning(eng::GameObject* powerUp);
  void clearTracksAndObjectsBehind();
  void disposeTrackPoolBehind(std::vector<eng::Ref<eng::GameObject>>& pool, bool injected);
  void disposeTrackAndTrackObjects(eng::GameObject* track, bool disposeTrackGeometry);
  void disposeAllTracks();
  void disposeEditorTrackItems(eng::GameObject* track);

  // Whether the track may grow this step (the power-up manager's switch object).
  bool generationAllowed() const;
  size_t fallbackCopies() const { return fallbackTracks_.size(); }
  // Copies of fixTrack laid because no piece was a candidate; reclaimed once passed.
  const std::vector<eng::Ref<eng::GameObject>>& fallbackTracks() const { return fallbackTracks_; }
  float runnerZ() const;

  static void describe(eng::TypeBuilder<TrackGenerator>& b);

 private:
  // A weak handle: it reads null once the component is gone, however the scene ends.
  static inline eng::Ref<TrackGenerator> instance;
  static inline eng::PerEngine instanceKept_{instance};
  struct PoolEntry {
    eng::GameObject* object;
    TrackObject* trackObject;
  };
  eng::GameObject* copyPiece(eng::GameObject* tmpl, bool removePreviews);
  // Coin formations: settings from the placeholder to the placed copy, then activation.
  static void handOverFormation(eng::GameObject& placeholder, eng::GameObject& copy,
                                TrackObject::ObjectType type);
  static void copyCoinLineSettings(const CoinLine& from, CoinLine& to);
  // Coin formations hand back what they borrowed.
  void releaseFormation(eng::GameObject& placed, TrackObject::ObjectType type);
  eng::GameObject* takeRandom(bool byType, int value);
  void park(eng::GameObject* object);
  void reclaimFallbacks(bool all);
  eng::Routine recycleBehind();
  eng::Routine injectTrackRoutine(std::string ID, glm::vec3 spawnPosition);
  static Track* trackOf(eng::GameObject* piece);

  // A single coin laid on its own stays with the piece's objects until collected; collecting
  // parks it without handing it back (a formation's coins go back with their formation).
  // Those coins are remembered with the objects root of their piece, so that the piece
  // hands them back when it goes: otherwise every collected loose coin was lost to the pool,
  // and after some forty runs in one launch no coin was left to lay.
  struct LooseCoin {
    eng::Ref<eng::GameObject> pieceObjects;
    eng::Ref<eng::GameObject> coin;
  };
  void noteLooseCoin(eng::GameObject& pieceObjects, eng::GameObject& copy);
  void releaseLooseCoins(eng::GameObject& pieceObjects);
  std::vector<LooseCoin> looseCoins_;

  bool reportedNoPiece_ = false;
  int piecesLaid_ = 0;  // since the last reset: the number of the next piece (TrackRandom)
  std::vector<PoolEntry> objectPool_;
  // The pool's entries of each type and of each group, in pool order, so that a request
  // looks only at copies that could answer it (types and groups never change on a copy).
  std::vector<std::vector<uint32_t>> poolByType_, poolByGroup_;
  std::vector<PoolEntry> candidates_;
  std::vector<eng::GameObject*> candidatePieces_;
  std::vector<eng::GameObject*> scratch_;
  std::vector<eng::Ref<eng::GameObject>> fallbackTracks_;
};
