// The open benchmark worlds keep their outcomes: each runs through the game's step and its digests (trains,
// passengers, town, funds, groups) match the values recorded from the step before it was made faster (the
// railway town's test is in line_world_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "line_world.h"
#include "new_game.h"
#include "world_digest.h"

namespace {

constexpr int64_t DAY = 2160000;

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
                                      "trains=14650fb0739d0383 passengers=1a8b15a8ce5797f5 town=d48c643011330383 funds=160000000 groups=0"},
                             OpenCase{new_game::FREE, 1024,
                                      "trains=14650fb0739d0383 passengers=bb3406f773174d6e town=18e6ce06ef1a29ca funds=16000000 groups=0"},
                             OpenCase{new_game::FREE, 2048,
                                      "trains=14650fb0739d0383 passengers=8dacdbdc6065c56a town=76e8cd6231f09256 funds=64000000 groups=0"}),
                         [](const ::testing::TestParamInfo<OpenCase>& p) {
                           return std::string(p.param.mode == new_game::FREE ? "Free" : "EmptyLand") + std::to_string(p.param.side);
                         });

}  // namespace
