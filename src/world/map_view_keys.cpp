/** @file map_view_keys.cpp  Cursor keys, edge scrolling, mouse placement, dragging and wheel zoom of the
 *  cell cursor and the point cursor. */
#include <algorithm>
#include <cmath>

#include "base/Math.h"
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"
#include "world/Map.h"

namespace {

/// Row and column step of direction key k: 0 up (north), 1 down (south), 2 left (west), 3 right (east).
constexpr int KEY_DY[4] = {1, -1, 0, 0};
constexpr int KEY_DX[4] = {0, 0, -1, 1};

/// v rounded to the nearest multiple of g (g > 0), halves upwards.
inline int roundTo(double v, int g) { return static_cast<int>(std::floor(v / g + 0.5)) * g; }

}  // namespace

/// Cursor steps of direction key k in a frame of ms milliseconds: 1 on the press; in the repeat phase
/// zoom × (cursor speed + 1) × ms / 384, and at least 1 on an auto-repeat frame; 0 otherwise.
int MainCanvas::getCursorStep(int k, int ms) const {
  int st = m_sbaKey[k];
  if (st == 1) return 1;
  if (m_swaKey[k] <= 0) return 0;
  int v = static_cast<int>(static_cast<int64_t>(m_swa[2]) * (m_sba[23] + 1) * ms / 384);
  if (st == 2) return std::max(1, v);
  return m_baCursorRepeat[k] ? v : 0;
}

/// Moves the 2D view centre by (dy, dx) R units; the fine centre follows.
void MainCanvas::moveViewCentre(int dy, int dx) {
  m_sdwa[15] = m_sdwa[15] + dy;
  m_sdwa[16] = m_sdwa[16] + dx;
  syncFineCentre();
}

/// The fine view centre is the view centre × 1000 (the cursors move the camera target, not it).
void MainCanvas::syncFineCentre() {
  m_la[15] = static_cast<int64_t>(m_sdwa[15]) * 1000;
  m_la[16] = static_cast<int64_t>(m_sdwa[16]) * 1000;
}

/// Camera-target movement of the direction keys in the 3D views (unit: mesh size for the cell cursor,
/// grid unit for the point cursor), the altitude keys, and the cursors that follow the target.
/// Returns whether anything moved.
bool MainCanvas::moveCursor3D(int ms, int unit, bool point) {
  const int mode = m_sba[5] & 7;
  const int a = m_swa[3];
  const double s = FastMath::sin(static_cast<float>(a)), c = FastMath::cos(static_cast<float>(a));
  // Direction of each key as (Y, X).
  const double dir[4][2] = {{-s, -c}, {s, c}, {-c, s}, {c, -s}};
  bool moved = false;
  int64_t ty = m_la[17], tx = m_la[18];
  for (int k = 0; k < 4; k++) {
    if (mode == 2) {
      int n = getCursorStep(k, ms);
      if (n <= 0) continue;
      if (a % 90 == 0) {
        int64_t u = static_cast<int64_t>(unit) * 1000;
        ty += n * static_cast<int64_t>(std::lround(dir[k][0] * u));
        tx += n * static_cast<int64_t>(std::lround(dir[k][1] * u));
        if (point) {
          int64_t g = static_cast<int64_t>(m_swa[7]) * 1000;
          ty = ty / g * g;
          tx = tx / g * g;
        }
      } else {
        int64_t u = static_cast<int64_t>(unit) * 500;
        auto sgn = [](double v) { return v > 0.01 ? 1 : v < -0.01 ? -1 : 0; };
        ty += n * u * sgn(dir[k][0]);
        tx += n * u * sgn(dir[k][1]);
      }
      moved = true;
    } else if (m_swaKey[k] > 0) {
      double u = static_cast<double>(m_swa[2]) * ms * 200 * (m_sba[23] + 1);
      ty += static_cast<int64_t>(dir[k][0] * u);
      tx += static_cast<int64_t>(dir[k][1] * u);
      moved = true;
    }
  }
  if (!m_bRailTyp) {
    if (m_sbaKey[6] & 3) {
      m_iVA += 100;
      moved = true;
    }
    if ((m_sbaKey[7] & 3) && m_iVA > 100) {
      m_iVA -= 100;
      moved = true;
    }
  }
  if (!moved) return false;
  ty = std::clamp<int64_t>(ty, 0, static_cast<int64_t>(Map::getRYMax()) * 1000);
  tx = std::clamp<int64_t>(tx, 0, static_cast<int64_t>(Map::getRXMax()) * 1000);
  m_la[17] = ty;
  m_la[18] = tx;
  m_la[15] = ty;
  m_la[16] = tx;
  m_sdwa[15] = static_cast<int32_t>(ty / 1000);
  m_sdwa[16] = static_cast<int32_t>(tx / 1000);
  const int msz = Map::m_ms > 0 ? Map::m_ms : 1;
  int cmy = std::clamp(static_cast<int>(ty / 1000 / msz), 0, std::max(0, Map::m_my - 1));
  int cmx = std::clamp(static_cast<int>(tx / 1000 / msz), 0, std::max(0, Map::m_mx - 1));
  m_swa[4] = static_cast<int16_t>(cmy);
  m_swa[5] = static_cast<int16_t>(cmx);
  const int gs = m_swa[7] > 0 ? m_swa[7] : 1;
  m_sdwa[13] = std::clamp(roundTo(ty / 1000.0, gs), 0, Map::getRYMax());
  m_sdwa[14] = std::clamp(roundTo(tx / 1000.0, gs), 0, Map::getRXMax());
  if (Map::m_my > 0 && Map::m_mx > 0) m_lMCZ = static_cast<int64_t>(std::max(0, Map::getAZ(cmy, cmx))) * 1000;
  return true;
}

