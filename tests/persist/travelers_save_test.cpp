// Saved games keep the groups, plans, legs and routes: after loading the waiting lists, the riders, the
// train loads and the blocks' plan slots are rebuilt and the groups go on as before.
#include <gtest/gtest.h>

#include "../world/trip_world.h"

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "persist/DataOutputStream.h"
#include "persist/SaveImage.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessPlatform.h"
#include "railway/Rail.h"
#include "railway/Station.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "world/Destination.h"
#include "world/Route.h"
#include "world/Transfer.h"
#include "world/Traveler.h"

namespace {

class TravelersSave : public TripWorld {
 protected:
  /// The train legs run between stations 0 and 1.
  void SetUp() override {
    setPlatform(&platform);
    TripWorld::SetUp();
    Station::resize(0);
    ASSERT_EQ(Station::add(false, 0, 2), 0);
    ASSERT_EQ(Station::add(false, 0, 4), 1);
  }
  void TearDown() override {
    TripWorld::TearDown();
    Station::resize(0);
    setPlatform(nullptr);
  }
  /// A plan that walks to station 0, rides to station 1 and walks on: its legs and the plan (−1 on failure).
  struct TrainPlan {
    int walkIn = -1, leg = -1, walkOut = -1, dt = -1;
  };
  TrainPlan trainPlan() {
    TrainPlan p;
    std::vector<int32_t> a, b;
    if (!mc->createTransferW(1, 0, 0, 200, 0, true, a) || !mc->createTransferW(1, 200, 5000, 200, 5300, true, b)) return p;
    p.walkIn = a[0];
    p.walkOut = b[0];
    p.leg = Transfer::add(6, 2, 0, 2, 50, {Transfer::STATION, Transfer::STATION + 1});
    p.dt = Destination::add(0, 0, 2, 53, {p.walkIn, p.leg, p.walkOut});
    return p;
  }
  HeadlessPlatform platform;
};

TEST_F(TravelersSave, GroupsPlansAndTheirListsComeBack) {
  const int t = Train::add(0, 0, 2, 0);
  // A walking plan, and a train plan whose groups wait and ride.
  mc->constructBuilding2(3, 3, 30, 0, -1);
  const int dw = mc->createDestination(3, 3, 5, 8, true, false);
  std::vector<int32_t> a, b;
  ASSERT_TRUE(mc->createTransferW(1, 0, 0, 200, 0, true, a));
  ASSERT_TRUE(mc->createTransferW(1, 200, 5000, 200, 5300, true, b));
  const int leg = Transfer::add(6, 2, 0, 2, 50, {Transfer::STATION, Transfer::STATION + 1});
  const int dt = Destination::add(0, 0, 2, 53, {a[0], leg, b[0]});
  const int walker = Traveler::add(dw, -300, 1);
  const int rider = Traveler::add(dt, 0, 9), waiter = Traveler::add(dt, 0, 4);
  Traveler::advance(500);
  Traveler::advance(0);  // the two join at station 0
  ASSERT_TRUE(mc->boardGroup(waiter, t));
  const int late = Traveler::add(dt, 0, 6);
  Traveler::advance(500);
  Traveler::advance(0);
  ASSERT_TRUE(Traveler::isWaiting(late));
  (void)rider;
  const int32_t walkerFT = Traveler::getFT(walker);
  const int plans = Destination::count(), legs = Transfer::count(), routes = Route::count();
  DataOutputStream out;
  mc->saveGameTo(out);
  const ByteArray file = out.toByteArray();
  // Another world in between.
  mc->initTrips();
  Train::m_iPassenger[t] = 0;
  ASSERT_EQ(mc->loadGameFrom(file, 0), MainCanvas::LOAD_OK) << mc->m_sLoadError;
  EXPECT_EQ(Destination::count(), plans);
  EXPECT_EQ(Transfer::count(), legs);
  EXPECT_EQ(Route::count(), routes);
  EXPECT_EQ(Traveler::count(), 3);
  EXPECT_EQ(Traveler::getFT(walker), walkerFT);
  EXPECT_EQ(Traveler::isTrain(waiter), t);
  EXPECT_EQ(Train::m_iPassenger[t], 13);
  EXPECT_EQ(Traveler::getRiders(t, 1), (std::vector<int32_t>{waiter}));
  EXPECT_EQ(Traveler::getWaiters(0), (std::vector<int32_t>{late}));
  EXPECT_EQ(WaitingRide::get(0).getNum(), 6);
  // The plan starting at the house is in its block's house slots again.
  EXPECT_EQ(mc->searchDestinationH(Destination::getBI(dw, 0), Destination::getBI(dw, 1)), dw);
  // Groups go on: a later arrival joins the waiting one; the walker arrives.
  const int next = Traveler::add(dt, 0, 2);
  Traveler::advance(500);
  Traveler::advance(0);
  EXPECT_FALSE(Traveler::isValid(next));
  EXPECT_EQ(Traveler::obj[late].m_swNP, 8);
  Traveler::advance(10000);
  EXPECT_FALSE(Traveler::isValid(walker));
}

/// A leg whose type byte is negative is a free slot to the game, whatever the value; a file whose plan names
/// such a leg is refused (loaded, the plan would name a free leg and the game's own save would be refused),
/// while a free slot marked so loads and saves back as an ordinary free slot.
TEST_F(TravelersSave, ALegWithANegativeTypeIsFree) {
  std::vector<int32_t> a, b;
  ASSERT_TRUE(mc->createTransferW(1, 0, 0, 200, 0, true, a));
  ASSERT_TRUE(mc->createTransferW(1, 200, 5000, 200, 5300, true, b));
  const int leg = Transfer::add(6, 2, 0, 2, 50, {Transfer::STATION, Transfer::STATION + 1});
  const int spare = Transfer::add(6, 7, 0, 7, 50, {Transfer::STATION, Transfer::STATION + 1});
  ASSERT_GE(Destination::add(0, 0, 2, 53, {a[0], leg, b[0]}), 0);
  Transfer::remove(spare);
  ASSERT_FALSE(Transfer::isValid(spare));
  DataOutputStream out;
  mc->saveGameTo(out);
  const ByteArray saved = out.toByteArray();
  const std::vector<int8_t> good(saved.begin(), saved.end());
  SaveImage img;
  ASSERT_TRUE(img.parse(saved)) << img.error();
  size_t at = 0;
  for (int k = 0; k < 104; k++) at += static_cast<size_t>(img.m_aSecBytes[k]);
  at += std::strlen(SaveImage::kSections[104].name) + 1 + 4;  // the name, its zero byte, the length
  auto withType = [&](int n, int8_t v) {
    std::vector<int8_t> f = good;
    f[at + static_cast<size_t>(n)] = v;
    return ByteArray(f.data(), static_cast<int>(f.size()));
  };
  SaveImage bad;
  EXPECT_FALSE(bad.parse(withType(leg, -5)));
  EXPECT_NE(bad.error().find("is no transfer"), std::string::npos) << bad.error();
  EXPECT_EQ(mc->loadGameFrom(withType(leg, -5), 0), MainCanvas::LOAD_REFUSED);
  ASSERT_EQ(mc->loadGameFrom(withType(spare, -5), 0), MainCanvas::LOAD_OK) << mc->m_sLoadError;
  EXPECT_FALSE(Transfer::isValid(spare));
  DataOutputStream again;
  mc->saveGameTo(again);
  SaveImage back;
  EXPECT_TRUE(back.parse(again.toByteArray())) << back.error();
  EXPECT_EQ(back.m_aSec[104].sb[spare], -1);
}

/// A saved group riding a train that the file does not hold is dropped on loading; the others stay.
TEST_F(TravelersSave, AGroupRidingAMissingTrainIsDropped) {
  const int t = Train::add(0, 0, 2, 0);
  std::vector<int32_t> a, b;
  ASSERT_TRUE(mc->createTransferW(1, 0, 0, 200, 0, true, a));
  ASSERT_TRUE(mc->createTransferW(1, 200, 5000, 200, 5300, true, b));
  const int leg = Transfer::add(6, 2, 0, 2, 50, {Transfer::STATION, Transfer::STATION + 1});
  const int dt = Destination::add(0, 0, 2, 53, {a[0], leg, b[0]});
  const int rider = Traveler::add(dt, 0, 9), waiter = Traveler::add(dt, 0, 4);
  Traveler::advance(500);
  Traveler::advance(0);
  ASSERT_TRUE(mc->boardGroup(waiter, t));
  const int late = Traveler::add(dt, 0, 6);
  Traveler::advance(500);
  Traveler::advance(0);
  ASSERT_EQ(Traveler::isTrain(waiter), t);
  ASSERT_TRUE(Traveler::isWaiting(late));
  (void)rider;
  DataOutputStream out;
  mc->saveGameTo(out);
  const ByteArray saved = out.toByteArray();
  std::vector<int8_t> f(saved.begin(), saved.end());
  SaveImage img;
  ASSERT_TRUE(img.parse(saved)) << img.error();
  size_t at = 0;
  for (int k = 0; k < 100; k++) at += static_cast<size_t>(img.m_aSecBytes[k]);
  at += std::strlen(SaveImage::kSections[100].name) + 1 + 4 + 4 * static_cast<size_t>(waiter);
  const int32_t ft = -1 - 99;  // riding train 99
  for (int i = 0; i < 4; i++) f[at + i] = static_cast<int8_t>(static_cast<uint32_t>(ft) >> (24 - 8 * i));
  ASSERT_EQ(mc->loadGameFrom(ByteArray(f.data(), static_cast<int>(f.size())), 0), MainCanvas::LOAD_OK) << mc->m_sLoadError;
  EXPECT_FALSE(Traveler::isValid(waiter));
  EXPECT_EQ(Train::m_iPassenger[t], 0);
  EXPECT_TRUE(Traveler::isWaiting(late));
  EXPECT_EQ(Traveler::count(), 1);
}

/// A group that joins another waiting group frees its slot: the slot holds the free marker, so the game's
/// save of that moment loads (the slot is not taken again before saving here).
TEST_F(TravelersSave, AMergedGroupLeavesAFreeSlotThatSavesAndLoads) {
  const TrainPlan p = trainPlan();
  ASSERT_GE(p.dt, 0);
  const int dt = p.dt;
  const int first = Traveler::add(dt, 0, 9);
  Traveler::advance(500);
  Traveler::advance(0);
  const int second = Traveler::add(dt, 0, 4);
  Traveler::advance(500);
  Traveler::advance(0);
  ASSERT_EQ(Traveler::m_iMergedFrom, second);
  ASSERT_EQ(Traveler::obj[first].m_swNP, 13);
  EXPECT_EQ(Traveler::obj[second].m_swDI, -1);
  DataOutputStream out;
  mc->saveGameTo(out);
  const ByteArray file = out.toByteArray();
  SaveImage img;
  ASSERT_TRUE(img.parse(file)) << img.error();
  EXPECT_EQ(img.m_aSec[97].sw[second], -1);
  ASSERT_EQ(mc->loadGameFrom(file, 0), MainCanvas::LOAD_OK) << mc->m_sLoadError;
  EXPECT_EQ(Traveler::count(), 1);
  EXPECT_EQ(WaitingRide::get(0).getNum(), 13);
}

/// Saves of earlier builds kept a merged group's plan with the top bit set in its freed slot; the game has
/// always read any negative plan as a free slot, and so does the loader: such a file loads, the slot free.
TEST_F(TravelersSave, AnOldMergedSlotWithTheTopBitLoadsAsFree) {
  const TrainPlan p = trainPlan();
  ASSERT_GE(p.dt, 0);
  const int dt = p.dt;
  Traveler::add(dt, 0, 9);
  const int spare = Traveler::add(dt, -5000, 1);
  Traveler::remove(spare);
  Traveler::obj[spare].m_swDI = static_cast<int16_t>(dt | 0x8000);
  DataOutputStream out;
  mc->saveGameTo(out);
  ASSERT_EQ(mc->loadGameFrom(out.toByteArray(), 0), MainCanvas::LOAD_OK) << mc->m_sLoadError;
  EXPECT_EQ(Traveler::count(), 1);
  EXPECT_EQ(Traveler::obj[spare].m_swDI, -1);
}

/// Trip tables that the game could not run are refused: station numbers and route numbers of the legs, the
/// leg and place of a group, route cells, people.
TEST_F(TravelersSave, TripTablesTheGameCannotRunAreRefused) {
  const TrainPlan p = trainPlan();
  ASSERT_GE(p.dt, 0);
  const int dt = p.dt, leg = p.leg;
  const int g = Traveler::add(dt, 0, 9);
  Traveler::advance(500);
  Traveler::advance(0);
  ASSERT_TRUE(Traveler::isWaiting(g));
  DataOutputStream out;
  mc->saveGameTo(out);
  const ByteArray good = out.toByteArray();
  const int r0 = Transfer::getRI(p.walkIn, 0);
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* section;
  } cases[] = {
      {"a train leg through station −1", [&] { Transfer::m_swaR[8 * leg] = Transfer::STATION - 1; }, "section 106 "},
      {"a train leg through a station that does not exist", [&] { Transfer::m_swaR[8 * leg + 1] = Transfer::STATION + 7; },
       "section 106 "},
      {"a train leg of one station", [&] { Transfer::m_swaR[8 * leg + 1] = -1; }, "section 106 "},
      {"a walking leg naming a station", [&] { Transfer::m_swaR[8 * p.walkIn] = Transfer::STATION; }, "section 106 "},
      {"a walking leg naming a route beyond the table", [&] { Transfer::m_swaR[8 * p.walkIn] = static_cast<int16_t>(Route::size()); },
       "section 106 "},
      {"a route off the map", [&] { Route::m_sw[5 * r0 + 2] = 256; }, "section 107 "},
      {"a plan off the map", [&] { Destination::m_swaP[4 * dt] = -1; }, "section 102 "},
      {"a group past the stations of its leg", [&] { Traveler::obj[g].m_sbTRI = 2; }, "section 99 "},
      {"a group on a leg its plan does not have", [&] { Traveler::obj[g].m_sbDTI = 3; }, "section 98 "},
      {"a group of −1 people", [&] { Traveler::obj[g].m_swNP = -1; }, "section 101 "},
      {"a leg of type 7", [&] { Transfer::m_typ[p.walkOut] = 7; }, "section 104 "},
      {"a group on a plan that names a free leg", [&] { Transfer::m_typ[leg] = -1; }, "section 103 "},
  };
  for (const Case& c : cases) {
    c.make();
    DataOutputStream o;
    mc->saveGameTo(o);
    SaveImage img;
    EXPECT_FALSE(img.parse(o.toByteArray())) << c.what;
    EXPECT_EQ(img.error().rfind(c.section, 0), 0u) << c.what << ": " << img.error();
    ASSERT_EQ(mc->loadGameFrom(good, 0), MainCanvas::LOAD_OK) << c.what << ": " << mc->m_sLoadError;
  }
  ASSERT_TRUE(Traveler::isWaiting(g));
  EXPECT_EQ(WaitingRide::get(0).getNum(), 9);
}

}  // namespace
