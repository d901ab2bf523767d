/** @file train_dia_test.cpp  Recorded timetables: arrivals, departures, closing the loop, departures from day rules,
 * queries. */
#include <gtest/gtest.h>

#include <memory>

#include "empty_map.h"
#include "railway/Form.h"
#include "railway/Heisoku.h"
#include "railway/Rail.h"
#include "railway/Station.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "world/Map.h"
#include "world/Sub.h"

namespace {

constexpr int32_t H = 3600000;
constexpr int32_t M = 60000;
constexpr int32_t DAY = 24 * H;
constexpr int32_t WEEK = 7 * DAY;

/// A game object on an empty 512 × 512 map with mesh 400 and no trains.
class EmptyMap : public EmptyMapTest {
 protected:
  void SetUp() override {
    newGame(512, 400, true);
    Train::init();
  }
};

class TrainDia : public EmptyMap {
 protected:
  void SetUp() override {
    EmptyMap::SetUp();
    ti = Train::add(0, 2, 2, 0);
    ASSERT_GE(ti, 0);
  }
  int ti = -1;
};

TEST_F(TrainDia, ARepeatedPairClosesTheLoopAndServiceChecksEveryArrival) {
  EXPECT_TRUE(Train::isTestRun(ti));
  EXPECT_EQ(Train::getDiaIdx(ti), -1);
  struct Stop {
    int fo;
    int32_t ar, le;
  } stops[] = {{7, 1 * H, 1 * H + M}, {8, 2 * H, 2 * H + M}, {7, 25 * H, 25 * H + M}, {8, 26 * H, 26 * H + M}};
  for (int k = 0; k < 4; k++) {
    EXPECT_TRUE(Train::arrive(ti, stops[k].ar, stops[k].fo));
    EXPECT_EQ(Train::getDiaIdx(ti), k);
    EXPECT_TRUE(Train::isTestRun(ti));
    Train::leave(ti, stops[k].le);
  }
  // Closed: two stops a loop, standing at entry 0 (platform 8); entries 2 and 3 end the loop.
  EXPECT_FALSE(Train::isTestRun(ti));
  EXPECT_EQ(Train::getDiaIdx(ti), 0);
  EXPECT_EQ(Train::getDiaSize(ti), 2);
  EXPECT_EQ(Train::getDiaFo(ti, 0), 8);
  EXPECT_EQ(Train::getDiaAr(ti, 0), 26 * H);
  EXPECT_EQ(Train::getDiaLe(ti, 0), 2 * H + M);
  EXPECT_EQ(Train::getDiaFo(ti, 1), 7);
  EXPECT_EQ(Train::getDiaLe(ti, 1), 25 * H + M);
  EXPECT_EQ(Train::getDiaFo(ti, 2), 8);
  EXPECT_EQ(Train::getDiaLe(ti, 2), -1);
  EXPECT_EQ(Train::getDiaLe(ti, 3), -1);
  EXPECT_EQ(Train::getDiaLe(ti, -1), -2);
  EXPECT_EQ(Train::getRotationDay(ti), 1);
  // In service a departure records nothing; matching arrivals walk the loop and wrap to entry 0.
  Train::leave(ti, 26 * H + 5 * M);
  EXPECT_EQ(Train::getDiaLe(ti, 0), 2 * H + M);
  EXPECT_TRUE(Train::arrive(ti, 49 * H, 7));
  EXPECT_EQ(Train::getDiaIdx(ti), 1);
  EXPECT_EQ(Train::getStartForm(ti), 8);
  EXPECT_TRUE(Train::arrive(ti, 50 * H, 8));
  EXPECT_EQ(Train::getDiaIdx(ti), 0);
  EXPECT_EQ(Train::getStartForm(ti), 7);  // the stop before entry 0 is the loop's last
  EXPECT_FALSE(Train::isTestRun(ti));
  // One frame late: the record goes and this stop starts a new test run.
  EXPECT_TRUE(Train::arrive(ti, 73 * H + 40, 7));
  EXPECT_TRUE(Train::isTestRun(ti));
  EXPECT_EQ(Train::getDiaIdx(ti), 0);
  EXPECT_EQ(Train::getDiaAr(ti, 0), 73 * H + 40);
  EXPECT_EQ(Train::getDiaLe(ti, 0), -2);
  EXPECT_EQ(Train::getDiaLe(ti, 5), -2);
}

TEST_F(TrainDia, AnArrivalAtAnotherPlatformAlsoBreaksTheLoop) {
  Train::arrive(ti, 1 * H, 7), Train::leave(ti, 1 * H + M);
  Train::arrive(ti, 2 * H, 7), Train::leave(ti, 1 * H + M + DAY);
  // (7, 7) with departure 01:01 again: closed into a loop of one stop.
  Train::arrive(ti, 1 * H + DAY, 7), Train::leave(ti, 1 * H + M + DAY);
  ASSERT_FALSE(Train::isTestRun(ti));
  EXPECT_EQ(Train::getDiaSize(ti), 1);
  EXPECT_TRUE(Train::arrive(ti, 1 * H + 2 * DAY, 9));
  EXPECT_TRUE(Train::isTestRun(ti));
  EXPECT_EQ(Train::getDiaFo(ti, 0), 9);
}

TEST_F(TrainDia, DeparturesAfterTheWeekEndStayAboveTheFirst) {
  Train::arrive(ti, 6 * DAY + 23 * H, 7);
  Train::leave(ti, 6 * DAY + 23 * H + M);
  Train::arrive(ti, 1 * H, 8);  // Monday: the record time started again
  Train::leave(ti, 1 * H + M);
  EXPECT_EQ(Train::getDiaLe(ti, 1), WEEK + 1 * H + M);
  Train::arrive(ti, 2 * DAY, 7);
  Train::leave(ti, 2 * DAY + 23 * H + M);
  EXPECT_EQ(Train::getDiaLe(ti, 2), WEEK + 2 * DAY + 23 * H + M);
}

TEST_F(TrainDia, AFullTestRunReportsItsLastEntry) {
  for (int k = 0; k < 1023; k++) {
    ASSERT_TRUE(Train::arrive(ti, k * M, k % 2)) << k;
    Train::leave(ti, k * M + 1000);
  }
  EXPECT_FALSE(Train::arrive(ti, 1023 * M, 1));
  EXPECT_EQ(Train::getDiaIdx(ti), 1023);
  EXPECT_EQ(Train::getDiaFo(ti, 1023), 1);
}

TEST_F(TrainDia, PanelPositionsAndMinutes) {
  Train::arrive(ti, 1 * H + 30 * M, 7);
  EXPECT_EQ(Train::getDiaIdx2(ti), 0);
  EXPECT_EQ(Train::getDiaMin2(ti, 0), 90);
  EXPECT_EQ(Train::getDiaMin2(ti, 1), -2);
  Train::leave(ti, 2 * H);
  Train::arrive(ti, 3 * H, 8);
  EXPECT_EQ(Train::getDiaIdx2(ti), 3);  // not standing at the platform (not placed): the departure line
  EXPECT_EQ(Train::getDiaMin2(ti, 1), 120);
  EXPECT_EQ(Train::getDiaMin2(ti, 2), 180);
}

TEST(Departure, WaitsFromTheDayRules) {
  int8_t fresh[144];
  for (int s = 0; s < 144; s++) fresh[s] = static_cast<int8_t>(s < 23 ? 1 : s == 23 ? 33 : 3);
  int8_t night[144];
  for (int s = 0; s < 144; s++) night[s] = 3;
  for (int s = 138; s < 144; s++) night[s] = 2;
  for (int s = 0; s < 5; s++) night[s] = 2;
  night[5] = 34;
  night[10] = 2, night[11] = 0;
  night[20] = 1, night[21] = 3;
  night[30] = 40;  // not a rule of the window: counts as a departure mark
  int8_t waiting[144];
  for (int s = 0; s < 144; s++) waiting[s] = static_cast<int8_t>(s % 2 ? 1 : 2);
  int8_t marked[144];
  for (int s = 0; s < 144; s++) marked[s] = 3;
  marked[143] = 33;
  struct Case {
    const int8_t* day;
    int slot;
    int64_t ms;
    int want;
  } cases[] = {
      {fresh, 6, 1 * H, -(3 * H) / 40},                     // 01:00 → 04:00
      {fresh, 23, 3 * H + 55 * M, -(5 * M) / 40},           // 03:55 (marked) → 04:00
      {night, 141, 23 * H + 30 * M, -(90 * M) / 40},        // 23:30 → 01:00 of the next day
      {night, 2, 20 * M, -(40 * M) / 40},                   // 00:20 → 01:00
      {night, 10, 1 * H + 45 * M, -(5 * M) / 40},           // rule 0 next: leaves at its start
      {night, 20, 3 * H + 25 * M, -(15 * M) / 40 + 14040},  // a timed rule next
      {night, 30, 5 * H + 2 * M, -(8 * M) / 40},            // the value 40 ends the slot
      {marked, 143, 23 * H + 55 * M, -360},                 // slot 143 marked: 00:00 has passed
      {waiting, 70, 11 * H + 40 * M, -360},                 // no departure at all
      {night, 5, 59 * M + 59000, -360},                     // the shortest wait
  };
  for (const Case& c : cases) EXPECT_EQ(Train::getDepartureWait(c.day, c.slot, c.ms), c.want) << c.slot << " " << c.ms;
}

/// Three stations and a yard on four parallel lines, with trains whose loops are written by hand.
class TrainQueries : public EmptyMap {
 protected:
  void SetUp() override {
    EmptyMap::SetUp();
    for (int k = 0; k < 4; k++) {
      int y = 20000 + 40000 * k;
      mc->addRail(0, 24, 0, y, 0, 0, y, 20000);
      int p = Heisoku::addFoBuild(k == 3, 0, y, 5000, 0, y, 6500, -1, -1, 0);
      ASSERT_GE(p, 0);
      fo[k] = FoBuild::m_fo[p];
      st[k] = Form::m_st[fo[k]];
    }
    ASSERT_TRUE(Station::isYard(st[3]));
    ASSERT_NE(st[0], st[1]);
  }
  /// A placed train whose closed loop visits the platforms in order, one stop an hour from 01:00.
  int loop(std::vector<int> forms, bool close = true) {
    int ti = Train::add(static_cast<int>(trains++), 2, 1, 0);
    EXPECT_TRUE(Train::setRail(ti, 0, 20000 + 40000 * (ti % 4), 1000, 0, 5000));
    int i = 0;
    for (int f : forms) {
      Train::m_aDiaFo[ti * Train::DIA_SIZE + i] = static_cast<int16_t>(fo[f]);
      Train::m_aDiaAr[ti * Train::DIA_SIZE + i] = (1 + i) * H;
      Train::m_aDiaLe[ti * Train::DIA_SIZE + i] = (1 + i) * H + M;
      i++;
    }
    if (close) {
      Train::m_aDiaFo[ti * Train::DIA_SIZE + i] = static_cast<int16_t>(fo[forms[0]]);
      Train::m_aDiaAr[ti * Train::DIA_SIZE + i] = 1 * H;
      Train::m_aDiaLe[ti * Train::DIA_SIZE + i] = -1;
      Train::m_aDiaLe[ti * Train::DIA_SIZE + i + 1] = -1;
    }
    Train::m_DiaIdx[ti] = static_cast<int16_t>(close ? 0 : i - 1);
    Train::m_lLastMS[ti] = 1 * H;
    Train::touchDia(ti);
    return ti;
  }
  int fo[4] = {}, st[4] = {};
  int trains = 0;
};

TEST_F(TrainQueries, ConnectionsArrivalsAndChains) {
  int a = loop({0, 1});
  int b = loop({1, 2});
  int yard = loop({0, 3});
  EXPECT_TRUE(Train::isService(a));
  EXPECT_TRUE(Train::isConnect(a, st[0], st[1]));
  EXPECT_FALSE(Train::isConnect(a, st[0], st[2]));
  EXPECT_FALSE(Train::isConnect(yard, st[0], st[3]));
  EXPECT_FALSE(Train::isConnect(st[0], st[0]));
  EXPECT_TRUE(Train::isConnect(st[2], st[1]));
  EXPECT_FALSE(Train::isConnect(st[0], st[2]));
  // a stands at entry 0 (station 0, 01:00): station 1 is reached at 02:00.
  EXPECT_EQ(Train::searchArrive(a, st[0], st[1]), 2 * H);
  EXPECT_EQ(Train::searchArrive(a, st[0], st[2]), 0);
  // Boarding at station 1, station 0 comes after the loop's end: one loop later.
  EXPECT_EQ(Train::searchArrive(a, st[1], st[0]), 1 * H + DAY);
  EXPECT_EQ(Train::searchFirstArrive(st[1], st[2]), b);
  EXPECT_EQ(Train::searchFirstArrive(st[0], st[2]), -1);
  EXPECT_EQ(Train::searchRoute(st[0], st[2]), (std::vector<int32_t>{st[0] | 16384, st[1] | 16384, st[2] | 16384}));
  EXPECT_EQ(Train::searchRoute(st[0], st[1]), (std::vector<int32_t>{st[0] | 16384, st[1] | 16384}));
  EXPECT_TRUE(Train::searchRoute(st[0], st[0]).empty());
  EXPECT_TRUE(Train::searchRoute(st[0], st[3]).empty());
  // A train still in its test run connects nothing.
  int c = loop({0, 2}, false);
  EXPECT_TRUE(Train::isTestRun(c));
  EXPECT_FALSE(Train::isConnect(c, st[0], st[2]));
  EXPECT_EQ(Train::searchArrive(c, st[0], st[2]), 0);
}

/// Connections of small line-ups of trains: station indexes 0..3 of the fixture (3 is the yard); a loop
/// given with a leading '-' stays in its test run.
TEST_F(TrainQueries, EdgeCasesOfConnections) {
  struct Case {
    const char* what;
    std::vector<std::vector<int>> loops;
    std::vector<bool> testRun;
    int a, b;
    bool connected;
    int first;    // index into loops of the train offered from a to b, −1 none
    int chain;    // stations in searchRoute(a, b), 0 none
  } cases[] = {
      {"same station", {{0, 1}}, {false}, 0, 0, false, -1, 0},
      {"test runs only", {{0, 2}, {2, 0}}, {true, true}, 0, 2, false, -1, 0},
      {"a yard never connects (the train still goes there)", {{0, 3, 1}}, {false}, 0, 3, false, 0, 0},
      {"the others on a yard's loop do", {{0, 3, 1}}, {false}, 0, 1, true, 0, 2},
      {"back at the boarding station first", {{0, 1, 0, 2}}, {false}, 0, 2, true, -1, 2},
      {"the later train is not offered", {{0, 1, 0, 2}, {2, 1}}, {false, false}, 1, 2, true, 0, 2},
      {"two trains, one change", {{0, 1}, {1, 2}}, {false, false}, 0, 2, false, -1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    std::vector<int> ti;
    for (size_t k = 0; k < c.loops.size(); k++) ti.push_back(loop(c.loops[k], !c.testRun[k]));
    EXPECT_EQ(Train::isConnect(st[c.a], st[c.b]), c.connected);
    EXPECT_EQ(Train::searchFirstArrive(st[c.a], st[c.b]), c.first < 0 ? -1 : ti[c.first]);
    EXPECT_EQ(Train::searchRoute(st[c.a], st[c.b]).size(), static_cast<size_t>(c.chain));
  }
}

/// The kept connections follow the record, the placement and the stations.
TEST_F(TrainQueries, ConnectionsFollowTheChanges) {
  const int a = loop({0, 1});
  ASSERT_TRUE(Train::isConnect(st[0], st[1]));
  // Off the track and back.
  Train::setNonPlacement(a);
  EXPECT_FALSE(Train::isConnect(st[0], st[1]));
  EXPECT_EQ(Train::searchFirstArrive(st[0], st[1]), -1);
  ASSERT_TRUE(Train::setRail(a, 0, 20000, 1000, 0, 5000));
  EXPECT_TRUE(Train::isConnect(st[0], st[1]));
  EXPECT_EQ(Train::searchFirstArrive(st[0], st[1]), a);
  // An arrival that does not match starts a test run; the loop recorded again connects again.
  Train::arrive(a, 5 * H, fo[2]);
  EXPECT_FALSE(Train::isConnect(st[0], st[1]));
  EXPECT_TRUE(Train::searchRoute(st[0], st[1]).empty());
  for (int day = 0; day < 3 && Train::isTestRun(a); day++)
    for (int k = 0; k < 2; k++) {
      const int32_t t = day * DAY + (6 + 6 * k) * H;
      Train::arrive(a, t, fo[2 - k]);
      Train::leave(a, t + M);
    }
  ASSERT_TRUE(Train::isService(a));
  EXPECT_TRUE(Train::isConnect(st[1], st[2]));
  EXPECT_FALSE(Train::isConnect(st[0], st[1]));
  EXPECT_EQ(Train::searchRoute(st[2], st[1]), (std::vector<int32_t>{st[2] | 16384, st[1] | 16384}));
  // The platform goes: its entries belong to no station.
  Form::remove(fo[1]);
  EXPECT_FALSE(Train::isConnect(st[1], st[2]));
  EXPECT_EQ(Train::searchFirstArrive(st[2], st[1]), -1);
  // A sold train connects nothing.
  const int b = loop({0, 2});
  ASSERT_TRUE(Train::isConnect(st[0], st[2]));
  Train::sell(b);
  EXPECT_FALSE(Train::isConnect(st[0], st[2]));
}

}  // namespace
