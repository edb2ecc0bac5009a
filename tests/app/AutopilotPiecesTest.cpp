// Every track piece played by the autopilot at the start speed and at the top speed: the piece
// laid again and again after a calm opening (the generator's test mode), three times over, so
// that its placeholders draw different objects. A piece the autopilot cannot pass without a
// stumble is either unfair or beyond what the runner can do, and fails with where it happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "base/GameGlobals.h"
#include "pickups/PowerupController.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/scene_file/ContentPaths.h"
#include "runner/Controller.h"
#include "tests/support/TestWorld.h"
#include "track/Track.h"
#include "track/TrackGenerator.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr int kPasses = 3;
constexpr const char* kOpening = "tracks/opening_meadow";

struct PieceRun {
  std::string piece;  // template name, "tracks/herd"
  float speed;        // the runner's speed all the way
};

void PrintTo(const PieceRun& r, std::ostream* os) { *os << r.piece << " at " << r.speed; }

std::vector<PieceRun> everyPiece() {
  std::vector<std::string> names;
  const std::filesystem::path dir = eng::ContentPaths::root() / "templates" / "tracks";
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".json") names.push_back("tracks/" + e.path().stem().string());
  std::sort(names.begin(), names.end());
  std::vector<PieceRun> runs;
  for (const std::string& n : names)
    for (float speed : {40.f, 65.f}) runs.push_back({n, speed});
  return runs;
}

std::string testName(const testing::TestParamInfo<PieceRun>& info) {
  std::string n = info.param.piece.substr(info.param.piece.find('/') + 1);
  return n + (info.param.speed > 50 ? "_top_speed" : "_start_speed");
}

// The laid piece under the runner's z, and how far into it.
std::string whereOnTrack(float z) {
  TrackGenerator* gen = TrackGenerator::Instance();
  if (!gen) return "?";
  for (eng::GameObject* p : gen->getActiveTracks()) {
    Track* t = p->getComponent<Track>();
    const float start = p->transform().position().z;
    if (t && z >= start && z < start + t->zSize)
      return t->ID + " at " + std::to_string(static_cast<int>(z - start));
  }
  return "no piece";
}

class AutopilotPieces : public testing::TestWithParam<PieceRun> {};

TEST_P(AutopilotPieces, ThePieceIsPassedWithoutAStumble) {
  const PieceRun& run = GetParam();
  testing_support::TestWorld world("autopilot-" + testName({run, 0}), 21);
  world.setScreenSize(kWidth, kHeight);
  ASSERT_TRUE(world.loadScene("Main"));
  world.step(3);
  TrackGenerator* gen = TrackGenerator::Instance();
  Controller* runner = Controller::Instance();
  ASSERT_TRUE(gen && runner);
  eng::GameObject* piece = world.scenes().templates().get(run.piece);
  eng::GameObject* opening = world.scenes().templates().get(kOpening);
  ASSERT_TRUE(piece && opening);
  const std::string id = piece->getComponent<Track>() ? piece->getComponent<Track>()->ID : "";
  gen->testMode = true;
  gen->testSwitch = false;  // the opening first
  gen->fixTrack = opening;
  gen->testTrack = piece;
  runner->speed.start = runner->speed.end = run.speed;
  // The sky bonus lifts the runner off the track for eleven seconds: a copy of the piece gone
  // by below it would prove nothing, so it never comes up here.
  PowerupController* powerups = PowerupController::Instance();
  ASSERT_TRUE(powerups);
  if (PowerUp* sky = powerups->getPowerUp(PowerUpType::Bomb1))
    sky->minSpawn = sky->maxSpawn = sky->spawnAt = std::numeric_limits<int>::max() / 2;

  // The autopilot presses PLAY itself and plays until the piece has gone by three times.
  Autopilot pilot(21, false);
  std::set<int> passed;  // start z of each copy of the piece left behind
  std::vector<eng::AppEvent> events;
  // Time enough for each copy with the opening between, and more for a long piece.
  const float zSize = piece->getComponent<Track>() ? piece->getComponent<Track>()->zSize : 0.f;
  const double limit = 40.0 + kPasses * std::max(1200.f, zSize + 600.f) / run.speed;
  bool started = false;
  while (world.engine().timeState().time < limit && static_cast<int>(passed.size()) < kPasses) {
    events.clear();
    pilot.frame(world.engine(), world.ui(), kWidth, kHeight, events);
    for (const eng::AppEvent& e : events) world.input().push(e);
    world.step();
    const std::string& state = GameGlobals::Instance()->currentGameState;
    if (state == "OnGameRunning") started = true;
    const glm::vec3 at = runner->player.get()->transform().position();
    const float z = at.z;
    if (runner->stumbleCount > 0 || runner->gameOverCount > 0 ||
        (started && state != "OnGameRunning")) {
      std::string hits;
      for (const eng::LogLine& l : world.log().lines())
        if (l.text.find("Side") != std::string::npos || l.text.find("Front") != std::string::npos ||
            l.text.find("Corner") != std::string::npos)
          hits += " [" + l.text + "]";
      FAIL() << run.piece << " at speed " << run.speed << ": stumbled on " << whereOnTrack(z)
             << " (runner at " << at.x << ", " << at.y << ", " << z << ", lane "
             << runner->trackIndex << ", copies passed " << passed.size() << ")" << hits;
    }
    for (eng::GameObject* p : gen->getActiveTracks())
      if (Track* t = p->getComponent<Track>(); t && t->ID == id)
        if (z > p->transform().position().z + t->zSize && p->transform().position().z > 0.f)
          passed.insert(static_cast<int>(p->transform().position().z));
  }
  EXPECT_EQ(static_cast<int>(passed.size()), kPasses)
      << run.piece << ": only " << passed.size() << " copies passed in " << limit << " s";
}

INSTANTIATE_TEST_SUITE_P(Content, AutopilotPieces, testing::ValuesIn(everyPiece()), testName);

}  // namespace
