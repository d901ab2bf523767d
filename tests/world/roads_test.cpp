// Road cells from their neighbours, the player's road commands, the crossing graph with its scans, the
// level-sweep path search and the crossing references of road cells.
#include <gtest/gtest.h>

#include <memory>

#include "railway/Rail.h"
#include "shell/MainCanvas.h"
#include "town_invariants.h"

namespace {

/// A 32 × 32 rice-field map of 10 m cells.
class Roads : public ::testing::Test {
 protected:
  void SetUp() override {
    Rail::resize(0);
    mc = std::make_unique<MainCanvas>();
    mc->setMeshSize(100);
    ASSERT_TRUE(mc->setMapSize(32, 32));
    mc->setMapTypAll(4);
    for (int i = 0; i < 20; i++) mc->m_la[i] = 0;
  }
  void TearDown() override { Rail::resize(0); }
  /// Roads on the cells from (y0, x0) to (y1, x1) (one of the two equal).
  void line(int y0, int x0, int y1, int x1) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); y++)
      for (int x = std::min(x0, x1); x <= std::max(x0, x1); x++) mc->createRoad(y, x);
  }
  std::unique_ptr<MainCanvas> mc;
};

TEST_F(Roads, MasksFollowTheNeighbours) {
  EXPECT_EQ(mc->createRoad(5, 5), 8);
  EXPECT_EQ(mc->createRoad(5, 6), 12);
  EXPECT_EQ(Map::getTyp(5, 5), 9);
  // A T-junction open to the south: east, north and west.
  line(5, 4, 5, 4);
  mc->createRoad(6, 5);
  EXPECT_EQ(Map::getTyp(5, 5), 15);
  EXPECT_EQ(Crossing::count(), 1);
  EXPECT_EQ(Crossing::searchIndex(5, 5), 0);
  struct Case {
    int y, x, t;
  } cases[] = {{5, 4, 9}, {5, 6, 12}, {6, 5, 16}};
  for (const Case& c : cases) EXPECT_EQ(Map::getTyp(c.y, c.x), c.t) << c.y << "," << c.x;
  EXPECT_EQ(mc->createRoad(-1, 3), -2);
  EXPECT_EQ(mc->createRoad(32, 3), -2);
  mc->setMapTyp(9, 9, 24);
  EXPECT_EQ(mc->createRoad(9, 9), -1);
  EXPECT_EQ(Map::getTyp(9, 9), 24);
  // A road over a house removes its building.
  mc->constructBuilding2(12, 12, 30, 0, -1);
  EXPECT_EQ(mc->createRoad(12, 12), 8);
  EXPECT_EQ(Building::count(), 0);
  expectTownConsistent(*mc);
}

TEST_F(Roads, RemovingTheMiddleLeavesTwoDeadEnds) {
  line(10, 2, 10, 6);
  mc->m_la[1] = 5000;
  mc->m_swa[4] = 10, mc->m_swa[5] = 4;
  mc->eraseRoad();
  EXPECT_EQ(Map::getTyp(10, 3), 12);
  EXPECT_EQ(Map::getTyp(10, 4), 3);
  EXPECT_EQ(Map::getTyp(10, 5), 9);
  EXPECT_EQ(mc->m_la[1], 4000);
  // On a cell that is no road nothing happens.
  mc->eraseRoad();
  EXPECT_EQ(mc->m_la[1], 4000);
}

TEST_F(Roads, ARoadOverTrackStaysRailwayLandWhenRemoved) {
  mc->setMapTyp(20, 10, 6, -1);
  int n = Rail::add(0, 24, 80, 20 * 100 + 50, 5 * 100, 80, 20 * 100 + 50, 15 * 100);
  ASSERT_GE(n, 0);
  EXPECT_EQ(mc->createRoad(20, 10), 8);
  mc->m_la[1] = 5000;
  mc->m_swa[4] = 20, mc->m_swa[5] = 10;
  mc->eraseRoad();
  EXPECT_EQ(Map::getTyp(20, 10), 6);
  EXPECT_EQ(mc->getMapIdx(20, 10), -1);
  // Without track the cell becomes a vacant lot.
  mc->createRoad(22, 10);
  mc->m_swa[4] = 22;
  mc->eraseRoad();
  EXPECT_EQ(Map::getTyp(22, 10), 3);
}

