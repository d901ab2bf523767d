/** @file dispatcher_test.cpp  The in-game dispatcher: which situations let the clock run. */
#include <gtest/gtest.h>

#include <functional>

#include "platform/headless/Driver.h"
#include "shell/MainCanvas.h"

namespace {

/// Boots a game in d and puts it into play at speed 1, browsing with the track cursor.
MainCanvas* startPlay(Driver& d) {
  // The driver boots the game first, and the fields are written afterwards, so the values set here
  // replace whatever the boot left in them.
  d.ensureGame();
  d.advance(100);
  MainCanvas* mc = g_mcp;
  mc->m_iState = 17;
  mc->m_sba[5] = 1;
  mc->m_sba[3] = 1;
  mc->m_bCursorR = 1;
  // The clock counts milliseconds from 1 January: 90 days × 86400000 + 9 × 3600000 is 1 April,
  // 09:00. One 40 ms frame from there stays well short of the next two-hour boundary at 10:00.
  mc->m_la[0] = 7808400000LL;
  return mc;
}

struct Dispatcher : ::testing::Test {
  Driver d;
  MainCanvas* mc = nullptr;
  void SetUp() override { mc = startPlay(d); }
};

/// Whether one frame of the dispatcher advances the clock.
bool steps(MainCanvas* mc) {
  // Only a change of the clock counts, not its size, so the result does not depend on the speed.
  int64_t before = mc->m_la[0];
  mc->execGame(40);
  return mc->m_la[0] != before;
}

}  // namespace

TEST(DispatcherRules, WhichSituationsStep) {
  struct Case {
    const char* what;
    // Each entry edits the browsing state left by startPlay, where m_bCursorR is still 1. An entry
    // about another situation must clear that flag itself if the cursor rule should not take part;
    // the last entry clears it and sets nothing else.
    std::function<void(MainCanvas&)> set;
    bool step;
  } cases[] = {
      {"track cursor browsing", [](MainCanvas&) {}, true},
      {"track cursor laying track", [](MainCanvas& m) { m.m_iCmdNow = 1010; }, false},
      {"track cursor removing track", [](MainCanvas& m) { m.m_iCmdNow = 1020; }, true},
      {"track cursor station command 2050", [](MainCanvas& m) { m.m_iCmdNow = 2050; }, true},
      {"track cursor signal command", [](MainCanvas& m) { m.m_iCmdNow = 4000; }, false},
      {"message until dismissed", [](MainCanvas& m) { m.m_iMsgWait = -1; }, false},
      {"save question", [](MainCanvas& m) { m.m_iCmdNow = 7010; }, false},
      {"purchase list", [](MainCanvas& m) { m.m_iCmdNow = 3000; }, false},
      {"command menu", [](MainCanvas& m) { m.m_bCmd = 1; }, true},
      {"command sub-menu", [](MainCanvas& m) { m.m_bCmd = 1, m.m_bCRail = 1; }, false},
      {"command menu with a message", [](MainCanvas& m) { m.m_bCmd = 1, m.m_iMsgWait = -1; }, false},
      {"switch timetable", [](MainCanvas& m) { m.m_bBunkiDia = 1; }, true},
      {"switch command window", [](MainCanvas& m) { m.m_bBunkiCmd = 1; }, false},
      {"station window", [](MainCanvas& m) { m.m_bStation = 1; }, true},
      {"following a train", [](MainCanvas& m) { m.m_bCursorR = 0, m.m_bTrainLock = 1; }, true},
      {"map cursor", [](MainCanvas& m) { m.m_bCursorR = 0, m.m_bCursorM = 1; }, true},
      {"year-end display", [](MainCanvas& m) { m.m_iAccountWait = 5000; }, false},
      {"information window", [](MainCanvas& m) { m.m_bAnyKey = 1; }, false},
      {"whole-map overview", [](MainCanvas& m) { m.m_sba[5] = 0, m.m_iCmdNow = 1010; }, true},
      {"finished name entry", [](MainCanvas& m) { m.m_b2IME = 3; }, false},
      {"direction arrow", [](MainCanvas& m) { m.m_bCursorR = 0, m.m_iArrowY = 5; }, true},
      {"nothing at all", [](MainCanvas& m) { m.m_bCursorR = 0; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh game for each entry keeps the flags of one situation from leaking into the next.
    Driver d;
    MainCanvas* mc = startPlay(d);
    c.set(*mc);
    EXPECT_EQ(steps(mc), c.step);
  }
}

TEST_F(Dispatcher, FundsWindowKeyCyclesPositionAndKeepsTheListBit) {
  // The low two bits hold the position and bit 4 is the list bit. From 7 the position 3 wraps to 0
  // and leaves 4, then the next press gives 5.
  mc->m_sba[4] = 4 | 3;
  mc->m_sbaKey[17] = 1;
  mc->execGame(40);
  EXPECT_EQ(mc->m_sba[4], 4);
  mc->m_sbaKey[17] = 1;
  mc->execGame(40);
  EXPECT_EQ(mc->m_sba[4], 5);
}

TEST_F(Dispatcher, AnyKeyShortensTheYearEndDisplay) {
  mc->m_iAccountWait = 15000;
  mc->execGame(40);
  // A frame without a key leaves the word alone, so the drop to 1 below comes from the key and not
  // from a countdown in execGame.
  EXPECT_EQ(mc->m_iAccountWait, 15000);
  mc->m_sbaKey[4] = 1;
  mc->execGame(40);
  EXPECT_EQ(mc->m_iAccountWait, 1);
}

TEST_F(Dispatcher, StatusWindowClosesWithCancelAndOpensTheCommandMenu) {
  // With the track cursor off, the status window is the situation under test. It has to survive an
  // idle frame, and a single cancel frame then both closes it and opens the menu.
  mc->m_bCursorR = 0;
  mc->m_bCStatus = 1;
  mc->execGame(40);
  EXPECT_EQ(mc->m_bCStatus, 1);
  mc->m_sbaKey[5] = 1;
  mc->execGame(40);
  EXPECT_EQ(mc->m_bCStatus, 0);
  EXPECT_EQ(mc->m_bCmd, 1);
}

TEST_F(Dispatcher, MessageUntilDismissedGoesWithSelect) {
  // −1 marks a message without a time limit: an idle frame keeps it, and select sets the word to
  // 0.
  mc->m_iMsgWait = -1;
  mc->execGame(40);
  EXPECT_EQ(mc->m_iMsgWait, -1);
  mc->m_sbaKey[4] = 1;
  mc->execGame(40);
  EXPECT_EQ(mc->m_iMsgWait, 0);
}
