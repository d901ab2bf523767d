/** @file train_dia_index_test.cpp  The trip queries on the trains' records (searchFirstArrive, isConnect,
 * searchRoute) against plain scans, over random worlds whose records, trains, platforms and stations change
 * between the queries. */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "dia_plain.h"
#include "empty_map.h"
#include "railway/Form.h"
#include "railway/Station.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"

namespace {

constexpr int32_t H = 3600000;
constexpr int32_t DAY = 24 * H;
constexpr int32_t WEEK = 7 * DAY;
constexpr int N = Train::DIA_SIZE;

// ------------------------------------------------------------------ random worlds

/// Stations (some yards) with one or two platforms each and trains with written records, no track: a
/// train counts as placed when m_NF is not −3.
class DiaIndex : public EmptyMapTest {
 protected:
  void SetUp() override {
    newGame(512, 400, true);
    Train::init();
    Station::resize(0);
    Form::resize(0);
  }

  int pick(int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); }
  bool chance(int percent) { return pick(100) < percent; }

  void addStation() {
    const int k = cells++;
    const int st = Station::add(chance(20), 10 + (k / 40) * 12, 10 + (k % 40) * 12);
    ASSERT_GE(st, 0);
    for (int i = 0, n = 1 + pick(2); i < n; i++) ASSERT_GE(Form::add(st), 0);
  }
  /// Any platform slot, now and then a free one or none.
  int16_t anyForm() {
    if (chance(3)) return -1;
    return static_cast<int16_t>(pick(Form::size()));
  }
  size_t base(int ti) const { return static_cast<size_t>(ti) * N; }

