// The benchmark worlds keep their outcomes: each runs through the game's step and its digests (trains,
// passengers, town, funds, groups) match the values the worlds gave before the step was made faster.
#include <gtest/gtest.h>

#include "line_world.h"
#include "new_game.h"
#include "world_digest.h"

namespace {

using world_digest::Digests;

constexpr int64_t DAY = 2160000;

/// The whole-step benchmark's 1024² railway town: 200 trains, the town once they serve it, one game day.
TEST(BenchWorlds, RailwayTown1024KeepsItsDigests) {
  line_world::Built built;
  auto mc = line_world::build(1024, 4, 10, built);
  for (int h = 0; h < 48 && line_world::inService() < built.trains; h += 2) ASSERT_TRUE(line_world::run(*mc, 180000));
  ASSERT_EQ(line_world::inService(), 200);
  line_world::town(*mc, line_world::TOWN, built);
  ASSERT_TRUE(line_world::run(*mc, DAY));
  const Digests d = world_digest::of(*mc);
  EXPECT_EQ(d.text(),
            "trains=eeaf74cc70d588ab passengers=0bdf72bc8fdeb742 town=2e9907f36139a7a3 funds=1099390598032 groups=31800");
  mc->initTrips();
  mc.reset();
  Train::init();
  Rail::resize(0);
  Form::resize(0);
  FoBuild::resize(0);
  StBuild::resize(0);
  Station::resize(0);
}

struct OpenCase {
  new_game::Mode mode;
  int side;
  const char* digests;
};

class OpenWorlds : public ::testing::TestWithParam<OpenCase> {};

/// Empty land and a generated free game started by keys, three game days at the top speed.
TEST_P(OpenWorlds, KeepTheirDigests) {
  const OpenCase& c = GetParam();
  Driver d;
  ASSERT_TRUE(new_game::start(d, c.mode, c.side));
  ASSERT_TRUE(line_world::run(*g_mcp, 3 * DAY));
  EXPECT_EQ(world_digest::of(*g_mcp).text(), c.digests);
}

INSTANTIATE_TEST_SUITE_P(BenchWorlds, OpenWorlds,
                         ::testing::Values(
                             OpenCase{new_game::EMPTY_LAND, 1024,
                                      "trains=14650fb0739d0383 passengers=3ce500a23a7d0863 town=d48c643011330383 funds=160000000 groups=0"},
                             OpenCase{new_game::FREE, 1024,
                                      "trains=14650fb0739d0383 passengers=1332063703c55354 town=18e6ce06ef1a29ca funds=16000000 groups=0"},
                             OpenCase{new_game::FREE, 2048,
                                      "trains=14650fb0739d0383 passengers=6a59b59b0b7eec33 town=76e8cd6231f09256 funds=64000000 groups=0"}));

}  // namespace
