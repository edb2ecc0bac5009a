// Statics kept per engine: a second engine made beside the first sees none of the first one's
// values and leaves them as they were; engines made one after another share them as before.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Time.h"

namespace {

int counter = 7;
std::vector<int> list;
const eng::PerEngine counterKept{counter}, listKept{list};

TEST(PerEngine, EachLiveEngineKeepsItsOwnStaticsAndTheFirstGetsItsBack) {
  counter = 7;
  list.clear();
  auto shown = std::make_unique<eng::Engine>();
  counter = 11;
  list = {1, 2};
  {
    eng::Engine replay;  // made current: the shown engine's values go with it
    EXPECT_EQ(counter, 7) << "a new engine starts from the first values";
    EXPECT_TRUE(list.empty());
    counter = 99;
    list.push_back(5);
    shown->frame(1.0 / 60);  // back and forth, as a replay beside the shown game goes
    EXPECT_EQ(counter, 11);
    EXPECT_EQ(list, (std::vector<int>{1, 2}));
    replay.frame(1.0 / 60);
    EXPECT_EQ(counter, 99);
    EXPECT_EQ(list, (std::vector<int>{5}));
    EXPECT_EQ(eng::Time::frameCount(), 1) << "the clock is the replay's";
  }
  // The replay has ended: its leftovers go, the shown engine's come back.
  shown->makeCurrent();
  EXPECT_EQ(counter, 11);
  EXPECT_EQ(list, (std::vector<int>{1, 2}));
  EXPECT_EQ(eng::Time::frameCount(), 1);
  shown.reset();
  // One engine after another (as tests make them): the next takes up what the last left.
  eng::Engine next;
  EXPECT_EQ(counter, 11);
  counter = 7;
  list.clear();
}

}  // namespace
