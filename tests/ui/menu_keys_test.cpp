// Menu handling of the game object: keys, clicks and cancel on menus, the yes/no bar with input rows.
#include <gtest/gtest.h>

#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"

namespace {

bool highlighted(int w, int i) {
  int t = QVWnd::getText(w, i);
  return QVW_Text::m_iaFC[t] == 0x000000 && QVW_Text::m_iaBC[t] == 0xFFFFFF;
}

class MenuKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    mc.setScreen();
    QVWnd2::_wm_size(432, 768, 32);
  }
  /// Runs one handler call with logical key k pressed in this frame.
  template <typename F>
  int withKey(int k, F f, int state = 1) {
    mc.m_sbaKey[k] = static_cast<int8_t>(state);
    int r = f();
    mc.m_sbaKey[k] = 0;
    return r;
  }
  int menuKey(int n, int k) {
    return withKey(k, [&] { return mc.checkWndKey(n); });
  }
  int yesNoKey(int iWnd, int k, int state = 1) {
    return withKey(
        k, [&] { return mc.checkYesNoKey(iWnd, 0); }, state);
  }
  /// A left click at (x, y) as the tick sees it in the frame after the release.
  int click(int n, int x, int y) {
    mc.m_iMouseX = x;
    mc.m_iMouseY = y;
    mc.m_iMouseLX = x;
    mc.m_iMouseLY = y;
    mc.m_iMouseL = -1;
    mc.m_bMouseClick = 0;
    int r = mc.checkWndKey(n);
    mc.m_iMouseL = 0;
    return r;
  }
  MainCanvas mc;
};

TEST_F(MenuKeys, SelectCancelAndWrap) {
  int n = mc.m_iWndTitleMenu;
  QVWnd2::startCmd(n);
  EXPECT_EQ(mc.checkWndKey(n), 0);
  EXPECT_EQ(menuKey(n, 0), 0);  // up from the first entry wraps to the last
  EXPECT_EQ(QVWnd2::m_ia2Pos[n], 2);
  EXPECT_EQ(menuKey(n, 5), -3);  // cancel on entry 2
  EXPECT_EQ(menuKey(n, 1), 0);   // down from the last entry wraps to the first
  EXPECT_EQ(QVWnd2::m_ia2Pos[n], 0);
  EXPECT_EQ(menuKey(n, 4), 1);
  // An auto-repeat of down does not move the menu cursor.
  EXPECT_EQ(withKey(
                1, [&] { return mc.checkWndKey(n); }, 2),
            0);
  EXPECT_EQ(QVWnd2::m_ia2Pos[n], 0);
  // The right button pressed in this frame cancels.
  mc.m_iMouseR = 1;
  EXPECT_EQ(mc.checkWndKey(n), -1);
  mc.m_iMouseR = 0;
}

TEST_F(MenuKeys, NoWindowChoosesNothing) {
  EXPECT_EQ(menuKey(-1, 4), 0);
  mc.createChoiceWnd(0x700C, 0x7018);
  int w = mc.m_iWndChoice;
  QVWnd2::erase(w);
  EXPECT_EQ(menuKey(w, 4), 0);
  EXPECT_EQ(menuKey(w, 5), 0);
}

TEST_F(MenuKeys, AClickOnAnotherEntryFirstOnlyMovesTheCursor) {
  int n = mc.m_iWndTitleMenu;  // entries at y 184, 216, 248 from x 320
  QVWnd2::startCmd(n);
  EXPECT_EQ(click(n, 330, 220), 0);
  EXPECT_EQ(QVWnd2::m_ia2Pos[n], 1);
  EXPECT_TRUE(highlighted(n, 1));
  EXPECT_EQ(mc.m_bMouseClick, 1);
  EXPECT_EQ(click(n, 330, 220), 2);
  // A move over an entry highlights it, so the click that follows chooses it at once.
  mc.m_iMouseX = 330;
  mc.m_iMouseY = 250;
  mc.m_bMouseMove = true;
  EXPECT_EQ(mc.checkWndKey(n), 0);
  EXPECT_FALSE(mc.m_bMouseMove);
  EXPECT_EQ(click(n, 330, 250), 3);
}

TEST_F(MenuKeys, WheelNotchesMoveTheCursor) {
  int n = mc.m_iWndTitleHajime;
  QVWnd2::startCmd(n);
  mc.m_iMouseWheel = -2;  // two notches towards the user
  mc.checkWndKey(n);
  EXPECT_EQ(QVWnd2::m_ia2Pos[n], 2);
  mc.m_iMouseWheel = 1;
  mc.checkWndKey(n);
  EXPECT_EQ(QVWnd2::m_ia2Pos[n], 1);
  EXPECT_EQ(mc.m_iMouseWheel, 0);
  EXPECT_TRUE(highlighted(n, 1));
  EXPECT_FALSE(highlighted(n, 2));
}