TEST_F(Roads, BuyingOrBuildingOnARoadRejoinsItsNeighbours) {
  line(8, 2, 8, 6);
  RoadExtend::add(0, 8, 4, 0, 1);
  RoadExtend::add(0, 8, 5, 0, 1);
  mc->m_la[1] = 1000000;
  mc->m_iFY = 8, mc->m_iFX = 4, mc->m_swa[4] = 8, mc->m_swa[5] = 4;
  mc->buyTochi();
  EXPECT_EQ(Map::getTyp(8, 4), 2);
  EXPECT_EQ(Map::getTyp(8, 3), 12);
  EXPECT_EQ(Map::getTyp(8, 5), 9);
  EXPECT_EQ(RoadExtend::count(), 1);
  mc->m_swa[5] = 5;
  mc->m_iBuildTyp = 25;
  mc->buildProp();
  EXPECT_EQ(Map::getTyp(8, 5), 25);
  EXPECT_EQ(Map::getTyp(8, 6), 8);
  EXPECT_EQ(RoadExtend::count(), 0);
  expectTownConsistent(*mc);
}

/// Crossings at (5, 2), (5, 8) and (5, 14) on an east–west road, each with a short road north.
class CrossingGraph : public Roads {
 protected:
  void SetUp() override {
    Roads::SetUp();
    line(5, 0, 5, 20);
    line(6, 2, 8, 2);
    line(6, 8, 7, 8);
    line(4, 14, 2, 14);
    line(6, 14, 6, 14);
  }
};

TEST_F(CrossingGraph, ScansLinkNeighboursAndStopAtDeadEnds) {
  int a = Crossing::searchIndex(5, 2), b = Crossing::searchIndex(5, 8), c = Crossing::searchIndex(5, 14);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  ASSERT_GE(c, 0);
  EXPECT_EQ(Crossing::count(), 3);
  EXPECT_EQ(Map::getTyp(5, 14), 23);
  EXPECT_EQ(Crossing::getNI(a, 0), b);
  EXPECT_EQ(Crossing::getNT(a, 0), 12);
  EXPECT_EQ(Crossing::getNI(b, 2), a);
  EXPECT_EQ(Crossing::getNI(b, 0), c);
  EXPECT_EQ(Crossing::getNI(c, 2), b);
  EXPECT_EQ(Crossing::getNI(a, 1), -1);
  EXPECT_EQ(Crossing::getNI(a, 2), -1);
  EXPECT_EQ(Crossing::getNI(c, 3), -1);
  EXPECT_EQ(Crossing::searchNI(b, c), 0);
  EXPECT_EQ(Crossing::searchNI(b, 99), -1);
  expectTownConsistent(*mc);
}

TEST_F(CrossingGraph, PathsNeedTwoLinks) {
  int a = Crossing::searchIndex(5, 2), b = Crossing::searchIndex(5, 8), c = Crossing::searchIndex(5, 14);
  EXPECT_TRUE(Crossing::getTimeNeed(a, b).empty());
  EXPECT_TRUE(Crossing::getTimeNeed(a, a).empty());
  EXPECT_EQ(Crossing::getTimeNeed(a, c), (std::vector<int32_t>{25, a, b, c}));
  EXPECT_EQ(Crossing::getTimeNeed(c, a), (std::vector<int32_t>{25, c, b, a}));
  // A crossing off the network is not reached.
  line(20, 20, 20, 24);
  line(21, 22, 21, 22);
  int d = Crossing::searchIndex(20, 22);
  ASSERT_GE(d, 0);
  EXPECT_TRUE(Crossing::getTimeNeed(a, d).empty());
}

