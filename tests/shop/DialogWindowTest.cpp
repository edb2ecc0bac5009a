// The dialog window: which buttons each type shows, what each button reports and when the panel
// goes, dialogs without callback, and the one-window rule. Buttons are pressed through the UI.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "audio/AudioController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "shop/DialogWindow.h"
#include "tests/shop/ShopFixtures.h"
#include "tests/support/TestWorld.h"

namespace {

using shop_test::tap;
using testing_support::TestWorld;

// Fixture with one canvas, one dialog and the two-sound bank. Each test gets a fresh world, and
// the answers given through open() collect in `answers` in the order they arrive.
class DialogWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scene text is glued from pieces, so the comma between the canvas and the sound bank has
    // to be added here. A failed ASSERT in SetUp keeps the test body from running on a null
    // dialog.
    ASSERT_TRUE(world.loadSceneText(R"({"scene": "D", "objects": [)" +
                                    shop_test::canvas(shop_test::dialogNode()) + "," +
                                    shop_test::kSoundBank + "]}"));
    world.step();
    dialog = DialogWindow::Instance();
    ASSERT_NE(dialog, nullptr);
  }
  // Asks for activeInHierarchy, so a button also counts as hidden while the panel above it is off.
  // The part must exist, as the found object is used unchecked.
  bool shown(const std::string& part) {
    return world.find("UI/Dialog/" + part)->activeInHierarchy();
  }
  // A sound missing from the bank counts as not playing, so a wrong name fails the EXPECT_TRUE
  // checks instead of crashing.
  bool playing(const std::string& sound) {
    AudioItem* item = AudioController::Instance()->getAudoClip(sound);
    return item && item->audioSource.get()->isPlaying();
  }
  // Opens the dialog with a callback that records every answer, and lets it pop in.
  void open(DialogType type) {
    dialog->showDialog(type, "Really?", [this](DialogResult r) { answers.push_back(r); });
    // The box's scale tween lasts 0.25 s, so after 0.3 s the pop-in is over before a test presses
    // a button.
    world.run(0.3);
  }

  TestWorld world{"dialog_window"};
  DialogWindow* dialog = nullptr;
  std::vector<DialogResult> answers;
};

