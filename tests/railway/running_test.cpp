/** @file running_test.cpp  Train running: acceleration, line speeds, stops by day rules, reversals, blocks, switches,
 * costs. */
#include <gtest/gtest.h>

#include <memory>

#include "platform/Platform.h"
#include "railway/Bunki.h"
#include "railway/Form.h"
#include "railway/Heisoku.h"
#include "railway/Rail.h"
#include "railway/Station.h"
#include "railway/Train.h"
#include "railway/Train_rs.h"
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"
#include "world/Map.h"
#include "world/Sub.h"

namespace {

constexpr int MID = 2;       // 中速
constexpr int TOP = 4;       // 超高速
constexpr int CLS_MID = 8;   // 中速 track: figure 400
constexpr int CLS_LOW = 6;   // 低速 track: figure 300
constexpr int CLS_TOP = 24;  // 超高速 track: figure 1200

/// A game object at time scale 1/1 on an empty 20 km map, the clock at 00:00 of a Monday.
class Running : public ::testing::Test {
 protected:
  void SetUp() override { build(); }
  void build() {
    mc = std::make_unique<MainCanvas>();
    mc->setScreen();
    Map::m_my = Map::m_mx = 512;
    Map::m_ms = 400;
    Sub::init(512, 512, 400);
    Train::init();
    Train::m_timesc = 1536;
    mc->m_la[0] = 0;
    next = 0;
  }
  void TearDown() override { Train::m_timesc = 48; }
  int lay(int cls, int fy, int fx, int ty, int tx) { return mc->addRail(0, cls, 0, fy, fx, 0, ty, tx); }
  /// A platform of a new station on the line y from x0 to x1 with every slot holding rule v (v < 0: the
  /// rules of a new platform).
  int addPlatform(int y, int x0, int x1, int v) {
    int p = Heisoku::addFoBuild(false, 0, y, x0, 0, y, x1, -1, -1, 0);
    EXPECT_GE(p, 0);
    int fo = FoBuild::m_fo[p];
    if (v >= 0)
      for (int s = 0; s < 144; s++) Form::m_DD[static_cast<size_t>(fo) * 144 + s] = static_cast<int8_t>(v);
    return fo;
  }
  /// A train of type tp with rc cars, its first car centred on (y, x) heading along (w, v).
  int train(int tp, int rc, int y, int x, int w, int v) {
    int ti = Train::add(next++, tp, rc, 0);
    EXPECT_GE(ti, 0);
    // The segment's own vector, turned to the wanted side.
    std::vector<int32_t> segs = Rail::getAll_RZYX(0, y, x);
    EXPECT_FALSE(segs.empty());
    if (segs.empty()) return ti;
    int n = segs.back();
    int dy = Rail::m_iTY[n] - Rail::m_iFY[n], dx = Rail::m_iTX[n] - Rail::m_iFX[n];
    if (static_cast<int64_t>(dy) * w + static_cast<int64_t>(dx) * v < 0) dy = -dy, dx = -dx;
    EXPECT_TRUE(Train::setRail(ti, 0, y, x, dy, dx));
    return ti;
  }
  /// Runs n frames, however many calls it takes.
  void run(int n) {
    while (n > 0) {
      mc->m_dwPaintTime = ::platform().timeGetTime();
      int d = mc->advanceTrain(n);
      ASSERT_GT(d, 0);
      n -= d;
    }
  }
  /// Head position along x (R units) of a train on an east–west line.
  static int headX(int ti) {
    std::vector<int32_t> p = Rail::getPosRZYX_um(Train::getRI(ti), Train::getRP(ti));
    return p.size() >= 3 ? p[2] : -1;
  }
  std::unique_ptr<MainCanvas> mc;
  int next = 0;
};

TEST_F(Running, AccelerationLineSpeedAndCosts) {
  lay(CLS_MID, 0, 0, 0, 20000);
  int ti = train(MID, 2, 0, 1000, 0, 1);
  EXPECT_EQ(Train::getAcceleration(), 2048);
  EXPECT_EQ(Train::getMaxSP_um(ti), 614400);
  run(150);
  EXPECT_EQ(Train::m_SP[ti], 150 * 2048);
  EXPECT_EQ(Train::m_ac[ti], 0);
  EXPECT_EQ(mc->m_la[2], 150 * 240);
  run(150);
  EXPECT_EQ(Train::m_SP[ti], 614400);
  EXPECT_EQ(Train::m_ac[ti], 1);
  EXPECT_EQ(mc->m_la[2], 300 * 240);
  run(100);
  EXPECT_EQ(Train::m_SP[ti], 614400);
  EXPECT_EQ(mc->m_la[2], 300 * 240 + 100 * 120);
  EXPECT_EQ(Train::m_IncomeD[ti], -(300 * 240 + 100 * 120));
  EXPECT_EQ(Train::m_IncomeY[ti], -(300 * 240 + 100 * 120));
  EXPECT_EQ(mc->m_la[0], 400 * 40);
  // Distance: 2048 × 300² / 2 while accelerating, then 100 frames at line speed.
  const int64_t um = 2048LL * 300 * 300 / 2 + 100LL * 614400;
  EXPECT_NEAR(headX(ti), 1000 + 100 + static_cast<int>(um / 72000), 1);
}

TEST_F(Running, WholeMoneyUnitsAreBooked) {
  lay(CLS_MID, 0, 0, 0, 20000);
  int ti = train(MID, 2, 0, 1000, 0, 1);
  const int64_t cash = mc->m_la[1];
  run(1500);  // 300 × 240 + 1200 × 120 = 216000: still below one unit
  EXPECT_EQ(mc->m_la[1], cash);
  EXPECT_EQ(mc->m_la[2], 216000);
  run(701);  // + 701 × 120 = 300120: one unit, 120 left over
  EXPECT_EQ(mc->m_la[1], cash - 1);
  EXPECT_EQ(mc->m_la[12], 1);
  EXPECT_EQ(mc->m_la[2], 120);
  EXPECT_EQ(Train::m_IncomeD[ti], -300120);
}

TEST_F(Running, AFastTrainOnSlowTrackThenOnFastTrack) {
  lay(CLS_LOW, 0, 0, 0, 3000);
  lay(CLS_TOP, 0, 3000, 0, 40000);
  int ti = train(TOP, 2, 0, 400, 0, 1);
  run(300);
  EXPECT_EQ(Train::m_SP[ti], 300 * 1536);
  EXPECT_EQ(Train::m_SP[ti] * 2 / Train::m_timesc, 600);  // 60.0 km/h shown
  EXPECT_EQ(Train::m_ac[ti], 1);
  // On the fast segment it accelerates again and reaches 1200 × 1536 after 675 more frames.
  run(500);
  EXPECT_GT(headX(ti), 3000);
  EXPECT_GT(Train::m_SP[ti], 300 * 1536);
  EXPECT_EQ(Train::m_ac[ti], 1);
  run(1000);
  EXPECT_EQ(Train::m_SP[ti], 1200 * 1536);
  EXPECT_EQ(Train::m_ac[ti], 2);
}

TEST_F(Running, ClosedFormAdvanceEqualsFrameByFrameStepping) {
  struct State {
    int ri, rp, sp, ac, nf, np;
    int64_t clock, cost;
  };
  auto scenario = [&](int step) {
    build();
    lay(CLS_MID, 0, 0, 0, 20000);
    addPlatform(0, 8000, 9500, 3);
    int ti = train(MID, 6, 0, 2000, 0, 1);
    for (int done = 0; done < 5000; done += step) run(step);
    return State{Train::getRI(ti), Train::getRP(ti), Train::m_SP[ti], Train::m_ac[ti],
                 Train::m_NF[ti],  Train::m_NP[ti],  mc->m_la[0],     mc->m_la[2]};
  };
  State big = scenario(5000), small = scenario(1);
  EXPECT_EQ(big.ri, small.ri);
  EXPECT_EQ(big.rp, small.rp);
  EXPECT_EQ(big.sp, small.sp);
  EXPECT_EQ(big.ac, small.ac);
  EXPECT_EQ(big.nf, small.nf);
  EXPECT_EQ(big.np, small.np);
  EXPECT_EQ(big.clock, small.clock);
  EXPECT_EQ(big.cost, small.cost);
}

TEST_F(Running, RuleThreeStandsRuleZeroRunsThroughShortPlatformsArePassed) {
  struct Case {
    int rule, cars, platformLen;
    bool stops;
  } cases[] = {{3, 6, 1500, true}, {0, 6, 1500, false}, {3, 10, 1500, false}, {3, 7, 1500, true}};
  for (const Case& c : cases) {
    build();
    lay(CLS_MID, 0, 0, 0, 30000);
    int fo = addPlatform(0, 10000, 10000 + c.platformLen, c.rule);
    int ti = train(MID, c.cars, 0, 3000, 0, 1);
    // Run until the train has found the platform and reached its stopping point or passed it.
    int frames = 0;
    while (frames < 20000 && !Train::isStopStation(ti) && headX(ti) < 10000 + c.platformLen + 2000) {
      run(10);
      frames += 10;
    }
    if (!c.stops) {
      EXPECT_FALSE(Train::isStopStation(ti)) << c.rule << " " << c.cars;
      EXPECT_GT(Train::m_SP[ti], 0);
      EXPECT_TRUE(Train::isTestRun(ti));
      EXPECT_EQ(Train::getDiaIdx(ti), -1) << "nothing recorded";
      continue;
    }
    ASSERT_TRUE(Train::isStopStation(ti)) << c.rule << " " << c.cars;
    EXPECT_EQ(Train::m_NF[ti], fo);
    EXPECT_EQ(Train::getDiaIdx(ti), 0);
    EXPECT_EQ(Train::getDiaFo(ti, 0), fo);
    // Centred on the platform: the head half a train beyond the platform's middle.
    EXPECT_NEAR(headX(ti), 10000 + c.platformLen / 2 + c.cars * 100, 2);
    // It stands 360 frames (less what the last step took of them), then leaves.
    int waited = 0;
    while (Train::m_SP[ti] < 0 && waited < 400) run(1), waited++;
    EXPECT_LE(waited, 360);
    EXPECT_GE(waited, 350);
    EXPECT_EQ(Train::m_NF[ti], -2);
    EXPECT_GE(Train::getDiaLe(ti, 0), 0);
    run(300);
    EXPECT_GT(Train::m_SP[ti], 0);
  }
}

TEST_F(Running, BufferStopAndTerminusReverse) {
  lay(CLS_MID, 0, 0, 0, 6000);
  int ti = train(MID, 2, 0, 3000, 0, 1);
  const int r0 = Train::getRI(ti);
  run(1000);
  // It ran into the buffer stop at x = 6000, turned there without standing and runs back west.
  EXPECT_EQ(Train::getRI(ti), r0 ^ RAIL_REV);
  EXPECT_LT(headX(ti), 6000);
  EXPECT_GT(Train::m_SP[ti], 0);
  // A terminus platform against the western buffer stop turns every stopping train.
  build();
  lay(CLS_MID, 0, 0, 0, 8000);
  int fo = addPlatform(0, 0, 1500, 3);
  EXPECT_TRUE(Rail::isStopForm(fo));
  ti = train(MID, 2, 0, 5000, 0, -1);
  int frames = 0;
  while (!Train::isStopStation(ti) && frames < 5000) run(10), frames += 10;
  ASSERT_TRUE(Train::isStopStation(ti));
  // Reversed at the stop: the head now faces east.
  std::vector<int32_t> v = Rail::getVectorYX(Train::getRI(ti) ^ RAIL_REV);
  EXPECT_GT(v[1], 0);
  run(2000);
  EXPECT_GT(headX(ti), 1500);
}

TEST_F(Running, TheSecondTrainWaitsAtTheOccupiedBlock) {
  lay(CLS_MID, 0, 0, 0, 20000);
  // A signal at x = 10000 splits the line into two blocks; a train stands in the eastern one.
  mc->m_la[1] = 1000000;
  ASSERT_TRUE(mc->setSignal(0, 0, 10000));
  ASSERT_EQ(Heisoku::count(), 2);
  int a = train(MID, 2, 0, 12000, 0, -1);
  int b = train(MID, 2, 0, 6000, 0, 1);
  run(800);
  // b's head stands at the boundary and retries every 1000 frames; its own block stays occupied.
  EXPECT_LE(Train::getRP(b), 0);
  EXPECT_EQ(Rail::getSX(Train::getRI(b)), 10000);
  EXPECT_LT(Train::m_SP[b], 0);
  EXPECT_GE(Train::m_SP[b], -1000);
  EXPECT_EQ(Heisoku::getTI_ri(Rail::getAll_RZYX(0, 0, 5000)[0]), b);
  run(1000);
  EXPECT_LE(Train::getRP(b), 0);
  EXPECT_EQ(Rail::getSX(Train::getRI(b)), 10000);
  // Once the eastern block is free it goes on at the next try.
  Train::setNonPlacement(a);
  run(1000);
  EXPECT_GT(headX(b), 10000);
  EXPECT_EQ(Heisoku::getTI_ri(Rail::getAll_RZYX(0, 0, 15000)[0]), b);
}

TEST_F(Running, AWaitAtABlockWithAPlatformAheadRecordsNoDeparture) {
  lay(CLS_MID, 0, 0, 0, 20000);
  // A 30 m platform: too short for six cars, so the stopping point lies beyond its far end, where the
  // block of another train begins.
  int fo = addPlatform(0, 5000, 5300, 3);
  int a = train(MID, 6, 0, 2000, 0, 1);
  train(MID, 2, 0, 12000, 0, -1);
  // a's record: one stop, departed at 5000 ms (a test run).
  Train::m_aDiaFo[a * Train::DIA_SIZE] = static_cast<int16_t>(fo);
  Train::m_aDiaAr[a * Train::DIA_SIZE] = 1000;
  Train::m_aDiaLe[a * Train::DIA_SIZE] = 5000;
  Train::m_DiaIdx[a] = 0;
  Train::touchDia(a);
  ASSERT_TRUE(Train::isTestRun(a));
  int frames = 0;
  while (Train::m_SP[a] >= 0 && frames < 5000) run(10), frames += 10;
  ASSERT_LT(Train::m_SP[a], 0);
  EXPECT_EQ(Train::m_NF[a], fo);
  EXPECT_GT(Train::m_NP[a], 0);
  run(1100);  // the wait ended and the train tried again
  EXPECT_EQ(Train::getDiaLe(a, 0), 5000);
  EXPECT_EQ(Train::getDiaIdx(a), 0);
}

TEST_F(Running, SlowBrakingAndHeldTrainsStartAgain) {
  lay(CLS_MID, 0, 0, 0, 20000);
  int ti = train(MID, 2, 0, 5000, 0, 1);
  // Braking at less than one frame's braking (2048), far from any stopping point: it comes to a standstill
  // within a frame and starts again; the clock runs on.
  Train::m_ac[ti] = 5;
  Train::m_SP[ti] = 1000;
  run(100);
  EXPECT_EQ(mc->m_la[0], 100 * 40);
  EXPECT_EQ(Train::m_ac[ti], 1);
  EXPECT_GT(Train::m_SP[ti], 0);
  // Held at speed 0 while running towards a braking point: it creeps on.
  Train::m_ac[ti] = 4;
  Train::m_SP[ti] = 0;
  run(100);
  EXPECT_EQ(Train::m_ac[ti], 3);
  EXPECT_EQ(Train::m_SP[ti], 100 * 2048);
}

TEST_F(Running, StandingCostsFortyAFrameExceptInAYard) {
  for (bool yard : {false, true}) {
    build();
    lay(CLS_MID, 0, 0, 0, 20000);
    int p = Heisoku::addFoBuild(yard, 0, 0, 8000, 0, 0, 9500, -1, -1, 0);
    ASSERT_GE(p, 0);
    int fo = FoBuild::m_fo[p];
    for (int t = 0; t < 144; t++) Form::m_DD[static_cast<size_t>(fo) * 144 + t] = 4;  // one minute
    int ti = train(MID, 2, 0, 3000, 0, 1);
    int frames = 0;
    while (!Train::isStopStation(ti) && frames < 5000) run(1), frames++;
    ASSERT_TRUE(Train::isStopStation(ti));
    EXPECT_EQ(Train::isYard(ti), yard);
    const int64_t before = Train::m_IncomeD[ti];
    run(1000);
    EXPECT_TRUE(Train::isStopStation(ti));
    EXPECT_EQ(before - Train::m_IncomeD[ti], yard ? 0 : 40 * 1000) << yard;
  }
}

TEST_F(Running, AFacingSwitchRoutesBySlotAndEveryWheelFollows) {
  struct Case {
    int value;
    bool branch;
  } cases[] = {{0, false}, {1, true}, {4, false}, {5, true}, {2, false}, {3, true}};
  for (const Case& c : cases) {
    build();
    lay(CLS_MID, 0, 0, 0, 30000);
    int b = lay(CLS_MID, 0, 10000, 2000, 15500);
    int sw = Bunki::searchIndex(0, 0, 10000);
    ASSERT_GE(sw, 0);
    for (int s = 0; s < 144; s++) Bunki::setDia(sw, s, c.value);
    int ti = train(MID, 4, 0, 5000, 0, 1);
    run(2000);
    for (int car = Train::obj[ti].m_rs; car >= 0; car = Train_rs::next(car))
      for (int k = 0; k < 2; k++)
        EXPECT_EQ((Train_rs::m_ari[2 * car + k] & RAIL_MASK) == (b & RAIL_MASK), c.branch) << c.value;
  }
}

TEST_F(Running, AFullRecordStopsTheGameAtTheTrain) {
  lay(CLS_MID, 0, 0, 0, 20000);
  int fo = addPlatform(0, 10000, 11500, 3);
  int ti = train(MID, 2, 0, 3000, 0, 1);
  // 1023 stops recorded without a repeat: the next arrival fills the last entry.
  for (int i = 0; i < 1023; i++) {
    Train::m_aDiaFo[ti * Train::DIA_SIZE + i] = static_cast<int16_t>(i % 2);
    Train::m_aDiaAr[ti * Train::DIA_SIZE + i] = i * 60000;
    Train::m_aDiaLe[ti * Train::DIA_SIZE + i] = i * 60000 + 1000;
  }
  Train::m_DiaIdx[ti] = 1022;
  Train::touchDia(ti);
  ASSERT_TRUE(Train::isTestRun(ti));
  int frames = 0;
  while (!Train::isStopStation(ti) && frames < 5000) run(10), frames += 10;
  ASSERT_TRUE(Train::isStopStation(ti));
  EXPECT_EQ(Train::getDiaFo(ti, 1023), fo);
  EXPECT_EQ(Train::getDiaIdx(ti), 0);
  EXPECT_EQ(mc->m_iMsgWait, -1);
  EXPECT_EQ(QVW_Text::m_sa[QVWnd::getText(mc->m_iWndMsg, 0)].toUtf8(), "ダイヤを組めません");
  EXPECT_EQ(mc->m_iTrainIdx, ti);
  EXPECT_EQ(mc->m_bTrainCmd, 1);
  EXPECT_EQ(mc->m_sba[2] & 2, 2);
}

TEST_F(Running, NightRulesTurnTheTrainAndItLeavesAtFour) {
  lay(CLS_MID, 0, 0, 0, 12000);
  int fo = addPlatform(0, 3000, 4500, -1);
  EXPECT_EQ(Form::getDD(fo, 6), 1);
  EXPECT_EQ(Form::getDD(fo, 23), 33);
  mc->m_la[0] = 3600000;  // 01:00
  int ti = train(MID, 2, 0, 7000, 0, -1);
  int frames = 0;
  while (!Train::isStopStation(ti) && frames < 3000) run(10), frames += 10;
  ASSERT_TRUE(Train::isStopStation(ti));
  EXPECT_EQ(Train::getDiaFo(ti, 0), fo);
  // Turned back at once: it will leave eastwards at 04:00.
  EXPECT_GT(Rail::getVectorYX(Train::getRI(ti) ^ RAIL_REV)[1], 0);
  const int64_t four = 4LL * 3600000;
  EXPECT_EQ(mc->m_la[0] - 40LL * Train::m_SP[ti], four);
  run(static_cast<int>((four - mc->m_la[0]) / 40) - 1);
  EXPECT_EQ(Train::m_SP[ti], -1);
  run(1);
  EXPECT_EQ(Train::getDiaLe(ti, 0), four);
  run(400);
  EXPECT_GT(headX(ti), 3750);
}

TEST_F(Running, ServiceBeginsAtTheSecondDepartureAtFour) {
  // A shuttle between two buffer stops through one platform with the rules of a new platform, placed at
  // noon: it records its stops through the day, waits through the night, and closes its loop when the
  // pair of stops before the second 04:00 departure repeats.
  // At time scale 1/32 a round trip takes about 100 minutes: some 15 stops a day.
  Train::m_timesc = 48;
  lay(CLS_MID, 0, 0, 0, 20000);
  int fo = addPlatform(0, 5000, 6500, -1);
  mc->m_la[0] = 12LL * 3600000;
  int ti = train(MID, 2, 0, 9000, 0, -1);
  int64_t began = -1;
  for (int k = 0; k < 3 * 24 * 90 && began < 0; k++) {
    run(1000);
    if (Train::isService(ti)) began = mc->m_la[0];
  }
  ASSERT_GE(began, 0);
  EXPECT_EQ(began / 86400000, 2);
  EXPECT_GE(began % 86400000, 4LL * 3600000);
  EXPECT_LT(began % 86400000, 4LL * 3600000 + 40000);
  EXPECT_EQ(Train::getRotationDay(ti), 1);
  EXPECT_EQ(Train::getDiaFo(ti, 0), fo);
  EXPECT_EQ(Train::getDiaLe(ti, 0) % 86400000, 4LL * 3600000);
  EXPECT_GT(Train::getDiaSize(ti), 10);
  // Its next stop comes from the other direction (the night turns it once a day): the record goes and
  // that stop starts a new test run.
  for (int k = 0; k < 90 * 24 && Train::isService(ti); k++) run(100);
  EXPECT_TRUE(Train::isTestRun(ti));
  EXPECT_EQ(Train::getDiaIdx(ti), 0);
  EXPECT_EQ(Train::getDiaLe(ti, 0), -2);
  EXPECT_EQ(Train::getDiaLe(ti, 1), -2);
}

TEST_F(Running, LeavingATerminusTheTrainTurnsAtTheBufferStopAndRunsOnToTheNextPlatform) {
  // A one-car train placed on the middle of a terminus platform against the eastern buffer stop, facing
  // west: it stops there at once and turns east; leaving, it reaches the buffer stop before its clearing
  // point, turns there and runs on through the platform it left, to the next one down the line.
  lay(CLS_MID, 0, 0, 0, 20000);
  int near = addPlatform(0, 19800, 20000, 3);
  int far = addPlatform(0, 10000, 10200, 3);
  ASSERT_TRUE(Rail::isStopForm(near));
  int ti = train(MID, 1, 0, 19900, 0, -1);
  int frames = 0;
  while (Train::getDiaIdx(ti) < 0 && frames < 1000) run(10), frames += 10;
  ASSERT_EQ(Train::getDiaIdx(ti), 0);
  EXPECT_EQ(Train::getDiaFo(ti, 0), near);
  EXPECT_GT(Rail::getVectorYX(Train::getRI(ti) ^ RAIL_REV)[1], 0);
  // Past the 360 frames and the turn at the buffer stop: leaving still, heading west.
  run(380);
  EXPECT_EQ(Train::getDiaIdx(ti), 0);
  EXPECT_EQ(Train::m_NF[ti], -2);
  EXPECT_LT(Rail::getVectorYX(Train::getRI(ti) ^ RAIL_REV)[1], 0);
  while (Train::getDiaIdx(ti) < 1 && frames < 20000) run(10), frames += 10;
  ASSERT_EQ(Train::getDiaIdx(ti), 1);
  EXPECT_EQ(Train::getDiaFo(ti, 1), far);
  EXPECT_TRUE(Train::isStopStation(ti));
  // Centred: the head 99 R west of the platform's middle.
  EXPECT_NEAR(headX(ti), 10001, 1);
}

TEST_F(Running, TurnedByThePlayerARunningTrainLooksAfreshForThePlatformAhead) {
  // Heading west for a platform when the player turns it east (方向): it forgets that platform, turns at
  // the eastern buffer stop, and stops centred on the platform on its way back.
  lay(CLS_MID, 0, 0, 0, 20000);
  int fo = addPlatform(0, 10000, 11500, 3);
  int ti = train(MID, 2, 0, 15000, 0, -1);
  int frames = 0;
  while (Train::m_NF[ti] != fo && frames < 5000) run(10), frames += 10;
  ASSERT_EQ(Train::m_NF[ti], fo);
  ASSERT_GT(Train::m_NP[ti], 0);
  ASSERT_GT(Train::m_SP[ti], 0);
  mc->m_iTrainIdx = ti;
  mc->m_bTrainDir = 1;
  mc->m_iArrowY = 0;
  mc->m_iArrowX = 100;
  mc->m_sbaKey[4] = 1;
  mc->checkArrowWndKey(0);
  mc->m_sbaKey[4] = 0;
  // The fixture has no map cells for the train panel's platform page.
  mc->m_iTrainIdx = -1;
  EXPECT_GT(Rail::getVectorYX(Train::getRI(ti) ^ RAIL_REV)[1], 0);
  EXPECT_EQ(Train::m_NF[ti], -1);
  EXPECT_EQ(Train::m_SP[ti], 0);
  while (!Train::isStopStation(ti) && frames < 20000) run(10), frames += 10;
  ASSERT_TRUE(Train::isStopStation(ti));
  EXPECT_EQ(Train::getDiaFo(ti, 0), fo);
  // Centred on the platform, heading west: the head 199 R west of its middle.
  EXPECT_LT(Rail::getVectorYX(Train::getRI(ti) ^ RAIL_REV)[1], 0);
  EXPECT_NEAR(headX(ti), 10551, 1);
}

/// Cars that cannot follow their head (here the second car's front point keeps taking the first car's rear
/// point, which stands past a buffer stop) make no endless loop: the move stops, the train leaves the track,
/// and it is counted.
TEST_F(Running, CarsThatDoNotFollowTheirHeadLeaveTheTrack) {
  lay(CLS_MID, 0, 0, 0, 20000);
  int ti = train(MID, 2, 0, 10000, 0, 1);
  const int first = Train::obj[ti].m_rs, second = Train_rs::next(first);
  Train_rs::m_arp[2 * first + 1] = -1000000;
  Train_rs::m_arp[2 * second] = 0;
  const int64_t stalls = Train::m_lStalls;
  mc->m_dwPaintTime = ::platform().timeGetTime();
  EXPECT_GT(mc->advanceTrain(100), 0);
  EXPECT_EQ(Train::m_lStalls, stalls + 1);
  EXPECT_FALSE(Train::isArrange(ti));
  EXPECT_EQ(Heisoku::m_ti[Rail::m_iHS[0]], -1);
  run(100);  // the step goes on without the train
}

/// A train whose event leaves it where it was (no platform ahead, nothing left to run, its head inside the
/// segment) ends the step instead of spinning; it leaves the track and the next step runs.
TEST_F(Running, AnEventThatChangesNothingEndsTheStep) {
  lay(CLS_MID, 0, 0, 0, 20000);
  int ti = train(MID, 2, 0, 10000, 0, 1);
  Train::m_NF[ti] = -1;
  Train::m_NP[ti] = 0;
  Train::m_SP[ti] = 0;
  const int64_t stalls = mc->m_lRunStalls;
  const int64_t clock = mc->m_la[0];
  mc->m_dwPaintTime = ::platform().timeGetTime();
  EXPECT_EQ(mc->advanceTrain(100), 0);
  EXPECT_EQ(mc->m_lRunStalls, stalls + 1);
  EXPECT_EQ(mc->m_la[0], clock);
  EXPECT_FALSE(Train::isArrange(ti));
  run(100);
  EXPECT_EQ(mc->m_la[0], clock + 4000);
}

}  // namespace
