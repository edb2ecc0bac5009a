#include <gtest/gtest.h>

#include <chrono>

#include "platform/app/FramePacer.h"
#include "platform/app/PrimaryPointer.h"

namespace {

using namespace eng;

TEST(PrimaryPointer, OnlyTheFirstFingerDrivesThePointerAndTheOthersAreStillReported) {
  PrimaryPointer p;
  AppEvent down = p.fingerDown(7, 10, 20);
  EXPECT_EQ(down.kind, AppEventKind::PointerDown);
  EXPECT_EQ(down.x, 10.0f);
  EXPECT_EQ(down.y, 20.0f);
  EXPECT_EQ(down.finger, 7);
  // A second finger is no pointer: its touch, moves and lift come as finger events.
  EXPECT_EQ(p.fingerDown(8, 50, 50).kind, AppEventKind::FingerDown);
  AppEvent other = p.fingerMove(8, 55, 55);
  EXPECT_EQ(other.kind, AppEventKind::FingerMove);
  EXPECT_EQ(other.finger, 8);
  EXPECT_EQ(p.fingerMove(7, 12, 40).kind, AppEventKind::PointerMove);
  EXPECT_EQ(p.fingerUp(8, 55, 55).kind, AppEventKind::FingerUp);
  EXPECT_EQ(p.fingerUp(7, 12, 44).kind, AppEventKind::PointerUp);
  EXPECT_FALSE(p.fingerActive());
  // After the first lifts, a finger already down stays a finger; the next one down is the
  // pointer.
  EXPECT_EQ(p.fingerDown(9, 60, 60).kind, AppEventKind::PointerDown);
  EXPECT_EQ(p.fingerMove(8, 60, 60).kind, AppEventKind::FingerMove);
}

TEST(FramePacer, FramesComeNoFasterThanTheRate) {
  using Clock = std::chrono::steady_clock;
  FramePacer pacer(200.0);
  pacer.wait();  // starts the schedule
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < 10; ++i) pacer.wait();
  // At 200 frames a second a frame lasts 5 ms, so ten waits take about 50 ms. The bound of 45
  // leaves some room.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(45));

  // A rate of zero means no limit, so a thousand waits must cost almost nothing.
  FramePacer unlimited(0.0);
  const Clock::time_point t = Clock::now();
  for (int i = 0; i < 1000; ++i) unlimited.wait();
  EXPECT_LT(Clock::now() - t, std::chrono::milliseconds(20));
}

}  // namespace
