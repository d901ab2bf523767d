/** @file tick.cpp  The frame tick, simulation scheduling, the repaint request path and boot. */
#include <algorithm>
#include <new>

#include "economy/Calendar.h"
#include "platform/Platform.h"
#include "railway/Rail.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"
#include "world/Map.h"

namespace {
constexpr int64_t TWO_HOURS = 7200000;
constexpr int64_t YEAR6_APRIL1 = 165542400000LL;
}  // namespace

/// Runs the tick's steps under the out-of-memory guard: on exhaustion the player is told and the
/// game stops ticking.
void MainCanvas::wm_timer() {
  try {
    wm_timer_main();
  } catch (const std::bad_alloc&) {
    m_bWM_TIMER = 1;
    platform().messageBox(
        TX("沿線箱庭物語").toUtf8(),
        TX("メモリが足りませんよ～\n一度アプリを終了して下さいませ\nこのまま続行しないでね").toUtf8());
  }
}

/// Steps 1–15 of the tick.
void MainCanvas::wm_timer_main() {
  // 1. text entry (the picture under the entry line is brought up to date first)
  if (m_b2IME == 1) {
    if (m_bWaitingPaint) return;
    if (m_bRepaint && !m_bPaint && m_iState >= 2) {
      prePaint();
      return;
    }
    int k = m_scanKey(1);
    if ((k & m_iaKA[4]) == 0) {
      m_b2IME = 2;
      imeOn(m_sIME, 0, 0);
    }
    return;
  }
  if (m_b2IME == 2) return;
  // 2. boot
  if (m_iState == 0) {
    m_iState = 1;
    boot();
    return;
  }
  if (m_iState == 1) {
    if (m_bRepaint) {
      m_bRepaint = false;
      callPaint();
    }
    return;
  }
  // 3. quit question
  if (m_sbaKey[9] == 1) {
    m_sbaKey[9] = 0;
    if (wm_destroy()) platform().destroyWindow();
  }
  // 4. paint handshake
  if (m_bRenewPutArea && !renewPutArea()) return;
  if (m_bWaitingPaint) return;
  // 5. throttled repaint
  uint32_t interval = static_cast<uint32_t>(static_cast<int32_t>(m_sba[22]));
  if (m_bRepaint && m_dwCount - m_dwLastRefresh >= interval) {
    prePaint();
    return;
  }
  // an import's slice, between paints (play stays paused meanwhile)
  if (m_pImportJob && m_iState == 17) runImport();
  // 6. viewer mode
  if (m_b3DView) {
    if (m_iMouseL == -1) {
      int rows = m_swa[0], cols = m_swa[1];
      int y = m_swa[4], x = m_swa[5];
      if (y >= 0 && x >= 0 && y < rows && x < cols && m_swa3DView.length() >= rows * cols)
        m_i3DView = m_swa3DView[y * cols + x] - 1;
    } else if (m_iMouseL == 1) {
      m_iMouseL = 2;
    }
    if (m_iMouseR == -1) {
      m_iMouseR = -2;  // handled: this step runs on every tick, not once per frame
      if (m_sba[5] != 3) {
        m_sba[5] = 3;
        m_swa[3] = 225;
        m_bCursorM = 1;
      } else {
        m_sba[5] = 4;
        m_bCursorM = 0;
      }
      m_bRepaint = true;
    }
    if (!isShift()) {
      for (int w = m_iMouseWheel.exchange(0); w != 0; w += w > 0 ? -1 : 1) {
        renewBlockSize(w > 0 ? -(m_swa[2] / 8 + 1) : m_swa[2] / 8 + 1);
        m_bRepaint = true;
      }
    }
  }
  // 7.
  if (m_bWM_TIMER) return;
  // 8. frame gate
  uint32_t now = platform().timeGetTime();
  uint32_t el = now - m_dwCount;
  if (el < 40) return;
  el = el / 40 * 40;
  m_dwCount += el;
  m_bWM_TIMER = 1;
  // The passenger panel's countdown stops at 0 (it only matters while above it).
  if (m_iWaitPassenger > 0) m_iWaitPassenger = static_cast<int32_t>(std::max<int64_t>(0, m_iWaitPassenger - static_cast<int64_t>(el)));
  int elapsed = static_cast<int>(std::min<uint32_t>(el, 1000));
  // 9. keys
  m_scanKey(elapsed);
  // 10. message timer
  if (m_iMsgWait > 0) {
    m_iMsgWait -= elapsed;
    if (m_iMsgWait <= 0) {
      m_iMsgWait = 0;
      m_bRepaint = true;
    }
  }
  // 11. year-end display timer
  if (m_iAccountWait > 0) {
    m_iAccountWait -= elapsed;
    if (m_sba[3] == 22) m_iAccountWait = 0;
    if (m_iAccountWait <= 0) {
      if (m_bAccount) {
        m_bAccount = 0;
        m_bCStatus = 0;
      } else {
        m_bAccount = 1;
        m_iAccountWait = 20000;
      }
    }
    m_bRepaint = true;
  }
  // 12. the state's handler
  execState(elapsed);
  // 13. mouse bookkeeping
  ageMouse(elapsed);
  // 14. repaint
  if (m_bRepaint && !m_bPaint && m_dwCount - m_dwLastRefresh >= interval) prePaint();
  // 15.
  m_bWM_TIMER = 0;
}

