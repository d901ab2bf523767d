/** @file toolkit_keys.cpp  Menu handling of the game object: menu keys, the yes/no bar and choice windows. */
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"

namespace {

constexpr int GREY = 0x666666;
constexpr int WHITE = 0xFFFFFF;

/// Leaves row y of the yes/no bar's rows (0 the bar, −1 / −2 items 5 / 4 of iWnd).
void leaveYesNoRow(int bar, int iWnd, int y) {
  if (y == 0) {
    QVWnd2::endCmd(bar);
    QVWnd::setTextFC(bar, 1 - QVWnd2::m_ia2Pos[bar], GREY);
  } else {
    QVWnd::swapTextColor(iWnd, y == -1 ? 5 : 4);
  }
}

/// Enters row y: the bar shows its other entry white again and its cursor; a row highlights its item.
void enterYesNoRow(int bar, int iWnd, int y) {
  if (y == 0) {
    QVWnd::setTextFC(bar, 1 - QVWnd2::m_ia2Pos[bar], WHITE);
    QVWnd2::startCmd(bar);
  } else {
    QVWnd::swapTextColor(iWnd, y == -1 ? 5 : 4);
  }
}

}  // namespace

/// Standard menu keys for window n: 0 nothing, k ≥ 1 entry k − 1 chosen, −k cancel on entry k − 1.
int MainCanvas::checkWndKey(int n) {
  if (!QVWnd2::isUsed(n)) return 0;
  if (m_sbaKey[1] == 1) {
    QVWnd2::cmdDown(n);
    m_bRepaint = true;
  }
  if (m_sbaKey[0] == 1) {
    QVWnd2::cmdUp(n);
    m_bRepaint = true;
  }
  if (m_bMouseMove) {
    m_bMouseMove = false;
    if (QVWnd2::cmdSet(n, m_iMouseY, m_iMouseX)) m_bRepaint = true;
  }
  while (m_iMouseWheel > 0) {
    m_iMouseWheel--;
    QVWnd2::cmdUp(n);
    m_bRepaint = true;
  }
  while (m_iMouseWheel < 0) {
    m_iMouseWheel++;
    QVWnd2::cmdDown(n);
    m_bRepaint = true;
  }
  bool click = isMouseClickL();
  if (m_sbaKey[4] == 1 || click) {
    if (click) {
      m_bMouseClick = 1;
      if (QVWnd2::cmdSet(n, m_iMouseY, m_iMouseX)) {
        m_bRepaint = true;
        return 0;
      }
    }
    return QVWnd2::m_ia2Pos[n] + 1;
  }
  if (m_sbaKey[5] == 1 || m_iMouseR == 1) return -(QVWnd2::m_ia2Pos[n] + 1);
  return 0;
}

