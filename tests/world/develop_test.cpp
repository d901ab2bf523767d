// The town step around a station: a new station building starts four road builders, the town step
// grows roads and houses around it, and removing the building stops its builders.
#include <gtest/gtest.h>

#include <memory>

#include "railway/Form.h"
#include "railway/Rail.h"
#include "railway/Station.h"
#include "shell/MainCanvas.h"
#include "town_invariants.h"

namespace {

class Develop : public ::testing::Test {
 protected:
  void SetUp() override {
    Rail::resize(0);
    FoBuild::resize(0);
    Form::resize(0);
    StBuild::resize(0);
    Station::resize(0);
    mc = std::make_unique<MainCanvas>();
    mc->setMeshSize(100);
    ASSERT_TRUE(mc->setMapSize(64, 64));
    mc->setMapTypAll(4);
    for (int i = 0; i < 20; i++) mc->m_la[i] = 0;
    mc->m_la[1] = 10000000;
    mc->m_sba[17] = 6;
    mc->RND_type = 7;
    mc->RND_count = 0;
  }
  void TearDown() override {
    StBuild::resize(0);
    Station::resize(0);
  }
  /// A station building at the cell, built as the command does.
  int stationAt(int my, int mx) {
    mc->m_swa[4] = static_cast<int16_t>(my), mc->m_swa[5] = static_cast<int16_t>(mx);
    return mc->constructStation();
  }
  /// n town steps, a day being twelve of them (the first of each day in hour 0).
  void steps(int n) {
    for (int i = 0; i < n; i++) {
      mc->renewPassenger((i % 12) * 2);
      mc->develop();
    }
  }
  int roads() const {
    int n = 0;
    for (int y = 0; y < Map::m_my; y++)
      for (int x = 0; x < Map::m_mx; x++) n += Map::isRoad(Map::getTyp(y, x));
    return n;
  }
  std::unique_ptr<MainCanvas> mc;
};

TEST_F(Develop, AStationBuildingStartsFourBuildersAwayFromTheTrack) {
  mc->setMapTyp(31, 32, 6, -1);  // railway land south of the building
  int b = stationAt(32, 32);
  ASSERT_GE(b, 0);
  ASSERT_EQ(RoadExtend::count(), 4);
  const int dirs[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(RoadExtend::m_sb[i], b);
    EXPECT_EQ(RoadExtend::m_my[i], 33);
    EXPECT_EQ(RoadExtend::m_mx[i], 32);
    EXPECT_EQ(RoadExtend::m_vy[i], dirs[i][0]);
    EXPECT_EQ(RoadExtend::m_vx[i], dirs[i][1]);
  }
  // Without railway land beside it the builders start on the building's own cell.
  stationAt(10, 10);
  EXPECT_EQ(RoadExtend::count(), 8);
  EXPECT_EQ(RoadExtend::m_my[4], 10);
  EXPECT_EQ(RoadExtend::m_mx[4], 10);
  // Removing a building stops its builders only.
  mc->m_swa[4] = 32, mc->m_swa[5] = 32;
  mc->removeStBuild();
  EXPECT_EQ(RoadExtend::count(), 4);
  EXPECT_EQ(RoadExtend::m_sb[4], StBuild::searchIndex(10, 10));
}

TEST_F(Develop, TenDaysGrowRoadsAndHousesAroundANewStation) {
  ASSERT_GE(stationAt(32, 32), 0);
  int st = StBuild::obj[0]->m_st;
  ASSERT_TRUE(Station::isValid(st));
  EXPECT_EQ(Station::m_PDH[st], 100);
  steps(120);
  EXPECT_GT(roads(), 4);
  EXPECT_GT(Building::count(), 0);
  EXPECT_LT(Station::m_PDH[st], 100);
  EXPECT_EQ(Map::getTyp(32, 32), 24);
  // Every road grows out of the station's cross: the builders keep to their lines.
  for (int i = 0; i < RoadExtend::size(); i++) {
    if (!RoadExtend::isValid(i)) continue;
    EXPECT_TRUE(RoadExtend::m_my[i] == 32 || RoadExtend::m_mx[i] == 32);
  }
  expectTownConsistent(*mc);
  // The same seed gives the same town.
  std::vector<int8_t> first(Map::m_aTyp.data(), Map::m_aTyp.data() + Map::m_aTyp.length());
  SetUp();
  ASSERT_GE(stationAt(32, 32), 0);
  steps(120);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), Map::m_aTyp.data()));
}

TEST_F(Develop, BlockedBuildersWaitAndBuildersAtTheEdgeStop) {
  // A builder heading into railway land waits; one whose next cell lies outside the map is erased.
  RoadExtend::add(0, 5, 5, 0, 1);
  RoadExtend::add(0, 0, 20, -1, 0);
  ASSERT_GE(stationAt(0, 20), 0);
  mc->setMapTyp(5, 6, 6, -1);
  mc->setMapVal_byx(0, 0, 40);
  mc->setMapVal_byx(0, 2, 40);
  steps(400);
  EXPECT_EQ(RoadExtend::m_mx[0], 5);
  EXPECT_FALSE(RoadExtend::isValid(1));
  EXPECT_EQ(Map::getTyp(5, 6), 6);
}

}  // namespace

namespace {

TEST_F(Develop, AStationBuildingOnARoadCutsIt) {
  for (int x = 30; x <= 34; x++) mc->createRoad(20, x);
  RoadExtend::add(5, 20, 32, 0, 1);
  int b = stationAt(20, 32);
  ASSERT_GE(b, 0);
  EXPECT_EQ(Map::getTyp(20, 32), 24);
  EXPECT_EQ(Map::getTyp(20, 31), 12);
  EXPECT_EQ(Map::getTyp(20, 33), 9);
  // The builder that stood there stopped; the building's own four took the free entries.
  EXPECT_EQ(RoadExtend::count(), 4);
  for (int i = 0; i < RoadExtend::size(); i++)
    if (RoadExtend::isValid(i)) EXPECT_EQ(RoadExtend::m_sb[i], b);
  expectTownConsistent(*mc);
}

}  // namespace