TEST_F(CrossingGraph, ViaListGoesFromRoadCellToRoadCell) {
  Crossing::setRoadCrossingAll();
  int a = Crossing::searchIndex(5, 2), b = Crossing::searchIndex(5, 8), c = Crossing::searchIndex(5, 14);
  // A cell between a and b looks east to b (parameter 0) and west to a (parameter 1).
  EXPECT_EQ(Map::getPrm(5, 4, 0), b);
  EXPECT_EQ(Map::getPrm(5, 4, 1), a);
  EXPECT_EQ(Map::getPrm(5, 12, 0), c);
  EXPECT_EQ(Map::getPrm(5, 12, 1), b);
  // Dead-end roads carry no references.
  EXPECT_EQ(Map::getPrm(5, 16, 0), -1);
  EXPECT_EQ(Map::getPrm(5, 16, 1), -1);
  // From between a and b to between b and c: a … c is the only pair with two links, then the way from c
  // back toward the cell (west).
  std::vector<int32_t> v = Crossing::getViaList(5, 4, 5, 12);
  EXPECT_EQ(v, (std::vector<int32_t>{25, a, b, c, 2}));
  EXPECT_TRUE(Crossing::getViaList(5, 4, 5, 6).empty());
  EXPECT_TRUE(Crossing::getViaList(5, 4, 5, 16).empty());
}

TEST_F(Roads, ReferencesFollowAnL) {
  // A T at (5, 2), east to the corner (5, 6), north to a crossing at (8, 6).
  line(5, 1, 5, 6);
  line(6, 2, 6, 2);
  line(6, 6, 8, 6);
  line(8, 5, 8, 5);
  line(8, 7, 8, 7);
  EXPECT_EQ(Map::getTyp(5, 6), 14);
  EXPECT_EQ(Map::getTyp(8, 6), 21);
  int a = Crossing::searchIndex(5, 2), b = Crossing::searchIndex(8, 6);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_EQ(Crossing::getNI(a, 0), b);
  EXPECT_EQ(Crossing::getNI(b, 3), a);
  EXPECT_EQ(Crossing::getNT(a, 0), 2 * (3 + 4));
  Crossing::setRoadCrossingAll();
  const int cells[6][2] = {{5, 3}, {5, 4}, {5, 5}, {5, 6}, {6, 6}, {7, 6}};
  for (const auto& c : cells) {
    EXPECT_EQ(Map::getPrm(c[0], c[1], 0), b) << c[0] << "," << c[1];
    EXPECT_EQ(Map::getPrm(c[0], c[1], 1), a) << c[0] << "," << c[1];
  }
  // Map helpers of the L.
  EXPECT_EQ(Map::getRoadD(5, 6), 45);
  EXPECT_EQ(Map::getRoadD(6, 6), 90);
  EXPECT_EQ(Map::getRoadD(5, 4), 0);
  EXPECT_EQ(Map::getRoadD(5, 2), 135);
  EXPECT_EQ(Map::getRoadNextD360(5, 4, 180), 180);
  EXPECT_EQ(Map::getRoadNextD360(5, 4, 90), 0);
  EXPECT_EQ(Map::getRoadNextD4(5, 6, 0), 1);
  EXPECT_EQ(Map::getRoadNextD4(5, 6, 3), 2);
  EXPECT_EQ(Map::searchRoadNei4(5, 6, 0), 1);
  EXPECT_EQ(Map::searchRoadNei4(5, 6, 3), -1);
  // A road built afterwards keeps no references until the next start.
  mc->createRoad(4, 4);
  EXPECT_EQ(Map::getPrm(5, 4, 0), -1);
  expectTownConsistent(*mc);
}

}  // namespace
