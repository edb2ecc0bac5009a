#pragma once
// Game clock of the running engine. Inside fixedUpdate, time() is the fixed-step
// clock and deltaTime() the fixed step; everywhere else they are the frame's.
namespace eng {

struct TimeState {
  double time = 0;          // game time of this frame
  double unscaledTime = 0;  // unscaled time of this frame
  double fixedTime = 0;     // time of the last fixed step
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  double frameLength = 0;  // the length this frame was stepped by, exactly as given (unscaled)
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  float maximumDeltaTime = 1.f / 3.f;
  int maxFixedSteps = 8;
  int frameCount = 0;
  int fixedStepCount = 0;
  bool inFixedStep = false;
  int targetFrameRate = 60;
};

class Time {
 public:
  static float time() {
    const TimeState& t = state();
    return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
  }
  // The game time of the current frame, also inside fixed steps.
  static float frameTime() { return static_cast<float>(state().time); }
  static float deltaTime() {
    const TimeState& t = state();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
  }
  static float unscaledTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static float fixedTime();
  static float timeScale();
  static void setTimeScale(float scale);
  static int frameCount() { return state().frameCount; }
  // The length this frame was stepped by, exactly (unscaled, before any cap).
  static double frameLength() { return state().frameLength; }
  // The whole clock of the current engine.
  static const TimeState& clock() { return state(); }
  // Fixed steps run since the engine started.
  static int fixedStepCount() { return state().fixedStepCount; }
  static bool inFixedStep() { return state().inFixedStep; }
  // Real seconds since the engine started (wall clock; for the window's pacing only).
  static double realtimeSinceStartup();

 private:
  friend class Engine;
  // The clock of the current engine (a still one while there is none); read on every call,
  // so it is kept here rather than looked up through the engine.
  static const TimeState& state() { return *active_; }
  static inline const TimeState kStill{};
  static inline const TimeState* active_ = &kStill;
};

}  // namespace eng
