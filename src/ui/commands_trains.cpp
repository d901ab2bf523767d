/** @file commands_trains.cpp  The train commands: the train list with purchase, placement and sale, the
 *  direction arrow, the train command window and the train's name. */
#include <algorithm>

#include "railway/Heisoku.h"
#include "railway/Rail.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"

namespace {

constexpr int32_t NO_ARROW = 0x7FFFFFFF;

/// Moves the highlight of window n to entry k.
void highlight(int n, int k) {
  if (n < 0 || QVWnd2::m_ia2Pos[n] == k) return;
  QVWnd2::endCmd(n);
  QVWnd2::m_ia2Pos[n] = k;
  QVWnd2::startCmd(n);
}

}  // namespace

/// "車両": the train list opens over the map and the command menu closes.
void MainCanvas::openTrainList() {
  m_bCmd = 0;
  m_bTrain = 1;
  m_bCTrain = 0;
  createTrainList();
  putTrainList();
  m_bRepaint = true;
}

/// Closes the placement and sale window of the list.
void MainCanvas::closeCTrain() {
  if (m_bCTrain) QVWnd2::endCmd(m_iWndCTrain);
  m_bCTrain = 0;
}

/// The train list, or its placement and sale window: an empty row opens the purchase list, a train off the
/// track the placement and sale window, a placed train its command window.
bool MainCanvas::checkTrainListWndKey(int /*ms*/) {
  if (m_iMsgWait == -1) {
    if (isDismiss()) m_iMsgWait = 0, m_bMouseClick = 1, m_bRepaint = true;
    return true;
  }
  const int ti = Train::toIndex(m_iTrainS + m_iTrainC);
  if (m_bCTrain) {
    int r = checkWndKey(m_iWndCTrain);
    if (r == 0) return true;
    m_bRepaint = true;
    if (r == 1 && Train::isNonPlacement(ti)) {
      // "配置": the list makes room for the track cursor; the window comes back with it on cancel.
      m_bTrain = 0;
      m_bCursorR = 1;
      m_iCmdNow = 3010;
      m_iFY = -1;
    } else if (r == 2) {
      sellTrain(ti);
      closeCTrain();
      putTrainList();
    } else {
      if (r < 0 && m_iMouseR > 0) m_bRightLatch = 1;
      closeCTrain();
    }
    return true;
  }
  int r = checkTrainListKey();
  if (r == 0) return true;
  m_bRepaint = true;
  if (r < 0) {
    m_bTrain = 0;
    openCmdMenu();
    return true;
  }
  if (!Train::isValid(ti)) {
    m_iCmdNow = 3000;
    m_sba[4] = static_cast<int8_t>(m_sba[4] | 4);
    putBuyTrainList();
    m_iBuyTrainC = std::min(m_iBuyTrainC, Train::SPEC_NAMED - 1);
    QVWnd2::m_ia2Pos[m_iWndBuyTrainList] = m_iBuyTrainC;
    QVWnd2::startCmd(m_iWndBuyTrainList);
  } else if (Train::isNonPlacement(ti)) {
    m_bCTrain = 1;
    QVWnd2::m_ia2Pos[m_iWndCTrain] = 0;
    QVWnd2::startCmd(m_iWndCTrain);
  } else {
    m_bTrain = 0;
    openTrainCmd(ti);
  }
  return true;
}

/// Purchase list (3000) and purchase parameters (3001).
void MainCanvas::checkBuyTrainKey() {
  if (m_iCmdNow == 3000) {
    if (m_iMsgWait == -1) {
      if (isDismiss()) m_iMsgWait = 0, m_bMouseClick = 1, m_bRepaint = true;
      return;
    }
    int r = checkBuyTrainListKey();
    if (r == 0) return;
    m_bRepaint = true;
    if (r == 1) {
      m_iCmdNow = 3001;
      m_iBuyTrainP = 0;
    } else {
      QVWnd2::endCmd(m_iWndBuyTrainList);
      m_iCmdNow = 0;
    }
    return;
  }
  int r = checkBuyTrainPrmKey();
  if (r == 0) return;
  m_bRepaint = true;
  if (r == 1) {
    if (buyTrain()) {
      QVWnd2::endCmd(m_iWndBuyTrainList);
      m_iCmdNow = 0;
      putTrainList();
    }
  } else {
    m_iCmdNow = 3000;
  }
}

/// Command 3010: select on a track whose block holds no train shows the arrow along it (reversed at its
/// end); cancel goes back to the list and its placement window.
void MainCanvas::checkPlaceTrainKey(int r) {
  if (r < 0) {
    m_bCursorR = 0;
    m_iCmdNow = 0;
    m_bTrain = 1;
    return;
  }
  if (r != 1) return;
  const int y = m_sdwa[13], x = m_sdwa[14];
  std::vector<int32_t> at = Rail::getAll_RYX(y, x);
  if (at.empty()) {
    putMsg(TX("配置できません"), 2000);
    return;
  }
  const int n = at[0];
  if (Heisoku::getTI_ri(n) >= 0) {
    putMsg(TX("閉塞に列車がいます"), 2000);
    return;
  }
  int w = Rail::m_iTY[n] - Rail::m_iFY[n], v = Rail::m_iTX[n] - Rail::m_iFX[n];
  if (Rail::isEnd(n, y, x)) w = -w, v = -v;
  m_sdwa[12] = Rail::getZ(n, y, x);
  m_iArrowY = w;
  m_iArrowX = v;
  m_iArrowR = n;
  m_bCursorR = 0;
  m_iCmdNow = 3011;
  m_bRepaint = true;
}

