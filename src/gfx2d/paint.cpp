/** @file paint.cpp  The paint: what each game state draws, in order. */
#include <climits>

#include "platform/Platform.h"
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"

namespace {

/// Draws window n if it exists.
void put(int n) {
  if (QVWnd2::isUsed(n)) QVWnd2::put(n);
}

}  // namespace

void MainCanvas::paint(Graphics& g) { execPaint(g); }

// m_iMsgWait alone decides whether the message shows; execPaint reads the same field after unlock
// to set m_bMsgPainted.
void MainCanvas::putMsgWnd() {
  if (m_iMsgWait != 0) put(m_iWndMsg);
}

// The window's top is set again on every paint, so it follows a change of frame size: a height of
// 480 puts it at 288.
void MainCanvas::putYesNoWnd() {
  if (!m_bYesNo) return;
  QVWnd::setY(m_iWndYesNo, getHeight() * 3 / 5);
  put(m_iWndYesNo);
}

// Black covers the whole frame first, so nothing of the earlier picture remains around the message
// window. It draws through m_tug, so execPaint must have called setGraphics before. m_iMsgWait
// plays no part here.
void MainCanvas::putProgressWnd(const J_String& text) {
  m_tug.setColor(0x000000);
  m_tug.fillRect(0, 0, getWidth(), getHeight());
  QVWnd::setString(m_iWndMsg, 0, text);
  put(m_iWndMsg);
}

// Number of line steps the fund window stands above the bottom edge. 4 is singled out because its
// low two bits would give 0; 1, 2 and 3 give themselves, and 0 gives 0.
int MainCanvas::getFundLine() const {
  int v = m_sba[4];
  if (v == 4) return 1;
  return v & 3;
}

void MainCanvas::putCmdWnds() {
  put(m_iWndCmd);
  // Open sub-menus, from the track menus to the import menus.
  const struct {
    // The order of the table is the drawing order: where windows overlap, a later entry lies over
    // an earlier one and over the command window. Entries are independent, so several can be open
    // at once. The fourth entry joins three flags because they share one window.
    bool open;
    int wnd;
  } subs[] = {
      {m_bCRail != 0, m_iWndCRail},
      {m_bCRSecchi != 0, m_iWndCRSecchi},
      {m_bCRKouka != 0, m_iWndCRKouka},
      {m_bCRKFusetsu != 0 || m_bCRMorido != 0 || m_bCRTunnel != 0, m_iWndCRKFusetsu},
      {m_bCStation != 0, m_iWndCStation},
      {m_bCSignal != 0, m_iWndCSignal},
      {m_bCPorp != 0, m_iWndCProp},
      {m_bCPBuild != 0, m_iWndCPBuild},
      {m_bCRoad != 0, m_iWndCRoad},
      {m_bCFunc != 0, m_iWndCFunc},
      {m_bCInfo != 0, m_iWndCInfo},
      {m_bCFCPut != 0, m_iWndCFCPut},
      {m_bCFCBalance != 0, m_iWndCFCBalance},
      {m_bCFCScreen != 0, m_iWndCFCScreen},
      {m_bCFCFont != 0, m_iWndCFCFont},
      {m_bCFCGrid != 0, m_iWndCFCGrid},
      {m_bCFCCursor != 0, m_iWndCFCCursor},
      {m_bCFCEtc != 0, m_iWndCFCEtc},
      {m_bCFCGround != 0, m_iWndCFCGround},
      {m_bCFCInit != 0, m_iWndCFCInit},
      {m_bCFCRRate != 0, m_iWndCFCRRate},
      {m_bCFCSketch != 0, m_iWndCFCSketch},
      {m_bCFCCSV != 0, m_iWndCFCCSV},
      {m_bCFCDXF != 0, m_iWndCFCDXF},
      {m_bCFCXML != 0, m_iWndCFCXML},
      {m_bCFCAuto != 0, m_iWndCFCAuto},
  };
  for (const auto& s : subs)
    if (s.open) put(s.wnd);
}

