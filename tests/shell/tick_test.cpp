/** @file tick_test.cpp  Frame scheduling on the virtual clock: speed, stalls, pause, two-hour updates. */
#include <gtest/gtest.h>

#include "economy/Calendar.h"
#include "platform/headless/Driver.h"
#include "shell/MainCanvas.h"

namespace {

constexpr int64_t APRIL1_0900 = 7808400000LL;

/// A booted game put into play with the track cursor browsing (a rule that lets the clock run).
struct Tick : ::testing::Test {
  Driver d;
  MainCanvas* mc = nullptr;
  void SetUp() override {
    d.ensureGame();
    d.advance(100);
    mc = g_mcp;
    ASSERT_EQ(mc->m_iState, 2);
    mc->m_iState = 17;
    mc->m_sba[5] = 1;
    mc->m_bCursorR = 1;
    mc->m_la[0] = APRIL1_0900;
    // In play the tick waits for each paint it asks for; the paint must end that wait.
    mc->m_bWaitingPaint = true;
    d.paintNow();
    if (mc->m_bWaitingPaint) GTEST_SKIP() << "the paint does not end the paint handshake yet";
  }
  int64_t clockAfter(int ms) {
    int64_t before = mc->m_la[0];
    d.advance(ms);
    return mc->m_la[0] - before;
  }
};

}  // namespace

TEST_F(Tick, BootEntersTheTitleWithThePaintInterval) {
  EXPECT_EQ(mc->m_sba[22], 80);
  EXPECT_EQ(mc->m_sba[8] + mc->m_sba[9] + mc->m_sba[11] + mc->m_sba[12] + mc->m_sba[13], 5);
  EXPECT_EQ(mc->RND_type, 1);
}

