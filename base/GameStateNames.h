#pragma once
// The names of the game states the code asks about: each is the name of a state object under
// the main scene's /States, which is what GameGlobals::currentGameState holds while it is the
// current state (the trace's `state` column shows the same).
namespace game_states {

inline constexpr const char* kOpeningScene = "OnOpeningScene";  // the main menu
inline constexpr const char* kRunning = "OnGameRunning";
inline constexpr const char* kPaused = "onPauseGame";
inline constexpr const char* kGameOver = "onGameOver";

}  // namespace game_states
