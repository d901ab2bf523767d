// Title-side states: the value each menu entry sets, the stage choice, the login rows and the stage end.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>

#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"

namespace {

constexpr int UP = 0, DOWN = 1, SELECT = 4, CANCEL = 5;

class TitleFlow : public ::testing::Test {
 protected:
  void SetUp() { reset(); }
  void reset() {
    mc = std::make_unique<MainCanvas>();
    mc->setScreen();
    QVWnd2::_wm_size(432, 768, 32);
  }
  /// One handler run with logical key k pressed in this frame.
  void press(int k) {
    mc->m_sbaKey[k] = 1;
    mc->execTitleState();
    mc->m_sbaKey[k] = 0;
  }
  /// Enters state st with menu n active on entry pos.
  void enter(int st, int n, int pos) {
    mc->m_iState = st;
    QVWnd2::m_ia2Pos[n] = pos;
    QVWnd2::startCmd(n);
  }
  std::string text(int w, int i) { return QVW_Text::m_sa[QVWnd::getText(w, i)].toUtf8(); }
  std::unique_ptr<MainCanvas> mc;
};

TEST_F(TitleFlow, EntriesSetMeshMapAndTimeScale) {
  const int mesh[] = {400, 200, 100, 50, 25};
  for (int k = 0; k < 5; k++) {
    reset();
    enter(11, mc->m_iWndTitleChoMeshSize, k);
    press(SELECT);
    EXPECT_EQ(mc->m_iState, 12);
    EXPECT_EQ(mc->m_swa[6], mesh[k]);
  }
  for (int k = 0; k < 6; k++) {
    reset();
    enter(12, mc->m_iWndTitleChoMapSize, k);
    press(SELECT);
    EXPECT_EQ(mc->m_iState, 13);
    EXPECT_EQ(mc->m_swa[0], 256 << k);
    EXPECT_EQ(mc->m_swa[1], 256 << k);
  }
  for (int k = 0; k < 6; k++) {
    reset();
    enter(13, mc->m_iWndTitleChoTimeScale, k);
    press(SELECT);
    EXPECT_EQ(mc->m_sba[17], 6 - k);
    EXPECT_NE(mc->m_iState, 13);
  }
}

TEST_F(TitleFlow, FreeModeOpensTheMeshMenuOnItsThirdEntry) {
  enter(2, mc->m_iWndTitleMenu, 0);
  press(SELECT);
  EXPECT_EQ(mc->m_iState, 3);
  EXPECT_EQ(mc->m_sba[17], 6);
  press(DOWN);
  press(SELECT);
  EXPECT_EQ(mc->m_iState, 11);
  EXPECT_EQ(QVWnd2::m_ia2Pos[mc->m_iWndTitleChoMeshSize], 2);
  EXPECT_EQ(QVW_Text::m_iaBC[QVWnd::getText(mc->m_iWndTitleChoMeshSize, 2)], 0xFFFFFF);
  press(CANCEL);
  EXPECT_EQ(mc->m_iState, 3);
  // The mesh menu's cursor is hidden again, the mode menu's still shown.
  EXPECT_EQ(QVW_Text::m_iaBC[QVWnd::getText(mc->m_iWndTitleChoMeshSize, 2)], 0x000000);
  EXPECT_EQ(QVW_Text::m_iaBC[QVWnd::getText(mc->m_iWndTitleHajime, 1)], 0xFFFFFF);
  press(CANCEL);
  EXPECT_EQ(mc->m_iState, 2);
  EXPECT_EQ(QVW_Text::m_iaBC[QVWnd::getText(mc->m_iWndTitleMenu, 0)], 0xFFFFFF);
}

TEST_F(TitleFlow, StageChoiceListsEveryStageUpToTheNextOne) {
  mc->m_sba[20] = 2;
  enter(3, mc->m_iWndTitleHajime, 0);
  press(SELECT);
  ASSERT_EQ(mc->m_iState, 10);
  int w = mc->m_iWndChoice;
  ASSERT_GE(w, 0);
  ASSERT_EQ(QVWnd::getTextCount(w), 3);
  EXPECT_EQ(text(w, 0), "STAGE 1");
  EXPECT_EQ(text(w, 2), "STAGE 3");
  EXPECT_EQ(QVWnd2::m_iaVW[w], QVWnd2::FONT | 42);
  press(CANCEL);
  EXPECT_EQ(mc->m_iState, 3);
  EXPECT_EQ(mc->m_iWndChoice, -1);
  EXPECT_FALSE(QVWnd2::isUsed(w));
  press(SELECT);
  press(UP);
  press(SELECT);
  EXPECT_EQ(mc->m_sba[6], 3);
  EXPECT_EQ(mc->m_iWndChoice, -1);
  EXPECT_GE(mc->m_iState, 14);
}

TEST_F(TitleFlow, LoginRowsTakeTheTypedTextCutTo15Bytes) {
  enter(4, mc->m_iWndTitleSonotaA, 0);
  press(SELECT);
  ASSERT_EQ(mc->m_iState, 5);
  press(UP);  // the password row
  press(SELECT);
  EXPECT_EQ(mc->m_b2IME, 1);
  mc->m_b2IME = 3;
  mc->m_sIME = J_String("abcdefghijklmnopq");
  mc->execTitleState();
  EXPECT_EQ(mc->m_b2IME, 0);
  EXPECT_EQ(J_String(mc->LoginPass).toUtf8(), "abcdefghijklmno");
  EXPECT_EQ(text(mc->m_iWndTitleLogin, 5), "***************");
  press(UP);  // the ID row
  press(SELECT);
  EXPECT_EQ(mc->m_sIME.byteCount(), 0);  // the entry starts with the current (empty) ID
  mc->m_b2IME = 3;
  mc->m_sIME = J_String("ensen");
  mc->execTitleState();
  EXPECT_EQ(text(mc->m_iWndTitleLogin, 4), "ensen          ");
  press(CANCEL);
  EXPECT_EQ(mc->m_iState, 4);
}

TEST_F(TitleFlow, LoggedInAccountMenu) {
  // No server answers on this port: the download fails at once.
  setenv("ENSEN_ONLINE_URL", "http://127.0.0.1:1/", 1);
  mc->m_bLogin = true;
  enter(2, mc->m_iWndTitleMenu, 2);
  press(SELECT);
  ASSERT_EQ(mc->m_iState, 7);
  press(SELECT);  // データ送信
  EXPECT_EQ(mc->m_iState, 8);
  EXPECT_EQ(text(mc->m_iWndMsg, 0), "データ送信中……");
  mc->execTitleState();
  EXPECT_EQ(mc->m_iState, 8);  // nothing is sent before a paint has shown the message
  mc->m_bMsgPainted = true;
  mc->execTitleState();
  EXPECT_EQ(mc->m_iState, 7);
  EXPECT_NE(text(mc->m_iWndMsg, 0), "データ送信中……");
  press(DOWN);  // a shown message is dismissed first; the menu stays put
  EXPECT_EQ(mc->m_iMsgWait, -1);
  press(CANCEL);
  EXPECT_EQ(mc->m_iMsgWait, 0);
  EXPECT_EQ(mc->m_iState, 7);
  press(DOWN);
  press(SELECT);  // データ受信
  EXPECT_EQ(mc->m_iState, 9);
  mc->execTitleState();
  EXPECT_EQ(mc->m_iState, 9);
  mc->m_bMsgPainted = true;
  mc->execTitleState();
  EXPECT_EQ(mc->m_iState, 7);
  EXPECT_EQ(text(mc->m_iWndMsg, 0), "受信できませんでした");
  press(SELECT);
  press(CANCEL);
  EXPECT_EQ(mc->m_iState, 2);
  // A login window left after a successful login gives way to the logged-in menu.
  mc->m_iState = 5;
  mc->execTitleState();
  EXPECT_EQ(mc->m_iState, 7);
  unsetenv("ENSEN_ONLINE_URL");
}

TEST_F(TitleFlow, StageEndMenu) {
  mc->m_iState = 18;
  mc->putMsg(TX("ステージ1クリア！"), -1);
  mc->execTitleState();
  EXPECT_EQ(mc->m_iState, 18);  // waits for the dismiss input
  press(SELECT);
  EXPECT_EQ(mc->m_iState, 19);
  EXPECT_EQ(mc->m_iMsgWait, 0);
  EXPECT_EQ(QVW_Text::m_iaBC[QVWnd::getText(mc->m_iWndEntryCmd, 0)], 0xFFFFFF);
  press(CANCEL);  // ignored: the menu keeps answering
  EXPECT_EQ(mc->m_iState, 19);
  EXPECT_EQ(QVW_Text::m_iaBC[QVWnd::getText(mc->m_iWndEntryCmd, 0)], 0xFFFFFF);
  mc->m_sba[6] = 4;
  press(DOWN);
  press(SELECT);
  EXPECT_EQ(mc->m_iState, 17);
  EXPECT_EQ(mc->m_sba[6], 0);
  EXPECT_EQ(QVW_Text::m_iaBC[QVWnd::getText(mc->m_iWndEntryCmd, 1)], 0x000000);
}

}  // namespace
