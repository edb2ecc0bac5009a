/*
 * Fills the engine's type registry with the game's components, each class paired with a string
 * name, in one pass that a flag keeps from running twice. The names are plain text, so renaming a
 * class in C++ does not change what it is registered as. What a component exposes beyond its name
 * is left to its own static describe, as in GameGlobals or MissionToast. The includes are needed
 * because add is a template that takes the class itself as its argument.
 */
#include "game_flow/GameTypes.h"

#include "adverts/AdvertController.h"
#include "adverts/gascr.h"
#include "audio/AudioController.h"
#include "audio/AudioPlayListener.h"
#include "base/ColliderTrigger.h"
#include "base/GameGlobals.h"
#include "base/GameState.h"
#include "base/TrackObject.h"
#include "best_runs/BestRuns.h"
#include "best_runs/BestRunsPanel.h"
#include "game_flow/Loader.h"
#include "game_flow/dontdestroy.h"
#include "game_flow/namestart.h"
#include "missions/MissionToast.h"
#include "missions/Missions.h"
#include "missions/MissionsPanel.h"
#include "missions/RunStats.h"
#include "obstacles/CharacterObstacle.h"
#include "obstacles/CombatZone.h"
#include "obstacles/CriticalModeController.h"
#include "obstacles/DecorAnimation.h"
#include "obstacles/MovingObstacle.h"
#include "obstacles/OrbitObject.h"
#include "obstacles/Sign.h"
#include "pickups/Coin.h"
#include "pickups/CoinCurve.h"
#include "pickups/CoinLine.h"
#include "pickups/MovingCoin.h"
#include "pickups/PowerupController.h"
#include "pickups/PowerupPickup.h"
#include "pickups/SkyRoad.h"
#include "pickups/coins.h"
#include "platform/core/TypeRegistry.h"
#include "presentation/CameraController.h"
#include "presentation/NewBehaviourScript.h"
#include "presentation/Rotator.h"
#include "presentation/RunEndCaption.h"
#include "presentation/deyterolepta.h"
#include "presentation/houserot.h"
#include "races/BoardGhosts.h"
#include "races/GhostRunner.h"
#include "races/RaceDirector.h"
#include "resume/ResumeCountdown.h"
#include "run_record/RunRecorder.h"
#include "runner/AnimatorHelper.h"
#include "runner/Controller.h"
#include "runner/EffetcController.h"
#include "runner/TouchController.h"
#include "runner/TransformHelper.h"
#include "scoring/Achievements.h"
#include "scoring/ScoreBoard.h"
#include "second_chance/SecondChance.h"
#include "settings/ColourPalette.h"
#include "settings/GameSettings.h"
#include "settings/KeyBindingButton.h"
#include "settings/MenuPanel.h"
#include "settings/SettingsPanel.h"
#include "shop/DialogWindow.h"
#include "shop/ShopWindow.h"
#include "shop/ShopWindowCharacterItem.h"
#include "shop/ToggleButton.h"
#include "track/Track.h"
#include "track/TrackGenerator.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialLauncher.h"
#include "tutorial/TutorialTrigger.h"

