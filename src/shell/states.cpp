/** @file states.cpp  The game-state table and the in-game dispatcher of state 17. */
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"

/// Runs the handler of m_iState: title-side states go to the title flow, 14–16 start a game, 17 plays.
void MainCanvas::execState(int ms) {
  switch (m_iState) {
    case 14:
      startGame(0);
      break;
    case 15:
      createScenario();
      break;
    case 16:
      startGame_main3();
      break;
    case 17:
      execGame(ms);
      break;
    default:
      if ((m_iState >= 2 && m_iState <= 13) || m_iState == 18 || m_iState == 19) execTitleState();
      break;
  }
}

/// Whether a sub-menu of the command menu is open.
bool MainCanvas::isCmdSubMenuOpen() const {
  return m_bCRSecchi || m_bCRKFusetsu || m_bCRKouka || m_bCRMorido || m_bCRTunnel || m_bCRail || m_bCStation ||
         m_bCPBuild || m_bCPorp || m_bCRoad || m_bCSignal || m_bCFCPut || m_bCFCBalance || m_bCFCFont || m_bCFCCursor ||
         m_bCFCGrid || m_bCFCScreen || m_bCFCGround || m_bCFCInit || m_bCFCRRate || m_bCFCSketch || m_bCFCDXF ||
         m_bCFCCSV || m_bCFCXML || m_bCFCEtc || m_bCFunc || m_bCInfo || m_bCFCAuto;
}

/// The questions and purchase lists that hold the clock: 2001, 2011, 3000, 3001, 6002, 6102, 7000, 7010, 7100, 9200, 9210.
bool MainCanvas::isConfirmCmd(int cmd) {
  switch (cmd) {
    case 2001:
    case 2011:
    case 3000:
    case 3001:
    case 6002:
    case 6102:
    case 7000:
    case 7010:
    case 7100:
    case 9200:
    case 9210:
      return true;
    default:
      return false;
  }
}

/// Track-cursor commands during which the clock runs: browsing (0), 1020, 1120, 2030 and 2050.
bool MainCanvas::isRunningCursorRCmd(int cmd) {
  return cmd == 0 || cmd == 1020 || cmd == 1120 || cmd == 2030 || cmd == 2050;
}

/// Whether any logical key was pressed in this frame.
static bool anyKeyPressed(const MainCanvas& mc) {
  for (int i = 0; i < 20; i++)
    if (mc.m_sbaKey[i] == 1) return true;
  return false;
}

/// Dismisses a message shown until dismissed when the player asks for it; returns whether one is shown.
static bool dismissMessage(MainCanvas& mc) {
  if (mc.m_iMsgWait != -1) return false;
  if (mc.isDismiss()) {
    mc.m_iMsgWait = 0;
    mc.m_bMouseClick = 1;
    mc.m_bRepaint = true;
  }
  return true;
}

/// The first applicable rule handles the tick; "step" rules then let the simulation run.
void MainCanvas::execGame(int ms) {
  bool step = false;
  if (checkImportKey()) {
    // 0. a file dialog, the path entry or an import: the clock stands
    return;
  }
  if (m_sba[5] == 0) {
    // 1. whole-map overview
    if (checkCursorKeyS(ms) == 1) to2D();
    step = true;
  } else if (m_b2IME == 3) {
    // 2. a finished name entry
    storeIMEName(m_sIME.trim());
    m_b2IME = 0;
  } else if (m_iAccountWait > 0) {
    // 3. year-end display: any key shortens it
    if (anyKeyPressed(*this) || isMouseClickL() || m_iMouseR == -1) m_iAccountWait = 1;
  } else if (m_bCGraph) {
    // 4. the graph window: left/right change the chart, a click shows a month, any other key closes it
    checkGraphWndKey();
  } else if (m_bAnyKey) {
    // 4. an information window waits for any key
    if (anyKeyPressed(*this) || isMouseClickL()) {
      m_bAnyKey = 0;
      m_bMouseClick = 1;
      closeInfoWindow();
      m_bRepaint = true;
    }
  } else {
    // 5. funds window position (the dispatch goes on)
    if (m_sbaKey[17] == 1) {
      m_sba[4] = static_cast<int8_t>((m_sba[4] & ~3) | ((m_sba[4] + 1) & 3));
      m_bRepaint = true;
    }
    if (isConfirmCmd(m_iCmdNow)) {
      // 6. questions and purchases
      checkConfirmCmdKey(ms);
    } else if (m_bCmd) {
      // 7. command menu
      if (isCmdSubMenuOpen()) {
        checkCmdSubMenuKey(ms);
      } else if (!dismissMessage(*this)) {
        checkCmdMenuKey(ms);
        step = true;
      }
    } else if (m_bBunkiDia || m_bFormDia) {
      // 8. timetable editing
      checkDiaEditKey(ms);
      step = true;
    } else if (m_bBunkiCmd || m_bFormCmd) {
      checkDiaCmdKey(ms);
    } else if (m_bStation) {
      // 9. object windows and following
      checkStationWndKey(ms);
      step = true;
    } else if (m_bTrainCmd) {
      checkTrainCmdKey(ms);
      step = m_b2IME == 0;
    } else if (m_bTravelerCmd) {
      checkTravelerCmdKey(ms);
      step = true;
    } else if (m_bCarCmd) {
      checkCarCmdKey(ms);
      step = true;
    } else if (m_bTrainLock || m_bTravelerLock || m_bCarLock || m_bDrive) {
      checkFunctionKey(ms);
      lookAround3D();
      if (m_sbaKey[5] == 1 || m_iMouseR == -1) leaveRidingView();
      if (m_bTravelerLock) setCursorTraveler();
      step = true;
    } else if (m_bCursorM) {
      // 10. map cursor
      step = checkCursorMKey(ms);
    } else if (m_bCursorR) {
      // 11. track cursor
      if (!dismissMessage(*this) && !checkChoiceWndKey(ms)) {
        checkCursorRKey(ms);
        step = isRunningCursorRCmd(m_iCmdNow);
      }
    } else if (m_bTrain == 1) {
      // 12. train list
      step = checkTrainListWndKey(ms);
    } else if (m_iArrowY != 0x7FFFFFFF) {
      // 13. direction arrow
      checkArrowWndKey(ms);
      step = true;
    } else if (m_bCStatus) {
      // 14. status window
      if (m_sbaKey[5] == 1 || m_iMouseR == 1) {
        m_bCStatus = 0;
        openCmdMenu();
        m_bRepaint = true;
      }
      step = true;
    }
  }
  if (!step) return;
  callNextFrame(ms);
  // 15. a bankrupt company goes back to the title once its message is gone
  if (m_iCapitalState == 6 && m_iMsgWait == 0) {
    m_iState = 2;
    QVWnd2::startCmd(m_iWndTitleMenu);
    wm_size();
    m_bRepaint = true;
  }
}
