// Passenger groups: moving on foot against a plain pass over every group, reaching and merging at a
// station, boarding with a split, overcrowding, alighting, fares, departures and removals.
#include <gtest/gtest.h>

#include "trip_world.h"

#include <memory>
#include <random>

#include "railway/Form.h"
#include "railway/Rail.h"
#include "railway/Station.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "world/Destination.h"
#include "world/Route.h"
#include "world/Transfer.h"
#include "world/Traveler.h"

namespace {

/// The trip world, with a train plan at hand.
class Travelers : public TripWorld {
 protected:
  /// Walk to station 0's cell (2, 0), ride stations 0 → 1 (→ 2 when three), walk on from the last one.
  int trainPlan(int fy, bool three = false) {
    std::vector<int32_t> a, b;
    EXPECT_TRUE(mc->createTransferW(1, fy * 100, 0, 200, 0, true, a));
    EXPECT_TRUE(mc->createTransferW(1, 200, 5000, 200, 5300, true, b));
    std::vector<int32_t> seq = {Transfer::STATION, Transfer::STATION + 1};
    if (three) seq.push_back(Transfer::STATION + 2);
    const int t = Transfer::add(6, 2, 0, 2, 50, seq);
    return Destination::add(fy, 0, 2, 53, {a[0], t, b[0]});
  }
};

/// Sets a group's size; a waiting group's list counts the change.
void obj_np(int g, int n) {
  if (Traveler::isWaiting(g)) WaitingRide::get(Traveler::getStation(g)).changePeople(n - Traveler::obj[g].m_swNP);
  Traveler::obj[g].m_swNP = static_cast<int16_t>(n);
}

/// The plain pass over every group from the highest number down, handling every group.
struct Plain {
  struct G {
    int di, dti, tri, ft;
    bool alive;
  };
  std::vector<G> g;
  void pass(int aft) {
    for (int n = static_cast<int>(g.size()) - 1; n >= 0; n--) {
      G& o = g[n];
      if (!o.alive) continue;
      const int tn = Destination::getTI(o.di, o.dti);
      o.ft += aft;
      while (o.ft >= 0) {
        const int rn = Transfer::getRI(tn, o.tri);
        if (rn < 0) {
          o.dti++, o.tri = 0;
          if (Destination::getTI(o.di, o.dti) < 0) o.alive = false;
          break;
        }
        const int t = Route::getScheduledSpeed(rn);
        if (o.ft < t) break;
        o.ft -= t, o.tri++;
      }
    }
  }
};

TEST_F(Travelers, OnFootTheySeeOnlyChangesButEndLikeAPlainPass) {
  std::mt19937 rnd(7);
  // Walking plans of one and two legs, some within one cell.
  std::vector<int> plans;
  for (int k = 0; k < 12; k++) {
    std::vector<int32_t> a, b;
    const int y = static_cast<int>(rnd() % 20), x = static_cast<int>(rnd() % 20);
    ASSERT_TRUE(mc->createTransferW(0, 0, k * 100, y * 100, x * 100, true, a));
    ASSERT_TRUE(mc->createTransferW(0, y * 100, x * 100, y * 100, (x + k % 3) * 100, true, b));
    plans.push_back(Destination::add(0, k, y, x + k % 3, k % 2 ? std::vector<int32_t>{a[0]} : std::vector<int32_t>{a[0], b[0]}));
  }
  Plain p;
  for (int n = 0; n < 300; n++) {
    const int di = plans[rnd() % plans.size()];
    const int ft = -static_cast<int>(rnd() % 4000);
    ASSERT_EQ(Traveler::add(di, ft, 1), n);
    p.g.push_back({di, 0, 0, ft, true});
  }
  for (int step = 0; step < 400; step++) {
    const int aft = static_cast<int>(rnd() % 90);
    Traveler::advance(aft);
    p.pass(aft);
    for (int n = 0; n < 300; n++) {
      ASSERT_EQ(Traveler::isValid(n), p.g[n].alive) << "group " << n << " step " << step;
      if (!p.g[n].alive) continue;
      ASSERT_EQ(Traveler::obj[n].m_sbDTI, p.g[n].dti);
      ASSERT_EQ(Traveler::obj[n].m_sbTRI, p.g[n].tri);
      ASSERT_EQ(Traveler::getFT(n), p.g[n].ft);
    }
  }
  EXPECT_LT(Traveler::count(), 300);
  Traveler::syncAll();
  for (int n = 0; n < 300; n++)
    if (p.g[n].alive) EXPECT_EQ(Traveler::obj[n].m_sdwFT, p.g[n].ft);
}

TEST_F(Travelers, AtTheStationTheyWaitAndLaterArrivalsJoin) {
  const int d = trainPlan(0);
  ASSERT_TRUE(Destination::isTrain(d));
  const int g1 = Traveler::add(d, 0, 7), g2 = Traveler::add(d, 0, 5);
  // 2 cells at 250 ticks a cell: on the train leg after 500 ticks, waiting one pass later.
  Traveler::advance(500);
  EXPECT_EQ(Traveler::obj[g1].m_sbDTI, 1);
  EXPECT_FALSE(Traveler::isWaiting(g1));
  Traveler::advance(0);
  // The higher number waits first; the lower one joins it.
  EXPECT_TRUE(Traveler::isWaiting(g2));
  EXPECT_FALSE(Traveler::isValid(g1));
  EXPECT_LT(Traveler::obj[g1].m_swDI, 0);
  EXPECT_EQ(Traveler::obj[g2].m_swNP, 12);
  EXPECT_EQ(WaitingRide::get(0).getNum(), 12);
  EXPECT_EQ(Traveler::m_iMergedFrom, g1);
  EXPECT_EQ(Traveler::m_iMergedTo, g2);
  EXPECT_EQ(Traveler::getStationWaitingList(0), (std::vector<int32_t>{1, 12}));
  // A group that would take the waiting one beyond 32767 people waits beside it.
  obj_np(g2, 30000);
  const int g3 = Traveler::add(d, 0, 2768), g4 = Traveler::add(d, 0, 2767);
  Traveler::advance(500);
  Traveler::advance(0);
  ASSERT_GT(g4, g3);  // the higher number comes first and just fits
  EXPECT_FALSE(Traveler::isValid(g4));
  EXPECT_EQ(Traveler::obj[g2].m_swNP, 32767);
  EXPECT_TRUE(Traveler::isWaiting(g3));
  EXPECT_EQ(Traveler::obj[g3].m_swNP, 2768);
  EXPECT_EQ(WaitingRide::get(0).getNum(), 32767 + 2768);
}

TEST_F(Travelers, BoardingSplitsAGroupTheTrainCannotTake) {
  const int d = trainPlan(0);
  const int t = Train::add(0, 0, 2, 0);
  ASSERT_GE(t, 0);
  // Two cars take 200 × 255 / 100 = 510.
  EXPECT_EQ(Train::addPassenger(t, 1000), 510);
  Train::m_iPassenger[t] = 498;  // room for 12
  const int g = Traveler::add(d, 0, 30);
  Traveler::advance(500);
  Traveler::advance(0);
  ASSERT_TRUE(Traveler::isWaiting(g));
  ASSERT_TRUE(mc->boardGroup(g, t));
  EXPECT_EQ(Traveler::isTrain(g), t);
  EXPECT_EQ(Traveler::obj[g].m_swNP, 12);
  EXPECT_EQ(Traveler::obj[g].m_sbTRI, 1);
  EXPECT_EQ(Train::m_iPassenger[t], 510);
  EXPECT_EQ(WaitingRide::get(0).getNum(), 18);
  ASSERT_EQ(Traveler::getWaiters(0).size(), 1u);
  const int c = Traveler::getWaiters(0)[0];
  EXPECT_EQ(Traveler::obj[c].m_swNP, 18);
  // A full train takes nobody.
  EXPECT_FALSE(mc->boardGroup(c, t));
  EXPECT_EQ(Traveler::getPassengerListSort(t), (std::vector<int32_t>{1, 12}));
  // Later arrivals join the clone that stayed.
  const int g3 = Traveler::add(d, 0, 4);
  Traveler::advance(500);
  Traveler::advance(0);
  EXPECT_FALSE(Traveler::isValid(g3));
  EXPECT_EQ(Traveler::obj[c].m_swNP, 22);
  // Taken out of service: the riders go, the load is cleared.
  Traveler::setTrainNonPlacement(t);
  EXPECT_FALSE(Traveler::isValid(g));
  EXPECT_EQ(Train::m_iPassenger[t], 0);
  EXPECT_TRUE(Traveler::isWaiting(c));
}

TEST_F(Travelers, OvercrowdedTrainsMakeTheStationsPointsNegative) {
  ASSERT_EQ(Station::add(false, 10, 10), 0);
  const int t = Train::add(0, 0, 2, 0);
  struct Case {
    int people, pdh0, pdo0, pdh, pdo;
  } cases[] = {{300, 40, 9, -22, 9}, {256, 40, 9, 40, 9}, {258, 5, 9, -1, 9}, {100, -7, -3, 0, 0}};
  for (const Case& c : cases) {
    Train::m_iPassenger[t] = c.people;
    Station::m_PDH[0] = c.pdh0;
    Station::m_PDO[0] = c.pdo0;
    mc->checkOvercrowd(0, t);
    EXPECT_EQ(Station::m_PDH[0], c.pdh) << c.people;
    EXPECT_EQ(Station::m_PDO[0], c.pdo) << c.people;
  }
}

TEST_F(Travelers, Fares) {
  struct Case {
    double L;
    int64_t dt, P;
    int s;
    int64_t v, fare;
  } cases[] = {
      {20, 360000, 100, 1, 20, 2},       // the worked example
      {20, 360000, 100, 6, 640, 64},     // 1/32 counts 2^5 times the speed
      {20, 0, 100, 1, 0, 0},             // no time since the previous stop
      {20, -40, 100, 1, 0, 0},           // a clock set back
      {0, 360000, 100, 1, 0, 0},         // the same station
      {30.5, 720000, 7, 2, 30, 0},       // 30 × 30.5 × 7 × 2 / 40000 = 0.32
  };
  EXPECT_EQ(MainCanvas::getFareText(20, 20, 100, 2).toUtf8(), "0.005x2x100=2");
  EXPECT_EQ(MainCanvas::getFareText(4123.9, 1234, 7, 56).toUtf8(), "1.030x123x7=56");
  for (const Case& c : cases) {
    int64_t v = -1;
    EXPECT_EQ(MainCanvas::getFare(c.L, c.dt, c.P, c.s, &v), c.fare) << c.L << " " << c.dt;
    EXPECT_EQ(v, c.v);
  }
}

TEST_F(Travelers, AlightingWaitsForTheNextTrainOrWalksOn) {
  const int d = trainPlan(0, true);
  const int t = Train::add(0, 0, 2, 0);
  const int g = Traveler::add(d, 0, 10);
  Traveler::advance(500);
  Traveler::advance(0);
  ASSERT_TRUE(mc->boardGroup(g, t));
  // At station 1 the leg goes on: waiting there.
  EXPECT_FALSE(Traveler::alight(g, t));
  EXPECT_EQ(Traveler::getWaitStation(g), 1);
  ASSERT_TRUE(mc->boardGroup(g, t));
  EXPECT_EQ(Traveler::getStation(g), 2);
  // At the end of the leg: on foot on the last leg, freed when it is walked.
  EXPECT_TRUE(Traveler::alight(g, t));
  EXPECT_EQ(Traveler::obj[g].m_sbDTI, 2);
  EXPECT_EQ(Traveler::getFT(g), 0);
  Traveler::advance(749);
  EXPECT_TRUE(Traveler::isValid(g));
  Traveler::advance(1);
  EXPECT_FALSE(Traveler::isValid(g));
}

TEST_F(Travelers, RemovingAStationDissolvesItsTripsAndGroups) {
  const int d = trainPlan(0);
  std::vector<int32_t> w;
  ASSERT_TRUE(mc->createTransferW(0, 0, 0, 500, 0, true, w));
  const int walk = Destination::add(0, 0, 5, 0, w);
  const int t = Train::add(0, 0, 1, 0);
  const int rider = Traveler::add(d, 0, 3), waiter = Traveler::add(d, 0, 2), walker = Traveler::add(walk, -10, 1);
  Traveler::advance(500);
  Traveler::advance(0);
  ASSERT_TRUE(Traveler::isWaiting(waiter));
  // rider joined waiter; board the whole group.
  ASSERT_TRUE(mc->boardGroup(waiter, t));
  (void)rider;
  for (int b = 0; b < 4; b++) Destination::setSlot(b, true, 0, d);
  Traveler::remove_Station(1);
  EXPECT_FALSE(Destination::isValid(d));
  EXPECT_TRUE(Destination::isValid(walk));
  EXPECT_FALSE(Traveler::isValid(waiter));
  EXPECT_TRUE(Traveler::isValid(walker));
  EXPECT_EQ(Train::m_iPassenger[t], 0);
  EXPECT_EQ(WaitingRide::get(0).getNum(), 0);
  for (int b = 0; b < 4; b++) EXPECT_EQ(Destination::getSlot(b, true, 0), -1);
}

TEST_F(Travelers, DeparturesFollowTheProfileAndTheCapacityLeft) {
  // At 00:00 both hours of the house profile are 1: w = capacity left.
  const int n = 0;
  struct Case {
    int hp, hOut, w, people;
  } cases[] = {{7, 12, 100, -1}, {7, 11, 101, 1}, {0, 0, 0, -1}};
  for (const Case& c : cases) {
    Block::m_swaValue[2 * n] = static_cast<int16_t>(c.hp);
    Block::touch(n);
    Block::setHOut(n, c.hOut);
    mc->m_la[0] = 0;
    mc->depart();
    const auto& wave = mc->m_aDepartWaves.back();
    const MainCanvas::DepartRec* r = nullptr;
    for (const auto& b : wave.blocks)
      if (b.n == n) r = &b;
    if (c.hp == 0) {
      EXPECT_EQ(r, nullptr);
      continue;
    }
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->hw, c.w);
    EXPECT_EQ(r->hn, c.people);
  }
  // 06:00 and 22:00 read the hour of the draw a.
  Block::m_swaValue[2 * n] = 1;
  Block::touch(n);
  Block::setHOut(n, 0);
  for (int h : {6, 22}) {
    for (int k = 0; k < 8; k++) {
      mc->m_la[0] = h * 3600000LL;
      mc->depart();
      for (const auto& b : mc->m_aDepartWaves.back().blocks)
        if (b.n == n) EXPECT_EQ(b.hw, 16 * MainCanvas::HOUSE_PROFILE[h + b.a]);
    }
  }
  EXPECT_EQ(MainCanvas::HOUSE_PROFILE[7], 50);
  EXPECT_EQ(MainCanvas::HOUSE_PROFILE[23], 1);
}

