// The best-runs board: best first, a tie below the runs already there, ten places, saved as
// integers; a saved board out of order or with a broken run is shown sorted without it; and
// the days it keeps turn into dates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "best_runs/BestRuns.h"
#include "best_runs/CalendarDay.h"
#include "platform/prefs/Prefs.h"
#include "tests/support/TestWorld.h"

namespace {

using eng::Prefs;

// The board reads the saved runs when this scene loads, so a test that wants a saved board must
// write its preferences first.
const char* kScene =
    R"({ "scene": "BoardFixture", "objects": [ { "name": "Extras", "components": [ { "type": "BestRuns" } ] } ] })";

std::vector<int> scores() {
  std::vector<int> out;
  for (const BestRuns::Run& r : BestRuns::Instance()->runs()) out.push_back(r.score);
  return out;
}

TEST(BestRuns, BestFirstTiesBelowAndTenPlaces) {
  testing_support::TestWorld world("extras_board");
  ASSERT_TRUE(world.loadSceneText(kScene));
  BestRuns& board = *BestRuns::Instance();
  struct Add {
    int score, distance, place;
  };
  // The tenth entry, 70, fills the board. Then 15 takes place 9 and pushes 10 off, 5 is too low
  // and gives -1, and the second 15 would go below its equal, past the last place, so it gives -1
  // too. Finally 100 enters at the top and pushes 15 off.
  const Add adds[] = {{50, 1, 0},  {80, 2, 0},  {80, 3, 1},   {20, 4, 3},  {60, 5, 2},
                      {10, 6, 5},  {90, 7, 0},  {30, 8, 5},   {40, 9, 5},  {70, 10, 3},
                      {15, 11, 9}, {5, 12, -1}, {15, 13, -1}, {100, 14, 0}};
  for (const Add& a : adds) EXPECT_EQ(board.add({a.score, a.distance, 19791}), a.place) << a.score;
  EXPECT_EQ(scores(), (std::vector<int>{100, 90, 80, 80, 70, 60, 50, 40, 30, 20}));
  EXPECT_EQ(board.runs()[2].distance, 2) << "the earlier of two equal runs stays above";
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(Prefs::getInt("bestRun" + std::to_string(i) + "Score", -1), board.runs()[i].score);
    EXPECT_EQ(Prefs::getInt("bestRun" + std::to_string(i) + "Day", -1), 19791);
  }
  EXPECT_FALSE(Prefs::hasKey("bestRun10Score"));
}

TEST(BestRuns, ASavedBoardOutOfOrderOrWithABrokenRunIsShownSortedWithoutIt) {
  testing_support::TestWorld world("extras_board_saved");
  // Columns are score, distance and day. The run at place 2 is dropped for its negative score, and
  // 30, 70, 50 remain to be sorted.
  const int saved[][3] = {{30, 100, 1}, {70, 200, 2}, {-5, 10, 3}, {50, 300, 4}};
  for (int i = 0; i < 4; ++i) {
    Prefs::setInt("bestRun" + std::to_string(i) + "Score", saved[i][0]);
    Prefs::setInt("bestRun" + std::to_string(i) + "Distance", saved[i][1]);
    Prefs::setInt("bestRun" + std::to_string(i) + "Day", saved[i][2]);
  }
  ASSERT_TRUE(world.loadSceneText(kScene));
  EXPECT_EQ(scores(), (std::vector<int>{70, 50, 30}));
  // The message names the place in the saved data, not the place on the sorted board.
  EXPECT_EQ(world.log().count("saved run 2 has a score of -5"), 1);
  EXPECT_EQ(world.log().count("out of order"), 1);
  BestRuns::Instance()->add({10, 5, 5});
  // The next change saves the whole board, so its places match the file again.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Prefs::getInt("bestRun" + std::to_string(i) + "Score", -1),
              (std::vector<int>{70, 50, 30, 10})[i]);
}

TEST(BestRuns, AGapInTheSavedBoardIsClosedAndNoRunComesBackTwice) {
  auto place = [](int i, const char* what) { return "bestRun" + std::to_string(i) + what; };
  std::filesystem::path saved;
  {
    testing_support::TestWorld world("extras_board_gap");
    saved = world.dataDir();
    // Places 1 to 4 are never written, so reading must carry on past absent places to find the run
    // at 5.
    for (const auto& [i, score] : {std::pair{0, 900}, std::pair{5, 300}}) {
      Prefs::setInt(place(i, "Score"), score);
      Prefs::setInt(place(i, "Distance"), 10);
      Prefs::setInt(place(i, "Day"), 19791);
    }
    ASSERT_TRUE(world.loadSceneText(kScene));
    EXPECT_EQ(scores(), (std::vector<int>{900, 300})) << "read compacted";
    // 500 goes between the two runs and moves 300 to place 2. If the old copy at place 5 stayed,
    // the next load would read 300 twice.
    EXPECT_EQ(BestRuns::Instance()->add({500, 20, 19792}), 1);
    EXPECT_EQ(scores(), (std::vector<int>{900, 500, 300}));
    // Every place it owns is written: the runs at 0 to 2, the stale place 5 marked empty.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Prefs::getInt(place(i, "Score"), -2), (std::vector<int>{900, 500, 300})[i]);
    // The fallback of -2 tells a key that is absent from one holding the empty marker.
    EXPECT_EQ(Prefs::getInt(place(5, "Score"), -2), BestRuns::kEmpty);
    EXPECT_EQ(Prefs::getInt(place(5, "Day"), -2), BestRuns::kEmpty);
    EXPECT_FALSE(Prefs::hasKey(place(6, "Score"))) << "places never filled stay absent";
  }
  // The next launch shows the same three runs, once each, and says nothing of them.
  testing_support::TestWorld again("extras_board_gap_again");
  // The second world has to switch to the first one's saved data before the scene loads, because
  // the board reads it at that moment.
  ASSERT_TRUE(Prefs::open(saved));
  ASSERT_TRUE(again.loadSceneText(kScene));
  EXPECT_EQ(scores(), (std::vector<int>{900, 500, 300}));
  // A place marked empty is passed over quietly, unlike a broken run, which is logged.
  EXPECT_EQ(again.log().count("best runs"), 0);
  EXPECT_EQ(BestRuns::Instance()->add({100, 5, 19793}), 3);
  EXPECT_EQ(Prefs::getInt(place(3, "Score"), -2), 100);
  EXPECT_EQ(Prefs::getInt(place(5, "Score"), -2), BestRuns::kEmpty);
}

TEST(CalendarDay, DaysSince1970AreDatesAndBack) {
  struct Case {
    int day;
    const char* date;
    int y;
    unsigned m, d;
  };
  // Day 59 is 31 + 28, so 1970 must have no leap day, while 2000 must have one because it divides
  // by 400. The negative days check that counting back past the epoch rounds downwards, so -1 is
  // the last day of 1969.
  const Case cases[] = {{0, "1970-01-01", 1970, 1, 1},     {59, "1970-03-01", 1970, 3, 1},
                        {-1, "1969-12-31", 1969, 12, 31},  {11016, "2000-02-29", 2000, 2, 29},
                        {19791, "2024-03-09", 2024, 3, 9}, {-135080, "1600-03-01", 1600, 3, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(CalendarDay::format(c.day), c.date);
    EXPECT_EQ(CalendarDay::fromDate(c.y, c.m, c.d), c.day) << c.date;
  }
  // Reads the real clock, so it holds on a machine whose date is later than 2024-03-09.
  EXPECT_GT(CalendarDay::today(), 19791);
}

}  // namespace
