// GameGlobals is the game's coordinator: the managers' lookup, the game state, the run flow.
#pragma once
// The game-wide coordinator: links to the managers, the name of the current game
// state, the back key, and the run-flow operations that state lists and buttons call.
#include <string>

#include "base/GameState.h"
#include "platform/core/Component.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace eng {
class Camera;
class TweenFOV;
}  // namespace eng
class Achievements;
class AudioController;
class CameraController;
class TrackGenerator;
class PowerupController;
class Controller;
class TouchController;

class GameGlobals : public eng::Component {
 public:
  static GameGlobals* Instance() { return instance.get(); }

  // Links, found at creation.
  eng::Ref<eng::GameObject> player;
  eng::Ref<eng::GameObject> playerController;
  eng::Ref<Controller> controller;
  eng::Ref<CameraController> cameraController;
  eng::Ref<eng::Camera> mainCamera;
  eng::Ref<TrackGenerator> trackGenerator;
  eng::Ref<Achievements> achievements;
  eng::Ref<PowerupController> powerupController;
  eng::Ref<AudioController> audioController;
  eng::Ref<TouchController> touchController;

  std::string currentGameState;

  // Scene-set values.
  float bendingX = 0.f;
  float bendingY = 0.f;
  eng::Ref<eng::TweenFOV> cameraFovEffetc;
  eng::Ref<eng::GameObject> highScorePanel;
  eng::Ref<eng::GameObject> messageBoxPanel;
  eng::Ref<eng::GameObject> tutorialPanel;
  bool gameAutoStart = false;
  eng::Ref<GameState> openingSceneState;
  eng::Ref<GameState> escapeSceneState;
  eng::Ref<GameState> pauseGameState;
  eng::Ref<GameState> resumeGameState;
  eng::Ref<GameState> villainCheerState;
  eng::Ref<GameState> highScoreState;
  // Where goToMainMenu leads (the end of the score count-down); none: it does nothing.
  eng::Ref<GameState> mainMenuState;
  bool testTutorial = false;
  int backButtonDelay = 0;

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;
  void onApplicationQuit() override;

  bool isInGamePlay() const;
  // Whether the tutorial's board is on the screen (sliding in, shown or sliding out): it holds
  // the band of the HUD's banners.
  bool tutorialBoardShown() const;
  bool isInCriticalMode() const { return false; }
  void onGameStart() {}
  // Executes mainMenuState when the scene sets one.
  void goToMainMenu();
  void playPlayerAnimaiton(const std::string& animName);
  void handlePause(bool isPaused);
  void handleDeath();
  void ResetGame();
  void setGameAutoStart() { gameAutoStart = true; }
  void checkAutoStart();
  void setGroundedPlayer();
  void katebasma();
  void disableMovingObstacles();
  void doCameraFovEffect();
  void movePlayerToDefaultArea();
  void movePlayerToHighScoreArea();
  void checkHighScoreRecorded();
  void showQuitDialog();
  void onQuitDialogResult(int result);

  // Called when any game state object starts (the score lock is cleared there).
  static void onStateStarted();

  // Names of the world-bending shader parameters.
  static constexpr const char* kHorizontalBend = "horizontalBendSize";
  static constexpr const char* kVerticalBend = "verticalBendSize";
  static constexpr const char* kForwardBend = "forwardBendSize";
  static constexpr const char* kForwardBendBias = "forwardBendBias";
  static constexpr const char* kCameraBendOffset = "cameraBendOffset";

  static void describe(eng::TypeBuilder<GameGlobals>& b);

 private:
  // Sixtieths of a second of game time not yet taken off backButtonDelay.
  float backTicks_ = 0.f;
  // A weak handle: it reads null once the component is gone, however the scene ends.
  static inline eng::Ref<GameGlobals> instance;
  static inline eng::PerEngine instanceKept_{instance};
  eng::Routine laneReturnGlide();
  void writeFirstStartValues();
  // What the back key does once honoured, by what is on screen and the state.
  void actOnBack();
};
