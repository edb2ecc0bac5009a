#pragma once
// The check mode (--check): after every frame the game is held to what must always hold, and
// the first rule broken ends the program with the rule, the frame and the state. The rules:
//   - while running, the runner stands on a laid piece (or the sky bonus's road) or is in the
//     air above one;
//   - a run starts at z 0 on the ground, standing, running, with its pieces;
//   - the camera is behind the runner, and above it while it is on the ground;
//   - coins picked up are counted (and nothing else is), none is lost on its way to the magnet,
//     and a run's coins stay as they were once it has ended;
//   - nothing is left of a power-up after its run ends (magnet, sky bonus, shield, the
//     3-2-1 after the sky, a coin bonus, the chase);
//   - the speed and the score follow game time: the speed rises 0.125 a second of running,
//     the score a point every 0.05 s or so, and neither moves while the game is paused;
//   - what a run earned is saved exactly as its count-down shows it;
//   - no two shown interface elements overlap, none is cut by the window's edge and no label
//     spills out of its button (a panel meant to cover others, a dialog or the pause screen,
//     excepted by its backdrop): the layout test's check, on every frame the game plays.
// It reads the game as it is and changes nothing.
#include <array>
#include <memory>
#include <string>

namespace eng {
class Engine;
class Font;
class UiLayoutCheck;
class UiSystem;
}  // namespace eng

class SeamChecker {
 public:
  SeamChecker(eng::Engine& engine, eng::UiSystem& ui);
  ~SeamChecker();

  // Loads what the interface rule measures text with (the interface's fonts); false, with
  // `error` saying which is missing, when it cannot.
  bool open(std::string& error);

  // Looks at the frame just played; false, with `report` saying what broke, when a rule did.
  bool frame(std::string& report);

 private:
  struct Look;
  bool fail(const char* rule, const std::string& why, const Look& now, std::string& report);
  std::string describe(const Look& now) const;
  bool onTrack(const Look& now, std::string& why) const;
  bool runStartsClean(const Look& now, std::string& why) const;
  bool cameraBehind(const Look& now, std::string& why) const;
  bool nothingLeftOver(const Look& now, bool atRunStart, std::string& why) const;
  bool interfaceClear(std::string& why);

  // One line a frame for the last second and a half, printed with a broken rule.
  void remember(const Look& now);
  static constexpr size_t kHistory = 90;
  std::array<std::string, kHistory> history_;
  size_t historyNext_ = 0;

  eng::Engine& engine_;
  eng::UiSystem& ui_;
  std::unique_ptr<eng::Font> regular_, bold_;
  std::unique_ptr<eng::UiLayoutCheck> layout_;
  bool seen_ = false;
  const void* scene_ = nullptr;  // the main scene's power-up manager, to see a reload
  // The last frame's figures.
  std::string state_;
  int runNumber_ = -1;
  int coins_ = 0, score_ = 0, pickedUp_ = 0, bonusPaid_ = 0, lost_ = 0;
  int framesIntoRun_ = 0;
  // Since when the runner has stood on the ground (the camera follows a rise with a lag).
  double groundedSince_ = 0;
  bool countDownOver_ = false;
  // A stretch of unbroken running over which the speed and the score are measured.
  bool measuring_ = false;
  double windowTime_ = 0, windowSpeed_ = 0, windowZ_ = 0;
  int windowScore_ = 0;
  bool windowLocked_ = false;  // the score was locked when the stretch began (the tutorial)
};
