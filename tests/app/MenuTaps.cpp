/*
 * Finds tap positions by laying the real scene or the advert's template out in a test world of the
 * window's size, and the menu's start time by running the game and searching its trace. The
 * positions and the time are worked out on first use and kept in function-local statics, so later
 * calls build no world and launch no game. A failed lookup is reported as a test failure and gives
 * a zero value in place of stopping the caller.
 */
#include "tests/app/MenuTaps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "game_flow/GameOptions.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/FrameDrawList.h"
#include "platform/ui/RectTransform.h"
#include "tests/app/GameProcess.h"
#include "tests/support/TestDirs.h"
#include "tests/support/TestWorld.h"

namespace app_test {

namespace {
glm::vec2 centreOf(eng::GameObject* o, const std::string& what) {
  eng::RectTransform* rt = o ? o->getComponent<eng::RectTransform>() : nullptr;
  if (!rt) {
    ADD_FAILURE() << "no interface object " << what;
    return {0, 0};
  }
  const eng::PixelRect r = rt->screenRect(glm::vec2(kWindowWidth, kWindowHeight));
  return {r.x + r.width / 2, r.y + r.height / 2};
}
}  // namespace

glm::vec2 mainSceneCentre(const std::string& path) {
  static std::map<std::string, glm::vec2> cache;
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  // The options are shared by the whole process, so they go back to their defaults before the
  // scene loads; otherwise settings left by an earlier test could reach the layout.
  GameOptions::get() = GameOptions{};
  testing_support::TestWorld w("app-taps");
  w.setScreenSize(kWindowWidth, kWindowHeight);
  EXPECT_TRUE(w.loadScene("Main"));
  w.step();
  return cache[path] = centreOf(w.find(path), path);
}

glm::vec2 advertCloseCentre() {
  static glm::vec2 at = [] {
    testing_support::TestWorld w("app-taps-advert");
    w.setScreenSize(kWindowWidth, kWindowHeight);
    EXPECT_TRUE(w.loadSceneText(R"({"objects": [{"name": "Ground"}]})"));
    std::string error;
    eng::GameObject* tmpl = w.scenes().templates().tryGet("ui/house_advert", &error);
    EXPECT_NE(tmpl, nullptr) << error;
    if (!tmpl) return glm::vec2(0, 0);
    w.engine().instantiate(*tmpl);
    w.step();
    return centreOf(w.find("HouseAdvertCanvas(Clone)/HouseAdvert/CloseButton"), "CloseButton");
  }();
  return at;
}

std::string tapLine(double when, glm::vec2 at) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.4f tap %.1f %.1f\n", when, at.x, at.y);
  return buf;
}

double menuTime() {
  // -1 means not probed yet. A failed probe stores 0, which passes the check below, so the failure
  // is reported once and the game is not run again.
  static double at = -1;
  if (at >= 0) return at;
  const std::filesystem::path dir = testing_support::freshDir("app-menu-probe");
  GameRun r = runGame(dir, {"--headless", "--seed", "5", "--data-dir", "data", "--seconds", "8",
                            "--trace", "probe.csv"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  TraceTable t;
  std::string error;
  EXPECT_TRUE(t.load(dir / "probe.csv", error)) << error;
  for (size_t i = 0; i < t.rows(); ++i)
    if (t.text(i, "state") == "OnOpeningScene") return at = t.num(i, "time");
  ADD_FAILURE() << "the menu never came up";
  return at = 0;
}

}  // namespace app_test
