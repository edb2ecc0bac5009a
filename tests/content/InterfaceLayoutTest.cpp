// What a player reads, on the game's own screens at 540 x 960, at a phone's 390 x 844 and at
// 16:9 landscape: in every state (the menu, the run's HUD with each counter and banner, the
// sky bonus, the counts, pause, game over, the shop, the panels, the tutorial) no two shown
// interface elements overlap or touch, none is cut by the window's edge, no label spills out of
// its button, the frame overlay (F3) covers nothing, and on the menu the runner and the 3D
// score sign stand clear of the interface. A panel meant to cover others (a dialog, the pause
// screen, the panels over the menu) is excepted by its backdrop.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "base/GameState.h"
#include "missions/MissionToast.h"
#include "obstacles/CombatZone.h"
#include "pickups/PowerupController.h"
#include "platform/core/GameObject.h"
#include "platform/core/ShaderGlobals.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/FrameOverlay.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenPosition.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayoutCheck.h"
#include "platform/ui/UiSystem.h"
#include "scoring/Achievements.h"
#include "tests/support/MainSceneWorld.h"
#include "tests/support/TestFonts.h"
#include "track/TrackGenerator.h"
#include "tutorial/TutorialController.h"

namespace {

using eng::PixelRect;
using eng::Prefs;
using extras_test::MainSceneWorld;
using testing_support::defaultFont;
using Type = TrackObject::ObjectType;

struct Shape {
  int width, height;
  const char* name;
};

std::string lines(const std::vector<std::string>& list) {
  std::string out;
  for (const std::string& l : list) out += "\n  " + l;
  return out;
}

void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

std::string shapeName(const ::testing::TestParamInfo<Shape>& info) { return info.param.name; }

class InterfaceLayout : public ::testing::TestWithParam<Shape> {
 protected:
  void launch(const std::map<std::string, int>& saved) {
    for (const auto& [key, value] : saved) Prefs::setInt(key, value);
    w.world.setScreenSize(GetParam().width, GetParam().height);
    ASSERT_TRUE(w.world.loadScene("Main"));
    w.world.step();
    ASSERT_EQ(w.state(), "OnOpeningScene");
  }
  Controller& runner() { return *Controller::Instance(); }

  // The screen rect of the drawn meshes under `root`, as the camera sees them (bent as the
  // world is bent ahead of the camera).
  PixelRect onScreen(const eng::GameObject& root) {
    const eng::GameObject* camObject = w.world.find("Main Camera");
    const eng::Camera* cam = camObject->getComponent<eng::Camera>();
    const glm::vec2 screen(GetParam().width, GetParam().height);
    const glm::mat4 vp = cam->projection(screen.x / screen.y) * cam->view();
    const float camZ = camObject->transform().position().z;
    const float bendX = eng::ShaderGlobals::getFloat("horizontalBendSize");
    const float bendY = eng::ShaderGlobals::getFloat("verticalBendSize");
    glm::vec2 lo(1e9f), hi(-1e9f);
    std::vector<eng::MeshRenderer*> meshes;
    root.getComponentsInChildren(meshes, false);
    for (eng::MeshRenderer* m : meshes) {
      if (!m->enabled() || !m->visible || !m->gameObject()->activeInHierarchy()) continue;
      const eng::Mesh* mesh = m->mesh();
      if (!mesh) continue;
      const glm::mat4 world = m->gameObject()->transform().localToWorld();
      for (int c = 0; c < 8; ++c) {
        const glm::vec3 local((c & 1) ? mesh->bounds.max.x : mesh->bounds.min.x,
                              (c & 2) ? mesh->bounds.max.y : mesh->bounds.min.y,
                              (c & 4) ? mesh->bounds.max.z : mesh->bounds.min.z);
        glm::vec3 p = glm::vec3(world * glm::vec4(local + m->offset, 1.f));
        const float ahead = std::max(0.f, p.z - camZ);
        p.x += bendX * ahead * ahead;
        p.y += bendY * ahead * ahead;
        const glm::vec4 clip = vp * glm::vec4(p, 1.f);
        if (clip.w <= 0.01f) continue;
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        const glm::vec2 px((ndc.x + 1.f) * 0.5f * screen.x, (1.f - ndc.y) * 0.5f * screen.y);
        lo = glm::min(lo, px);
        hi = glm::max(hi, px);
      }
    }
    if (hi.x < lo.x) return {};
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }

  // Checks what is shown now; `scene` adds the runner and the score sign.
  void check(const std::string& state, bool scene = false) {
    eng::UiLayoutCheck c(defaultFont(false), defaultFont(true));
    c.collect(w.world.ui());
    eng::FrameOverlay overlay;
    overlay.setShown(true);
    eng::FrameDrawList list;
    overlay.append(list, GetParam().width, GetParam().height);
    c.add("the frame overlay (F3)", std::get<eng::UiRect>(list.ui.front()).rect,
          eng::UiLayoutCheck::kOverAll);
    if (scene) {
      c.add("the runner", onScreen(*w.world.find("Player/playerController")), 0);
      // Its letters and digits (the models it copies them from are parked out of sight).
      const PixelRect letters = onScreen(*w.world.find("ScoreBoard/letters"));
      const PixelRect digits = onScreen(*w.world.find("ScoreBoard/score"));
      const float x0 = std::min(letters.x, digits.x), y0 = std::min(letters.y, digits.y);
      c.add("the 3D score sign",
            {x0, y0, std::max(letters.x + letters.width, digits.x + digits.width) - x0,
             std::max(letters.y + letters.height, digits.y + digits.height) - y0},
            0);
    }
    for (const std::string& p : c.problems()) problems.push_back(state + ": " + p);
    ++states;
  }

  void collect(Type type) {
    eng::GameObject* p = TrackGenerator::Instance()->placeAhead(type, 25.f);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 120 && p->activeSelf(); ++i) w.world.step();
  }

  MainSceneWorld w{"interface-layout"};
  std::vector<std::string> problems;
  int states = 0;
};

TEST_P(InterfaceLayout, NothingOverlapsOnTheMenuAndItsPanels) {
  launch({});
  w.world.run(0.5);
  check("the menu on a first start", true);
  for (const char* panel : {"SETTINGS", "MISSIONS", "BEST RUNS"}) {
    w.press(std::string("UI/Menu/") + (std::string(panel) == "SETTINGS"   ? "SettingsButton"
                                       : std::string(panel) == "MISSIONS" ? "MissionsButton"
                                                                          : "BestRunsButton"));
    w.world.run(0.5);
    check(std::string("the menu's ") + panel);
    w.back();
  }
  w.press("UI/Menu/ShopButton");
  w.world.run(0.5);
  check("the shop");
  w.press("UI/Shop/Window/Characters/Ferno/BuySelectButton");
  w.world.run(0.5);
  check("the shop's too-few-coins message");
  w.back();
  w.press("UI/Shop/Window/CloseButton");
  w.back();  // the quit question
  w.world.run(0.5);
  check("the quit question");
  w.back();
  // After a run: the last run on the menu and the board filled.
  Prefs::setInt("tutorial", 1);
  w.startRun();
  w.world.run(2.0);
  runner().DoStumble(nullptr, Controller::StumbleLocation::FrontMiddle);
  w.world.run(0.6);
  w.press("UI/GameOverPanel/MenuButton");
  w.world.run(0.5);
  check("the menu after a run", true);
  w.press("UI/Menu/BestRunsButton");
  w.world.run(0.5);
  check("the best runs after a run");
  EXPECT_GE(states, 8);
  EXPECT_TRUE(problems.empty()) << lines(problems);
}

