// GameGlobals's run flow: the coordinator's operations, which call every manager (its declaration,
// the lookup every folder reads, is base/GameGlobals.h).
#include "base/GameGlobals.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "audio/AudioController.h"
#include "base/GameStateNames.h"
#include "base/RunInput.h"
#include "game_flow/GameOptions.h"
#include "obstacles/CharacterObstacle.h"
#include "obstacles/CriticalModeController.h"
#include "obstacles/MovingObstacle.h"
#include "obstacles/Sign.h"
#include "pickups/MovingCoin.h"
#include "pickups/PowerupController.h"
#include "platform/ads/Advertising.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ShaderGlobals.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/CharacterMover.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenFOV.h"
#include "platform/tween/TweenPosition.h"
#include "presentation/CameraController.h"
#include "runner/Controller.h"
#include "runner/TouchController.h"
#include "scoring/Achievements.h"
#include "second_chance/SecondChance.h"
#include "settings/MenuPanel.h"
#include "shop/DialogWindow.h"
#include "track/TrackGenerator.h"

using eng::Prefs;

void GameGlobals::awake() {
  instance = this;
  gameObject()->engine()->setTargetFrameRate(60);
  if (auto* p = highScorePanel.get())
    p->setActive(false);
  else
    eng::Log::warn("GameGlobals: the scene has no highScorePanel");
  writeFirstStartValues();
  // The two sideways and vertical bends come from the scene's values, while the forward ones begin
  // flat.
  eng::ShaderGlobals::setFloat(kHorizontalBend, bendingX);
  eng::ShaderGlobals::setFloat(kVerticalBend, bendingY);
  eng::ShaderGlobals::setFloat(kForwardBend, 0.f);
  eng::ShaderGlobals::setFloat(kForwardBendBias, 0.f);
  eng::ShaderGlobals::setFloat(kCameraBendOffset, 0.f);

  eng::Engine* e = gameObject()->engine();
  // Found by name, so renaming these objects in the scene leaves the references empty.
  player = e->find("Player");
  playerController = e->find("playerController");
  controller = gameObject()->getComponent<Controller>();
  audioController = gameObject()->getComponent<AudioController>();
  if (eng::GameObject* cam = e->find("Main Camera")) {
    mainCamera = cam->getComponent<eng::Camera>();
    cameraFovEffetc = cam->getComponent<eng::TweenFOV>();
  } else {
    eng::Log::warn("GameGlobals: the scene has no \"Main Camera\"");
  }
  cameraController = gameObject()->getComponent<CameraController>();
  trackGenerator = gameObject()->getComponent<TrackGenerator>();
  achievements = gameObject()->getComponent<Achievements>();
  powerupController = gameObject()->getComponent<PowerupController>();
  touchController = gameObject()->getComponent<TouchController>();
  // The option can only switch the automatic start on; a scene that already asks for it keeps it.
  if (GameOptions::get().autoStart) gameAutoStart = true;
}

void GameGlobals::start() {
  // The sound bank may sit on its own object with its sound items, created after this one;
  // by now it has registered itself.
  if (!audioController.get()) audioController = AudioController::Instance();
}

void GameGlobals::writeFirstStartValues() {
  static constexpr std::pair<const char*, int> kFirstStartValues[] = {
      {"tutorial", 1}, {"firstStart", 1},  {"rate_complete", 0}, {"rate_peak", 16},
      {"audio", 1},    {"highscore", 100}, {"ads_unitypeak", 5}, {"ads_chartboostpeak", 0},
      {"skoupa", 0}};
  // A first start writes every value; a key already saved keeps its value, so a start after
  // a save that was cut short or held a bad "firstStart" fills in only what is missing and
  // never puts a default over the player's high score or settings.
  const bool firstStart = Prefs::getInt("firstStart", 0) == 0;
  for (const auto& [key, value] : kFirstStartValues)
    if (!Prefs::hasKey(key) || (firstStart && std::string_view(key) == "firstStart"))
      Prefs::setInt(key, value);
  if (!firstStart && GameOptions::get().devEditor) {
    if (testTutorial) Prefs::setInt("tutorial", 0);
    Prefs::setInt("skoupa", 1);
    Prefs::setInt("highscore", 0);
  }
}