TEST_F(MenuKeys, YesNoBarStartsOnYes) {
  int bar = mc.m_iWndYesNo;
  mc.startWndYesNo();
  EXPECT_EQ(mc.m_bYesNo, 1);
  EXPECT_TRUE(highlighted(bar, 0));
  EXPECT_EQ(yesNoKey(0, 3), 0);  // right
  EXPECT_TRUE(highlighted(bar, 1));
  EXPECT_FALSE(highlighted(bar, 0));
  EXPECT_EQ(yesNoKey(0, 4), 2);
  EXPECT_EQ(mc.m_bYesNo, 0);
  EXPECT_FALSE(highlighted(bar, 1));
  mc.startWndYesNo();
  EXPECT_EQ(yesNoKey(0, 2, 2), 0);  // a repeated left also switches
  EXPECT_EQ(yesNoKey(0, 2, 2), 0);
  EXPECT_EQ(yesNoKey(0, 0), 0);  // up does nothing without input rows
  EXPECT_EQ(mc.m_iYesNoY, 0);
  EXPECT_EQ(yesNoKey(0, 5), -1);
  EXPECT_EQ(mc.m_bYesNo, 0);
  EXPECT_FALSE(highlighted(bar, 0));
}

TEST_F(MenuKeys, YesNoBarWithInputRows) {
  int bar = mc.m_iWndYesNo, login = mc.m_iWndTitleLogin;
  mc.startWndYesNo();
  yesNoKey(login, 0);
  EXPECT_EQ(mc.m_iYesNoY, -1);
  EXPECT_EQ(QVW_Text::m_iaBC[QVWnd::getText(login, 5)], 0xFFFFFF);
  EXPECT_FALSE(highlighted(bar, 0));
  EXPECT_EQ(QVW_Text::m_iaFC[QVWnd::getText(bar, 1)], 0x666666);  // the other answer greyed
  yesNoKey(login, 0);
  yesNoKey(login, 0);
  EXPECT_EQ(mc.m_iYesNoY, -2);  // never above the first row
  EXPECT_EQ(QVW_Text::m_iaBC[QVWnd::getText(login, 4)], 0xFFFFFF);
  EXPECT_EQ(QVW_Text::m_iaBC[QVWnd::getText(login, 5)], 0x000099);
  // Select on a row answers with the bar's cursor and keeps the bar for the text entry.
  EXPECT_EQ(yesNoKey(login, 4), 1);
  EXPECT_EQ(mc.m_bYesNo, 1);
  EXPECT_EQ(mc.m_iYesNoY, -2);
  // Back down to the bar: "はい" highlighted again, "いいえ" white.
  yesNoKey(login, 1);
  yesNoKey(login, 1, 2);
  EXPECT_EQ(mc.m_iYesNoY, 0);
  EXPECT_TRUE(highlighted(bar, 0));
  EXPECT_EQ(QVW_Text::m_iaFC[QVWnd::getText(bar, 1)], 0xFFFFFF);
  EXPECT_EQ(QVW_Text::m_iaBC[QVWnd::getText(login, 4)], 0x000099);
  // Cancel on a row restores the row and the other answer.
  yesNoKey(login, 0);
  EXPECT_EQ(yesNoKey(login, 5), -1);
  EXPECT_EQ(mc.m_bYesNo, 0);
  EXPECT_EQ(QVW_Text::m_iaBC[QVWnd::getText(login, 5)], 0x000099);
  EXPECT_EQ(QVW_Text::m_iaFC[QVWnd::getText(bar, 1)], 0xFFFFFF);
}

TEST_F(MenuKeys, ChoiceWindowIsReplacedNotLeaked) {
  mc.createChoiceWnd(0x700C, 0x7018);
  int first = mc.m_iWndChoice;
  ASSERT_GE(first, 0);
  QVWnd2::addTextChoice(first, TX("STAGE 1"));
  EXPECT_EQ(QVWnd2::m_iaF[first], 0xFFFFFF);
  EXPECT_EQ(QVWnd::m_iaC[first], 0x000000);
  for (int i = 0; i < 300; i++) mc.createChoiceWnd(0x700C, 0x7018);
  EXPECT_EQ(mc.m_iWndChoice, first);
  EXPECT_EQ(QVWnd::getTextCount(mc.m_iWndChoice), 0);
  EXPECT_EQ(mc.m_iaChoiceWnd.length(), 0);
}

TEST_F(MenuKeys, ObjectCommandWindowKeepsOneHighlightAcrossOpenings) {
  // A switch picked from the object choice window opens its command window, which was created highlighted.
  mc.createChoiceWnd(0x700C, 0x7018);
  int32_t pair[] = {4, 7};
  mc.m_iaChoiceWnd = JArray<int32_t>(pair, 2);
  int n = mc.m_iWndPointCmd;
  for (int round = 0; round < 2; round++) {
    mc.m_bBunkiCmd = 0;
    mc.execChoiceWnd(0);
    EXPECT_EQ(mc.m_bBunkiCmd, 1);
    EXPECT_TRUE(highlighted(n, QVWnd2::m_ia2Pos[n]));
    menuKey(n, 1);
    int lit = 0;
    for (int i = 0; i < 3; i++) lit += highlighted(n, i);
    EXPECT_EQ(lit, 1);
  }
  EXPECT_NE(mc.m_sba[2] & 2, 0);
}

}  // namespace
