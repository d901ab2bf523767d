/** @file input_keys.cpp  Keypad word, logical keys with press and auto-repeat, mouse words, function keys. */
#include <algorithm>

#include "shell/MainCanvas.h"

namespace {

/// Keypad bits and the physical keys (key-table indexes) that set them.
struct KeypadBit {
  int bit;
  int keys[3];
};

/// Number keys: Esc or keypad 0 and the top-row 0; keypad 1–9, F1–F9 and the top-row 1–9 (key-table indexes
/// 2–11 run from the top-row 1 to 0). The top-row 3 (index 4) is handled apart: it also carries "#".
constexpr KeypadBit KEYPAD[] = {
    {0, {1, 82, 11}},    {1, {79, 59, 2}},    {2, {80, 60, 3}},    {3, {81, 61, -1}},   {4, {75, 62, 5}},
    {5, {76, 63, 6}},    {6, {77, 64, 7}},    {7, {71, 65, 8}},    {8, {72, 66, 9}},    {9, {73, 67, 10}},
    {10, {55, 40, 87}},  {11, {74, 88, -1}},  {16, {331, -1, -1}}, {17, {328, -1, -1}}, {18, {333, -1, -1}},
    {19, {336, -1, -1}}, {20, {28, 44, 284}}, {21, {45, 309, -1}}, {22, {78, -1, -1}},
};

constexpr int BIT_LEFT = 1 << 16, BIT_UP = 1 << 17, BIT_RIGHT = 1 << 18, BIT_DOWN = 1 << 19;
constexpr int BIT_SELECT = 1 << 20, BIT_SOFT1 = 1 << 21, BIT_SOFT2 = 1 << 22;

/// Left and right Shift in the key table.
constexpr int KEY_LSHIFT = 42, KEY_RSHIFT = 54;

/// The top-row key "3": key 3, or "#" (pound) with Shift, the sign printed on it.
constexpr int KEY_3 = 4;
constexpr int BIT_3 = 1 << 3, BIT_POUND = 1 << 11;

}  // namespace

/// Builds the keypad word from the key table.
int Canvas::getKeypadState() const {
  int w = 0;
  for (const KeypadBit& b : KEYPAD)
    for (int k : b.keys)
      if (k >= 0 && m_btaKey[k].load(std::memory_order_relaxed) != 0) w |= 1 << b.bit;
  if (m_btaKey[KEY_3].load(std::memory_order_relaxed) != 0) w |= isShiftHeld() ? BIT_POUND : BIT_3;
  return w;
}

/// Every keypad bit that the key sets.
void Canvas::latchKey(int index) {
  int w = 0;
  for (const KeypadBit& b : KEYPAD)
    for (int k : b.keys)
      if (k == index) w |= 1 << b.bit;
  if (index == KEY_3) w |= isShiftHeld() ? BIT_POUND : BIT_3;
  if (w) m_iKeyLatch.fetch_or(w, std::memory_order_relaxed);
}

/// Either Shift key held.
bool Canvas::isShiftHeld() const {
  return m_btaKey[KEY_LSHIFT].load(std::memory_order_relaxed) != 0 ||
         m_btaKey[KEY_RSHIFT].load(std::memory_order_relaxed) != 0;
}

/// Fills the masks: cursor keys, select, cancel (soft key 1 or key 0), asterisk, pound, soft keys, keys 0–9.
void MainCanvas::initKey() {
  m_iaKA[0] = BIT_UP;
  m_iaKA[1] = BIT_DOWN;
  m_iaKA[2] = BIT_LEFT;
  m_iaKA[3] = BIT_RIGHT;
  m_iaKA[4] = BIT_SELECT;
  m_iaKA[5] = BIT_SOFT1 | 1;
  m_iaKA[6] = 1 << 10;
  m_iaKA[7] = 1 << 11;
  m_iaKA[8] = BIT_SOFT1;
  m_iaKA[9] = BIT_SOFT2;
  for (int i = 0; i < 10; i++) m_iaKA[10 + i] = 1 << i;
}

