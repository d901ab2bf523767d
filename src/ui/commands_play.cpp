/** @file commands_play.cpp  Play at the track cursor: command menu, accounts entries, quit and title questions. */
#include "platform/Platform.h"
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"

/// Quit question: outside play, or with the save question already open, the window may close; in play the
/// save question opens and the window stays.
bool MainCanvas::wm_destroy() {
  if (m_iState != 17 || m_iCmdNow == 7010) return true;
  if (m_sba[5] == 0) m_sba[5] = 1;
  m_bCmd = 0;
  m_bCursorM = 0;
  m_bCursorR = 1;
  m_iFY = -1;
  m_iCmdNow = 7010;
  putMsg(TX(" 保存しますか？"), -1);
  startWndYesNo();
  m_bRepaint = true;
  return false;
}

/// Opens the command menu from the track cursor: the clock stands still (pause bit 1) until it is closed.
void MainCanvas::openCmdMenu() {
  m_bCmd = 1;
  m_bCursorR = 0;
  m_bCursorM = 0;
  m_iCmdNow = 0;
  m_sba[2] = static_cast<int8_t>(m_sba[2] | 2);
  m_bRepaint = true;
}

/// Closes every open sub-menu with its cursor, then the command menu.
void MainCanvas::closeCmdMenus() {
  const struct {
    int8_t& open;
    int wnd;
  } subs[] = {
      {m_bCRail, m_iWndCRail},           {m_bCRSecchi, m_iWndCRSecchi},   {m_bCRKouka, m_iWndCRKouka},
      {m_bCRKFusetsu, m_iWndCRKFusetsu}, {m_bCRMorido, m_iWndCRKFusetsu}, {m_bCRTunnel, m_iWndCRKFusetsu},
      {m_bCStation, m_iWndCStation},     {m_bCSignal, m_iWndCSignal},     {m_bCPorp, m_iWndCProp},
      {m_bCPBuild, m_iWndCPBuild},       {m_bCRoad, m_iWndCRoad},         {m_bCFunc, m_iWndCFunc},
      {m_bCInfo, m_iWndCInfo},           {m_bCFCPut, m_iWndCFCPut},       {m_bCFCBalance, m_iWndCFCBalance},
      {m_bCFCScreen, m_iWndCFCScreen},   {m_bCFCFont, m_iWndCFCFont},     {m_bCFCGrid, m_iWndCFCGrid},
      {m_bCFCCursor, m_iWndCFCCursor},   {m_bCFCEtc, m_iWndCFCEtc},       {m_bCFCGround, m_iWndCFCGround},
      {m_bCFCInit, m_iWndCFCInit},       {m_bCFCRRate, m_iWndCFCRRate},   {m_bCFCSketch, m_iWndCFCSketch},
      {m_bCFCCSV, m_iWndCFCCSV},         {m_bCFCDXF, m_iWndCFCDXF},       {m_bCFCXML, m_iWndCFCXML},
  };
  for (const auto& m : subs) {
    if (!m.open) continue;
    if (m.wnd >= 0) QVWnd2::endCmd(m.wnd);
    m.open = 0;
  }
  m_bCmd = 0;
}

/// Closes the information windows that waited for any key.
void MainCanvas::closeInfoWindow() { m_bCStatus = 0; }

/// The track cursor while no command runs: cancel opens the command menu; select chooses an object at the
/// cursor (nothing is listed until the world has trains, platforms, stations, switches or travelers).
void MainCanvas::checkCursorRKey(int ms) {
  int r = checkCursorKeyR(ms);
  if (m_iCmdNow != 0) return;
  if (r < 0) openCmdMenu();
}

/// The command menu: cancel closes it and lets the clock run; 機能 and 情報 open their menus (the other
/// entries come with their commands).
void MainCanvas::checkCmdMenuKey(int /*ms*/) {
  int r = checkWndKey(m_iWndCmd);
  if (r == 0) return;
  m_bRepaint = true;
  if (r < 0) {
    m_bCmd = 0;
    m_sba[2] = static_cast<int8_t>(m_sba[2] & ~2);
    m_bCursorR = 1;
    m_iCmdNow = 0;
  } else if (r == 7) {
    m_bCFunc = 1;
    QVWnd2::startCmd(m_iWndCFunc);
  } else if (r == 8) {
    m_bCInfo = 1;
    QVWnd2::startCmd(m_iWndCInfo);
  }
}

/// The open sub-menu of the command menu: the balance period of 機能 → 収支表示単位 and the financial status of
/// 情報 → 財務状況; cancel closes a sub-menu.
void MainCanvas::checkCmdSubMenuKey(int /*ms*/) {
  if (m_bCFCBalance) {
    int r = checkWndKey(m_iWndCFCBalance);
    if (r == 0) return;
    if (r >= 1 && r <= 3) {
      m_sba[15] = static_cast<int8_t>(r - 1);
      putBalanceName();
      setFund();
    }
    QVWnd2::endCmd(m_iWndCFCBalance);
    m_bCFCBalance = 0;
    m_bRepaint = true;
  } else if (m_bCFunc) {
    if (m_iMsgWait == -1) {
      if (isDismiss()) m_iMsgWait = 0, m_bRepaint = true;
      return;
    }
    int r = checkWndKey(m_iWndCFunc);
    if (r == 0) return;
    if (r < 0) {
      QVWnd2::endCmd(m_iWndCFunc);
      m_bCFunc = 0;
    } else if (r == 4) {
      m_bCFCBalance = 1;
      QVWnd2::startCmd(m_iWndCFCBalance);
    } else if (r == 6) {
      m_iCmdNow = 7100;
      putMsg(TX("ﾀｲﾄﾙ画面へ戻ります"), -1);
      startWndYesNo();
    }
    m_bRepaint = true;
  } else if (m_bCInfo) {
    int r = checkWndKey(m_iWndCInfo);
    if (r == 0) return;
    if (r < 0) {
      QVWnd2::endCmd(m_iWndCInfo);
      m_bCInfo = 0;
    } else if (r == 1) {
      putStatus();
      m_bCStatus = 1;
      m_bAnyKey = 1;
    }
    m_bRepaint = true;
  }
}

/// Questions: the save question 7010 and the return to the title 7100. Opened by the quit question, "いいえ"
/// of 7010 ends the program; "はい" keeps the game running as long as there is no save to write it to.
void MainCanvas::checkConfirmCmdKey(int /*ms*/) {
  if (m_iCmdNow != 7010 && m_iCmdNow != 7100) return;
  int r = checkYesNoKey(0, 0);
  if (r == 0) return;
  int cmd = m_iCmdNow;
  bool quit = !m_bCmd;
  m_iMsgWait = 0;
  m_iCmdNow = 0;
  m_bRepaint = true;
  if (cmd == 7010 && r == 2 && quit) platform().destroyWindow();
  if (cmd == 7100 && r == 1) {
    QVWnd2::startCmd(m_iWndTitleMenu);
    m_iState = 2;
    wm_size();
  }
}
