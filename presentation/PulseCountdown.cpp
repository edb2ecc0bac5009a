/*
 * Animates a label's scale frame by frame, adding a frame's length to the elapsed time only while
 * clockRuns() holds. The label is looked up again after each wait, so one destroyed half way skips
 * the writes while the timing runs to its end.
 */
#include "presentation/PulseCountdown.h"

#include <algorithm>

#include "base/GameGlobals.h"
#include "base/GameStateNames.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace {
// A half second summed from frame lengths may fall short of 0.5 by a rounding error.
constexpr float kSlack = 1e-4f;

void setScaleXY(eng::GameObject* label, float s) {
  glm::vec3 scale = label->transform().localScale();
  scale.x = scale.y = s;
  label->transform().setLocalScale(scale);
}
}  // namespace

bool PulseCountdown::clockRuns() {
  GameGlobals* g = GameGlobals::Instance();
  if (!g) return true;
  return g->currentGameState != game_states::kPaused &&
         g->currentGameState != game_states::kGameOver;
}

eng::Routine PulseCountdown::scaleTo(eng::Ref<eng::GameObject> label, float to, float seconds) {
  eng::GameObject* l = label.get();
  const float from = l ? l->transform().localScale().x : 1.f;
  float played = 0.f;
  while (played < seconds - kSlack) {
    co_await eng::NextFrame{};
    const bool runs = clockRuns();
    if (runs) played += eng::Time::deltaTime();
    // Going from 1 to 1.4 over 0.5 s, 0.25 s played gives 1.2; the cap keeps a long last frame
    // from overshooting.
    if (eng::GameObject* g = label.get())
      setScaleXY(g, runs ? from + (to - from) * std::min(played / seconds, 1.f) : 1.f);
  }
  if (eng::GameObject* g = label.get()) setScaleXY(g, to);
}

void PulseCountdown::rest(eng::GameObject* label) {
  if (label) setScaleXY(label, 1.f);
}