/// Press in the first frame a key is held, auto-repeat once 192 ms have been held (then every 32 ms).
/// A key pressed since the last scan is a press even when it is already released again (a tap between
/// two frames) or was released and pressed again in between. Returns the keys held.
int MainCanvas::m_scanKey(int ms) {
  int k = getKeypadState();
  int tapped = m_iKeyLatch.exchange(0, std::memory_order_relaxed);
  for (int i = 0; i < 20; i++) {
    bool held = (m_iaKA[i] & k) != 0;
    if ((m_iaKA[i] & tapped) != 0) {
      m_sbaKey[i] = 1;
      m_swaKey[i] = static_cast<int16_t>(std::min(ms, 32767));
    } else if (!held) {
      if (m_swaKey[i] > 0)
        m_swaKey[i] = 0;
      else
        m_swaKey[i] = static_cast<int16_t>(m_swaKey[i] - std::min(ms, m_swaKey[i] + 32768));
      m_sbaKey[i] = 0;
    } else if (m_sbaKey[i] == 0 && m_swaKey[i] <= 0) {
      m_sbaKey[i] = 1;
      m_swaKey[i] = static_cast<int16_t>(std::min(ms, 32767));
    } else {
      int t = m_swaKey[i] + ms;
      if (t < 192) {
        m_swaKey[i] = static_cast<int16_t>(t);
        m_sbaKey[i] = 0;
      } else {
        m_sbaKey[i] = 2;
        m_swaKey[i] = 160;
      }
    }
  }
  return k;
}

/// Remembers the press position and view, ages the button words, sets the map-follow flag, ends the latch.
void MainCanvas::ageMouse(int ms) {
  if (m_iMouseL == 1) {
    m_iMouseLY = m_iMouseY;
    m_iMouseLX = m_iMouseX;
    m_iMouseLRCY = m_sdwa[15];
    m_iMouseLRCX = m_sdwa[16];
    m_lMouseLMY = m_la[17];
    m_lMouseLMX = m_la[18];
    m_lMouseLMCY = m_la[15];
    m_lMouseLMCX = m_la[16];
  }
  for (std::atomic<int32_t>* w : {&m_iMouseL, &m_iMouseR}) {
    int v = *w;
    if (v > 0)
      *w = std::min(v + ms, 4096);
    else if (v < 0)
      *w = std::max(v - ms, -4096);
  }
  if (!m_b3DView) {
    if (!m_bCursorM && !m_bCursorR)
      m_bCursorMap = 0;
    else if (m_iMouseL <= 0)
      m_bCursorMap = 1;
  }
  if (m_iMouseL < -1) m_bMouseClick = 0;
}

/// A click: released in this frame, at the pixel of the press, and not yet consumed.
bool MainCanvas::isMouseClickL() const {
  return m_iMouseL == -1 && !m_bMouseClick && m_iMouseX == m_iMouseLX && m_iMouseY == m_iMouseLY;
}

/// Select or cancel pressed, a left click, or a right-button release.
bool MainCanvas::isDismiss() const {
  return m_sbaKey[4] == 1 || m_sbaKey[5] == 1 || isMouseClickL() || m_iMouseR == -1;
}

/// Either Shift key held.
bool MainCanvas::isShift() const { return isShiftHeld(); }

namespace {
/// Changes the zoom by a and repeats it in the 2D views until the picture changes (at most 256 tries).
void zoomStep(MainCanvas& mc, int a) {
  for (int i = 0; i < 256; i++) {
    if (mc.renewBlockSize(a)) break;
    if (mc.m_sba[5] > 1) break;
    if (a < 0 && mc.m_swa[2] <= 3) break;
  }
  mc.m_bRepaint = true;
}
}  // namespace