TEST_F(Travelers, AWalkingTripSendsGroupsOfOneAndCountsThePeople) {
  mc->constructBuilding2(1, 1, 30, 0, -1);
  mc->constructBuilding2(3, 4, 40, 0, -1);
  Block::m_swaValue[1] = 10;  // office points of block 0
  Block::touch(0);
  const int d = mc->createDestination(1, 1, 3, 4, true, false);
  ASSERT_TRUE(Destination::isWalk(d));
  EXPECT_EQ(mc->createTraveler(d, 25, 1), 1);
  ASSERT_EQ(Traveler::count(), 1);
  EXPECT_EQ(Traveler::obj[0].m_swNP, 1);
  EXPECT_LE(Traveler::obj[0].m_sdwFT, -180000);
  // The block counters take the people asked for; the group is one person.
  EXPECT_EQ(Block::getOIn(0), 25);
  EXPECT_EQ(Block::getHOut(0), 25);
  // A full table counts the people all the same.
  Traveler::m_max = 1;
  EXPECT_EQ(mc->createTraveler(d, 25, 0), 1);
  EXPECT_EQ(Traveler::count(), 1);
  EXPECT_EQ(Block::getOIn(0), 50);
}

TEST_F(Travelers, AtAStopTheRidersAlightAndPayTheFare) {
  // Stations 20 cells apart on one row, a platform each; the train's run began at the first.
  Station::resize(0);
  Form::resize(0);
  ASSERT_EQ(Station::add(false, 10, 10), 0);
  ASSERT_EQ(Station::add(false, 10, 30), 1);
  const int f0 = Form::add(0), f1 = Form::add(1);
  const int t = Train::add(0, 0, 2, 0);
  Train::m_NF[t] = static_cast<int16_t>(f1);
  const size_t b = static_cast<size_t>(t) * Train::DIA_SIZE;
  Train::m_aDiaFo[b] = static_cast<int16_t>(f0);
  Train::m_aDiaFo[b + 1] = static_cast<int16_t>(f1);
  Train::m_aDiaLe[b] = Train::m_aDiaLe[b + 1] = 1000;
  Train::m_aDiaLe[b + 2] = -1;
  Train::m_DiaIdx[t] = 1;
  Train::touchDia(t);
  ASSERT_TRUE(Train::isService(t));
  ASSERT_EQ(Train::getStartStation(t), 0);
  // 100 people ride to station 1 on a plan that walks on from there to an office.
  std::vector<int32_t> a, w;
  ASSERT_TRUE(mc->createTransferW(1, 1000, 900, 1000, 1000, true, a));
  ASSERT_TRUE(mc->createTransferW(1, 1000, 3000, 1200, 3000, true, w));
  const int leg = Transfer::add(6, 10, 10, 10, 30, {Transfer::STATION, Transfer::STATION + 1});
  mc->constructBuilding2(12, 30, 40, 0, -1);
  const int d = Destination::add(10, 9, 12, 30, {a[0], leg, w[0]});
  const int g = Traveler::add(d, 0, 100);
  Traveler::advance(250);
  Traveler::advance(0);
  ASSERT_TRUE(Traveler::isWaiting(g));
  ASSERT_TRUE(mc->boardGroup(g, t));
  mc->m_sba[17] = 1;
  mc->m_la[0] = 1000000;
  mc->m_la[11] = 5;
  const int64_t cash = mc->m_la[1];
  Train::m_lLastMS[t] = 1000000 - 360000;
  Station::m_PTM[1] = Station::m_PDH[1] = Station::m_PDO[1] = 0;
  mc->m_iTrainIdx = t;
  mc->m_iWaitPassenger = 0;
  mc->trainGetOff(t, 1);
  // The fare line of the train panel: k = L / 4 in thousandths, v / 10, P, the fare; 2000 ms.
  EXPECT_EQ(mc->m_iWaitPassenger, 2000);
  EXPECT_EQ(mc->m_la[1], cash + 2);
  EXPECT_EQ(mc->m_la[11], 7);
  EXPECT_EQ(Train::m_IncomeD[t], 600000);
  EXPECT_EQ(Train::m_IncomeY[t], 600000);
  EXPECT_EQ(Train::m_lLastMS[t], 1000000);
  EXPECT_EQ(Train::m_iPassenger[t], 0);
  EXPECT_EQ(Station::m_PTM[1], 100);
  EXPECT_EQ(Station::m_PDO[1], 100);  // the plan ends at an office
  EXPECT_EQ(Station::m_PDH[1], 0);
  EXPECT_EQ(Traveler::obj[g].m_sbDTI, 2);
  EXPECT_EQ(Traveler::getFT(g), 0);
  ASSERT_FALSE(mc->m_aRides.empty());
  const auto& r = mc->m_aRides.back();
  EXPECT_EQ(r.from, 0);
  EXPECT_EQ(r.st, 1);
  EXPECT_EQ(r.L1000, 20000);
  EXPECT_EQ(r.dt, 360000);
  EXPECT_EQ(r.v, 20);
  EXPECT_EQ(r.P, 100);
  EXPECT_EQ(r.fare, 2);
  EXPECT_EQ(r.off, 100);
  EXPECT_EQ(r.revenue, 7);
  EXPECT_EQ(mc->m_lRideCount, 1);
  // The next stop finds nobody aboard: no fare, no record; a train whose run began at a station that is
  // gone earns nothing either.
  mc->m_la[0] += 360000;
  mc->trainGetOff(t, 1);
  EXPECT_EQ(mc->m_la[11], 7);
  EXPECT_EQ(mc->m_lRideCount, 1);
  Train::m_iPassenger[t] = 50;
  Form::m_st[f0] = -1;
  mc->m_la[0] += 360000;
  mc->trainGetOff(t, 1);
  EXPECT_EQ(mc->m_la[11], 7);
  EXPECT_EQ(mc->m_aRides.back().fare, 0);
  EXPECT_EQ(mc->m_aRides.back().from, -1);
  // A test run only keeps the time of the stop.
  Train::m_aDiaLe[b + 2] = -2;
  Train::touchDia(t);
  ASSERT_FALSE(Train::isService(t));
  mc->m_la[0] += 360000;
  mc->trainGetOff(t, 1);
  EXPECT_EQ(Train::m_lLastMS[t], mc->m_la[0]);
  EXPECT_EQ(mc->m_lRideCount, 2);
}

