#pragma once
// Game clock of the running engine. Inside fixedUpdate, time() is the fixed-step
// clock and deltaTime() the fixed step; everywhere else they are the frame's.
namespace eng {

class Time {
 public:
  static float time();
  // The game time of the current frame, also inside fixed steps.
  static float frameTime();
  static float deltaTime();
  static float unscaledTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static float fixedTime();
  static float timeScale();
  static void setTimeScale(float scale);
  static int frameCount();
  // Fixed steps run since the engine started.
  static int fixedStepCount();
  static bool inFixedStep();
  // Real seconds since the engine started (wall clock; for the window's pacing only).
  static double realtimeSinceStartup();
};

}  // namespace eng
