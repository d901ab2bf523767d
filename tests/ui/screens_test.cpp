// The game's windows as setScreen creates them: order, texts, highlights and layout.
#include <gtest/gtest.h>

#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"

namespace {

std::string text(int w, int i) { return QVW_Text::m_sa[QVWnd::getText(w, i)].toUtf8(); }
bool highlighted(int w, int i) {
  int t = QVWnd::getText(w, i);
  return QVW_Text::m_iaFC[t] == 0x000000 && QVW_Text::m_iaBC[t] == 0xFFFFFF;
}

class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    mc.setScreen();
    QVWnd2::_wm_size(432, 768, 32);
  }
  MainCanvas mc;
};

TEST_F(Screens, WindowsAreCreatedInTableOrder) {
  EXPECT_EQ(mc.m_iWndBG, 0);
  EXPECT_EQ(mc.m_iWndTitleBG, 1);
  EXPECT_EQ(mc.m_iWndTitleMenu, 2);
  EXPECT_EQ(mc.m_iWndEntryCmd, 10);
  EXPECT_EQ(mc.m_iWndCmd, 11);
  EXPECT_LT(mc.m_iWndYesNo, mc.m_iWndSystem);
  EXPECT_LT(mc.m_iWndMsg, mc.m_iWndTrainState);
  EXPECT_GT(mc.m_iWndDriveStateA, mc.m_iWndCarPrm);
  EXPECT_LT(mc.m_iWndDriveStateA, QVWnd::MAX);
}

TEST_F(Screens, TitleTextsAndHighlights) {
  EXPECT_EQ(text(mc.m_iWndTitleBG, 0), "沿線箱庭物語");
  EXPECT_EQ(QVW_Text::m_iaBC[QVWnd::getText(mc.m_iWndTitleBG, 0)], QVW_Text::SHADOW | 0x006600);
  EXPECT_EQ(text(mc.m_iWndTitleMenu, 2), "その他  ");
  EXPECT_EQ(text(mc.m_iWndTitleChoMeshSize, 4), "ﾒｯｼｭｻｲｽﾞ2.5m");
  EXPECT_EQ(text(mc.m_iWndTitleChoTimeScale, 5), " ﾀｲﾑｽｹｰﾙ 1/ 1 ");
  // The two "その他" menus, the command menu and the object command windows start highlighted.
  for (int w : {mc.m_iWndTitleSonotaA, mc.m_iWndTitleSonotaB, mc.m_iWndCmd, mc.m_iWndTrainCmd, mc.m_iWndStationCmd,
                mc.m_iWndPointCmd, mc.m_iWndFormCmd, mc.m_iWndTravelerCmd, mc.m_iWndCarCmd}) {
    EXPECT_TRUE(highlighted(w, 0)) << w;
    EXPECT_FALSE(highlighted(w, 1)) << w;
  }
  for (int w : {mc.m_iWndTitleMenu, mc.m_iWndTitleHajime, mc.m_iWndCRail, mc.m_iWndEntryCmd})
    EXPECT_FALSE(highlighted(w, 0)) << w;
}

TEST_F(Screens, GameMenuEntries) {
  EXPECT_EQ(QVWnd::getTextCount(mc.m_iWndCRKFusetsu), 9);
  EXPECT_EQ(text(mc.m_iWndCRKFusetsu, 4), " 水平");
  EXPECT_EQ(text(mc.m_iWndCRKFusetsu, 7), "-40‰");
  EXPECT_EQ(text(mc.m_iWndCmd, 7), "情報");
  EXPECT_EQ(text(mc.m_iWndCFCEtc, 7), "駅CSV    ");
  EXPECT_EQ(text(mc.m_iWndYesNo, 0), " はい ");
  EXPECT_EQ(text(mc.m_iWndYesNo, 1), "いいえ");
  // In-game entries lie 13 twelfths apart from row 2, at column 2, inside a white frame.
  int t = QVWnd::getText(mc.m_iWndCStation, 6);
  EXPECT_EQ(QVW_Text2::m_iaVY[t], QVWnd2::FONT | 80);
  EXPECT_EQ(QVW_Text2::m_iaVX[t], QVWnd2::FONT | 2);
  EXPECT_EQ(QVWnd2::m_iaF[mc.m_iWndCStation], 0xFFFFFF);
}

TEST_F(Screens, TitleLayoutAt768x432) {
  // Title menu: one font size above the middle, 24 twelfths left of it, three entries high.
  EXPECT_EQ(QVWnd::m_iaY[mc.m_iWndTitleMenu], 216 - 32);
  EXPECT_EQ(QVWnd::m_iaX[mc.m_iWndTitleMenu], 384 - 64);
  EXPECT_EQ(QVWnd::m_iaW[mc.m_iWndTitleMenu], 96);
  // Login window: the middle fifth of the frame, rows at 0 and 48 screen units.
  EXPECT_EQ(QVWnd::m_iaY[mc.m_iWndTitleLogin], 172);
  EXPECT_EQ(QVWnd::m_iaW[mc.m_iWndTitleLogin], 86);
  EXPECT_EQ(QVW_Text::m_iaY[QVWnd::getText(mc.m_iWndTitleLogin, 5)], 43);
  EXPECT_EQ(QVW_Text::m_iaX[QVWnd::getText(mc.m_iWndTitleLogin, 4)], 192);
  // The background covers the frame.
  EXPECT_EQ(QVWnd::m_iaW[mc.m_iWndBG], 432);
  EXPECT_EQ(QVWnd::m_iaV[mc.m_iWndBG], 768);
}

TEST_F(Screens, MessageLine) {
  mc.putMsg(TX("データがありません"), -1);
  EXPECT_EQ(text(mc.m_iWndMsg, 0), "データがありません");
  EXPECT_EQ(mc.m_iMsgWait, -1);
  EXPECT_TRUE(mc.m_bRepaint);
}

}  // namespace
