// The coordinator: first-start values, game states, the back key, auto start,
// the world-bending parameters and the lane-return glide.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "base/GameGlobals.h"
#include "base/GameState.h"
#include "base/GameStateNames.h"
#include "game_flow/GameOptions.h"
#include "platform/core/GameObject.h"
#include "platform/core/ShaderGlobals.h"
#include "platform/prefs/Prefs.h"
#include "runner/Controller.h"
#include "tests/support/TestWorld.h"

using testing_support::TestWorld;

namespace {

// States record their names; Pause/Resume as a real scene would wire them.
const char* kScene = R"({"scene": "T", "objects": [
  {"name": "Game", "components": [
     {"type": "GameGlobals", "bendingX": 0.002, "bendingY": -0.001,
      "highScorePanel": {"ref": "/HighScorePanel"},
      "openingSceneState": {"ref": "/States/OnOpeningScene"},
      "escapeSceneState": {"ref": "/States/StartRun"},
      "pauseGameState": {"ref": "/States/onPauseGame"},
      "resumeGameState": {"ref": "/States/ResumeGame"},
      "highScoreState": {"ref": "/States/HighScore"}}]},
  {"name": "HighScorePanel"},
  {"name": "States", "children": [
     {"name": "OnOpeningScene", "components": [{"type": "GameState"}]},
     {"name": "OnGameRunning", "components": [{"type": "GameState"}]},
     {"name": "StartRun", "components": [{"type": "GameState", "returnToState": {"ref": "/States/OnGameRunning"}}]},
     {"name": "onPauseGame", "components": [{"type": "GameState"}]},
     {"name": "ResumeGame", "components": [{"type": "GameState", "returnToState": {"ref": "/States/OnGameRunning"}}]},
     {"name": "HighScore", "components": [{"type": "GameState"}]},
     {"name": "Slow", "components": [{"type": "GameState", "executeDelay": 1.5}]}]}
]})";

// GameOptions outlives a single test, so it is put back to its defaults on both sides of each one.
// Otherwise the devEditor flag that one test sets would still be on in the next test's start.
struct GameFlowTest : ::testing::Test {
  GameFlowTest() { GameOptions::get() = GameOptions{}; }
  ~GameFlowTest() override { GameOptions::get() = GameOptions{}; }
  // The one frame stepped here matters: preference writes reach the file only at the end of a
  // frame, so a test may read the saved file as soon as this returns.
  GameGlobals* load() {
    world.loadSceneText(kScene);
    world.step();
    return GameGlobals::Instance();
  }
  // The lookup is not checked for null, so the name must be one of the children of States in
  // kScene, spelled exactly as there ("onPauseGame" but "OnGameRunning").
  GameState* state(const std::string& name) {
    return world.find("States/" + name)->getComponent<GameState>();
  }
  TestWorld world{"gameflow"};
};