void GameGlobals::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void GameGlobals::onApplicationQuit() {
  for (const char* n :
       {kHorizontalBend, kVerticalBend, kForwardBend, kForwardBendBias, kCameraBendOffset})
    eng::ShaderGlobals::setFloat(n, 0.f);
}

void GameGlobals::update() {
  if (RunInput::replaying()) {
    // A recorded run's back key acts in the frames it acted in when played.
    if (RunInput::due(RunInput::Kind::Back)) actOnBack();
    return;
  }
  bool held = eng::Input::backHeld();
  // The delay counts sixtieths of a second of game time, one a frame at 60 frames a second:
  // the back key is honoured again after the same time at any frame rate.
  backTicks_ += eng::Time::deltaTime() * 60.f;
  const int ticks = static_cast<int>(backTicks_ + 1e-3f);
  backTicks_ -= static_cast<float>(ticks);
  if ((held && backButtonDelay > 0) || (!held && backButtonDelay >= 1)) {
    backButtonDelay = std::max(0, backButtonDelay - ticks);
    return;
  }
  if (!held || backButtonDelay != 0) return;
  backButtonDelay = 50;
  RunInput::note(RunInput::Kind::Back);
  actOnBack();
}

void GameGlobals::actOnBack() {
  // An advert on screen takes the back key before the game: it closes.
  if (eng::Advertising::closeShown()) return;
  // An open question takes the back key first: it answers No (or Ok) and closes.
  if (DialogWindow* d = DialogWindow::Instance(); d && d->isAsking()) {
    d->answerBack();
    return;
  }
  // An open panel (settings, missions, best runs) takes it next: it closes.
  if (MenuPanel::handleBack()) return;
  if (currentGameState == game_states::kRunning) {
    if (auto* s = pauseGameState.get()) s->ExecuteAll();
  } else if (currentGameState == game_states::kPaused) {
    if (auto* s = resumeGameState.get()) s->ExecuteAll();
    playPlayerAnimaiton("run");
  } else if (currentGameState == game_states::kOpeningScene) {
    showQuitDialog();
  } else if (SecondChance* s = SecondChance::Instance(); s && s->isOffering()) {
    // The back key turns a second chance down: the run ends as it would without one.
    s->decline();
  } else {
    backButtonDelay = 49;
  }
}

bool GameGlobals::isInGamePlay() const { return currentGameState == game_states::kRunning; }

bool GameGlobals::tutorialBoardShown() const {
  const eng::GameObject* board = messageBoxPanel.get();
  if (!board || !board->activeInHierarchy()) return false;
  const eng::TweenPosition* slide = board->getComponent<eng::TweenPosition>();
  // Sent on its way this frame, it may not have moved yet.
  return slide && (slide->tweenFactor() > 0.f || (slide->enabled() && slide->playingForward()));
}

void GameGlobals::goToMainMenu() {
  if (auto* s = mainMenuState.get()) s->ExecuteAll();
}

void GameGlobals::playPlayerAnimaiton(const std::string& animName) {
  eng::GameObject* pc = playerController.get();
  if (!pc) return;
  // Starts the animation from its first moment, even if the same one is already playing.
  if (auto* a = pc->getComponent<eng::Animator>()) a->play(animName, 0, 0.f);
}

void GameGlobals::handlePause(bool isPaused) {
  CharacterObstacle::hanlePause(isPaused);
  MovingObstacle::handlePauseAll(isPaused);
}

void GameGlobals::handleDeath() { CharacterObstacle::handleDeath(); }

void GameGlobals::ResetGame() {
  // A part that is absent is skipped and the rest still reset. The first four belong to this
  // object, and the later calls reset obstacles, chase and signs, which are reached through their
  // classes.
  if (auto* c = controller.get()) c->Reset();
  if (auto* t = trackGenerator.get()) t->Reset();
  if (auto* a = achievements.get()) a->Reset();
  if (auto* p = powerupController.get()) p->Reset();
  CharacterObstacle::Reset();
  // The chase resets after the enemy obstacles and before the sign boards.
  if (auto* chase = CriticalModeController::Instance()) chase->Reset();
  Sign::ShuffleSings();
}