/// Owed frames are kept in 40 ms units; at most 26 of them (about a second) are worked off at once.
void MainCanvas::callNextFrame(int ms) {
  if (m_sba[2] > 0) m_iNextCount = 0;
  if (ms < 40) return;
  m_iNextCount += ms / 40;
  int n = m_iNextCount;
  if (n > 26) {
    n = 26;
    m_iNextCount = 26;  // the older owed time is dropped; what is worked off now is subtracted below
  }
  int m = 1 << (std::clamp<int>(m_sba[3], 1, 22) - 1);
  if (!m_bPaint) {
    if (n > 0) m_iNextCount -= nextFrame(n * m, false) / m;
  } else {
    m_bWaitNF = 1;
  }
  if (m_sba[2] > 0) m_iNextCount = 0;
}

/// Runs chunks of at most two hours that end on two-hour boundaries, with the world updates there,
/// until ft frames are done, the paint budget of 500 ms is used up, or the fiscal year ends.
int MainCanvas::nextFrame(int ft, bool bNoPaint) {
  if (m_bWaitingPaint || ft <= 0 || m_sba[2] > 0) return 0;
  if (m_iCapitalState == 5) {
    m_iCapitalState = 6;
    putMsg(TX("倒産しました"), -1);
    m_bRepaint = true;
    return 0;
  }
  if (m_iCapitalState == 6) return 0;
  if (m_la[0] > Calendar::LAST_CLOCK - 40) {
    // The clock has reached the end of its range (the last minute of year 9999): the game pauses there.
    m_sba[2] = static_cast<int8_t>(m_sba[2] | 1);
    putMsg(TX("時刻の上限です"), -1);
    m_bRepaint = true;
    return 0;
  }
  int32_t idle = 0;
  if (!m_bNextFrame.compare_exchange_strong(idle, 1)) return 0;
  if (m_bPaint) {  // a paint began meanwhile: it has the frame
    m_bNextFrame = 0;
    m_bWaitNF = 1;
    return 0;
  }
  m_bWaitNF = 0;
  const Train::DiaStep step;
  int done = 0;
  while (done < ft && (bNoPaint || platform().timeGetTime() - m_dwPaintTime < 500)) {
    int chunk = std::min(ft - done, 180000);
    int64_t clock = m_la[0];
    // A clock off the 40 ms grid (a saved or received value) less than a frame before the boundary
    // still gets a frame: the chunk then ends just past the boundary instead of doing nothing.
    if ((clock + chunk * 40LL) / TWO_HOURS != clock / TWO_HOURS)
      chunk = static_cast<int>(std::clamp<int64_t>((TWO_HOURS - clock % TWO_HOURS) / 40, 1, chunk));
    // The first hour of the two-hour period the chunk ends: 0 at 2:00 whatever the chunk size.
    int64_t h = clock / TWO_HOURS * 2;
    int r = advanceTrain(chunk);
    done += r;
    if (m_bDrive) moveDrive(r);
    if (m_la[0] / TWO_HOURS != clock / TWO_HOURS) {
      auto log = [this](int step) {
        if (m_pWorldLog) m_pWorldLog->push_back({m_la[0], step});
      };
      log(0), renewPassenger(static_cast<int>(h % 24));
      log(1), renewDestination(0);
      log(2), depart();
      log(3), develop();
      log(4);
      const bool yearEnd = putDT();
      // A month end that wants an autosave writes it here, between two chunks: the world stands at the month
      // end and no paint can run.
      if (m_bAutoSaveDue) autoSave();
      if (yearEnd) {
        flushFundFigures();
        m_bNextFrame = 0;
        m_bRepaint = true;
        return done;
      }
    }
    if (m_la[0] == YEAR6_APRIL1) break;
    if (r < chunk || r <= 0) break;  // a paint is let through, or nothing moved: never spin
  }
  putDT();
  if (m_bAutoSaveDue) autoSave();
  flushFundFigures();
  m_bNextFrame = 0;
  if (done > 0 || platform().timeGetTime() - m_dwPaintTime > 500) m_bRepaint = true;
  return done;
}