/// Pause, speed, zoom, altitude, riding-view and driving keys, heading and view mode.
void MainCanvas::checkFunctionKey(int ms) {
  bool shift = isShift();
  // 1. pause
  if (m_sbaKey[11] == 1) changeStop();
  if (m_iMouseM == 1 && shift) {
    m_iMouseM = 0;
    changeStop();
  }
  // 2. speed
  if (m_sbaKey[12] == 1) downSpeed();
  if (m_sbaKey[13] == 1) upSpeed();
  int wheel = m_iMouseWheel.exchange(0);
  if (shift) {
    for (; wheel > 0; wheel--) downSpeed();
    for (; wheel < 0; wheel++) upSpeed();
  }
  // 3. zoom
  if (m_sbaKey[14] & 3) zoomStep(*this, -1);
  if (m_sbaKey[15] & 3) zoomStep(*this, 1);
  for (; wheel > 0; wheel--) zoomStep(*this, -(m_swa[2] / 8 + 1));
  for (; wheel < 0; wheel++) zoomStep(*this, m_swa[2] / 8 + 1);
  // 4. view altitude
  if (!m_bRailTyp) {
    if (m_sbaKey[6] & 3) m_iVA += 100, m_bRepaint = true;
    if ((m_sbaKey[7] & 3) && m_iVA > 100) m_iVA -= 100, m_bRepaint = true;
  }
  if (m_iTrainView > 0 || m_bTravelerView || m_bCarView) {
    // 5. looking from a train, a traveler or a car
    if (m_sbaKey[0] & 3) m_iVV += 1;
    if ((m_sbaKey[1] & 3) && m_iVV > 2) m_iVV -= 1;
    if (m_sbaKey[2] & 3) m_iVH += 1;
    if (m_sbaKey[3] & 3) m_iVH -= 1;
    if (m_sbaKey[18] & 3) m_iVR = (m_iVR + 1) % 360;
    if (m_sbaKey[19] & 3) m_iVR = (m_iVR + 359) % 360;
  } else if (m_bDrive) {
    // 6. driving
    int f = 1 << std::clamp(m_sba[17] - 1, 0, 5);
    int t = ms * (1 << std::clamp(m_sba[3] - 1, 0, 21));
    int key = getKeypadState();
    if (key & BIT_UP) m_iDriveMaxSpeed += t;
    if (key & BIT_DOWN) m_iDriveMaxSpeed = std::max(0, m_iDriveMaxSpeed - t);
    if (key & (BIT_LEFT | BIT_RIGHT)) {
      int d = (key & BIT_LEFT) ? 2 * t : -2 * t;
      m_iDriveHandle = std::clamp(m_iDriveHandle + d, -2000 * f, 2000 * f);
    } else if (m_iDriveHandle > 0) {
      m_iDriveHandle = std::max(0, m_iDriveHandle - t);
    } else if (m_iDriveHandle < 0) {
      m_iDriveHandle = std::min(0, m_iDriveHandle + t);
    }
    if (m_iDriveHandle == 2000 * f || m_iDriveHandle == -2000 * f)
      m_iDriveSpeed = std::max(std::min(m_iDriveSpeed, 100 * f), m_iDriveSpeed - t);
    if (m_sbaKey[18] & 3) m_iVR = (m_iVR + 1) % 360;
    if (m_sbaKey[19] & 3) m_iVR = (m_iVR + 359) % 360;
    if (key & BIT_SELECT) m_iDriveSpeed = std::max(0, m_iDriveSpeed - 4 * t);
  } else {
    // 7. heading
    int step = m_sba[5] == 2 ? 45 : 3;
    if (m_sbaKey[18] & 3) m_swa[3] = static_cast<int16_t>((m_swa[3] + step) % 360), m_bRepaint = true;
    if (m_sbaKey[19] & 3) m_swa[3] = static_cast<int16_t>((m_swa[3] + 360 - step) % 360), m_bRepaint = true;
  }
  // The view mode, also from a riding view (which it suspends).
  if (m_sbaKey[16] == 1) change3D();
  if (m_iMouseM == 1 && !shift) {
    m_iMouseM = 0;
    change3D();
  }
}