void GameGlobals::checkAutoStart() {
  if (gameAutoStart) {
    if (auto* s = escapeSceneState.get()) s->ExecuteAll();
    // Automatic start is used up by one call, so the next one shows the opening scene.
    gameAutoStart = false;
  } else if (auto* s = openingSceneState.get()) {
    s->ExecuteAll();
  }
}

// Returns at once; the glide goes on over the following steps.
void GameGlobals::setGroundedPlayer() { startRoutine(laneReturnGlide()); }

eng::Routine GameGlobals::laneReturnGlide() {
  eng::Engine* e = gameObject()->engine();
  eng::GameObject* villains = e->find("villians");
  eng::GameObject* runner = e->find("Player");
  eng::CharacterMover* mover = runner ? runner->getComponent<eng::CharacterMover>() : nullptr;
  Controller* c = controller.get();
  if (!c || !runner) co_return;
  int lane = c->trackIndex;
  float targetX = lane == 1 ? 6.f : lane == -1 ? -6.f : 0.f;
  // One glide step per physics step, where the runner moves: 1.2 s at any frame rate (a wait
  // of a step's length would last two frames at 60 a second), drawn between steps as it goes.
  for (int step = 0; step < 60; ++step) {
    const float dt = eng::Time::fixedDeltaTime();
    c->verticalSpeed -= c->gravity * dt;
    if (mover) mover->Move(glm::vec3(0, c->verticalSpeed * dt, 0));
    float x = runner->transform().position().x;
    float newX = x + (targetX - x) * (static_cast<float>(step) / 60.f);
    if (mover) mover->Move(glm::vec3(newX - x, 0, 0));
    if (villains) villains->transform().setPosition(runner->transform().position());
    co_await eng::NextFixedStep{};
  }
}

void GameGlobals::katebasma() {
  PowerupController* p = powerupController.get();
  if (!p) p = PowerupController::Instance();
  if (eng::GameObject* runner = player.get(); runner && p) {
    runner->transform().setPosition(p->arxx);
    runner->transform().teleported();  // back down from the sky bonus at once
    // Back where the bonus was picked up, in that place's lane, not in the lane it ran in
    // above: it would slide there sideways while it waits for the start countdown.
    if (Controller* c = controller.get()) c->takeLaneAt(p->arxx.x);
  }
}

void GameGlobals::disableMovingObstacles() {
  // Moving obstacles first, then the moving coin lines.
  MovingObstacle::ActivateResumeMotion();
  MovingCoin::ActivateResumeMotion();
}

void GameGlobals::doCameraFovEffect() {
  if (auto* t = cameraFovEffetc.get()) {
    // Rewound first, so a call during a running effect plays it from the start instead of
    // continuing it.
    t->ResetToBeginning();
    t->PlayForward();
  }
}

void GameGlobals::movePlayerToDefaultArea() {
  eng::GameObject* pc = playerController.get();
  eng::GameObject* p = player.get();
  if (!pc || !p) return;
  // Puts the model back under the runner with no offset, turn or scaling of its own, which undoes
  // what movePlayerToHighScoreArea set.
  pc->transform().setParent(&p->transform(), false);
  pc->transform().setLocalPosition({0, 0, 0});
  pc->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
  pc->transform().setLocalScale({1, 1, 1});
}

void GameGlobals::movePlayerToHighScoreArea() {
  eng::GameObject* hs = gameObject()->engine()->find("HighScrore");
  eng::GameObject* holder = hs ? hs->findChild("playerHighScoreHolder") : nullptr;
  eng::GameObject* pc = playerController.get();
  // Checked before anything is changed, so without the holder the model keeps its parent and its
  // pose.
  if (!pc || !holder) return;
  pc->transform().setParent(&holder->transform(), false);
  // Position, turn and scale are relative to the holder and so are set after the change of parent.
  // The model is enlarged 50 times and turned half round.
  pc->transform().setLocalPosition({600, 80, -75});
  pc->transform().setLocalRotation(eng::yawDegrees(180));
  pc->transform().setLocalScale({50, 50, 50});
  if (auto* a = pc->getComponent<eng::Animator>()) a->play("hiphop", 0, 0.f);
}

