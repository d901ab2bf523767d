/** @file game_start_test.cpp  New worlds by mode, the scenario pre-run, table limits and purchase colours. */
#include <gtest/gtest.h>

#include <memory>

#include "railway/Bunki.h"
#include "railway/Rail.h"
#include "railway/Signal.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "world/Destination.h"
#include "world/Map.h"
#include "world/Route.h"
#include "world/Transfer.h"
#include "world/Traveler.h"

namespace {

TEST(GameStart, PurchaseColours) {
  EXPECT_EQ(MainCanvas::getBuyTrainClr(0), 0xFFFFFF);
  EXPECT_EQ(MainCanvas::getBuyTrainClr(1), 0xDDDDFF);
  EXPECT_EQ(MainCanvas::getBuyTrainClr(3), 0xDDFFDD);
  EXPECT_EQ(MainCanvas::getBuyTrainClr(9), 0xFFDDDD);
  EXPECT_EQ(MainCanvas::getBuyTrainClr(46), 0xDD3355);  // a = 1, b = 0, c = 5
}

TEST(GameStart, StartingCash) {
  int64_t area = 256LL * 256 * 100 / 10;
  EXPECT_EQ(MainCanvas::getStartFund(1, area), 1000000);
  EXPECT_EQ(MainCanvas::getStartFund(2, area), 10000000);
  EXPECT_EQ(MainCanvas::getStartFund(1, 256LL * 256 * 25 / 10), 200000);  // 163840 / 65536 = 2
  EXPECT_EQ(MainCanvas::getStartFund(2, 8192LL * 8192 * 400 / 10), 40960000000LL);
  EXPECT_EQ(MainCanvas::getScenarioFund(1), 100000);
  EXPECT_EQ(MainCanvas::getScenarioFund(2), -200000);
}

class NewGame : public ::testing::Test {
 protected:
  std::unique_ptr<MainCanvas> mc = std::make_unique<MainCanvas>();