TEST_P(InterfaceLayout, NothingOverlapsInARunItsPauseAndItsEnd) {
  launch({{"firstStart", 1}, {"tutorial", 1}, {"highscore", 400}, {"totalCoins", 5000}});
  w.startRun();
  w.world.run(0.5);
  check("the HUD at the start of a run");
  // Everything a run can show at once: a letter and its word, a fruit, the magnet, the best
  // near, an enemy's fight banner, the chase's heart, a message and a mission's banner.
  collect(Type::PickableLetter);
  collect(Type::PickableFruit);
  collect(Type::PowerupVacuum);
  runner().setEnabled(false);  // stands, still in play, while the banners come in
  Achievements::Instance()->currentScore = 123;
  CombatZone::runnerEntered();
  runner().DoStumble(nullptr, Controller::StumbleLocation::LeftSide);
  PowerupController::Instance()->showMessage("Wo hoo! You collected all fruits!", 0.f);  // longest
  w.world.find("UI/MissionToast")
      ->getComponent<MissionToast>()
      ->show("MISSION DONE", "Collect 30 coins in one run", "+12500");  // a late round's pay
  w.world.run(0.8);
  check("the HUD with every counter and banner");
  w.back();
  w.world.run(0.4);
  check("the pause screen");
  w.press("UI/PausePanel/SettingsButton");
  w.world.run(0.5);
  check("settings over the pause screen");
  w.back();
  w.press("UI/PausePanel/ResumeButton");
  w.world.step(2);
  check("the count back into the run");
  w.world.run(3.2);
  CombatZone::runnerLeft();
  runner().setEnabled(true);

  // The sky bonus, its count, and a pause's count over it.
  collect(Type::PowerupBomb1);
  w.world.run(1.0);
  check("the sky bonus");
  w.back();
  w.back();
  w.world.step(2);
  check("the count back into the sky bonus");
  w.world.run(3.2);
  // Its end: the 3, 2, 1 before the runner sets off, and a pause's count over that.
  for (int i = 0; i < 60 * 14 &&
                  w.world.find("UI/HUD/StartCountdown")->getComponent<eng::Text>()->text.empty();
       ++i)
    w.world.step();
  check("the 3, 2, 1 after the sky bonus");
  w.back();
  w.back();
  w.world.step(2);
  check("the pause's count over the 3, 2, 1");
  w.world.run(6.0);

  // The end: the second chance, then no second chance with a new best.
  runner().DoStumble(nullptr, Controller::StumbleLocation::FrontMiddle);
  w.world.run(0.6);
  check("the game over with CONTINUE");
  w.press("UI/GameOverPanel/Continue/ContinueButton");
  w.world.step(2);
  check("the count back after CONTINUE");
  w.world.run(3.2);
  Prefs::setInt("totalCoins", 10);
  Achievements::Instance()->currentCoins += 600;  // a margin of four digits on NEW BEST
  runner().DoStumble(nullptr, Controller::StumbleLocation::FrontMiddle);
  w.world.run(1.0);
  check("the game over with a new best and too few coins");
  w.world.run(4.0);
  check("the score count-down");
  w.press("UI/GameOverPanel/Tally");
  w.world.step(2);
  check("the count-down finished");
  // The next run's second chance: the last run's NEW BEST is not on its panel.
  Prefs::setInt("totalCoins", 5000);
  w.press("UI/GameOverPanel/PlayAgainButton");
  w.world.run(2.0);
  runner().DoStumble(nullptr, Controller::StumbleLocation::FrontMiddle);
  w.world.run(0.6);
  check("the game over with CONTINUE after a run with a new best");
  EXPECT_GE(states, 15);
  EXPECT_TRUE(problems.empty()) << lines(problems);
}

TEST_P(InterfaceLayout, NothingOverlapsInTheTutorial) {
  launch({});
  w.press("UI/Menu/HowToPlayButton");
  ASSERT_TRUE(w.runUntil([&] { return w.state() == "OnGameRunning"; }, 5.0));
  w.world.run(3.0);
  check("the tutorial's first lesson");
  w.world.run(6.0);
  check("the tutorial a little later");
  // The pause's count with the hand at the highest point of its gestures (the roll's start).
  TutorialController* t = TutorialController::Instance();
  ASSERT_NE(t, nullptr);
  t->handIcon->setActive(true);
  for (eng::TweenPosition* g : {t->handIconSwipeLRAnim.get(), t->handIconRollAnim.get(),
                                t->handIconJumpAnim.get(), t->handIconTapAnim.get()})
    g->setEnabled(false);
  t->handIcon->transform().setLocalPosition(t->handIconRollAnim->from);
  w.back();
  w.back();
  w.world.step(2);
  check("the pause's count over the tutorial's hand");
  EXPECT_TRUE(problems.empty()) << lines(problems);
}

INSTANTIATE_TEST_SUITE_P(Shapes, InterfaceLayout,
                         ::testing::Values(Shape{540, 960, "Portrait540x960"},
                                           Shape{390, 844, "Phone390x844"},
                                           Shape{1280, 720, "Landscape1280x720"}),
                         shapeName);

}  // namespace