// The order of the calls is the stacking order: the map lies at the bottom and the choice window
// on top. A new window belongs at the place that matches what it may cover.
void MainCanvas::putGame(Graphics& g) {
  int h = getHeight();
  int step = getFontSize() * 13 / 6;
  // From 2 upwards m_iPutChar hides the date, time, fund and train state; the other windows ignore
  // it.
  bool overlay = m_iPutChar < 2;
  putMap(g);
  if (m_bPutDate && overlay) {
    put(m_iWndDate);
    put(m_iWndTime);
  }
  // Worked out even when the fund window is hidden, because the cost window below is placed from
  // it too.
  int line = getFundLine();
  if (m_sba[4] != 0 && overlay) {
    QVWnd::setY(m_iWndFund, h - step * line);
    put(m_iWndFund);
  }
  if (m_bTrain) put(m_iWndTrainList);
  if (m_bTrain && m_bCTrain) put(m_iWndCTrain);
  if (m_bCmd) putCmdWnds();
  // At most one cursor is drawn; m_bCursorM wins when both flags are set.
  if (m_bCursorM)
    putCursorM(g);
  else if (m_bCursorR)
    putCursorR(g);
  if (m_bRailTyp) put(m_iWndRailTyp);
  if (m_bCCost) {
    QVWnd::setY(m_iWndCost, h - step * (line + 1));
    put(m_iWndCost);
  }
  // 0x7FFFFFFF in m_iArrowY stands for no arrow.
  if (m_iArrowY != 0x7FFFFFFF) putArrow(g);
  if (m_bBunkiCmd || m_bBunkiDia) putPointDia();
  if (m_bFormCmd || m_bFormDia) putFormDia();
  if (m_bStation) putStation();
  if (m_iTrainIdx >= 0 && overlay) {
    putTrainState();
    if (m_iWaitPassenger > 0) put(m_iWndTrainPassenger);
  }
  if (m_bDrive) putDriveState();
  if (m_bTrainCmd) {
    put(m_iWndTrainCmd);
    put(m_iWndTrainPrm);
    put(m_iWndTrainNameA);
  }
  if (m_bTravelerCmd) {
    put(m_iWndTravelerCmd);
    put(m_iWndTravelerPrm);
  }
  if (m_bCarCmd) {
    put(m_iWndCarCmd);
    put(m_iWndCarPrm);
  }
  // 3000 shows the list alone, 3001 the list with the parameter window beside it.
  if (m_iCmdNow == 3000 || m_iCmdNow == 3001) put(m_iWndBuyTrainList);
  if (m_iCmdNow == 3001) {
    putBuyTrainPrm();
    put(m_iWndBuyTrainPrm);
  }
  putMsgWnd();
  putYesNoWnd();
  if (m_bCStatus) {
    put(m_iWndAssets);
    put(m_iWndIncome);
  }
  if (m_bCSystem) put(m_iWndSystem);
  if (m_bCGraph) putGraph();
  if (m_bAccount) put(m_iWndAccount);
  // No flag is tested here: the window shows whenever it exists, since put skips unused ones.
  put(m_iWndChoice);
}

