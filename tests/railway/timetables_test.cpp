/** @file timetables_test.cpp  Day-rule editing: cursor keys, painting ranges and groups, the switch arrow. */
#include <gtest/gtest.h>

#include <memory>

#include "railway/Bunki.h"
#include "railway/Form.h"
#include "railway/Heisoku.h"
#include "railway/Rail.h"
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"
#include "world/Map.h"

namespace {

/// A game object with a straight east–west line and a branch leaving it at (0, 1000): one switch.
class DayRules : public ::testing::Test {
 protected:
  void SetUp() override {
    mc = std::make_unique<MainCanvas>();
    Map::m_my = Map::m_mx = 8192;
    Map::m_ms = 400;
    mc->addRail(0, 24, 0, 0, 0, 0, 0, 2000);
    mc->addRail(0, 24, 0, 0, 1000, 0, 200, 1550);
    sw = Bunki::searchIndex(0, 0, 1000);
    ASSERT_GE(sw, 0);
    mc->m_iIdx = sw;
    mc->setScreen();
  }
  /// Only logical key k in state st in this frame (−1 none).
  void key(int k, int st = 1) {
    for (int i = 0; i < 20; i++) mc->m_sbaKey[i] = 0;
    if (k >= 0) mc->m_sbaKey[k] = static_cast<int8_t>(st);
    mc->m_bMouseMove = false;
  }
  void state(int pos, int pf, int ps, int c) {
    mc->m_iDiaPos = pos, mc->m_iDiaPF = pf, mc->m_iDiaPS = ps, mc->m_bDiaC = static_cast<int8_t>(c);
  }
  std::unique_ptr<MainCanvas> mc;
  int sw = -1;
};

TEST_F(DayRules, ColoursOfTheRulesAndOfValuesWithout) {
  struct Case {
    int v, colour;
  } cases[] = {{0, 0x00FF00},  {33, 0xFF00FF}, {34, 0x00FFFF}, {3, 0xFFFFCC}, {7, 0xFF0000},
               {39, 0xFF0000}, {8, -1},        {31, -1},       {-1, -1},      {-128, 0x00FF00}};
  for (const Case& c : cases) EXPECT_EQ(MainCanvas::getDiaColour(c.v), c.colour) << c.v;
}

TEST_F(DayRules, ClipboardsStartAsOneDayOfZeros) {
  EXPECT_EQ(mc->m_sbaDiaForm, std::vector<int8_t>(144, 0));
  EXPECT_EQ(mc->m_sbaDiaBunki, std::vector<int8_t>(144, 0));
}

TEST_F(DayRules, CursorKeys) {
  struct Case {
    int pos, pf, ps, cont, key, want;
  } cases[] = {
      {0, -1, 1, 0, 2, 143},       // left below 0 wraps without a range
      {143, -1, 1, 0, 3, 0},       // right past 143 wraps without a range
      {60, -1, 1, 0, 3, 61},       //
      {0, 10, 1, 0, 2, 143},       // with a range start of group size 1 the cursor still wraps to 143
      {153, 10, 1, 0, 3, 153},     // but stays within a day of the start
      {152, 10, 1, 0, 3, 153},     //
      {17, 6, 12, 1, 2, 17},       // continue mode: not before the range start
      {29, 6, 12, 1, 2, 17},       //
      {137, 6, 12, 1, 3, 149},     //
      {149, 6, 12, 1, 3, 149},     // 161 would pass start + 143
      {286, 143, 144, 1, 3, 286},  // the largest cursor of a range
  };
  for (const Case& c : cases) {
    state(c.pos, c.pf, c.ps, c.cont);
    key(c.key);
    mc->checkDiaKey(mc->m_iWndPointDia);
    EXPECT_EQ(mc->m_iDiaPos, c.want) << c.pos << " " << c.pf << " " << c.ps << " key " << c.key;
    key(c.key, 2);  // auto-repeat moves as well
    state(c.pos, c.pf, c.ps, c.cont);
    mc->checkDiaKey(mc->m_iWndPointDia);
    EXPECT_EQ(mc->m_iDiaPos, c.want) << "repeat";
  }
}

TEST_F(DayRules, ConfirmOpensARangeThenPaintsIt) {
  struct Case {
    int pf, pos, ps, cont, entry;
    int from, to, value, last;  // slots from..to (mod 144) get value, the group ends get last
    int nextStart, nextPos, nextSize;
  } cases[] = {
      {138, 5, 1, 0, 5, 138, 149, 4, 36, 6, 17, 12},      // across midnight, marked
      {138, 5, 1, 0, 1, 138, 149, 0, 0, 6, 17, 12},       // "直進" has no mark
      {10, 10, 1, 0, 8, 10, 10, 7, 39, 11, 11, 1},        // one slot
      {6, 17, 12, 1, 6, 6, 17, 5, 37, 18, 29, 12},        // continue mode paints one group
      {6, 29, 12, 1, 6, 6, 29, 5, 37, 30, 41, 12},        // two groups, each marked
      {100, 99, 1, 0, 2, 100, 243, 1, 1, 100, 243, 144},  // a whole day, next range on the same slot
  };
  for (const Case& c : cases) {
    std::fill(Bunki::m_sbaDia.begin(), Bunki::m_sbaDia.end(), int8_t{9});
    state(c.pos, c.pf, c.ps, c.cont);
    EXPECT_TRUE(mc->applyDiaKey(c.entry, false));
    for (int s = c.from; s <= c.to; s++) {
      bool end = (s - c.from + 1) % c.nextSize == 0;
      EXPECT_EQ(Bunki::getDia(sw, s % 144), end ? c.last : c.value) << "slot " << s << " from " << c.from;
    }
    if (c.to - c.from < 143) {
      EXPECT_EQ(Bunki::getDia(sw, (c.from + 143) % 144), 9) << "outside the range";
    }
    EXPECT_EQ(mc->m_iDiaPF, c.nextStart);
    EXPECT_EQ(mc->m_iDiaPos, c.nextPos);
    EXPECT_EQ(mc->m_iDiaPS, c.nextSize);
    EXPECT_EQ(mc->m_bDiaC, 1);
  }
  // Without a range start a confirm only opens one at the cursor.
  state(70, -1, 4, 1);
  EXPECT_TRUE(mc->applyDiaKey(3, false));
  EXPECT_EQ(mc->m_iDiaPF, 70);
  EXPECT_EQ(mc->m_iDiaPS, 1);
  EXPECT_EQ(mc->m_bDiaC, 0);
}

TEST_F(DayRules, SwitchEntriesFiveToEightMarkTheGroupEnd) {
  std::fill(Bunki::m_sbaDia.begin(), Bunki::m_sbaDia.end(), int8_t{9});
  for (int e = 1; e <= 8; e++) {
    state(e * 10 + 1, e * 10, 1, 0);
    mc->applyDiaKey(e, false);
    EXPECT_EQ(Bunki::getDia(sw, e * 10), e - 1);
    EXPECT_EQ(Bunki::getDia(sw, e * 10 + 1), e > 4 ? e + 31 : e - 1) << e;
  }
}

TEST_F(DayRules, CancelStepsBack) {
  state(41, 30, 12, 1);
  EXPECT_TRUE(mc->applyDiaKey(-2, false));
  EXPECT_EQ(mc->m_iDiaPS, 1);
  EXPECT_EQ(mc->m_bDiaC, 0);
  EXPECT_EQ(mc->m_iDiaPos, 30);
  EXPECT_EQ(mc->m_iDiaPF, 30);
  mc->m_iDiaPos = 33;
  EXPECT_TRUE(mc->applyDiaKey(-2, false));
  EXPECT_EQ(mc->m_iDiaPF, -1);
  EXPECT_EQ(mc->m_iDiaPos, 30);
  EXPECT_FALSE(mc->applyDiaKey(-2, false));
}

TEST_F(DayRules, TheArrowFollowsTheHighlightedRoute) {
  mc->m_sdwa[13] = 0, mc->m_sdwa[14] = 1000;
  mc->openDiaCmd(false, sw);
  EXPECT_EQ(mc->m_bBunkiCmd, 1);
  EXPECT_EQ(mc->m_sba[2] & 2, 2);
  EXPECT_EQ(mc->m_iDiaPF, -1);
  mc->setArrowPoint();
  // Entry 1: straight on to the east.
  EXPECT_EQ(mc->m_iArrowY, 0);
  EXPECT_GT(mc->m_iArrowX, 0);
  // Entry 2: the branch to the north-east.
  QVWnd2::cmdDown(mc->m_iWndPointDia);
  mc->setArrowPoint();
  EXPECT_EQ(mc->m_iArrowY, 200);
  EXPECT_EQ(mc->m_iArrowX, 550);
  // Entry 7 (even index 6) is straight again.
  for (int i = 0; i < 5; i++) QVWnd2::cmdDown(mc->m_iWndPointDia);
  mc->setArrowPoint();
  EXPECT_EQ(mc->m_iArrowY, 0);
}

TEST_F(DayRules, SlotUnderTheMouse) {
  mc->m_iDiaSizeX = mc->m_iDiaSizeY = 4;
  const int top = QVWnd::m_iaY[mc->m_iWndDiaM] + mc->getFontSizeSmall() + 4;
  const int left = QVWnd::m_iaX[mc->m_iWndDiaM] + 12;
  EXPECT_EQ(mc->getDiaSlotAt(top, left), 0);
  EXPECT_EQ(mc->getDiaSlotAt(top + 11, left + 4 * 71 + 3), 71);
  EXPECT_EQ(mc->getDiaSlotAt(top + 12, left), -1);
  EXPECT_EQ(mc->getDiaSlotAt(top + 40, left + 4 * 5), 77);
  EXPECT_EQ(mc->getDiaSlotAt(top + 51, left + 4 * 71), 143);
  EXPECT_EQ(mc->getDiaSlotAt(top + 52, left), -1);
  EXPECT_EQ(mc->getDiaSlotAt(top, left + 4 * 72), -1);
  EXPECT_EQ(mc->getDiaSlotAt(top - 1, left), -1);
  EXPECT_EQ(mc->getDiaSlotAt(top, left - 1), -1);
}

TEST_F(DayRules, PlatformCommandWindowPaintingCopyAndPaste) {
  mc->addRail(0, 24, 0, 4000, 0, 0, 4000, 6000);
  int p = Heisoku::addFoBuild(false, 0, 4000, 1000, 0, 4000, 2500, -1, -1, 0);
  ASSERT_GE(p, 0);
  const int fo = FoBuild::m_fo[p];
  EXPECT_EQ(Form::getDD(fo, 22), 1);
  EXPECT_EQ(Form::getDD(fo, 23), 33);
  EXPECT_EQ(Form::getDD(fo, 24), 3);
  mc->m_la[0] = 3LL * 3600000 + 25 * 60000;  // 03:25, slot 20
  mc->openDiaCmd(true, fo);
  EXPECT_EQ(mc->m_bFormCmd, 1);
  EXPECT_EQ(mc->m_iDiaPos, 20);
  EXPECT_EQ(mc->m_sba[2] & 2, 2);
  const int w = mc->m_iWndFormCmd;
  auto choose = [&](int entry) {
    while (QVWnd2::m_ia2Pos[w] != entry) QVWnd2::cmdDown(w);
    key(4);
    mc->checkDiaCmdKey(0);
    key(-1);
  };
  // ﾀﾞｲﾔ貼付 before any copy: every slot 0, the window stays.
  choose(1);
  EXPECT_EQ(mc->m_bFormCmd, 1);
  for (int s = 0; s < 144; s++) ASSERT_EQ(Form::getDD(fo, s), 0) << s;
  // ﾀﾞｲﾔ設定, then "停車" from 23:00 to 00:50: 138..143 and 0..4 stop, slot 5 carries the departure mark.
  choose(0);
  EXPECT_EQ(mc->m_bFormDia, 1);
  state(138, -1, 1, 0);
  EXPECT_TRUE(mc->applyDiaKey(3, true));
  mc->m_iDiaPos = 5;
  EXPECT_TRUE(mc->applyDiaKey(3, true));
  for (int s : {138, 143, 0, 4}) EXPECT_EQ(Form::getDD(fo, s), 2) << s;
  EXPECT_EQ(Form::getDD(fo, 5), 34);
  EXPECT_EQ(Form::getDD(fo, 6), 0);
  EXPECT_EQ(Form::getDD(fo, 137), 0);
  // "折り返し" over the next group: marked too; "15秒停車" is not.
  EXPECT_TRUE(mc->applyDiaKey(2, true));
  EXPECT_EQ(Form::getDD(fo, 6), 1);
  EXPECT_EQ(Form::getDD(fo, 17), 33);
  EXPECT_TRUE(mc->applyDiaKey(4, true));
  EXPECT_EQ(Form::getDD(fo, 29), 3);
  EXPECT_TRUE(mc->applyDiaKey(-1, true));
  EXPECT_TRUE(mc->applyDiaKey(-1, true));
  EXPECT_FALSE(mc->applyDiaKey(-1, true));
  mc->m_bFormDia = 0;
  // ﾀﾞｲﾔｺﾋﾟｰ: into the clipboard, the window closes and the clock may run.
  choose(2);
  EXPECT_EQ(mc->m_bFormCmd, 0);
  EXPECT_EQ(mc->m_sba[2] & 2, 0);
  EXPECT_EQ(mc->m_sbaDiaForm[5], 34);
  EXPECT_EQ(mc->m_sbaDiaForm[17], 33);
  EXPECT_EQ(mc->m_sbaDiaBunki[5], 0);
}

}  // namespace
