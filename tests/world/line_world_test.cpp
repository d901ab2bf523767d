// The railway town of the whole-step benchmark runs as a game: its trains close their test runs and serve
// the town, groups ride and change trains, and fares are booked: the benchmark's own world (50 trains, the
// same town), run for six hours with its travelers.
#include "line_world.h"
#include "world_digest.h"

#include <gtest/gtest.h>

namespace {

class LineWorld : public ::testing::Test {
 protected:
  void TearDown() override {
    line_world::clear(mc);
  }
  std::unique_ptr<MainCanvas> mc;
};

TEST_F(LineWorld, TrainsServeTheTownAndGroupsRideAndPay) {
  line_world::Built built;
  mc = line_world::build(256, 1, 10, built);
  EXPECT_EQ(built.trains, 50);
  EXPECT_EQ(built.platforms, 120);
  EXPECT_EQ(built.signals, 120);
  EXPECT_EQ(built.stations, 76);  // 5 × 24 stops, 44 of them shared by two loops
  // Every test run closes within the first day and a half.
  for (int h = 0; h < 36 && line_world::inService() < built.trains; h += 2) ASSERT_TRUE(line_world::run(*mc, 180000));
  EXPECT_EQ(line_world::inService(), 50);
  EXPECT_EQ(mc->m_la[11], 0);  // nobody rode a test run
  line_world::town(*mc, line_world::TOWN, built);
  EXPECT_GT(built.buildings, 2000);
  const int64_t fares0 = mc->m_la[11];
  ASSERT_TRUE(line_world::run(*mc, 6 * 90000));
  EXPECT_EQ(line_world::inService(), 50);
  int riding = 0;
  for (int g = 0; g < Traveler::size(); g++) riding += Traveler::isTrain(g) >= 0;
  EXPECT_GT(Traveler::count(), 2000);
  EXPECT_GT(riding, 200);
  EXPECT_GT(mc->m_la[11], fares0 + 1000);
  // Some planned rides change trains at a shared station: their train leg lists three stations or more.
  int changing = 0;
  for (int t = 0; t < Transfer::size(); t++) changing += Transfer::isTrain(t) && Transfer::getRI(t, 2) >= 0;
  EXPECT_GT(changing, 0);
}

/// The whole-step benchmark's 1024² railway town (200 trains, the town once they serve it) run a game day:
/// its digests (trains, passengers, town, funds, groups) match those recorded from the step before it was
/// made faster.
TEST_F(LineWorld, TheBenchmarkTown1024KeepsItsDigests) {
  line_world::Built built;
  mc = line_world::build(1024, 4, 10, built);
  for (int h = 0; h < 48 && line_world::inService() < built.trains; h += 2) ASSERT_TRUE(line_world::run(*mc, 180000));
  ASSERT_EQ(line_world::inService(), 200);
  line_world::town(*mc, line_world::TOWN, built);
  ASSERT_TRUE(line_world::run(*mc, 2160000));
  EXPECT_EQ(world_digest::of(*mc).text(),
            "trains=eeaf74cc70d588ab passengers=0bdf72bc8fdeb742 town=2e9907f36139a7a3 funds=1099390598032 groups=31800");
}

}  // namespace
