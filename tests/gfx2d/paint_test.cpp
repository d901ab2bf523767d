/** @file paint_test.cpp  The paint's hand-shake flags and what the title-side states draw. */
#include <gtest/gtest.h>

#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"

namespace {

/// A game object with its windows laid out on a 768 × 432 frame, as boot leaves it.
class Paint : public ::testing::Test {
 protected:
  // The order matters: initFont fails without the frame size from _wm_size, and wm_size lays out
  // the windows that setScreen has made.
  void SetUp() override {
    mc._wm_size(432, 768);
    ASSERT_TRUE(mc.initFont());
    mc.setScreen();
    mc.wm_size();
    mc.m_iState = 2;
  }
  std::string msgText() const { return QVW_Text::m_sa[QVWnd::getText(mc.m_iWndMsg, 0)].toUtf8(); }
  /// Number of pixels of colour c in the rectangle (x, y, w, h) of the back buffer.
  int count(uint32_t c, int x, int y, int w, int h) const {
    // Compares 0xRRGGBB values, the form getPixel returns. The caller keeps the rectangle inside
    // the frame.
    int n = 0;
    for (int r = y; r < y + h; r++)
      for (int k = x; k < x + w; k++) n += mc.m_g.getPixel(k, r) == c;
    return n;
  }
  MainCanvas mc;
};

TEST_F(Paint, NothingBeforeBootAndNothingWhileTextEntryIsOpen) {
  mc.m_iState = 1;
  mc.paint(mc.m_g);
  // The buffer is created by the first lock, so a null pointer proves that paint gave up before
  // drawing.
  EXPECT_EQ(mc.m_g.pixels(), nullptr);
  mc.m_iState = 2;
  mc.m_b2IME = 2;
  mc.m_bWaitingPaint = true;
  mc.paint(mc.m_g);
  // The waiting flag is cleared even though nothing is drawn, so whoever set it does not wait on.
  EXPECT_FALSE(mc.m_bWaitingPaint);
  EXPECT_EQ(mc.m_g.pixels(), nullptr);
}

TEST_F(Paint, ARunningStepOrPaintOnlyAsksForARepaint) {
  mc.m_bNextFrame = 1;
  mc.m_bRepaint = false;
  mc.paint(mc.m_g);
  // The request is kept in m_bRepaint for later, and m_bPaint stays 0 because this call did not
  // take the paint over.
  EXPECT_TRUE(mc.m_bRepaint);
  EXPECT_EQ(mc.m_bPaint, 0);
  EXPECT_EQ(mc.m_g.pixels(), nullptr);
  mc.m_bNextFrame = 0;
  mc.m_bPaint = 1;
  mc.m_bRepaint = false;
  mc.paint(mc.m_g);
  EXPECT_TRUE(mc.m_bRepaint);
  EXPECT_EQ(mc.m_bPaint, 1);  // the running paint still owns it
}

TEST_F(Paint, APaintClearsItsFlagsAndRecordsItsTimes) {
  mc.m_dwCount = 4000;
  mc.m_bRepaint = true;
  mc.m_bWaitingPaint = true;
  mc.paint(mc.m_g);
  // The time of the refresh is taken from m_dwCount.
  EXPECT_EQ(mc.m_dwLastRefresh, 4000u);
  EXPECT_FALSE(mc.m_bRepaint);
  EXPECT_FALSE(mc.m_bWaitingPaint);
  EXPECT_EQ(mc.m_bPaint, 0);
  ASSERT_NE(mc.m_g.pixels(), nullptr);
  EXPECT_EQ(mc.m_g.width(), 768);
}

TEST_F(Paint, TitleShowsTheGreenTitleInItsWindow) {
  mc.paint(mc.m_g);
  int x = QVWnd::m_iaX[mc.m_iWndTitleBG], y = QVWnd::m_iaY[mc.m_iWndTitleBG];
  EXPECT_GT(count(0x00FF00, x, y, QVWnd::m_iaV[mc.m_iWndTitleBG], 3 * 32), 200);
  // No green pixel may lie in the rows above the title window.
  EXPECT_EQ(count(0x00FF00, 0, 0, 768, y), 0);
}

TEST_F(Paint, ProgressOfMapGenerationAndScenarioPreRun) {
  mc.m_swa[0] = 512;
  mc.m_swa[1] = 256;
  mc.m_iMapGenDone = 3;
  mc.m_iState = 14;
  mc.paint(mc.m_g);
  EXPECT_EQ(msgText(), "MAP生成中 3/8");
  EXPECT_EQ(mc.m_g.getPixel(5, 5), 0u);
  mc.m_iState = 15;
  // The index is negative during the pre-run and is shown without its sign.
  mc.m_iIdx = -7;
  mc.paint(mc.m_g);
  EXPECT_EQ(msgText(), "ｼﾅﾘｵ生成中 7/32");
}

TEST_F(Paint, LoginShowsTheIdAndThePasswordAsAsterisks) {
  const char id[] = "player1", pass[] = "secret";
  // The loops stop before the terminating zero, so the end of each text relies on what the
  // constructor left in the fields.
  for (int i = 0; id[i]; i++) mc.LoginID[i] = id[i];
  for (int i = 0; pass[i]; i++) mc.LoginPass[i] = pass[i];
  mc.m_iState = 5;
  mc.paint(mc.m_g);
  auto row = [&](int i) { return QVW_Text::m_sa[QVWnd::getText(mc.m_iWndTitleLogin, i)].toUtf8(); };
  EXPECT_EQ(row(4).substr(0, 8), "player1 ");
  // Six letters give six asterisks. The blank after them shows that the row holds no further
  // character of the password there.
  EXPECT_EQ(row(5).substr(0, 7), "****** ");
  EXPECT_EQ(row(5).find("secret"), std::string::npos);
}

TEST_F(Paint, YesNoBarAndFundsWindowAreMovedToTheirRows) {
  mc.m_iState = 5;
  mc.m_bYesNo = 1;
  mc.paint(mc.m_g);
  EXPECT_EQ(QVWnd::m_iaY[mc.m_iWndYesNo], 432 * 3 / 5);
  mc.m_iState = 17;
  mc.m_bYesNo = 0;
  struct Case {
    int sba4, line;
  };
  for (Case c : {Case{1, 1}, Case{3, 3}, Case{4, 1}, Case{6, 2}}) {
    mc.m_sba[4] = static_cast<int8_t>(c.sba4);
    mc.m_bCCost = 1;
    mc.paint(mc.m_g);
    EXPECT_EQ(QVWnd::m_iaY[mc.m_iWndFund], 432 - (32 * 13 / 6) * c.line) << c.sba4;
    EXPECT_EQ(QVWnd::m_iaY[mc.m_iWndCost], 432 - (32 * 13 / 6) * (c.line + 1)) << c.sba4;
  }
}

}  // namespace