TEST_F(Travelers, BoardingTakesTheGroupsForWhichThisTrainComesFirst) {
  Station::resize(0);
  Form::resize(0);
  ASSERT_EQ(Station::add(false, 10, 10), 0);
  ASSERT_EQ(Station::add(false, 10, 30), 1);
  const int f0 = Form::add(0), f1 = Form::add(1);
  const int t = Train::add(0, 0, 1, 0);
  Train::m_NF[t] = static_cast<int16_t>(f0);
  const size_t b = static_cast<size_t>(t) * Train::DIA_SIZE;
  const int16_t fo[2] = {static_cast<int16_t>(f0), static_cast<int16_t>(f1)};
  for (int i = 0; i < 2; i++) {
    Train::m_aDiaFo[b + i] = fo[i];
    Train::m_aDiaAr[b + i] = 600000 + i * 1200000;
    Train::m_aDiaLe[b + i] = 900000 + i * 1200000;
  }
  Train::m_aDiaLe[b + 2] = -1;
  Train::m_DiaIdx[t] = 0;
  Train::touchDia(t);
  ASSERT_TRUE(Train::isService(t));
  ASSERT_EQ(Train::searchFirstArrive(0, 1), t);
  mc->constructBuilding2(10, 9, 30, 0, -1);
  std::vector<int32_t> a, w;
  ASSERT_TRUE(mc->createTransferW(1, 1000, 900, 1000, 1000, true, a));
  ASSERT_TRUE(mc->createTransferW(1, 1000, 3000, 1200, 3000, true, w));
  const int leg = Transfer::add(6, 10, 10, 10, 30, {Transfer::STATION, Transfer::STATION + 1});
  const int d = Destination::add(10, 9, 12, 30, {a[0], leg, w[0]});
  const int g1 = Traveler::add(d, 0, 200), g2 = Traveler::add(d, 0, 5);
  Traveler::advance(250);
  Traveler::advance(0);
  // g1 joined g2 (205 people); the followed g1 is followed on in g2 at the next boarding.
  ASSERT_TRUE(Traveler::isWaiting(g2));
  mc->m_iTravelerIdx = g1;
  Station::m_PTM[0] = Station::m_PDH[0] = Station::m_PDO[0] = 0;
  mc->takeTrain(t);
  EXPECT_EQ(mc->m_iTravelerIdx, g2);
  // One car takes 255; 205 board, counted as house points (the plan starts at a house).
  EXPECT_EQ(Traveler::isTrain(g2), t);
  EXPECT_EQ(Train::m_iPassenger[t], 205);
  EXPECT_EQ(Station::m_PTM[0], 205);
  // 205 people in one car: overcrowded, 128 − 205.
  EXPECT_EQ(Station::m_PDH[0], -77);
  EXPECT_EQ(Station::m_PDO[0], 0);
  EXPECT_EQ(WaitingRide::get(0).getNum(), 0);
}

}  // namespace