/// Input shared by both cursors after their own movement: dragging the 2D map, wheel zoom, the
/// class window's keys and clicks, and the repaint after any movement. Returns 2 when a click on the
/// class window was taken, else 0.
int MainCanvas::checkCursorKeyCommon(int ms, bool moved) {
  (void)ms;
  const int mode = m_sba[5] & 7;
  const int blk = m_iBlockSize;
  int result = 0;
  // From the frame after the press: the press position and centre are stored at the end of the press frame.
  if (mode == 1 && m_bCursorMap && m_iMouseL > 1 && blk > 0) {
    int f = isShift() ? 5 : 1;
    int64_t dy = static_cast<int64_t>(m_iMouseY - m_iMouseLY) * Map::m_ms / blk * f;
    int64_t dx = static_cast<int64_t>(m_iMouseLX - m_iMouseX) * Map::m_ms / blk * f;
    int cy = static_cast<int>(m_iMouseLRCY + dy), cx = static_cast<int>(m_iMouseLRCX + dx);
    if (cy != m_sdwa[15] || cx != m_sdwa[16]) {
      moveViewCentre(cy - m_sdwa[15], cx - m_sdwa[16]);
      moved = true;
    }
  }
  int wheel = m_iMouseWheel;
  if (wheel != 0 && !isShift()) {
    m_iMouseWheel -= wheel;
    for (int i = 0; i < std::abs(wheel); i++) {
      int a = (wheel > 0 ? -1 : 1) * (m_swa[2] / 8 + 1);
      while (!renewBlockSize(a)) {
        if ((a < 0 && m_swa[2] <= 3) || mode >= 2) break;
      }
    }
    moved = true;
  }
  if (m_bRailTyp) {
    if (m_sbaKey[6] == 1) {
      addRailSpd(-1);
      moved = true;
    }
    if (m_sbaKey[7] == 1) {
      addRailSpd(1);
      moved = true;
    }
    if (isMouseClickL() && m_iWndRailTyp >= 0) {
      int e = QVWnd2::searchTextIndex(m_iWndRailTyp, m_iMouseY, m_iMouseX);
      if (e == 0 || e == 1) {
        addRailSpd(e == 0 ? -1 : 1);
        m_bMouseClick = 1;
        moved = true;
        result = 2;
      }
    }
  }
  if (moved) {
    if (m_iMsgWait > 0) m_iMsgWait = 0;
    m_bRepaint = true;
  }
  return result;
}

/// One frame of the cell cursor: keys move it by whole cells (scrolling at the edges), the mouse puts
/// it under the pointer; the point cursor and the camera target follow its corner.
int MainCanvas::checkCursorKeyM(int ms) {
  for (int k = 0; k < 4; k++) {
    if (m_sbaKey[k] == 2) m_baCursorRepeat[k] = 1;
    if (m_swaKey[k] <= 0 || m_sbaKey[k] == 1) m_baCursorRepeat[k] = 0;
  }
  const int mode = m_sba[5] & 7;
  bool moved = false;
  if (mode >= 2) {
    moved = moveCursor3D(ms, Map::m_ms, false);
  } else {
    const int H = getHeight(), W = getWidth(), blk = m_iBlockSize, fs = getFontSize(), kk = m_sba[4] & 3;
    for (int k = 0; k < 4; k++) {
      int n = getCursorStep(k, ms);
      if (n <= 0) continue;
      int oy = m_swa[4], ox = m_swa[5];
      int ny = std::clamp(oy + n * KEY_DY[k], 0, std::max(0, Map::m_my - 1));
      int nx = std::clamp(ox + n * KEY_DX[k], 0, std::max(0, Map::m_mx - 1));
      if (ny == oy && nx == ox) continue;
      m_swa[4] = static_cast<int16_t>(ny);
      m_swa[5] = static_cast<int16_t>(nx);
      moved = true;
      int sy = getSYfromMY(ny), sx = getSXfromMX(nx);
      int dy = (ny - oy) * Map::m_ms, dx = (nx - ox) * Map::m_ms;
      if ((k == 0 && sy >= H - fs - blk) || (k == 1 && sy < kk * 2 * fs + fs)) moveViewCentre(dy, 0);
      if ((k == 2 && sx < blk) || (k == 3 && sx > W - 2 * blk)) moveViewCentre(0, dx);
    }
    if (m_bMouseMove && m_bCursorMap && m_iMouseL <= 0 && m_iBlockSize > 0) {
      m_bMouseMove = false;
      int my = std::clamp(getMYfromPY(m_iMouseY), 0, std::max(0, Map::m_my - 1));
      int mx = std::clamp(getMXfromSX(m_iMouseX), 0, std::max(0, Map::m_mx - 1));
      if (my != m_swa[4] || mx != m_swa[5]) {
        m_swa[4] = static_cast<int16_t>(my);
        m_swa[5] = static_cast<int16_t>(mx);
        moved = true;
      }
    }
    if (moved) {
      m_sdwa[13] = m_swa[4] * Map::m_ms;
      m_sdwa[14] = m_swa[5] * Map::m_ms;
      m_la[17] = static_cast<int64_t>(m_sdwa[13]) * 1000;
      m_la[18] = static_cast<int64_t>(m_sdwa[14]) * 1000;
      syncFineCentre();
    }
  }
  if (checkCursorKeyCommon(ms, moved) == 2) return 0;
  return checkCursorChoice(ms);
}

