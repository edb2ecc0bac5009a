/*
 * Checks how several fingers become one pointer and how the frame pacer spaces its waits. The
 * pointer remembers the finger that went down first and returns an event only for that one, until
 * it lifts. The pacer is measured against the steady clock, so its tests take real time.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/app/FramePacer.h"
#include "platform/app/PrimaryPointer.h"

namespace {

using namespace eng;

TEST(PrimaryPointer, OnlyTheFirstFingerDrivesThePointer) {
  PrimaryPointer p;
  auto down = p.fingerDown(7, 10, 20);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->kind, AppEventKind::PointerDown);
  EXPECT_EQ(down->x, 10.0f);
  EXPECT_EQ(down->y, 20.0f);
  // A second finger, its moves and its lift are ignored.
  EXPECT_FALSE(p.fingerDown(8, 50, 50));
  EXPECT_FALSE(p.fingerMove(8, 55, 55));
  EXPECT_FALSE(p.fingerUp(8, 55, 55));
  auto move = p.fingerMove(7, 12, 40);
  ASSERT_TRUE(move);
  EXPECT_EQ(move->kind, AppEventKind::PointerMove);
  auto up = p.fingerUp(7, 12, 44);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->kind, AppEventKind::PointerUp);
  EXPECT_FALSE(p.fingerActive());
  // After the first lifts, the next finger down becomes the pointer.
  EXPECT_FALSE(p.fingerMove(8, 60, 60));
  EXPECT_TRUE(p.fingerDown(8, 60, 60));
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