void MainCanvas::execPaint(Graphics& g) {
  if (m_iState < 2) return;
  if (m_b2IME == 2) {  // the text entry line has the window: nothing is drawn
    m_bWaitingPaint = false;
    return;
  }
  // The exchange tests and claims the flag in one step, so only one paint runs at a time. A call
  // that finds it taken leaves m_bRepaint as a note and must not clear m_bPaint, which belongs to
  // the running paint.
  if (m_bPaint.exchange(1) != 0) {
    m_bRepaint = true;
    return;
  }
  if (m_bNextFrame) {
    // The claim has to be given back before this early return, or every later paint would be
    // turned away. m_bWaitingPaint stays as it is, because nothing was drawn.
    m_bPaint = 0;
    m_bRepaint = true;
    return;
  }
  // Cleared before drawing starts, so that a request arriving during the drawing sets it again and
  // is not lost.
  m_bRepaint = false;
  m_dwLastRefresh = m_dwCount;
  // The OpenGL objects the tick asked for are made here, where the context is current and no simulation
  // step runs.
  if (m_gl.isActive()) execGLRequests();
  // A riding view or the drive that was being entered has its models now.
  if (m_sba[5] & 8) m_sba[5] = static_cast<int8_t>(m_sba[5] & 7);
  // The order matters: lock provides the buffer, setGraphics makes g the target of m_tug, the
  // windows get m_tug through their shared pointer, and only then is the font set, so that it
  // reaches this target.
  g.lock();
  m_tug.setGraphics(&g);
  QVWnd2::m_tug = &m_tug;
  setFontStandard();

  switch (m_iState) {
    case 2:
      put(m_iWndBG);
      put(m_iWndTitleBG);
      put(m_iWndTitleMenu);
      putMsgWnd();
      break;
    case 3:
    case 4:
    case 7:
    case 10:
    case 11:
    case 12:
    case 13: {
      put(m_iWndBG);
      put(m_iWndTitleBG);
      int menu = m_iState == 3    ? m_iWndTitleHajime
                 : m_iState == 4  ? m_iWndTitleSonotaA
                 : m_iState == 7  ? m_iWndTitleSonotaB
                 : m_iState == 10 ? m_iWndChoice
                 : m_iState == 11 ? m_iWndTitleChoMeshSize
                 : m_iState == 12 ? m_iWndTitleChoMapSize
                                  : m_iWndTitleChoTimeScale;
      put(menu);
      if (m_iState == 7) putMsgWnd();
      break;
    }
    case 5:
      put(m_iWndBG);
      put(m_iWndTitleBG);
      setLoginWnd();  // the ID, and the password as asterisks
      put(m_iWndTitleLogin);
      putYesNoWnd();
      putMsgWnd();
      break;
    case 6:
      put(m_iWndBG);
      put(m_iWndTitleBG);
      put(m_iWndTitleLogin);
      put(m_iWndMsg);
      break;
    case 8:
    case 9:
      put(m_iWndMsg);
      break;
    case 14: {
      // Progress in blocks of 128 × 128: a map of 512 × 256 has 4 × 2 = 8 blocks, so the text ends
      // in "3/8" after three.
      J_String s = TX("MAP生成中 ");
      s += static_cast<int32_t>(m_iMapGenDone);
      s += "/";
      s += static_cast<int32_t>((m_swa[0] / 128) * (m_swa[1] / 128));
      putProgressWnd(s);
      break;
    }
    case 15: {
      J_String s = TX("ｼﾅﾘｵ生成中 ");
      // m_iIdx is shown with its sign turned: −5 appears as "5/32".
      s += static_cast<int32_t>(-m_iIdx);
      s += "/32";
      putProgressWnd(s);
      break;
    }
    // Draws nothing, yet lock and unlock still run; with the plain Graphics buffer that presents
    // the previous picture again.
    case 16:
      break;
    case 17:
      putGame(g);
      break;
    case 18:
      putMap(g);
      if (m_bPutDate) {
        put(m_iWndDate);
        put(m_iWndTime);
      }
      putMsgWnd();
      break;
    case 19:
      put(m_iWndEntryCmd);
      putMsgWnd();
      break;
    // Reached by states from 20 upwards, as lower ones have a case or returned at the top.
    default:
      put(m_iWndMsg);
      break;
  }

  // Queued drawing is carried out and presented here, so the flags below may change only
  // afterwards: m_bMsgPainted must not be set before the picture is out.
  g.unlock(false);
  if (m_iMsgWait != 0) m_bMsgPainted = true;
  m_dwPaintTime = platform().timeGetTime();
  // m_bPaint is released before m_bWaitingPaint, so code that waits for the latter finds the next
  // paint already possible.
  m_bPaint = 0;
  m_bWaitingPaint = false;
}