/// The direction arrow: placing (3011), the train's direction ("方向"); otherwise cancel hides it.
void MainCanvas::checkArrowWndKey(int /*ms*/) {
  const int r = checkArrowKey();
  if (m_iCmdNow == 3011) {
    if (r == 1) {
      // Placed: −500 booked and the list shows again; a refused point changes nothing but says why.
      const int ti = Train::toIndex(m_iTrainS + m_iTrainC);
      if (placeTrain(ti)) {
        m_iArrowY = NO_ARROW;
        m_iArrowR = -1;
        m_iCmdNow = 0;
        closeCTrain();
        m_bTrain = 1;
        putTrainList();
      } else {
        const int held = Rail::isValid(m_iArrowR) ? Heisoku::getTI_ri(m_iArrowR) : -1;
        putMsg(TX(held >= 0 && held != ti ? "閉塞に列車がいます" : "配置できません"), 2000);
      }
    } else if (r < 0) {
      m_iArrowY = NO_ARROW;
      m_iArrowR = -1;
      m_iCmdNow = 3010;
      m_bCursorR = 1;
      m_bRepaint = true;
    }
    return;
  }
  if (m_bTrainDir) {
    if (r == 0) return;
    const int ti = m_iTrainIdx;
    if (r == 1 && Train::isArrange(ti)) {
      // The arrow shows the direction of travel: the opposite of the head's reference.
      std::vector<int32_t> dv = Rail::getVectorYX(Train::getRI(ti));
      if (dv.size() == 2 && (dv[0] != -m_iArrowY || dv[1] != -m_iArrowX)) {
        // Turned by the player, a running train forgets the platform it was heading for or leaving (now
        // behind it) and looks afresh; a waiting one keeps its platform and its wait.
        if (Train::m_SP[ti] >= 0) Train::m_NF[ti] = -1;
        if (!Train::reverse(ti, true)) {
          Train::m_pfnReleasePassengers(ti);
          Train::setNonPlacement(ti);
        }
      }
    }
    m_iArrowY = NO_ARROW;
    m_iArrowR = -1;
    m_bTrainDir = 0;
    m_bTrainCmd = 1;
    putTrainPrm();
    m_bRepaint = true;
    return;
  }
  if (r < 0) {
    m_iArrowY = NO_ARROW;
    m_bCursorR = 1;
    m_bRepaint = true;
  }
}

void MainCanvas::openTrainCmd(int ti) {
  if (!Train::isValid(ti)) return;
  selectTrainPanel(ti);
  m_iTakeTrainNum = Train::getTakeP(ti);
  m_bTrainCmd = 1;
  m_bCursorR = 0;
  m_bCursorM = 0;
  highlight(m_iWndTrainCmd, 0);
  m_sba[2] = static_cast<int8_t>(m_sba[2] | 2);
  putTrainPrm();
  setCursorTrain();
  m_bRepaint = true;
}

/// The train command window: follow, views, direction, take off (−500), rename; cancel deselects.
void MainCanvas::checkTrainCmdKey(int /*ms*/) {
  if (m_b2IME != 0) return;
  int r = checkWndKey(m_iWndTrainCmd);
  if (r == 0) return;
  m_bRepaint = true;
  const int ti = m_iTrainIdx;
  auto leave = [this] {
    m_bTrainCmd = 0;
    m_sba[2] = static_cast<int8_t>(m_sba[2] & ~2);
  };
  switch (r) {
    case 1:
      // Following.
      leave();
      m_bTrainLock = 1;
      setTakeTrainInf();
      setCursorTrain();
      break;
    case 2:
    case 3:
      // The cab view forwards or backwards.
      leave();
      setTakeTrainInf();
      setCursorTrain();
      startTrainView(r - 1);
      break;
    case 4:
      if (Train::isArrange(ti)) {
        std::vector<int32_t> dv = Rail::getVectorYX(Train::getRI(ti));
        if (dv.size() == 2) {
          m_bTrainCmd = 0;
          m_bTrainDir = 1;
          m_iArrowR = Train::getRI(ti) & RAIL_MASK;
          m_iArrowY = -dv[0];
          m_iArrowX = -dv[1];
        }
      }
      break;
    case 5:
      removeTrainFromRail(ti);
      m_iTrainIdx = -1;
      leave();
      m_bCursorR = 1;
      break;
    case 6:
      m_sIME = Train::getName(ti);
      m_b2IME = 1;
      break;
    default:
      if (m_iMouseR > 0) m_bRightLatch = 1;
      m_iTrainIdx = -1;
      m_iTrainView = 0;
      leave();
      m_bCursorR = 1;
      break;
  }
}

bool MainCanvas::storeTrainName(const J_String& s) {
  if (!m_bTrainCmd || !Train::isValid(m_iTrainIdx)) return false;
  Train::setName(m_iTrainIdx, s);
  putTrainPrm();
  m_bRepaint = true;
  return true;
}