TEST_F(DialogWindowTest, StartsHiddenAndEachTypeShowsItsButtonsMessageAndSound) {
  EXPECT_FALSE(shown("Panel"));
  struct Case {
    DialogType type;
    bool yesNo;
  };
  // YesNo comes twice on purpose: the third opening proves that the OK button goes away again and
  // that Yes and No return after an OkOnly dialog. Nothing closes the dialog between the cases.
  for (const Case c : {Case{DialogType::YesNo, true}, Case{DialogType::OkOnly, false},
                       Case{DialogType::YesNo, true}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    const std::string message = c.yesNo ? "Buy it ?" : "Not enough";
    dialog->showDialog(c.type, message, nullptr);  // each opening replaces the last
    EXPECT_TRUE(shown("Panel"));
    EXPECT_EQ(shown("Panel/Box/YesButton"), c.yesNo);
    EXPECT_EQ(shown("Panel/Box/NoButton"), c.yesNo);
    EXPECT_EQ(shown("Panel/Box/OkButton"), !c.yesNo);
    EXPECT_EQ(world.find("UI/Dialog/Panel/Box/Message")->getComponent<eng::Text>()->text, message);
    EXPECT_TRUE(playing("UIQuestion"));
    world.run(0.3);
    // The box is authored at scale 0.01, so a scale of 1 here means that the tween was really
    // started and reached its end.
    EXPECT_FLOAT_EQ(world.find("UI/Dialog/Panel/Box")->transform().localScale().x, 1.f)
        << "popped in";
  }
}

TEST_F(DialogWindowTest, EachButtonReportsItsAnswerAtOnceThenThePanelGoes) {
  struct Case {
    DialogType type;
    const char* button;
    DialogResult expected;
  };
  const Case cases[] = {{DialogType::YesNo, "YesButton", DialogResult::Yes},
                        {DialogType::YesNo, "NoButton", DialogResult::No},
                        {DialogType::OkOnly, "OkButton", DialogResult::Ok}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // The fixture's list lives through the whole loop, so without this the second case would still
    // hold the first case's answer.
    answers.clear();
    open(c.type);
    // tap steps a single frame, so the answer has to arrive within that frame to pass the next
    // check.
    tap(world, "UI/Dialog/Panel/Box/" + std::string(c.button));
    ASSERT_EQ(answers, std::vector<DialogResult>{c.expected});
    EXPECT_TRUE(shown("Panel")) << "the answer comes before the panel hides";
    EXPECT_TRUE(playing("UITap"));
    world.run(0.2);
    EXPECT_TRUE(shown("Panel")) << "the pop-out plays first";
    EXPECT_LT(world.find("UI/Dialog/Panel/Box")->transform().localScale().x, 1.f);
    // Together 0.2 s and 0.06 s make 0.26 s, just past the 0.25 s tween. The first check falls
    // inside the pop-out and this one behind it, so a change of the tween's duration needs new
    // numbers here.
    world.run(0.06);
    EXPECT_FALSE(shown("Panel")) << "hidden as the pop-out ends, 0.25 s after the press";
    EXPECT_EQ(answers.size(), 1u);
  }
  // Pins the numeric values, so reordering the enum fails here even though the named comparisons
  // above would still pass.
  EXPECT_EQ(static_cast<int>(DialogResult::Yes), 0);
  EXPECT_EQ(static_cast<int>(DialogResult::No), 1);
  EXPECT_EQ(static_cast<int>(DialogResult::Ok), 2);
}

TEST_F(DialogWindowTest, WithoutCallbackOrWithAnUnknownButtonItOnlyCloses) {
  dialog->showDialog(DialogType::OkOnly, "No enough coins to buy this character", nullptr);
  world.run(0.3);
  tap(world, "UI/Dialog/Panel/Box/OkButton");  // no callback: nothing to call, nothing breaks
  world.run(0.35);
  EXPECT_FALSE(shown("Panel"));

  open(DialogType::YesNo);
  // The buttons send "yes", "no" and "ok" in lower case. Any other id reports nothing but still
  // closes the panel, and the second call arrives while the first pop-out is still under way.
  dialog->closeDialog("maybe");
  dialog->closeDialog("Yes");  // ids are exact
  EXPECT_TRUE(answers.empty());
  world.run(0.35);
  EXPECT_FALSE(shown("Panel"));
}

TEST_F(DialogWindowTest, ACallbackMayOpenTheNextDialog) {
  std::optional<DialogResult> second;
  // The second dialog opens from inside the first one's callback, before the first close has
  // finished. The window must therefore keep the new message and callback instead of clearing them
  // when that close goes on.
  dialog->showDialog(DialogType::YesNo, "First ?", [&](DialogResult) {
    dialog->showDialog(DialogType::OkOnly, "Second", [&](DialogResult r) { second = r; });
  });
  world.run(0.3);
  tap(world, "UI/Dialog/Panel/Box/YesButton");
  EXPECT_EQ(world.find("UI/Dialog/Panel/Box/Message")->getComponent<eng::Text>()->text, "Second");
  world.run(0.35);
  EXPECT_TRUE(shown("Panel")) << "the first answer's pop-out does not take the next question away";
  // Called directly instead of tapped, so the answer is checked without a frame in between.
  dialog->closeDialog("ok");
  EXPECT_EQ(second, DialogResult::Ok);
}

TEST(DialogWindowSingleton, ASecondWindowDestroysItsOwnObject) {
  TestWorld world{"dialog_singleton"};
  ASSERT_TRUE(world.loadSceneText(
      R"({"scene": "D", "objects": [)" +
      shop_test::canvas(shop_test::dialogNode("Dialog") + "," + shop_test::dialogNode("Second")) +
      "]}"));
  // Both pointers are taken before the first step, while the two windows still exist, so the later
  // comparisons prove that the survivor is the same object and not a replacement.
  eng::GameObject* first = world.find("UI/Dialog");
  DialogWindow* firstWindow = first->getComponent<DialogWindow>();
  world.step();
  EXPECT_EQ(world.find("UI/Second"), nullptr) << "the newcomer's object is gone";
  ASSERT_EQ(world.find("UI/Dialog"), first);
  EXPECT_FALSE(world.find("UI/Dialog/Panel")->activeSelf());
  EXPECT_EQ(firstWindow->gameObject(), first);
  // The first window keeps the registration and still answers.
  EXPECT_EQ(DialogWindow::Instance(), firstWindow);
}

}  // namespace