  /// A free or empty-land game of the given size, set up as the title menus leave it.
  void startFree(int mesh, int rows, int code = 6) {
    mc->m_sba[6] = 0;
    mc->m_sba[17] = static_cast<int8_t>(code);
    mc->m_swa[6] = static_cast<int16_t>(mesh);
    mc->m_swa[0] = mc->m_swa[1] = static_cast<int16_t>(rows);
    mc->m_iState = 14;
    mc->startGame(false);
  }
};

TEST_F(NewGame, FreeModeStartsOnFirstOfApril) {
  mc->m_sdwa[0] = 55;  // totals and pause of an earlier game
  mc->m_sba[2] = 1;
  startFree(100, 256, 3);
  EXPECT_EQ(mc->m_iState, 16);
  EXPECT_EQ(mc->m_la[0], 7808400000LL);
  EXPECT_EQ(mc->m_la[1], 1000000);
  EXPECT_EQ(mc->m_sba[3], 8);
  EXPECT_EQ(mc->m_sba[2], 0);
  EXPECT_EQ(mc->m_sba[1], 2);
  EXPECT_EQ(mc->m_sdwa[0], 0);
  EXPECT_EQ(mc->m_swa[2], 12);
  EXPECT_EQ(mc->m_swa[3], 315);
  // The cursor stands on the town centre, in the middle third of the map, and the view looks at it.
  EXPECT_GE(mc->m_swa[4], 85);
  EXPECT_LT(mc->m_swa[4], 170);
  EXPECT_EQ(Map::getTyp(mc->m_swa[4], mc->m_swa[5]), 23);
  EXPECT_EQ(mc->m_sdwa[15], mc->m_swa[4] * 100);
  EXPECT_EQ(mc->m_la[16], mc->m_swa[5] * 100000LL);
  EXPECT_EQ(mc->m_timesc, 384);
  EXPECT_EQ(mc->m_iBeforeMonth, 4);
  EXPECT_EQ(mc->m_iBeforeDay, 1);
  EXPECT_EQ(mc->BuyTrainClr[46], 0xDD3355);
  EXPECT_EQ(Traveler::m_max, 7000);
  mc->startGame_main3();
  EXPECT_EQ(mc->m_iState, 17);
}

TEST_F(NewGame, ABankruptGameLeavesNothingBehind) {
  mc->m_iCapitalState = 6;
  mc->m_iCmdNow = 6000;
  mc->m_bCursorM = 1;
  startFree(100, 256);
  EXPECT_EQ(mc->m_iCapitalState, 0);
  EXPECT_EQ(mc->m_iCmdNow, 0);
  EXPECT_EQ(mc->m_bCursorM, 0);
  EXPECT_EQ(mc->m_bCursorR, 1);
  mc->startGame_main3();
  EXPECT_GT(mc->nextFrame(10, true), 0);  // the clock runs again
}

TEST_F(NewGame, TheNextStageStartsAfresh) {
  mc->startScenario(1);
  mc->startGame(false);
  while (mc->m_iState == 15) mc->createScenario();
  mc->startGame_main3();
  // The starter train leaves the track: its test run would pause the game whenever its record fills.
  Train::setNonPlacement(Train::toIndex(0));
  // Play on until October with some bookings, then clear the stage and choose the next one.
  while (mc->m_la[0] < 7808400000LL + 190LL * 86400000) ASSERT_GT(mc->nextFrame(1 << 21, true), 0);
  mc->addFund(777);
  mc->addFund(-55);
  mc->m_sba[6] = 2;
  ASSERT_TRUE(mc->startGame_main1());
  mc->startGame_main2();
  EXPECT_EQ(mc->m_iState, 15);
  EXPECT_EQ(mc->m_la[0], 7808400000LL - 2764800000LL);
  EXPECT_EQ(mc->m_sdwa[3], 0);  // no day, month or year closed by the jump back in time
  EXPECT_EQ(mc->m_sdwa[4], 0);
  EXPECT_EQ(mc->m_sdwa[0], 0);
  EXPECT_EQ(mc->m_iAccountWait, 0);
  while (mc->m_iState == 15) mc->createScenario();
  EXPECT_EQ(mc->m_la[1], -200000);
  // The starter railway's book values cover the debt.
  EXPECT_GT(mc->getAssets(), 200000);
  EXPECT_EQ(mc->m_iCapitalState, 0);
}

TEST_F(NewGame, AStageClearedDuringAPauseStillRunsTheNextPreRun) {
  mc->startScenario(1);
  mc->startGame(false);
  while (mc->m_iState == 15) mc->createScenario();
  mc->startGame_main3();
  // Paused by the player and by the command menu, inside a command, when the goal is reached.
  mc->m_sba[2] = 3;
  mc->m_bCmd = 1;
  mc->m_iCmdNow = 1011;
  mc->m_bCursorR = 0;
  mc->addFund(900000);
  ASSERT_EQ(mc->m_iState, 18);
  mc->m_sba[6] = 2;
  ASSERT_TRUE(mc->startGame_main1());
  mc->startGame_main2();
  EXPECT_EQ(mc->m_sba[2], 0);
  EXPECT_EQ(mc->m_bCmd, 0);
  EXPECT_EQ(mc->m_iCmdNow, 0);
  EXPECT_EQ(mc->m_bCursorR, 1);
  for (int tick = 0; tick < 1000 && mc->m_iState == 15; tick++) mc->createScenario();
  EXPECT_EQ(mc->m_iState, 16);
  EXPECT_EQ(mc->m_la[0], 7808400000LL);
  EXPECT_EQ(mc->m_la[1], -200000);
}

TEST_F(NewGame, TrackOfTheLastGameIsGone) {
  Rail::resize(3);
  Signal::resize(2);
  Bunki::resize(2);
  Bunki::m_y[1] = 500;
  ASSERT_TRUE(Bunki::isValid(1));
  startFree(100, 256);
  EXPECT_EQ(Rail::size(), 0);
  EXPECT_EQ(Signal::size(), 0);
  EXPECT_EQ(Bunki::size(), 2);  // the switch slots stay, all free
  EXPECT_FALSE(Bunki::isValid(1));
}

TEST_F(NewGame, AMapBeyondTheMemoryGoesBackToTheTitle) {
  startFree(100, 256);
  mc->m_la[1] = 4321;
  Map::m_lMemoryLimit = 1 << 20;
  mc->m_iMsgWait = 0;
  mc->m_swa[7] = 50;
  startFree(25, 8192);
  Map::m_lMemoryLimit = -1;
  EXPECT_EQ(mc->m_iState, 2);
  EXPECT_EQ(mc->m_iMsgWait, -1);  // "メモリが足りません" until dismissed
  EXPECT_EQ(mc->m_swa[0], 256);   // the sizes still describe the map that exists
  EXPECT_EQ(mc->m_swa[1], 256);
  EXPECT_EQ(mc->m_swa[6], 100);
  EXPECT_EQ(mc->m_swa[7], 50);
  EXPECT_EQ(Map::m_my, 256);
  EXPECT_EQ(mc->m_la[1], 4321);  // no new world was begun
}

TEST_F(NewGame, TableLimitsFollowTheMapHeight) {
  startFree(100, 512);
  EXPECT_EQ(Traveler::m_max, 32768);
  EXPECT_EQ(Route::m_max, 32768);
  EXPECT_EQ(Transfer::m_max, 32768);
  EXPECT_EQ(Destination::m_max, 32768);
  startFree(100, 256);
  EXPECT_EQ(Traveler::m_max, 7000);
  EXPECT_EQ(Route::m_max, 7000);
  EXPECT_EQ(Transfer::m_max, 7000);
  EXPECT_EQ(Destination::m_max, 7000);
}

TEST_F(NewGame, ScenarioPreRun) {
  for (int stage = 1; stage <= 2; stage++) {
    mc->startScenario(stage);
    EXPECT_EQ(mc->m_iState, 14);
    EXPECT_EQ(mc->m_swa[6], 100);
    EXPECT_EQ(mc->m_swa[0], 256);
    mc->startGame(false);
    ASSERT_EQ(mc->m_iState, 15);
    EXPECT_EQ(mc->m_la[0], 7808400000LL - 2764800000LL);  // 28 February, 09:00
    int ticks = 0, progress = 0, last = mc->m_iIdx;
    while (mc->m_iState == 15 && ticks < 1000) {
      mc->createScenario();
      ticks++;
      if (mc->m_iIdx != last) progress++, last = mc->m_iIdx;
    }
    EXPECT_EQ(mc->m_iState, 16);
    EXPECT_EQ(mc->m_la[0], 7808400000LL);
    EXPECT_GE(progress, 31);
    EXPECT_EQ(mc->m_la[1], stage == 1 ? 100000 : -200000);
    EXPECT_EQ(mc->m_iAccountWait, 0);  // the year end of 31 March is not shown
    EXPECT_EQ(mc->m_bCStatus, 0);
    EXPECT_EQ(mc->m_iBeforeMonth, 4);
  }
}

TEST_F(NewGame, AYearThroughTheSimulationStep) {
  startFree(100, 256);
  mc->startGame_main3();
  mc->m_sba[3] = 22;
  mc->m_lAssetsT = 500000;                // trains, in the books from the next month end
  mc->m_la[11] = 100000;                  // fares of the period
  const int64_t yearEnd = 39312000000LL;  // 1 April of year 2, 00:00: 365 days after 1 April of year 1, 00:00
  int stops = 0;
  while (mc->m_la[0] < yearEnd) {
    ASSERT_GT(mc->nextFrame(1 << 21, true), 0);
    stops++;
  }
  // The step stops exactly at the year end; the display and the tax are there.
  EXPECT_EQ(mc->m_la[0], yearEnd);
  EXPECT_EQ(mc->m_iAccountWait, MainCanvas::ACCOUNT_WAIT);
  EXPECT_EQ(mc->m_la[13], 500000 * 14 / 1000 + 100000 * 4 / 10);
  EXPECT_EQ(mc->m_la[4], 500000);
  EXPECT_EQ(mc->m_la[1], 1000000);
  const int64_t june = yearEnd + 61LL * 86400000;
  while (mc->m_la[0] < june) ASSERT_GT(mc->nextFrame(1 << 21, true), 0);
  EXPECT_EQ(mc->m_la[1], 1000000 - 47000);
  EXPECT_EQ(mc->m_sdwa[7], 47000);  // an expense of June
  EXPECT_GT(stops, 100);
}

}  // namespace
