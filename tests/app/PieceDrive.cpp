/*
 * Builds a list of track pieces from the template directory and lets an autopilot run one of them,
 * judging the run by what the game's singletons show. The PieceDrive constructor loads the scene,
 * points the track generator at the piece and sets ready_ last, leaving it false at whatever
 * failed. After that each step() feeds one frame of input, advances the world and updates started_
 * and passed_. step(), failed() and runnerAt() use the singletons without checking them, so
 * ready() has to be true first.
 */
#include "tests/app/PieceDrive.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "base/GameGlobals.h"
#include "pickups/PowerupController.h"
#include "platform/core/GameObject.h"
#include "platform/scene_file/ContentPaths.h"
#include "runner/Controller.h"
#include "track/Track.h"
#include "track/TrackGenerator.h"

namespace app_test {

namespace {
constexpr const char* kOpening = "tracks/opening_meadow";
}  // namespace

void PrintTo(const PieceRun& r, std::ostream* os) { *os << r.piece << " at " << r.speed; }

std::vector<PieceRun> everyPiece() {
  std::vector<std::string> names;
  const std::filesystem::path dir = eng::ContentPaths::root() / "templates" / "tracks";
  std::error_code ec;
  // With the error code passed in, a directory that cannot be opened gives an empty list instead
  // of an exception.
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".json") names.push_back("tracks/" + e.path().stem().string());
  // Directory order is unspecified, so sorting keeps the order of the runs the same on every
  // machine.
  std::sort(names.begin(), names.end());
  std::vector<PieceRun> runs;
  for (const std::string& n : names)
    for (float speed : {40.f, 65.f}) runs.push_back({n, speed});
  return runs;
}

std::string pieceTestName(const testing::TestParamInfo<PieceRun>& info) {
  // "tracks/herd" becomes "herd"; without a slash, npos + 1 wraps to 0 and the whole name stays.
  std::string n = info.param.piece.substr(info.param.piece.find('/') + 1);
  // 50 only has to lie between the two speeds of everyPiece(), 40 and 65.
  return n + (info.param.speed > 50 ? "_top_speed" : "_start_speed");
}

// A plain substring search over the raw JSON, so longer names containing `text` match too. A file
// that cannot be opened reads as empty.
bool pieceHas(const std::string& piece, const std::string& text) {
  std::ifstream in(eng::ContentPaths::root() / "templates" / (piece + ".json"));
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return all.find(text) != std::string::npos;
}

std::string whereOnTrack(float z) {
  TrackGenerator* gen = TrackGenerator::Instance();
  if (!gen) return "?";
  for (eng::GameObject* p : gen->getActiveTracks()) {
    Track* t = p->getComponent<Track>();
    const float start = p->transform().position().z;
    // The start belongs to the piece and the end does not, so a shared border counts for the
    // following piece.
    if (t && z >= start && z < start + t->zSize)
      return t->ID + " at " + std::to_string(static_cast<int>(z - start));
  }
  return "no piece";
}

PieceDrive::PieceDrive(testing_support::TestWorld& world, const PieceRun& run, unsigned seed)
    : world_(world), pilot_(seed, false), speed_(run.speed) {
  world.setScreenSize(kWidth, kHeight);
  if (!world.loadScene("Main")) {
    ADD_FAILURE() << "the main scene did not load";
    return;
  }
  world.step(3);
  TrackGenerator* gen = TrackGenerator::Instance();
  Controller* runner = Controller::Instance();
  PowerupController* powerups = PowerupController::Instance();
  eng::GameObject* piece = world.scenes().templates().get(run.piece);
  eng::GameObject* opening = world.scenes().templates().get(kOpening);
  if (!gen || !runner || !powerups || !piece || !opening) {
    ADD_FAILURE() << "no generator, runner, power-ups, " << run.piece << " or " << kOpening;
    return;
  }
  const Track* track = piece->getComponent<Track>();
  id_ = track ? track->ID : "";
  zSize_ = track ? track->zSize : 0.f;
  gen->testMode = true;
  gen->testSwitch = false;  // the opening first
  gen->fixTrack = opening;
  gen->testTrack = piece;
  runner->speed.start = runner->speed.end = run.speed;
  // Half the largest int is out of reach for a run, yet two such values still add up without
  // overflow.
  if (PowerUp* sky = powerups->getPowerUp(PowerUpType::Bomb1))
    sky->minSpawn = sky->maxSpawn = sky->spawnAt = std::numeric_limits<int>::max() / 2;
  ready_ = true;
}

double PieceDrive::timeFor(int passes) const {
  // Forty seconds of allowance, then at least 1200 units per pass. Two passes of a 300 long piece
  // at speed 40 give 40 + 2 * 1200 / 40 = 100 seconds; above a length of 600 the piece's own
  // length counts.
  return 40.0 + passes * std::max(1200.f, zSize_ + 600.f) / speed_;
}

void PieceDrive::step() {
  events_.clear();
  // The autopilot presses PLAY itself.
  pilot_.frame(world_.engine(), world_.ui(), kWidth, kHeight, events_);
  // The events go in before the world steps, so that this frame can already act on them.
  for (const eng::AppEvent& e : events_) world_.input().push(e);
  world_.step();
  // Once set, this stays set, which lets failed() tell a run that ended from one not yet begun.
  if (GameGlobals::Instance()->currentGameState == "OnGameRunning") started_ = true;
  // A copy counts once the runner is beyond its end: one starting at 1200.5 and 300 long counts
  // after 1500.5, stored as 1200. The set keeps later frames from counting it again, and copies
  // starting at or before 0 are left out.
  const float z = runnerAt().z;
  for (eng::GameObject* p : TrackGenerator::Instance()->getActiveTracks())
    if (Track* t = p->getComponent<Track>(); t && t->ID == id_)
      if (z > p->transform().position().z + t->zSize && p->transform().position().z > 0.f)
        passed_.insert(static_cast<int>(p->transform().position().z));
}

bool PieceDrive::failed() const {
  const Controller* runner = Controller::Instance();
  // Stumbles and game overs count at any time, but the state only after the start, since before
  // PLAY it is legitimately a different one.
  return runner->stumbleCount > 0 || runner->gameOverCount > 0 ||
         (started_ && GameGlobals::Instance()->currentGameState != "OnGameRunning");
}

glm::vec3 PieceDrive::runnerAt() const {
  return Controller::Instance()->player.get()->transform().position();
}

}  // namespace app_test