namespace game {

// Calls after the first return without touching the registry. A new component needs its header
// included above and its own add line below.
void registerGameTypes() {
  // Lives as long as the process, not as long as one engine, so building a second engine does not
  // register the types again.
  static bool done = false;
  if (done) return;
  // Set before the first add, so a call arriving while the list is still being filled returns at
  // once instead of starting it over.
  done = true;
  // Held by reference so that the adds reach the shared registry and not a local copy.
  auto& r = eng::Registry::instance();
  // game_flow
  r.add<GameState>("GameState");
  // Its describe also ties operations such as "ResetGame" and the query "isInGamePlay" to strings,
  // which have to be kept in step by hand when a method is renamed.
  r.add<GameGlobals>("GameGlobals");
  r.add<Loader>("Loader");
  r.add<dontdestroy>("dontdestroy");
  // Its one field is published as "start" although the member is startState, so data has to use
  // the published name.
  r.add<namestart>("namestart");
  // runner
  r.add<Controller>("Controller");
  // GameGlobals::awake looks for this component and for Controller on its own object, so they
  // belong on the object that carries GameGlobals.
  r.add<TouchController>("TouchController");
  r.add<ColliderTrigger>("ColliderTrigger");
  r.add<AnimatorHelper>("AnimatorHelper");
  r.add<TransformHelper>("TransformHelper");
  r.add<EffetcController>("EffetcController");
  // track
  r.add<Track>("Track");
  // No include bears this type's name; its declaration arrives through one of the other headers,
  // so check for it before dropping an include that looks unneeded.
  r.add<ObjectID>("ObjectID");
  r.add<TrackObject>("TrackObject");
  r.add<TrackGenerator>("TrackGenerator");
  // pickups
  r.add<Coin>("Coin");
  r.add<CoinLine>("CoinLine");
  r.add<CoinCurve>("CoinCurve");
  r.add<MovingCoin>("MovingCoin");
  r.add<Powerup>("Powerup");
  // Position in this list says nothing about run order: GameGlobals::ResetGame resets Achievements
  // before this controller, though it is registered later.
  r.add<PowerupController>("PowerupController");
  // A separate class from Coin above, with a separate registered name.
  r.add<coins>("coins");
  r.add<SkyRoad>("SkyRoad");
  // obstacles
  r.add<CharacterObstacle>("CharacterObstacle");
  r.add<CombatZone>("CombatZone");
  r.add<CriticalModeController>("CriticalModeController");
  r.add<MovingObstacle>("MovingObstacle");
  r.add<DecorAnimation>("DecorAnimation");
  r.add<Sign>("Sign");
  r.add<OrbitObject>("OrbitObject");
  // scoring
  r.add<Achievements>("Achievements");
  r.add<ScoreBoard>("ScoreBoard");
  // presentation
  r.add<CameraController>("CameraController");
  r.add<CameraAutoForward>("CameraAutoForward");
  r.add<Rotator>("Rotator");
  r.add<RunEndCaption>("RunEndCaption");
  r.add<NewBehaviourScript>("NewBehaviourScript");
  r.add<houserot>("houserot");
  r.add<deyterolepta>("deyterolepta");
  // audio
  r.add<AudioController>("AudioController");
  r.add<AudioPlayListener>("AudioPlayListener");
  // shop
  r.add<DialogWindow>("DialogWindow");
  r.add<ShopWindow>("ShopWindow");
  r.add<ShopWindowCharacterItem>("ShopWindowCharacterItem");
  r.add<ToggleButton>("ToggleButton");
  // tutorial
  r.add<TutorialController>("TutorialController");
  r.add<TutorialTrigger>("TutorialTrigger");
  r.add<TutorialLauncher>("TutorialLauncher");
  // adverts
  r.add<gascr>("gascr");
  r.add<AdvertController>("AdvertController");
  // settings, missions, best runs, the run's record, the resume count
  r.add<GameSettings>("GameSettings");
  r.add<SettingsPanel>("SettingsPanel");
  r.add<KeyBindingButton>("KeyBindingButton");
  r.add<ColourPalette>("ColourPalette");
  r.add<MenuPanel>("MenuPanel");
  r.add<ResumeCountdown>("ResumeCountdown");
  r.add<RunStats>("RunStats");
  // MissionGoal and MissionKind have no line here because they are not components; they describe
  // themselves through the StructFields and EnumNames specialisations in MissionGoal.h.
  r.add<Missions>("Missions");
  r.add<MissionsPanel>("MissionsPanel");
  r.add<MissionToast>("MissionToast");
  r.add<BestRuns>("BestRuns");
  r.add<BestRunsPanel>("BestRunsPanel");
  r.add<RunRecorder>("RunRecorder");
  // the second chance after a crash
  r.add<SecondChance>("SecondChance");
  // races: recorded runs, codes, the daily run and the ghost
  r.add<RaceDirector>("RaceDirector");
  r.add<GhostRunner>("GhostRunner");
  r.add<BoardGhosts>("BoardGhosts");
}

}  // namespace game