// A file that cannot be opened gives an empty string here, not an error; parsing that as JSON then
// throws, which still fails the test.
std::string fileText(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(GameFlowTest, FirstStartWritesTheNineValuesOnceAndLaterStartsChangeNothing) {
  GameGlobals* g = load();
  ASSERT_NE(g, nullptr);
  auto saved = nlohmann::json::parse(fileText(eng::Prefs::newestFile()));
  // The whole object is compared, so a tenth key written by the start fails the test just as a
  // missing or different one does.
  const nlohmann::json expected = {
      {"tutorial", 1}, {"firstStart", 1},  {"rate_complete", 0}, {"rate_peak", 16},
      {"audio", 1},    {"highscore", 100}, {"ads_unitypeak", 5}, {"ads_chartboostpeak", 0},
      {"skoupa", 0}};
  EXPECT_EQ(saved, expected);
  // 345 differs from the first-start value 100, so a second start that wrote its defaults again
  // would show up in the file.
  eng::Prefs::setInt("highscore", 345);
  world.step();  // the write reaches the file at the end of the frame
  const std::filesystem::path newest = eng::Prefs::newestFile();
  std::string before = fileText(newest);
  world.loadSceneText(kScene);  // a second start
  world.step();
  EXPECT_EQ(eng::Prefs::newestFile(), newest) << "no save";
  EXPECT_EQ(fileText(newest), before);
}

// One row of the table below: the state of the disk before a start and what has to be there after
// it. The label goes into the trace, so a failure names its row.
struct EarlierSave {
  const char* what;
  const char* file;  // prefs.json before the start; null for none
  // The complete set of values, not only the changed ones: a saved key outside the nine, such as
  // totalCoins, has to be listed too or the comparison fails.
  std::map<std::string, int> after;
};

TEST_F(GameFlowTest, AStartKeepsEverySavedValueAndFillsInOnlyMissingFirstStartKeys) {
  const std::map<std::string, int> firstStart = {
      {"tutorial", 1}, {"firstStart", 1},  {"rate_complete", 0}, {"rate_peak", 16},
      {"audio", 1},    {"highscore", 100}, {"ads_unitypeak", 5}, {"ads_chartboostpeak", 0},
      {"skoupa", 0}};
  // Lays the given values over a copy of the nine defaults. For highscore 5000 and skoupa 1 the
  // result still has nine entries, seven of them defaults; a new key such as totalCoins makes it
  // ten.
  auto with = [&](std::map<std::string, int> changes) {
    std::map<std::string, int> m = firstStart;
    for (auto& [k, v] : changes) m[k] = v;
    return m;
  };
  // Whatever the file held for firstStart (1.0, text, 0 or nothing), it ends as 1, and the other
  // saved numbers survive. Keys the file lacks get their default: the row with text has no audio,
  // so audio becomes 1.
  const EarlierSave cases[] = {
      {"a fresh install", nullptr, firstStart},
      {"\"firstStart\" written as a fraction",
       R"({"firstStart": 1.0, "highscore": 5000, "tutorial": 0, "audio": 0, "totalCoins": 90})",
       with({{"highscore", 5000}, {"tutorial", 0}, {"audio", 0}, {"totalCoins", 90}})},
      {"\"firstStart\" holding text", R"({"firstStart": "yes", "highscore": 5000, "skoupa": 1})",
       with({{"highscore", 5000}, {"skoupa", 1}})},
      {"a first start cut short after three writes",
       R"({"tutorial": 1, "firstStart": 1, "rate_complete": 0})", firstStart},
      {"\"firstStart\" 0 beside a player's values",
       R"({"firstStart": 0, "highscore": 5000, "audio": 0})",
       with({{"highscore", 5000}, {"audio", 0}})},
  };
  for (const EarlierSave& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one data folder, so it is emptied first; a save left by the previous case
    // would otherwise be found by this one.
    std::filesystem::remove_all(world.dataDir());
    std::filesystem::create_directories(world.dataDir());
    // The stream is a temporary, so it is closed and its text flushed at the end of this
    // statement, before the preferences are opened from the folder.
    if (c.file) std::ofstream(world.dataDir() / "prefs.json") << c.file;
    ASSERT_TRUE(eng::Prefs::open(world.dataDir()));
    world.loadSceneText(kScene);
    // Asked only of the fresh install, since in the other cases prefs.json is already there before
    // the start.
    if (!c.file) {
      EXPECT_TRUE(eng::Prefs::newestFile().empty()) << "no save before the frame ends";
    }
    world.step();
    // Copied into an ordered map of ints so that it can be compared with the row directly; the
    // file is then held to the same row, which shows that memory and disk agree.
    std::map<std::string, int> values(eng::Prefs::values().begin(), eng::Prefs::values().end());
    EXPECT_EQ(values, c.after);
    std::map<std::string, int> saved = nlohmann::json::parse(fileText(eng::Prefs::newestFile()));
    EXPECT_EQ(saved, c.after) << "every write of the start is in the one save at the frame's end";
  }
}

// The flag is set only after the first load, so the nine defaults are already saved when the
// second start takes the branch: skoupa goes from 0 to 1 and highscore from 100 to 0. The fallback
// -1 matches no expected value, so a missing key cannot pass.
TEST_F(GameFlowTest, TheDevelopmentEditorBranchAppliesOnLaterStartsOnly) {
  load();
  GameOptions::get().devEditor = true;
  world.loadSceneText(kScene);
  world.step();
  EXPECT_EQ(eng::Prefs::getInt("skoupa", -1), 1);
  EXPECT_EQ(eng::Prefs::getInt("highscore", -1), 0);
  EXPECT_EQ(eng::Prefs::getInt("tutorial", -1), 1) << "testTutorial is off";
}

TEST_F(GameFlowTest, CreationHidesTheHighScorePanelAndSetsTheBendingParameters) {
  GameGlobals* g = load();
  EXPECT_FALSE(world.find("HighScorePanel")->activeSelf());
  EXPECT_FLOAT_EQ(eng::ShaderGlobals::getFloat(GameGlobals::kHorizontalBend), 0.002f);
  EXPECT_FLOAT_EQ(eng::ShaderGlobals::getFloat(GameGlobals::kVerticalBend), -0.001f);
  // The fallback 9 tells a parameter that was set to 0 from one that was never set, which would
  // read as 9. The checks after the quit notice use it for the same reason.
  EXPECT_FLOAT_EQ(eng::ShaderGlobals::getFloat(GameGlobals::kForwardBend, 9.f), 0.f);
  world.engine().notifyApplicationQuit();
  EXPECT_FLOAT_EQ(eng::ShaderGlobals::getFloat(GameGlobals::kHorizontalBend, 9.f), 0.f);
  EXPECT_FLOAT_EQ(eng::ShaderGlobals::getFloat(GameGlobals::kVerticalBend, 9.f), 0.f);
  EXPECT_EQ(world.engine().timeState().targetFrameRate, 60);
  (void)g;
}

TEST_F(GameFlowTest, StatesRecordTheirNameOrTheirReturnState) {
  GameGlobals* g = load();
  EXPECT_FALSE(g->isInGamePlay()) << "no state has run yet";
  EXPECT_TRUE(g->currentGameState.empty());
  // StartRun has a returnToState, so that state's name is recorded in place of its own. The play
  // check goes by the recorded name, which is why it turns true here without a frame being
  // stepped.
  state("StartRun")->ExecuteAll();
  EXPECT_EQ(g->currentGameState, "OnGameRunning");
  EXPECT_TRUE(g->isInGamePlay());
  EXPECT_FALSE(g->isInCriticalMode());
}

TEST_F(GameFlowTest, ADelayedStateRecordsItsNameAfterItsDelay) {
  GameGlobals* g = load();
  const double t0 = world.engine().timeState().time;
  state("Slow")->ExecuteAll();
  EXPECT_NE(g->currentGameState, "Slow");
  // Just short of the 1.5 s delay, so a name recorded early is caught. The loop after it gives up
  // 3 s after the start, so a state that never records fails the checks below and does not hang
  // the test.
  world.run(1.45);
  EXPECT_NE(g->currentGameState, "Slow");
  while (g->currentGameState != "Slow" && world.engine().timeState().time < t0 + 3) world.step();
  // Time moves in frames of 1/60 s, so the name may appear at the first frame at or after 1.5 s,
  // that is between 1.5 and about 1.517 s. The 1e-6 absorbs rounding in the summed time.
  const double at = world.engine().timeState().time - t0;
  EXPECT_GE(at + 1e-6, 1.5);
  EXPECT_LT(at, 1.5 + 1.0 / 60 + 1e-6);
}

// The request is used up by the first check, which runs escapeSceneState; that is StartRun,
// recorded as OnGameRunning. With no request left, the second check runs openingSceneState.
TEST_F(GameFlowTest, AutoStartRunsTheEscapeStateOnceThenTheOpeningState) {
  GameGlobals* g = load();
  g->setGameAutoStart();
  g->checkAutoStart();
  EXPECT_EQ(g->currentGameState, "OnGameRunning");
  g->checkAutoStart();
  EXPECT_EQ(g->currentGameState, "OnOpeningScene");
}

// Counted in frames from the press: frame 1 pauses, the game is still paused after frame 51, and
// frame 52 resumes.
TEST_F(GameFlowTest, TheBackKeyActsOncePerFiftyFramesWhileHeld) {
  GameGlobals* g = load();
  state("OnGameRunning")->ExecuteAll();
  world.pressKey("Escape");
  world.step();
  EXPECT_EQ(g->currentGameState, "onPauseGame") << "acts on the first frame";
  world.step(50);  // the delay counts down from 50 while the key stays held
  EXPECT_EQ(g->currentGameState, "onPauseGame");
  world.step();
  EXPECT_EQ(g->currentGameState, "OnGameRunning") << "then it acts again: resume";
  world.releaseKey("Escape");
  // Letting go of the key does not clear the delay. The new press lands on the fourth frame after
  // the resume, well inside the fifty, so the run goes on.
  world.step(3);
  world.pressKey("Escape");
  world.step();
  EXPECT_EQ(g->currentGameState, "OnGameRunning")
      << "a press within 50 frames of the last action does nothing";
}

// The dialog itself is exercised in the shop tests; without one the question is only logged.
TEST_F(GameFlowTest, BackInTheOpeningSceneWithoutADialogWindowLogsAndTheAnswersStillApply) {
  GameGlobals* g = load();
  state("OnOpeningScene")->ExecuteAll();
  world.pressKey("Escape");
  world.step();
  world.releaseKey("Escape");
  EXPECT_TRUE(world.log().contains("has no dialog window, so the quit question is not asked"));
  g->onQuitDialogResult(1);  // No
  // No delay may be left over after No, or the next press of the back key would be swallowed.
  EXPECT_EQ(g->backButtonDelay, 0);
  EXPECT_FALSE(world.engine().quitRequested());
  g->onQuitDialogResult(0);  // Yes
  EXPECT_TRUE(world.engine().quitRequested());
}

TEST_F(GameFlowTest, OtherStatesIgnoreTheBackKey) {
  GameGlobals* g = load();
  state("HighScore")->Execute();
  world.pressKey("Escape");
  world.step();
  EXPECT_EQ(g->currentGameState, "HighScore");
  // The press starts the delay even though this state does nothing with it; by the end of the same
  // frame one of the fifty is already counted down.
  EXPECT_EQ(g->backButtonDelay, 49);
}

TEST_F(GameFlowTest, HighScoreRecordedShowsThePanelAndRunsItsState) {
  GameGlobals* g = load();
  // Creation has hidden the panel, so finding it active afterwards can only come from this call.
  g->checkHighScoreRecorded();
  EXPECT_TRUE(world.find("HighScorePanel")->activeSelf());
  EXPECT_EQ(g->currentGameState, "HighScore");
}

// The names the code compares the current state with are states of the real main scene: a
// renamed state object would otherwise leave those comparisons quietly false.
TEST(GameStateNames, EachIsAStateOfTheMainScene) {
  // The real scene is loaded here and not kScene, whose state names are typed into this test and
  // would prove nothing about the game.
  TestWorld world{"state-names"};
  ASSERT_TRUE(world.loadScene("Main"));
  world.step();
  for (const char* name : {game_states::kOpeningScene, game_states::kRunning, game_states::kPaused,
                           game_states::kGameOver}) {
    eng::GameObject* state = world.find(std::string("States/") + name);
    ASSERT_NE(state, nullptr) << name;
    EXPECT_NE(state->getComponent<GameState>(), nullptr) << name;
  }
}

}  // namespace
