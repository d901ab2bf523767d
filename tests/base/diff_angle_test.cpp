// The angle between a direction and the track through a point.
#include <gtest/gtest.h>

#include <memory>

#include "railway/Rail.h"
#include "shell/MainCanvas.h"
#include "world/Map.h"

namespace {

TEST(DiffAngle, NoneOneOrSeveralTracksAtThePoint) {
  auto mc = std::make_unique<MainCanvas>();
  Map::m_my = Map::m_mx = 256;
  Map::m_ms = 100;
  Rail::resize(0);
  ASSERT_GE(Rail::add(0, 24, 0, 0, 0, 0, 0, 1000), 0);        // east along y = 0, at height 0
  ASSERT_GE(Rail::add(0, 24, 0, 500, 500, 0, 1500, 500), 0);  // north along x = 500
  struct Case {
    int z, y, x, w, v, expected;
  } cases[] = {
      {0, 0, 300, 0, 5, 0},                              // along the track
      {0, 0, 300, 0, -5, 180},                           // against it
      {0, 0, 300, 3, 3, 45},                             // north-east over an eastward track
      {0, 0, 300, -4, 0, 90},                            // south
      {0, 900, 500, 1, 0, 0},                            // the northward track
      {0, 900, 500, 1, 1, 45}, {0, 100, 300, 0, 1, -1},  // no track there
      {50, 0, 300, 0, 1, -1},                            // above the track
      {0, 500, 500, 0, 1, 90},                           // the northward track's start point
  };
  for (const Case& c : cases) EXPECT_EQ(mc->getDiffAngle(c.z, c.y, c.x, c.w, c.v), c.expected) << c.y << "," << c.x;
  ASSERT_GE(Rail::add(0, 24, 0, 0, 300, 0, 1000, 300), 0);  // starts on the first track at (0, 300)
  EXPECT_EQ(mc->getDiffAngle(0, 0, 300, 0, 1), -2);
  Rail::resize(0);
}

}  // namespace