  /// A closed loop of s stops standing at entry idx, with leftovers of an older test run behind it.
  void writeLoop(int ti, int s, int idx) {
    Train::clearDia(ti);
    const size_t b = base(ti);
    int32_t t = pick(DAY);
    for (int i = 0; i < s; i++) {
      Train::m_aDiaFo[b + i] = anyForm();
      Train::m_aDiaAr[b + i] = t;
      Train::m_aDiaLe[b + i] = t + 60000;
      t += 60000 + pick(3 * H);
    }
    Train::m_aDiaFo[b + s] = Train::m_aDiaFo[b];
    Train::m_aDiaAr[b + s] = Train::m_aDiaAr[b];
    Train::m_aDiaLe[b + s] = Train::m_aDiaLe[b + s + 1] = -1;
    for (int i = s + 2, e = s + 2 + pick(12); i < e; i++) {
      Train::m_aDiaFo[b + i] = anyForm();
      Train::m_aDiaAr[b + i] = pick(WEEK);
      Train::m_aDiaLe[b + i] = pick(WEEK);
    }
    Train::m_DiaIdx[ti] = static_cast<int16_t>(idx);
    Train::touchDia(ti);
  }
  /// One of the kinds of record a train can hold.
  void writeRecord(int ti) {
    const size_t b = base(ti);
    switch (pick(7)) {
      case 0:
      case 1:
      case 2: {  // in service
        const int s = 1 + pick(9);
        writeLoop(ti, s, pick(s));
        break;
      }
      case 3: {  // test run: c stops recorded, the last without departure
        Train::clearDia(ti);
        const int c = 1 + pick(14);
        for (int i = 0; i <= c; i++) {
          Train::m_aDiaFo[b + i] = anyForm();
          Train::m_aDiaAr[b + i] = i * H;
          if (i < c) Train::m_aDiaLe[b + i] = i * H + 60000;
        }
        Train::m_DiaIdx[ti] = static_cast<int16_t>(c);
        Train::touchDia(ti);
        break;
      }
      case 4: {  // a loaded record standing beyond its loop: entries s + 2 .. of a tail ending at e
        const int s = 1 + pick(6);
        if (chance(75)) {  // rare: its walks are long
          writeLoop(ti, s, pick(s));
          break;
        }
        writeLoop(ti, s, 0);
        const int e = s + 4 + pick(8);
        for (int i = s + 2; i < e; i++) Train::m_aDiaLe[b + i] = pick(WEEK);
        Train::m_aDiaLe[b + e] = -1;
        Train::m_DiaIdx[ti] = static_cast<int16_t>(s + 2 + pick(e - s - 2));
        Train::touchDia(ti);
        break;
      }
      case 5: {  // a full test run taken as a loop (the message case of the running code)
        if (chance(90)) {  // rare: its walks are long
          writeLoop(ti, 2, 1);
          break;
        }
        Train::clearDia(ti);
        const int16_t few[3] = {anyForm(), anyForm(), anyForm()};
        for (int i = 0; i < N; i++) {
          Train::m_aDiaFo[b + i] = few[pick(3)];
          Train::m_aDiaAr[b + i] = i * 60000;
          if (i < N - 1) Train::m_aDiaLe[b + i] = i * 60000 + 1000;
        }
        Train::m_DiaIdx[ti] = static_cast<int16_t>(pick(N - 1));
        Train::touchDia(ti);
        break;
      }
      default: {  // in service with entry 0's departure negative: an empty loop for isConnect
        const int s = 3 + pick(5);
        writeLoop(ti, s, 1 + pick(s - 1));
        Train::m_aDiaLe[b] = -1;
        Train::touchDia(ti);
        break;
      }
    }
    Train::m_SP[ti] = chance(50) ? 0 : (chance(50) ? 100 : -100);
    Train::m_lLastMS[ti] = pick(WEEK);
  }
  void addTrain() {
    const int ti = Train::add(numbers++, pick(5), 1, 0);
    ASSERT_GE(ti, 0);
    writeRecord(ti);
    if (chance(80)) Train::m_NF[ti] = -1;
  }
  /// A train that runs a fixed round of stops through arrive and leave, so its loop closes and, after a
  /// late stop, opens again.
  void drive(int ti, int64_t& clock) {
    if (!Train::isValid(ti)) return;
    const int k = static_cast<int>(clock / H) % 3;
    const int fo = k < Form::size() ? k : 0;
    int32_t ms = static_cast<int32_t>(clock % WEEK);
    if (chance(5)) ms += 40;
    if (!Train::arrive(ti, ms, fo)) {
      Train::m_DiaIdx[ti] = 0;
      Train::touchDia(ti);
    }
    Train::leave(ti, ms + 60000);
    clock += 8 * H;
  }

  /// One random change to the world.
  void change(int64_t& clock) {
    const int T = Train::size();
    const int ti = T > 0 ? pick(T) : -1;
    switch (pick(12)) {
      case 0:
      case 1:
        if (Train::isValid(ti)) writeRecord(ti);
        break;
      case 2:
      case 3:
        drive(0, clock);
        break;
      case 4:  // placed or taken off
        if (Train::isValid(ti)) Train::m_NF[ti] = static_cast<int16_t>(Train::m_NF[ti] == -3 ? -1 : -3);
        break;
      case 5:
        if (Train::isValid(ti) && ti > 0) Train::sell(ti);
        else addTrain();
        break;
      case 6:  // the current entry moves on without a change of the record
        if (Train::isValid(ti) && Train::getDiaSize(ti) > 0) Train::m_DiaIdx[ti] = static_cast<int16_t>(pick(Train::getDiaSize(ti)));
        break;
      case 7:
        Form::remove(pick(Form::size()));
        break;
      case 8: {
        const int st = pick(Station::size());
        if (Station::isValid(st)) ASSERT_GE(Form::add(st), 0);
        break;
      }
      case 9:
        Station::remove(pick(Station::size()));
        break;
      case 10:
        addStation();
        break;
      default: {  // a station becomes a yard or stops being one
        const int st = pick(Station::size());
        if (Station::isValid(st)) Station::m_PLM[st] = Station::m_PLM[st] < 0 ? 0 : -1;
        break;
      }
    }
  }