/// Yes/no bar keys; rows −2 and −1 are items 4 and 5 of iWnd (when given) above the bar.
int MainCanvas::checkYesNoKey(int iWnd, int /*i*/) {
  int bar = m_iWndYesNo;
  if (bar < 0) return 0;
  int& pos = QVWnd2::m_ia2Pos[bar];
  // Rows up and down.
  int to = m_iYesNoY;
  if (iWnd > 0 && (m_sbaKey[0] & 3)) to = m_iYesNoY - 1 < -2 ? -2 : m_iYesNoY - 1;
  if (m_sbaKey[1] & 3) to = m_iYesNoY + 1 > 0 ? 0 : m_iYesNoY + 1;
  if (to != m_iYesNoY) {
    leaveYesNoRow(bar, iWnd, m_iYesNoY);
    m_iYesNoY = to;
    enterYesNoRow(bar, iWnd, m_iYesNoY);
    m_bRepaint = true;
  }
  // Left and right switch between the two answers.
  if (m_iYesNoY == 0 && ((m_sbaKey[2] & 3) || (m_sbaKey[3] & 3))) {
    QVWnd2::endCmd(bar);
    pos = 1 - pos;
    QVWnd2::startCmd(bar);
    m_bRepaint = true;
  }
  // The mouse selects the row or the answer under it.
  if (m_bMouseMove) {
    m_bMouseMove = false;
    int my = m_iMouseY, mx = m_iMouseX;
    if (iWnd > 0) {
      int k = QVWnd2::searchTextIndex(iWnd, my, mx);
      int row = k == 4 ? -2 : k == 5 ? -1 : 1;
      int entry = row == 1 ? QVWnd2::searchTextIndex(bar, my, mx) : -1;
      if (row == 1 && entry >= 0) row = 0;
      if (row <= 0 && (row != m_iYesNoY || (row == 0 && entry != pos))) {
        leaveYesNoRow(bar, iWnd, m_iYesNoY);
        if (row == 0) pos = entry;
        m_iYesNoY = row;
        enterYesNoRow(bar, iWnd, m_iYesNoY);
        m_bRepaint = true;
      }
    } else if (QVWnd2::cmdSet(bar, my, mx)) {
      m_bRepaint = true;
    }
  }
  // Select or a click answers (on the bar) or asks for a text entry (on a row).
  bool click = isMouseClickL();
  if (m_sbaKey[4] == 1 || click) {
    if (click) m_bMouseClick = 1;
    m_bRepaint = true;
    if (m_iYesNoY == 0) {
      QVWnd2::endCmd(bar);
      m_bYesNo = 0;
    }
    return pos + 1;
  }
  // Cancel hides the bar.
  if (m_sbaKey[5] == 1 || m_iMouseR == 1) {
    if (m_iYesNoY == 0) {
      QVWnd2::endCmd(bar);
    } else {
      QVWnd::swapTextColor(iWnd, m_iYesNoY == -1 ? 5 : 4);
      QVWnd::setTextFC(bar, 1 - pos, WHITE);
    }
    m_bYesNo = 0;
    m_bRepaint = true;
    return -(pos + 1);
  }
  return 0;
}

/// Shows the yes/no bar with "はい" highlighted and the bar row selected.
void MainCanvas::startWndYesNo() {
  int bar = m_iWndYesNo;
  if (bar < 0) return;
  for (int k = 0; k < 2; k++) {
    QVWnd::setTextFC(bar, k, WHITE);
    QVWnd::setTextBC(bar, k, 0x000000);
  }
  QVWnd2::m_ia2Pos[bar] = 0;
  QVWnd2::startCmd(bar);
  m_bYesNo = 1;
  m_iYesNoY = 0;
  m_bRepaint = true;
}

/// Erases the previous choice window and creates an empty one (black, white frame) at virtual (y, x).
void MainCanvas::createChoiceWnd(int y, int x) {
  if (m_iWndChoice >= 0) QVWnd2::erase(m_iWndChoice);
  m_iWndChoice = QVWnd2::add(y, x, 0x200C, 0x200C, 0x000000);
  if (m_iWndChoice >= 0) QVWnd2::m_iaF[m_iWndChoice] = WHITE;
  m_iaChoiceWnd = JArray<int32_t>();
}

/// Opens the panel of the object of entry k; each kind's panel is opened by the part that owns it.
void MainCanvas::execChoiceWnd(int k) {
  if (k < 0 || 2 * k + 1 >= m_iaChoiceWnd.length()) return;
  m_sba[2] = static_cast<int8_t>(m_sba[2] | 2);
  const int kind = m_iaChoiceWnd[2 * k], n = m_iaChoiceWnd[2 * k + 1];
  if (kind == 1) openTrainCmd(n);
  if (kind == 5) {
    // "なし" (−1) only closes the list.
    if (n >= 0) openTravelerCmd(n);
    else m_sba[2] = static_cast<int8_t>(m_sba[2] & ~2);
    m_bRepaint = true;
    return;
  }
  if (kind == 3 && openStationChoice(kind, n)) {
    m_bRepaint = true;
    return;
  }
  if (kind == 2) m_iWndForm_p = 0;
  if ((kind == 2 || kind == 4) && !m_bBunkiCmd && !m_bFormCmd) openDiaCmd(kind == 2, n);
  m_bRepaint = true;
}
