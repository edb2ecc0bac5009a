// The shop through the built game: taps on the menu's SHOP button, an entry's buy/select button
// and the dialog's answers, read back from the trace's `character` column and the saved values
// of this launch and the next. The taps land on the buttons' centres, looked up in the real
// main scene laid out on the game's 540 x 960 window.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "game_flow/GameOptions.h"
#include "platform/core/GameObject.h"
#include "platform/render/FrameDrawList.h"
#include "platform/ui/RectTransform.h"
#include "tests/app/GameProcess.h"
#include "tests/support/TestDirs.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;
using app_test::GameRun;
using app_test::loadTrace;
using app_test::readFile;
using app_test::runGame;
using app_test::savedFile;
using app_test::timeText;
using app_test::TraceTable;
using app_test::writeFile;

namespace {

// Used both to lay the scene out and to work out the tap positions; if it differed from the game's
// window, the taps would miss the buttons.
constexpr int kWidth = 540, kHeight = 960;

// Window-pixel centres of the buttons the tests press.
struct Buttons {
  std::map<std::string, glm::vec2> at;
  // Gives one replay line, the time, the word tap and the x and y of the button's centre. A name
  // that was not found in the scene makes `at.at` throw.
  std::string tap(double when, const std::string& name) const {
    const glm::vec2 p = at.at(name);
    return timeText(when) + " tap " + timeText(p.x) + " " + timeText(p.y) + "\n";
  }
};

const Buttons& buttons() {
  // Built once on first use and then shared, so the main scene is loaded a single time however
  // many tests ask for a button.
  static Buttons b = [] {
    Buttons out;
    GameOptions::get() = GameOptions{};
    testing_support::TestWorld w("shop-layout");
    w.setScreenSize(kWidth, kHeight);
    EXPECT_TRUE(w.loadScene("Main"));
    w.step();
    // The dialog's box pops in from a hundredth of its size; its buttons are pressed full size.
    w.find("UI/Dialog/Panel/Box")->transform().setLocalScale(glm::vec3(1.f));
    // Short names for the tests on the left, scene paths on the right. A button renamed or moved
    // in the scene needs its path changed here.
    const std::map<std::string, std::string> paths = {
        {"ShopButton", "UI/Menu/ShopButton"},
        {"PlayButton", "UI/Menu/PlayButton"},
        {"CloseButton", "UI/Shop/Window/CloseButton"},
        {"Tovo/BuySelectButton", "UI/Shop/Window/Characters/Tovo/BuySelectButton"},
        {"YesButton", "UI/Dialog/Panel/Box/YesButton"},
        {"OkButton", "UI/Dialog/Panel/Box/OkButton"}};
    for (const auto& [name, path] : paths) {
      eng::GameObject* o = w.find(path);
      EXPECT_NE(o, nullptr) << path;
      // A missing button is reported and left out of the map, so the other buttons can still be
      // looked up.
      if (!o) continue;
      const eng::PixelRect r =
          o->getComponent<eng::RectTransform>()->screenRect(glm::vec2(kWidth, kHeight));
      // The centre is the corner plus half the size: a rectangle at x 200 that is 140 wide is
      // tapped at 270, the middle of the 540 window.
      out.at[name] = {r.x + r.width / 2, r.y + r.height / 2};
    }
    return out;
  }();
  return b;
}

std::map<std::string, int> saved(const fs::path& file) {
  std::map<std::string, int> out;
  // With exceptions turned off, unreadable text gives a discarded value instead of a throw. That
  // is not an object, so the result is an empty map.
  nlohmann::json j = nlohmann::json::parse(readFile(file), nullptr, false);
  if (j.is_object())
    for (auto& [k, v] : j.items())
      if (v.is_number_integer()) out[k] = v.get<int>();
  // Only whole numbers are kept. A key that is absent here was either never saved or saved as some
  // other type, which is why the tests use `count` for values that should not exist.
  return out;
}

// When the menu is up: the first traced frame of the opening state.
double menuTime() {
  // Kept between calls, as each probe is a whole launch of the game; -1 means not measured yet.
  static double at = -1;
  if (at >= 0) return at;
  const fs::path dir = testing_support::freshDir("app-shop-probe");
  GameRun r = runGame(dir, {"--headless", "--seed", "5", "--data-dir", "data", "--seconds", "8",
                            "--trace", "probe.csv"});
  // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that returns
  // a value.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  TraceTable t = loadTrace(dir / "probe.csv");
  for (size_t i = 0; i < t.rows(); ++i)
    if (t.text(i, "state") == "OnOpeningScene") return at = t.num(i, "time");
  ADD_FAILURE() << "the menu never came up";
  // Storing 0 ends the probing: later calls return it at once instead of launching the game again.
  return at = 0;
}

size_t firstRow(const TraceTable& t, double when) {
  // The small margin accepts a row whose time is a rounding error short of `when`. The result is
  // the row count if the trace ends earlier, so callers check it before reading the row.
  for (size_t i = 0; i < t.rows(); ++i)
    if (t.num(i, "time") >= when - 1e-6) return i;
  return t.rows();
}

// Buys Tovo with 1500 coins, selects him, closes the shop and plays; a second launch of the same
// saved values runs him again.
struct AppShop : ::testing::Test {
  static inline fs::path dir;
  // Filled once by SetUpTestSuite and only read by the tests, which therefore share the same two
  // launches and don't depend on their order.
  static inline TraceTable first, second;
  static inline double selectAt = 0, playAt = 0;
  static void SetUpTestSuite() {
    // Every tap is timed from half a second after the menu's first row, so a longer or shorter
    // load moves the whole replay with it.
    const double m = menuTime() + 0.5;
    const Buttons& b = buttons();
    selectAt = m + 2.8;
    playAt = m + 4.0;
    dir = testing_support::freshDir("app-shop");
    fs::create_directories(dir / "data");
    // Written before the launch so that the game starts with the coins: 1500 covers the price of
    // 1200 and leaves 300.
    writeFile(dir / "data/prefs.json", R"({"totalCoins": 1500})");
    // The same button is tapped twice, first to buy and then to select, and each time YES
    // confirms. YES comes 0.8 s after its button, which gives the dialog's box time to grow to
    // full size; the gaps should not be cut short.
    writeFile(dir / "shop.replay", b.tap(m, "ShopButton") + b.tap(m + 0.6, "Tovo/BuySelectButton") +
                                       b.tap(m + 1.4, "YesButton") +
                                       b.tap(m + 2.0, "Tovo/BuySelectButton") +
                                       b.tap(selectAt, "YesButton") +
                                       b.tap(m + 3.4, "CloseButton") + b.tap(playAt, "PlayButton"));
    GameRun r =
        runGame(dir, {"--headless", "--seed", "5", "--data-dir", "data", "--seconds",
                      timeText(playAt + 3), "--replay", "shop.replay", "--trace", "first.csv"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    first = loadTrace(dir / "first.csv");
    // Runs in the same directory without a replay, so the character can only come from what the
    // first launch saved.
    GameRun again = runGame(dir, {"--headless", "--autostart", "--seed", "5", "--data-dir", "data",
                                  "--seconds", timeText(menuTime() + 3), "--trace", "second.csv"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    second = loadTrace(dir / "second.csv");
  }
};

TEST_F(AppShop, BuyingTovoSpendsHisPriceAndSelectingHimChangesTheRunnerAtOnce) {
  ASSERT_TRUE(first.has("character"));
  // Both launches are over by the time this is read, so these are the values as the second one
  // left them.
  const std::map<std::string, int> values = saved(savedFile(dir / "data"));
  EXPECT_EQ(values.at("totalCoins"), 300) << "1500 less Tovo's 1200";
  EXPECT_EQ(values.at("character1_unlocked"), 1);
  EXPECT_EQ(values.at("selected_character"), 1);
  EXPECT_EQ(values.count("character2_unlocked"), 0u);

  const size_t menu = firstRow(first, menuTime());
  const size_t select = firstRow(first, selectAt);
  ASSERT_LT(select, first.rows());
  // The purchase is confirmed at 1.4 s after the first tap and the choice at 2.8 s, so this
  // stretch also shows that buying alone does not change the runner.
  for (size_t i = menu; i < select; ++i)
    ASSERT_EQ(first.text(i, "character"), "Zed") << "t " << first.num(i, "time");
  // The tap's release lands a few frames after its time; the runner changes in that frame.
  const size_t changed = [&] {
    for (size_t i = select; i < first.rows(); ++i)
      if (first.text(i, "character") == "Tovo") return i;
    return first.rows();
  }();
  ASSERT_LT(changed, first.rows()) << "the runner never wore Tovo";
  // A tenth of a second is about six frames at 60 a second, room for the tap's release and no
  // more.
  EXPECT_LT(first.num(changed, "time") - selectAt, 0.1);
  size_t running = 0;
  for (size_t i = changed; i < first.rows(); ++i) {
    EXPECT_EQ(first.text(i, "character"), "Tovo") << "t " << first.num(i, "time");
    // The comparison adds 1 for each row in the running state.
    running += first.text(i, "state") == "OnGameRunning";
  }
  EXPECT_GT(running, 60u) << "the run started and kept Tovo";
  bool bought = false, chosen = false;
  // Starts at the menu and not at `changed`, since the purchase sounds before the runner changes.
  // The flags stay set once a row has shown the sound.
  for (size_t i = menu; i < first.rows(); ++i) {
    bought = bought || first.text(i, "sounds").find("PowerupLetterStep") != std::string::npos;
    chosen = chosen || first.text(i, "sounds").find("UICharacterUnlock") != std::string::npos;
  }
  EXPECT_TRUE(bought && chosen) << "the purchase and the choice each sound";
}

TEST_F(AppShop, TheNextLaunchRunsTovoFromItsFirstFrame) {
  size_t rows = 0, runningRows = 0;
  for (size_t i = 0; i < second.rows(); ++i) {
    if (second.text(i, "state").empty()) continue;  // still loading
    ++rows;
    EXPECT_EQ(second.text(i, "character"), "Tovo") << "t " << second.num(i, "time");
    runningRows += second.text(i, "state") == "OnGameRunning";
  }
  // The two counts keep the test from passing on an empty trace, where the loop would compare
  // nothing.
  EXPECT_GT(rows, 60u);
  EXPECT_GT(runningRows, 30u);
  // The second launch has neither reset nor replaced the choice.
  EXPECT_EQ(saved(savedFile(dir / "data")).at("selected_character"), 1);
}

TEST(AppShopTooDear, TenCoinsBuyNothingAndSpendNothing) {
  const double m = menuTime() + 0.5;
  const Buttons& b = buttons();
  const fs::path dir = testing_support::freshDir("app-shop-poor");
  fs::create_directories(dir / "data");
  writeFile(dir / "data/prefs.json", R"({"totalCoins": 10})");
  // With too few coins the dialog is answered with its OK button, not YES, and the shop is then
  // closed.
  writeFile(dir / "poor.replay", b.tap(m, "ShopButton") + b.tap(m + 0.6, "Tovo/BuySelectButton") +
                                     b.tap(m + 1.4, "OkButton") + b.tap(m + 2.0, "CloseButton"));
  GameRun r = runGame(dir, {"--headless", "--seed", "5", "--data-dir", "data", "--seconds",
                            timeText(m + 3), "--replay", "poor.replay", "--trace", "poor.csv"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::map<std::string, int> values = saved(savedFile(dir / "data"));
  EXPECT_EQ(values.at("totalCoins"), 10);
  // The keys must be missing altogether; even a saved 0 would fail.
  EXPECT_EQ(values.count("character1_unlocked"), 0u);
  EXPECT_EQ(values.count("selected_character"), 0u);
  TraceTable t = loadTrace(dir / "poor.csv");
  ASSERT_TRUE(t.has("sounds") && t.has("panels"));
  bool error = false, dialog = false;
  // The refusal's sound and message may fall on different rows, so each is remembered separately,
  // while the runner has to stay Zed on every row from the first tap.
  for (size_t i = firstRow(t, m); i < t.rows(); ++i) {
    EXPECT_EQ(t.text(i, "character"), "Zed");
    error = error || t.text(i, "sounds").find("UIError") != std::string::npos;
    dialog = dialog || t.text(i, "panels").find("Dialog") != std::string::npos;
  }
  EXPECT_TRUE(error) << "the refusal sounds";
  EXPECT_TRUE(dialog) << "and shows its message";
}

}  // namespace

// The back key closes the shop as it closes every other panel: no quit question comes up over
// the shop, the game goes on, and back on the menu the same key asks the question as before.
TEST(AppShopBack, TheBackKeyClosesTheShopAndOnlyThenAsksToQuit) {
  const double m = menuTime() + 0.5;
  const fs::path dir = testing_support::freshDir("app-shop-back");
  // The shop is opened by the button's label here, so no tap positions are needed. The second back
  // comes 1.5 s after the first, leaving a stretch of plain menu between them to check.
  writeFile(dir / "back.replay", timeText(m) + " press SHOP\n" + timeText(m + 1.0) + " back\n" +
                                     timeText(m + 2.5) + " back\n");
  GameRun r = runGame(dir, {"--headless", "--seed", "5", "--data-dir", "data", "--seconds",
                            timeText(m + 4), "--replay", "back.replay", "--trace", "back.csv"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  TraceTable t = loadTrace(dir / "back.csv");
  ASSERT_TRUE(t.has("panels"));
  // A quit at either back key would cut the trace short of this time.
  ASSERT_GT(t.num(t.rows() - 1, "time"), m + 3.9) << "the game went on to its last second";
  auto shows = [&](size_t i, const char* panel) {
    return t.text(i, "panels").find(panel) != std::string::npos;
  };
  const size_t open = firstRow(t, m + 0.5), firstBack = firstRow(t, m + 1.0),
               secondBack = firstRow(t, m + 2.5);
  ASSERT_LT(secondBack, t.rows());
  EXPECT_TRUE(shows(open, "Shop")) << "SHOP opened the shop";
  // The first three rows are skipped to let the key take effect; from there to the second back,
  // neither panel may show on any row.
  for (size_t i = firstBack + 3; i < secondBack; ++i) {
    ASSERT_FALSE(shows(i, "Shop")) << "back closed the shop; t " << t.num(i, "time");
    ASSERT_FALSE(shows(i, "Dialog")) << "no quit question over it; t " << t.num(i, "time");
    ASSERT_EQ(t.text(i, "state"), "OnOpeningScene");
  }
  bool asked = false;
  // The question need not be up in the very frame of the key, so one row showing it before the end
  // is enough.
  for (size_t i = secondBack; i < t.rows(); ++i) asked = asked || shows(i, "Dialog");
  EXPECT_TRUE(asked) << "on the menu itself the back key still asks whether to quit";
}