  /// searchFirstArrive and isConnect equal their plain scans for every pair of stations from −1 to the
  /// store's size (pairs < 0) or for `pairs` random pairs; searchRoute for `routes` random pairs.
  void compare(int pairs, int routes, const char* when) {
    const int ns = Station::size();
    const auto check = [&](int a, int b) {
      ASSERT_EQ(Train::searchFirstArrive(a, b), Train::scanFirstArrive(a, b)) << when << ": " << a << " → " << b;
      ASSERT_EQ(Train::isConnect(a, b), Train::scanConnect(a, b)) << when << ": " << a << " – " << b;
    };
    if (pairs < 0) {
      for (int a = -1; a <= ns; a++)
        for (int b = -1; b <= ns; b++) check(a, b);
    } else {
      for (int i = 0; i < pairs; i++) check(pick(ns + 2) - 1, pick(ns + 2) - 1);
    }
    if (routes == 0) return;
    std::vector<uint8_t> conn(static_cast<size_t>(ns) * ns);
    for (int a = 0; a < ns; a++)
      for (int b = 0; b < ns; b++) conn[a * ns + b] = Train::scanConnect(a, b);
    const auto edge = [&](int a, int b) { return conn[a * ns + b] != 0; };
    for (int i = 0; i < routes; i++) {
      const int a = pick(ns + 1) - (i == 0 ? 1 : 0), b = pick(ns);
      ASSERT_EQ(Train::searchRoute(a, b), dia_plain::route(a, b, edge)) << when << ": " << a << " ⇒ " << b;
    }
  }

  std::mt19937 rng;
  int cells = 0;
  int numbers = 0;
};

TEST_F(DiaIndex, QueriesEqualThePlainScansWhileTheWorldChanges) {
  struct Case {
    uint32_t seed;
    int stations, trains, rounds, pairs, routes;
  } cases[] = {
      {1, 12, 10, 40, -1, 10},
      {2, 20, 24, 30, 150, 10},
      {3, 30, 40, 20, 150, 8},
      {4, 70, 90, 5, 300, 4},  // more than one word of stations and trains
      {5, 8, 30, 40, -1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    Train::init();
    Station::resize(0);
    Form::resize(0);
    rng.seed(c.seed);
    cells = numbers = 0;
    for (int i = 0; i < c.stations; i++) addStation();
    for (int i = 0; i < c.trains; i++) addTrain();
    // Train 0 runs its round through arrive and leave.
    Train::clearDia(0);
    Train::m_NF[0] = -1;
    int64_t clock = 7 * H;
    compare(-1, c.routes, "built");
    for (int r = 0; r < c.rounds; r++) {
      for (int k = 0, n = 1 + pick(4); k < n; k++) change(clock);
      if (HasFatalFailure()) return;
      compare(c.pairs, c.routes, "changed");
      if (HasFatalFailure()) return;
    }
  }
}

TEST_F(DiaIndex, QueriesFollowRecordsWrittenAsAWholeAndANewStore) {
  rng.seed(9);
  for (int i = 0; i < 16; i++) addStation();
  for (int i = 0; i < 20; i++) addTrain();
  compare(-1, 10, "built");
  // A loader writes every record at once and renews the train store's indexes.
  const std::vector<int16_t> fo = Train::m_aDiaFo, idx = Train::m_DiaIdx;
  const std::vector<int32_t> ar = Train::m_aDiaAr, le = Train::m_aDiaLe;
  for (int ti = 0; ti < Train::size(); ti++) writeRecord(ti);
  compare(-1, 10, "rewritten");
  Train::m_aDiaFo = fo, Train::m_aDiaAr = ar, Train::m_aDiaLe = le, Train::m_DiaIdx = idx;
  Train::init_ary();
  compare(-1, 10, "loaded");
  // A store grown by one slot, then emptied.
  ASSERT_TRUE(Train::resize(Train::size() + 1));
  compare(-1, 10, "grown");
  Train::init();
  compare(-1, 10, "emptied");
}

}  // namespace
