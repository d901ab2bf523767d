// Walking legs and their reach, shared routes, legs and plans, the freeing cascades, the plan limit, the
// block slots and their renewal, and the cut of the tables to their limits.
#include <gtest/gtest.h>

#include "trip_world.h"

#include <memory>

#include "railway/Rail.h"
#include "railway/Station.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "world/Destination.h"
#include "world/Route.h"
#include "world/Transfer.h"
#include "world/Traveler.h"

namespace {

/// The trip world, with the routes of a leg at hand.
class Trips : public TripWorld {
 protected:
  /// Routes of a walking leg as (fy, fx, ty, tx).
  static std::vector<std::array<int, 4>> routesOf(int tn) {
    std::vector<std::array<int, 4>> v;
    for (int i = 0; i < Transfer::countRoute(tn); i++) {
      const int r = Transfer::getRI(tn, i);
      v.push_back({Route::getFY(r), Route::getFX(r), Route::getTY(r), Route::getTX(r)});
    }
    return v;
  }
};

TEST_F(Trips, WalkingReachWithAndWithoutMaking) {
  struct Case {
    int cells;
    bool make, walkable;
  } cases[] = {{95, false, true}, {95, true, true}, {96, false, true}, {96, true, false}, {97, false, false}, {97, true, false}};
  for (const Case& c : cases) {
    std::vector<int32_t> l;
    const bool ok = mc->createTransferW(0, 0, 0, 0, c.cells * 100, c.make, l);
    EXPECT_EQ(ok, c.walkable) << c.cells << " make " << c.make;
    if (ok && !c.make) EXPECT_TRUE(l.empty());
    if (ok && c.make) {
      ASSERT_EQ(l.size(), 8u);
      EXPECT_TRUE(Transfer::isWalk(l[0]));
      for (int i = 1; i < 8; i++) EXPECT_EQ(l[i], -1);
    }
  }
  // At 1/32 the reach is 16 cells.
  mc->m_sba[17] = 6;
  std::vector<int32_t> l;
  EXPECT_TRUE(mc->createTransferW(0, 0, 0, 1500, 0, true, l));
  EXPECT_FALSE(mc->createTransferW(0, 0, 0, 1600, 0, true, l));
}

TEST_F(Trips, WalksAlongTheLongestRunFromTheTarget) {
  struct Case {
    int fy, fx, ty, tx;
    std::vector<std::array<int, 4>> routes;
  } cases[] = {
      {0, 0, 5, 2, {{0, 0, 0, 2}, {0, 2, 5, 2}}},   // east 2, then north 5
      {0, 0, 3, 3, {{0, 0, 0, 3}, {0, 3, 3, 3}}},   // equal runs: south from the target wins
      {9, 9, 9, 4, {{9, 9, 9, 4}}},                 // one straight run west
      {7, 1, 2, 3, {{7, 1, 7, 3}, {7, 3, 2, 3}}},   // east 2, south 5
      {4, 4, 4, 4, {}},                             // the same cell: no route
  };
  for (const Case& c : cases) {
    std::vector<int32_t> l;
    ASSERT_TRUE(mc->createTransferW(0, c.fy * 100 + 30, c.fx * 100 + 70, c.ty * 100, c.tx * 100, true, l));
    EXPECT_EQ(routesOf(l[0]), c.routes) << c.fy << "," << c.fx << " → " << c.ty << "," << c.tx;
  }
}

TEST_F(Trips, IdenticalEntriesAreSharedAndFreedWithTheirLastUser) {
  const int d1 = mc->createDestination(0, 0, 5, 2, true, false);
  const int d2 = mc->createDestination(0, 0, 5, 2, true, false);
  ASSERT_GE(d1, 0);
  EXPECT_EQ(d1, d2);
  EXPECT_EQ(Destination::count(), 1);
  EXPECT_EQ(Transfer::count(), 1);
  EXPECT_EQ(Route::count(), 2);
  // A second plan shares the first route (0,0)→(0,2).
  const int d3 = mc->createDestination(0, 0, 3, 2, true, false);
  EXPECT_NE(d3, d1);
  EXPECT_EQ(Route::count(), 3);
  Destination::del(d1);
  EXPECT_FALSE(Destination::isValid(d1));
  EXPECT_EQ(Transfer::count(), 1);
  EXPECT_EQ(Route::count(), 2);
  EXPECT_TRUE(Route::isValid(Route::add(0, 0, 0, 2)));
  Destination::del(d3);
  EXPECT_EQ(Destination::count() + Transfer::count() + Route::count(), 0);
  // Without walking, a walkable trip gets no plan; a trip beyond the reach and without stations or
  // roads gets none either.
  EXPECT_EQ(mc->createDestination(0, 0, 5, 2, false, false), -1);
  EXPECT_EQ(mc->createDestination(0, 0, 200, 2, true, false), -1);
  EXPECT_EQ(Route::count(), 0);
}

TEST_F(Trips, TheSevenThousandAndFirstPlanOnA256RowMapIsRefused) {
  ASSERT_EQ(Destination::m_max, 7000);
  for (int n = 0; n < 7000; n++) ASSERT_GE(Destination::add(n / 256, n % 256, 0, 0, {0}), 0) << n;
  EXPECT_EQ(Destination::add(100, 100, 0, 0, {0}), -2);
  EXPECT_EQ(Destination::add(0, 5, 0, 0, {0}), 5);  // an existing plan is still found
  Destination::del(17);
  EXPECT_EQ(Destination::add(100, 100, 0, 0, {0}), 17);
}

TEST_F(Trips, RenewalFreesAnUnusedPlanAndLeavesNoSlotPointingAtIt) {
  const int blocks = Block::size();
  ASSERT_GT(blocks, 0);
  const int d = mc->createDestination(0, 0, 5, 2, true, false);
  ASSERT_GE(d, 0);
  // The plan sits in every slot of every block: any draw finds it.
  for (int b = 0; b < blocks; b++)
    for (int i = 0; i < 8; i++) Destination::setSlot(b, true, i, d), Destination::setSlot(b, false, i, d);
  // A group on it keeps it.
  const int g = Traveler::add(d, -100, 1);
  ASSERT_GE(g, 0);
  EXPECT_FALSE(mc->renewDestination_main());
  EXPECT_TRUE(Destination::isValid(d));
  Traveler::remove(g);
  mc->renewDestination(1);
  EXPECT_FALSE(Destination::isValid(d));
  EXPECT_EQ(Route::count(), 0);
  for (int b = 0; b < blocks; b++)
    for (int i = 0; i < 8; i++) {
      ASSERT_EQ(Destination::getSlot(b, true, i), -1);
      ASSERT_EQ(Destination::getSlot(b, false, i), -1);
    }
  // A forced renewal with nothing to free gives up.
  mc->renewDestination(1);
  EXPECT_EQ(Destination::count(), 0);
}

TEST_F(Trips, HeldLegsSurviveTheFreeingOfAPlanThatSharedThem) {
  const int d = mc->createDestination(0, 0, 5, 2, true, false);
  const int leg = Destination::getTI(d, 0);
  Transfer::m_aHold = {leg};
  Destination::del(d);
  Transfer::m_aHold.clear();
  EXPECT_TRUE(Transfer::isValid(leg));
  EXPECT_EQ(Route::count(), 2);
}

TEST_F(Trips, PlansAfterLoadingGoIntoTheSlotsOfTheirStartBlock) {
  mc->constructBuilding2(3, 3, 30, 0, -1);
  mc->constructBuilding2(9, 3, 40, 0, -1);
  const int dh = mc->createDestination(3, 3, 20, 3, true, false);
  const int dO = mc->createDestination(9, 3, 21, 3, true, false);
  Block::init_d();
  Destination::renewBlockDestiantion();
  const int b = Block::getN(0, 0), b2 = Block::getN(1, 0);
  EXPECT_EQ(Destination::getSlot(b, true, 0), dh);
  EXPECT_EQ(Destination::getSlot(b2, false, 0), dO);
  EXPECT_EQ(mc->searchDestinationH(b, Block::getN(2, 0)), dh);
  EXPECT_EQ(mc->searchDestinationO(b2, Block::getN(2, 0)), dO);
  EXPECT_EQ(mc->searchDestinationH(b, Block::getN(5, 0)), -1);
}

TEST_F(Trips, CuttingTheTablesDropsWhatPointsIntoTheCutPart) {
  // Limits of a larger map first, then the 256-row limits cut the tables.
  Destination::m_max = Transfer::m_max = Route::m_max = Traveler::m_max = 32768;
  for (int n = 0; n < 7100; n++) ASSERT_GE(Route::add(0, 0, n / 200, n % 200), 0);
  const int late = Route::add(1, 1, 100, 100);  // entry 7100
  const int tEarly = Transfer::add(0, 0, 0, 0, 0, {0, -1});
  const int tLate = Transfer::add(0, 0, 0, 0, 0, {late, -1});
  const int dEarly = Destination::add(0, 0, 1, 1, {tEarly});
  const int dLate = Destination::add(0, 0, 2, 2, {tLate});
  const int gLate = Traveler::add(dLate, -5, 1);
  const int gEarly = Traveler::add(dEarly, -5, 1);
  Destination::setSlot(0, true, 0, dLate);
  mc->applyTableLimits();
  EXPECT_EQ(Route::size(), 7000);
  EXPECT_TRUE(Transfer::isValid(tEarly));
  EXPECT_FALSE(Transfer::isValid(tLate));
  EXPECT_TRUE(Destination::isValid(dEarly));
  EXPECT_FALSE(Destination::isValid(dLate));
  EXPECT_FALSE(Traveler::isValid(gLate));
  EXPECT_TRUE(Traveler::isValid(gEarly));
  EXPECT_EQ(Destination::getSlot(0, true, 0), -1);
}

/// A saved file may hold identical entries (earlier builds wrote them): the look-ups of a loaded game
/// keep answering with the same copy, the first section of a key and the last identical leg and plan,
/// and after that copy is freed a leg or plan finds the next identical one while a section is made anew.
TEST_F(Trips, IdenticalEntriesOfASavedFileAnswerWithTheSameCopy) {
  // Sections 0, 2 and 3 are one section; 1 another.
  Route::m_sw = {0, 0, 0, 5, 0, 1, 1, 1, 4, 0, 0, 0, 0, 5, 0, 0, 0, 0, 5, 0};
  Route::init_ary();
  EXPECT_EQ(Route::add(0, 0, 0, 5), 0);
  Route::remove(0);
  EXPECT_EQ(Route::add(0, 0, 0, 5), 0);  // not 2 or 3: a new section, in the free slot 0
  EXPECT_EQ(Route::count(), 4);
  // Legs 0, 1 and 3 are one walking leg over section 1; leg 2 the same ends as a road leg.
  Transfer::m_typ = {0, 0, 2, 0};
  Transfer::m_swaP.clear();
  Transfer::m_swaR.clear();
  for (int n = 0; n < 4; n++) {
    Transfer::m_swaP.insert(Transfer::m_swaP.end(), {10, 10, 40, 10});
    Transfer::m_swaR.insert(Transfer::m_swaR.end(), {1, -1, -1, -1, -1, -1, -1, -1});
  }
  Transfer::init_ary();
  EXPECT_EQ(Transfer::add(0, 10, 10, 40, 10, {1, -1}), 3);
  EXPECT_EQ(Transfer::add(2, 10, 10, 40, 10, {1, -1}), 2);
  Transfer::remove(3);
  EXPECT_EQ(Transfer::add(0, 10, 10, 40, 10, {1, -1}), 1);
  // Plans 0 and 2 are one plan over leg 0; plan 1 another.
  Destination::m_swaP = {1, 1, 4, 1, 1, 1, 4, 2, 1, 1, 4, 1};
  Destination::m_swaT.assign(24, -1);
  Destination::m_swaT[0] = Destination::m_swaT[8] = Destination::m_swaT[16] = 0;
  Destination::init_ary();
  EXPECT_EQ(Destination::add(1, 1, 4, 1, {0}), 2);
  Destination::del(2);
  EXPECT_EQ(Destination::add(1, 1, 4, 1, {0}), 0);
  EXPECT_EQ(Destination::count(), 2);
}

TEST_F(Trips, RouteTimesAndPositions) {
  const int r = Route::add(2, 3, 2, 7);  // four cells east
  // 1/1: 250 ticks a cell.
  EXPECT_EQ(Route::getScheduledSpeed(r), 1000);
  EXPECT_EQ(Route::getRYX(r, 0), (std::vector<int32_t>{200, 300}));
  EXPECT_EQ(Route::getRYX(r, 125), (std::vector<int32_t>{200, 350}));
  EXPECT_EQ(Route::getRYX(r, 1000), (std::vector<int32_t>{200, 700}));
  EXPECT_EQ(Route::getRYX(r, 5000), (std::vector<int32_t>{200, 700}));  // held at the end
  EXPECT_EQ(Route::getAngle(r), 0);
  EXPECT_EQ(Route::getAngle(Route::add(2, 3, 0, 3)), 270);
  Route::m_timesc = 48;
  EXPECT_EQ(Route::getScheduledSpeed(r), 32000);
}

}  // namespace