/// Outside play the paint is requested at once; in play the visible area is brought up to date first
/// and the tick then waits for the paint.
void MainCanvas::prePaint() {
  m_bRepaint = false;
  if (m_iState != 17) {
    callPaint();
    return;
  }
  if (setPutArea()) m_bRenewPutArea = 1;
  if (m_bRenewPutArea && !renewPutArea()) {
    m_bRepaint = true;  // asked again once the running paint is over
    return;
  }
  m_bWaitingPaint = true;
  callPaint();
}

/// Invalidates the window.
void MainCanvas::callPaint() { platform().invalidate(); }

/// The block of cells around the view centre that can be visible, in units of 8 cells.
bool MainCanvas::setPutArea() {
  int fw = getWidth(), fh = getHeight();
  if (fw <= 0 || fh <= 0 || m_swa[6] <= 0) return false;
  int longer = std::max(fw, fh), shorter = std::min(fw, fh);
  int n = (m_swa[2] * 100 * longer / shorter) / m_swa[6] + 1;
  if (m_sba[5] == 4) n = n * 3 / 2;
  if (m_sba[5] == 0 || m_sba[5] == 1) n = n * 3 / 4;
  n = std::clamp(n, 8, 190);
  // The 2D map zoomed far out shows more than 190 cells to each side of the centre: the block covers
  // at least the window then, so that no visible track is left out of the display list.
  if (m_sba[5] == 1 && m_iBlockSize > 0) n = std::max(n, (longer / 2 + m_iBlockSize - 1) / m_iBlockSize + 1);
  int64_t cy, cx;
  if (m_sba[5] <= 1) {
    cy = m_sdwa[15];
    cx = m_sdwa[16];
  } else {
    cy = m_la[15] / 1000;
    cx = m_la[16] / 1000;
  }
  int my = static_cast<int>(cy / m_swa[6]), mx = static_cast<int>(cx / m_swa[6]);
  int y1 = (my - n) / 8, x1 = (mx - n) / 8, y2 = (my + n) / 8, x2 = (mx + n) / 8;
  bool changed = y1 != m_iPutAreaY1 || x1 != m_iPutAreaX1 || y2 != m_iPutAreaY2 || x2 != m_iPutAreaX2;
  m_iPutAreaY1 = y1, m_iPutAreaX1 = x1, m_iPutAreaY2 = y2, m_iPutAreaX2 = x2;
  m_iPutAreaScope = n / 8;
  // the track coordinates of the block, for the display list of the track
  int span = 8 * m_swa[6];
  Map::m_rfy = y1 * span;
  Map::m_rfx = x1 * span;
  Map::m_rty = (y2 + 1) * span;
  Map::m_rtx = (x2 + 1) * span;
  return changed;
}

/// Rebuilds the lists unless a paint is running or waited for.
bool MainCanvas::renewPutArea() {
  if (m_bPaint || m_bWaitingPaint) return false;
  Rail::renewPutList();
  m_bRenewPutArea = 0;
  return true;
}

/// Fonts, key map, windows, seed, 3D resources and model plug-ins, the settings file, stored settings; then
/// the title menu (state 2), or the save file of the command line.
void MainCanvas::boot() {
  if (!initFont()) {
    m_iState = 0;
    return;
  }
  initKey();
  setScreen();
  wm_size();
  RND_type = platform().bootSeed();
  create3DResources();
  loadPlugin();
  loadSettings();
  loadGame(false, false);
  m_sba[8] = m_sba[9] = m_sba[11] = m_sba[12] = m_sba[13] = 1;
  m_sba[10] = 0;
  m_bPutDate = 1;
  m_sba[22] = 80;
  m_iState = 2;
  QVWnd2::startCmd(m_iWndTitleMenu);
  // A save file on the command line is continued at once, as "続きから" continues the save slot.
  if (!m_sStartLoad.empty()) {
    QVWnd2::endCmd(m_iWndTitleMenu);
    m_iState = 14;
  }
  m_bRepaint = true;
  m_bPaint = 0;
  m_dwCount = platform().timeGetTime();
}