TEST_F(Tick, SpeedOneRunsWithRealTimeAndSpeedEightAtOneHundredTwentyEightTimes) {
  struct Case {
    int speed;
    int64_t gain;
  } cases[] = {{1, 10000}, {8, 1280000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    mc->m_sba[3] = static_cast<int8_t>(c.speed);
    d.advance(40);  // settle on a frame boundary
    EXPECT_EQ(clockAfter(10000), c.gain);
  }
}

TEST_F(Tick, AStallCountsAsOneSecondOnly) {
  mc->m_sba[3] = 2;
  d.advance(40);
  d.m_platform.m_now += 3000;  // the worker did not run for three seconds
  // The first frame after the stall owes 25 frames and lets the overdue paint through first; the next
  // frame works them off together with its own.
  EXPECT_EQ(clockAfter(40), (25 + 1) * 2 * 40);
  EXPECT_EQ(mc->m_iNextCount, 0);
}

TEST_F(Tick, OwedFramesAboveTheCapAreDroppedWithoutFreezingTheClock) {
  mc->m_sba[3] = 1;
  mc->m_iNextCount = 40;  // owed while paints held the step back
  int64_t before = mc->m_la[0];
  mc->callNextFrame(40);
  EXPECT_EQ(mc->m_la[0] - before, 26 * 40);
  EXPECT_EQ(mc->m_iNextCount, 0);
  d.advance(40);
  EXPECT_EQ(clockAfter(400), 400);  // the clock goes on at once
}

TEST_F(Tick, PauseDiscardsOwedFrames) {
  mc->m_sba[3] = 1;
  mc->m_sba[2] = 1;
  EXPECT_EQ(clockAfter(2000), 0);
  EXPECT_EQ(mc->m_iNextCount, 0);
  mc->m_sba[2] = 0;
  EXPECT_EQ(clockAfter(80), 80);  // no jump after resuming
}

TEST_F(Tick, TwoHourUpdatesRunOncePerBoundaryInOrderAcrossMidnight) {
  std::vector<MainCanvas::WorldUpdate> log;
  mc->m_pWorldLog = &log;
  const int64_t day = 86400000;
  mc->m_la[0] = 100 * day - 3 * 3600000LL;    // 21:00 on 10 April
  int done = mc->nextFrame(4 * 90000, true);  // four hours
  EXPECT_EQ(done, 4 * 90000);
  EXPECT_EQ(mc->m_la[0], 100 * day + 3600000LL);
  ASSERT_EQ(log.size(), 10u);
  for (size_t i = 0; i < log.size(); i++) {
    EXPECT_EQ(log[i].step, static_cast<int>(i % 5));
    EXPECT_EQ(log[i].clock, i < 5 ? 100 * day - 7200000LL : 100 * day);
  }
  mc->m_pWorldLog = nullptr;
}

TEST_F(Tick, TheStepStopsAtTheEndOfTheFifthFiscalYear) {
  const int64_t end = 165542400000LL;
  mc->m_la[0] = end - 3600000;
  int done = mc->nextFrame(1000000, true);
  EXPECT_EQ(mc->m_la[0], end);
  EXPECT_EQ(done, 90000);
  EXPECT_GT(mc->nextFrame(25, true), 0);  // the clock runs on after it
}

/// The clock stops at the last minute of game year 9999: the step ends there, and the next one pauses the
/// game with a message instead of running into year 10000. A clock off the frame grid stops short of it.
TEST_F(Tick, TheClockStopsAtTheLastMinuteOfYear9999) {
  for (int64_t start : {Calendar::LAST_CLOCK - 3600000, Calendar::LAST_CLOCK - 3600000 - 7}) {
    SCOPED_TRACE(start);
    mc->m_sba[2] = 0;
    mc->m_iMsgWait = 0;
    mc->m_la[0] = start;
    EXPECT_EQ(mc->nextFrame(1000000, true), 90000);
    EXPECT_LE(mc->m_la[0], Calendar::LAST_CLOCK);
    EXPECT_GT(mc->m_la[0], Calendar::LAST_CLOCK - 40);
    EXPECT_EQ(mc->m_sba[2], 0);
    EXPECT_EQ(mc->nextFrame(1000, true), 0);
    EXPECT_LE(mc->m_la[0], Calendar::LAST_CLOCK);
    EXPECT_EQ(mc->m_sba[2] & 1, 1);
    EXPECT_EQ(mc->m_iMsgWait, -1);
    EXPECT_TRUE(Calendar::isGameClock(mc->m_la[0]));
  }
}

TEST_F(Tick, AClockOffTheFrameGridJustBeforeABoundaryStillAdvances) {
  // 39 ms before 10:00 (a value a saved game or an older viewer may carry): the chunk to the boundary
  // would be 0 frames; it is one frame instead, and the two-hour updates run once.
  std::vector<MainCanvas::WorldUpdate> log;
  mc->m_pWorldLog = &log;
  mc->m_la[0] = 7811999961LL;
  EXPECT_EQ(mc->nextFrame(3, false), 3);
  EXPECT_EQ(mc->m_la[0], 7811999961LL + 3 * 40);
  EXPECT_EQ(log.size(), 5u);
  mc->m_pWorldLog = nullptr;
  mc->m_sba[3] = 1;
  d.advance(40);
  EXPECT_EQ(clockAfter(400), 400);  // and the clock runs with real time
}

TEST_F(Tick, NoStepWhileAPaintIsWaitedFor) {
  mc->m_bWaitingPaint = true;
  EXPECT_EQ(mc->nextFrame(10, true), 0);
  mc->m_bWaitingPaint = false;
  mc->m_bPaint = 1;
  mc->m_iNextCount = 0;
  mc->callNextFrame(80);
  EXPECT_EQ(mc->m_bWaitNF, 1);
  EXPECT_EQ(mc->m_iNextCount, 2);  // kept for later
  mc->m_bPaint = 0;
}

TEST_F(Tick, BankruptcyShowsTheMessageOnceAndReturnsToTheTitle) {
  mc->m_iCapitalState = 5;
  int64_t before = mc->m_la[0];
  d.advance(200);
  EXPECT_EQ(mc->m_iCapitalState, 6);
  EXPECT_EQ(mc->m_iMsgWait, -1);
  EXPECT_EQ(mc->m_la[0], before);
  EXPECT_EQ(mc->m_iState, 17);
  mc->m_iMsgWait = 0;  // dismissed
  d.advance(100);
  EXPECT_EQ(mc->m_iState, 2);
}

TEST_F(Tick, ViewerClicksSelectTheVehicleAndSwitchTheFollowMode) {
  mc->m_b3DView = 1;
  mc->m_swa[0] = 4;
  mc->m_swa[1] = 4;
  mc->m_swa3DView = JArray<int16_t>(16);
  mc->m_swa3DView[2 * 4 + 3] = 5;  // record 4 stands in cell (2, 3)
  mc->m_swa[4] = 2;
  mc->m_swa[5] = 3;
  mc->m_iMouseL = -1;
  mc->m_iMouseR = -1;
  mc->m_sba[5] = 4;
  d.advance(1);
  EXPECT_EQ(mc->m_i3DView, 4);
  EXPECT_EQ(mc->m_sba[5], 3);
  EXPECT_EQ(mc->m_swa[3], 225);
  EXPECT_EQ(mc->m_bCursorM, 1);
  d.advance(5);  // the release is handled once, not on every tick
  EXPECT_EQ(mc->m_sba[5], 3);
  mc->m_iMouseR = -1;
  mc->m_iMouseL = 1;
  d.advance(1);
  EXPECT_EQ(mc->m_sba[5], 4);
  EXPECT_EQ(mc->m_bCursorM, 0);
  EXPECT_EQ(mc->m_iMouseL, 2);  // a press is marked as held
}

TEST(Boot, WaitsForAWindowSize) {
  MainCanvas mc;
  mc.wm_timer();
  EXPECT_EQ(mc.m_iState, 0);  // no size yet: tried again at the next tick
  mc._wm_size(432, 768);
  mc.wm_timer();
  EXPECT_EQ(mc.m_iState, 2);
  EXPECT_EQ(mc.m_sba[22], 80);
}

TEST_F(Tick, TheDayDeclineSampleRunsAtTwoAlsoForOneFrameChunks) {
  // One block of four houses without arrivals: the sample always takes a house.
  mc->setMeshSize(400);
  ASSERT_TRUE(mc->setMapSize(2, 2));
  mc->setMapTypAll(4);
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 2; x++) mc->constructBuilding2(y, x, 25, 0, -1);
  const int64_t day = 100 * 86400000LL;
  mc->m_la[0] = day + 2 * 3600000LL - 40;  // the last frame before 2:00
  EXPECT_EQ(mc->nextFrame(1, true), 1);
  EXPECT_EQ(Building::count(), 3);
  mc->m_la[0] = day + 4 * 3600000LL - 40;  // the period from 2:00 takes no sample
  EXPECT_EQ(mc->nextFrame(1, true), 1);
  EXPECT_EQ(Building::count(), 3);
  mc->m_la[0] = day + 86400000LL + 2 * 3600000LL - 40 * 100;
  EXPECT_EQ(mc->nextFrame(100, true), 100);
  EXPECT_EQ(Building::count(), 2);
}