/// One frame of the point cursor: keys move it by grid units (scrolling at the edges), the mouse puts
/// it on the nearest grid point under the pointer; the cell cursor follows, and its elevation is the
/// ground's.
int MainCanvas::checkCursorKeyR(int ms) {
  for (int k = 0; k < 4; k++) {
    if (m_sbaKey[k] == 2) m_baCursorRepeat[k] = 1;
    if (m_swaKey[k] <= 0 || m_sbaKey[k] == 1) m_baCursorRepeat[k] = 0;
  }
  const int mode = m_sba[5] & 7;
  const int gs = m_swa[7] > 0 ? m_swa[7] : 1;
  bool moved = false;
  if (mode >= 2) {
    moved = moveCursor3D(ms, gs, true);
  } else {
    const int H = getHeight(), W = getWidth(), blk = m_iBlockSize, fs = getFontSize(), kk = m_sba[4] & 3;
    bool keys = false;
    for (int k = 0; k < 4; k++) {
      int n = getCursorStep(k, ms);
      if (n <= 0) continue;
      int oy = m_sdwa[13], ox = m_sdwa[14];
      int ny = std::clamp(oy + n * gs * KEY_DY[k], 0, Map::getRYMax());
      int nx = std::clamp(ox + n * gs * KEY_DX[k], 0, Map::getRXMax());
      if (ny == oy && nx == ox) continue;
      m_sdwa[13] = ny;
      m_sdwa[14] = nx;
      moved = keys = true;
      int sy = getSYfromRY(ny), sx = getSXfromRX(nx);
      if ((k == 0 && sy >= H - fs - blk) || (k == 1 && sy < kk * 2 * fs * 13 / 12 + fs)) moveViewCentre(ny - oy, 0);
      if ((k == 2 && sx < blk) || (k == 3 && sx > W - 2 * blk)) moveViewCentre(0, nx - ox);
    }
    if (m_bMouseMove && m_bCursorMap && m_iMouseL <= 0 && m_iBlockSize > 0) {
      m_bMouseMove = false;
      int ry = std::clamp(roundTo(getRYfromPYf(m_iMouseY), gs), 0, Map::getRYMax());
      int rx = std::clamp(roundTo(getRXfromSXf(m_iMouseX), gs), 0, Map::getRXMax());
      if (ry != m_sdwa[13] || rx != m_sdwa[14]) {
        m_sdwa[13] = ry;
        m_sdwa[14] = rx;
        moved = true;
      }
    }
    if (moved && Map::m_ms > 0) {
      m_swa[4] = static_cast<int16_t>(std::clamp(m_sdwa[13] / Map::m_ms, 0, std::max(0, Map::m_my - 1)));
      m_swa[5] = static_cast<int16_t>(std::clamp(m_sdwa[14] / Map::m_ms, 0, std::max(0, Map::m_mx - 1)));
      if (keys) {
        m_la[17] = static_cast<int64_t>(m_swa[4]) * Map::m_ms * 1000;
        m_la[18] = static_cast<int64_t>(m_swa[5]) * Map::m_ms * 1000;
      }
      syncFineCentre();
    }
  }
  if (Map::m_my > 0) {
    float gz = Map::getZ_RYX(m_sdwa[13], m_sdwa[14]);
    if (gz > Map::NO_GROUND) m_sdwa[12] = static_cast<int32_t>(gz);
  }
  if (checkCursorKeyCommon(ms, moved) == 2) return 0;
  return checkCursorChoice(ms);
}

/// The end of a cursor frame: select or a left click chooses (1), cancel or a right-button release
/// goes back (−1); otherwise the function keys are handled and the result is 0.
int MainCanvas::checkCursorChoice(int ms) {
  if (m_sbaKey[4] == 1) return 1;
  if (isMouseClickL()) {
    m_bMouseClick = 1;
    return 1;
  }
  if (m_sbaKey[5] == 1 || m_iMouseR == -1) return -1;
  checkFunctionKey(ms);
  return 0;
}
