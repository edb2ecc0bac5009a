/*
 * Gathers per-frame counts and timings and turns them into a two-line panel at the end of the
 * interface list. frameDrawn and gameTimed only store figures and append formats what they last
 * left, so the averages change when a window closes, not each frame. The heap count comes from one
 * function pointer shared by all overlays, and append measures its own allocations so that
 * frameDrawn can subtract them.
 */
#include "platform/render/FrameOverlay.h"

#include <algorithm>
#include <cstdio>

namespace eng {

namespace {
FrameOverlay::AllocationCount g_allocationSource = nullptr;
constexpr double kWindowSeconds = 0.5;
}  // namespace

void FrameOverlay::setAllocationSource(AllocationCount count) { g_allocationSource = count; }

void FrameOverlay::frameDrawn(int drawCalls, int64_t triangles) {
  drawCalls_ = drawCalls;
  triangles_ = triangles;
  if (g_allocationSource) {
    const size_t now = g_allocationSource();
    // The first counted frame has no earlier reading to subtract, so it only sets the baseline and
    // the figure stays at -1. Later, readings of 5000 and 5120 with 20 of the overlay's own give
    // 100.
    if (counting_) allocations_ = static_cast<long long>(now - allocationsAt_ - ownAllocations_);
    allocationsAt_ = now;
    counting_ = true;
  }
  const Clock::time_point t = Clock::now();
  // Only the very first frame finds zero here: later windows are opened by the frame that closed
  // the one before.
  if (windowFrames_ == 0) windowStart_ = t;
  ++windowFrames_;
  const double span = std::chrono::duration<double>(t - windowStart_).count();
  if (span >= kWindowSeconds) {
    // Frames a second over the window; the frame time is what each took on average.
    fps_ = (windowFrames_ - 1) / span;
    // N frames span N - 1 intervals: 31 frames over 0.5 s give 60 fps and 16.7 ms.
    frameMs_ = windowFrames_ > 1 ? 1000.0 * span / (windowFrames_ - 1) : 0.0;
    // With no step timed in this window the previous figure stays, and nothing is divided by zero.
    if (gameSteps_ > 0) gameMs_ = 1000.0 * gameSum_ / gameSteps_;
    gameSum_ = 0;
    gameSteps_ = 0;
    windowStart_ = t;
    windowFrames_ = 1;
  }
}

void FrameOverlay::gameTimed(double seconds) {
  gameSum_ += seconds;
  ++gameSteps_;
}

void FrameOverlay::append(FrameDrawList& list, int width, int height) {
  const size_t before = g_allocationSource ? g_allocationSource() : 0;
  char buf[256];
  char alloc[32];
  if (!g_allocationSource)
    std::snprintf(alloc, sizeof alloc, "not counted");
  else if (allocations_ < 0)
    std::snprintf(alloc, sizeof alloc, "-");
  else
    std::snprintf(alloc, sizeof alloc, "%lld", allocations_);
  char game[32];
  if (gameMs_ < 0)
    std::snprintf(game, sizeof game, "-");
  else
    std::snprintf(game, sizeof game, "%.1f ms", gameMs_);
  std::snprintf(buf, sizeof buf,
                "%.0f fps  %.1f ms  game %s  draw calls %d\ntriangles %lld  heap allocations %s",
                fps_, frameMs_, game, drawCalls_, static_cast<long long>(triangles_), alloc);
  text_ = buf;

  // In the interface's own units, which may be scaled to the window: two small lines in the
  // bottom-left corner, a strip the game's screens keep free.
  const float w = list.uiSize.x > 0.f ? list.uiSize.x : static_cast<float>(width);
  const float h = list.uiSize.y > 0.f ? list.uiSize.y : static_cast<float>(height);
  // At 1280 x 720 this is 0.022 * 720 = 15.84; when the shorter side is under 500 the floor of 11
  // takes over.
  const float size = std::max(11.f, 0.022f * std::min(w, h));
  const float pad = 0.4f * size;
  const float panelHeight = 2 * 1.25f * size + 2 * pad;
  UiRect back;
  back.rect = {pad * 0.5f, h - panelHeight - pad * 0.5f, 27.f * size, panelHeight};
  back.color = {0.f, 0.f, 0.f, 0.6f};
  back.shape = UiShape::RoundedRect;
  back.cornerRadius = pad;
  list.ui.emplace_back(back);
  UiText t;
  t.spans.push_back({text_, {1.f, 1.f, 0.85f, 1.f}});
  t.fontSize = size;
  t.rect = {back.rect.x + pad, back.rect.y + pad, back.rect.width - 2 * pad,
            back.rect.height - 2 * pad};
  t.shadowColor = {0.f, 0.f, 0.f, 0.8f};
  list.ui.emplace_back(std::move(t));
  // Read last, so that the formatting, the text copies and any growth of list.ui are counted.
  if (g_allocationSource) ownAllocations_ = g_allocationSource() - before;
}

}  // namespace eng