void GameGlobals::checkHighScoreRecorded() {
  // awake hid this panel, so it is switched on before the state's actions run.
  if (auto* p = highScorePanel.get()) p->setActive(true);
  if (auto* s = highScoreState.get()) s->ExecuteAll();
}

void GameGlobals::showQuitDialog() {
  DialogWindow* dialog = DialogWindow::Instance();
  if (!dialog) {
    eng::Log::info(
        "GameGlobals: the scene has no dialog window, so the quit question is not "
        "asked");
    return;
  }
  eng::Ref<GameGlobals> self = this;  // the answer may come after this component is gone
  dialog->showDialog(DialogType::YesNo, "Are you sure you want to quit?", [self](DialogResult r) {
    if (GameGlobals* g = self.get()) g->onQuitDialogResult(static_cast<int>(r));
  });
}

void GameGlobals::onQuitDialogResult(int result) {
  // Answer 0 quits; any other answer leaves the game as it is.
  if (result == 0) gameObject()->engine()->quit();
  // Drops what is left of the wait, so the back key is heard again from the next update.
  backButtonDelay = 0;
}

void GameGlobals::onStateStarted() {
  // Lifts the lock on the scores as a state starts; a scene without them is left alone.
  if (Achievements* a = Achievements::Instance()) a->scoresLock = false;
}

void GameGlobals::describe(eng::TypeBuilder<GameGlobals>& b) {
  b.field<&GameGlobals::bendingX>("bendingX")
      .field<&GameGlobals::bendingY>("bendingY")
      .field<&GameGlobals::highScorePanel>("highScorePanel")
      .field<&GameGlobals::messageBoxPanel>("messageBoxPanel")
      .field<&GameGlobals::tutorialPanel>("tutorialPanel")
      .field<&GameGlobals::gameAutoStart>("gameAutoStart")
      .field<&GameGlobals::openingSceneState>("openingSceneState")
      .field<&GameGlobals::escapeSceneState>("escapeSceneState")
      .field<&GameGlobals::pauseGameState>("pauseGameState")
      .field<&GameGlobals::resumeGameState>("resumeGameState")
      .field<&GameGlobals::villainCheerState>("villainCheerState")
      .field<&GameGlobals::highScoreState>("highScoreState")
      .field<&GameGlobals::mainMenuState>("mainMenuState")
      .field<&GameGlobals::testTutorial>("testTutorial")
      .field<&GameGlobals::backButtonDelay>("backButtonDelay")
      .op<&GameGlobals::onGameStart>("onGameStart")
      .op<&GameGlobals::goToMainMenu>("goToMainMenu")
      .op<&GameGlobals::playPlayerAnimaiton>("playPlayerAnimaiton")
      .op<&GameGlobals::handlePause>("handlePause")
      .op<&GameGlobals::handleDeath>("handleDeath")
      .op<&GameGlobals::ResetGame>("ResetGame")
      .op<&GameGlobals::setGameAutoStart>("setGameAutoStart")
      .op<&GameGlobals::checkAutoStart>("checkAutoStart")
      .op<&GameGlobals::setGroundedPlayer>("setGroundedPlayer")
      .op<&GameGlobals::katebasma>("katebasma")
      .op<&GameGlobals::disableMovingObstacles>("disableMovingObstacles")
      .op<&GameGlobals::doCameraFovEffect>("doCameraFovEffect")
      .op<&GameGlobals::movePlayerToDefaultArea>("movePlayerToDefaultArea")
      .op<&GameGlobals::movePlayerToHighScoreArea>("movePlayerToHighScoreArea")
      .op<&GameGlobals::checkHighScoreRecorded>("checkHighScoreRecorded")
      .op<&GameGlobals::showQuitDialog>("showQuitDialog")
      .op<&GameGlobals::onQuitDialogResult>("onQuitDialogResult")
      .query<&GameGlobals::isInGamePlay>("isInGamePlay");
}
