/** @file toolkit.cpp  Window and text pools: allocation, virtual geometry and menu cursor operations. */
#include <algorithm>

#include "ui/QVWnd.h"

// ---- text items ----

/// Frees every item.
void QVW_Text2::init() {
  for (int i = 0; i < MAX; i++) {
    m_iaY[i] = m_iaX[i] = m_iaW[i] = m_iaV[i] = 0;
    m_iaFC[i] = -1;
    m_iaBC[i] = -1;
    m_sa[i] = J_String();
    m_iaVY[i] = m_iaVX[i] = m_iaVW[i] = m_iaVV[i] = 0;
    m_iaFS[i] = 12;
  }
}

/// Pixel value of an item's virtual value: font twelfths with flag 0x2000, else 480ths of the frame side.
int QVW_Text2::toPixel(int v, int frame, int fs) {
  int m = v & 0xFFF;
  if (v & 0x2000) return m * fs / 12;
  return m * frame / 480;
}

/// Takes the first free item and fills it; returns its index or −1 when the pool is full.
int QVW_Text2::add(int vy, int vx, int vw, int vv, int fc, int bc, const J_String& s, int fs) {
  for (int i = 0; i < MAX; i++) {
    if (m_iaFC[i] != -1) continue;
    m_iaVY[i] = vy;
    m_iaVX[i] = vx;
    m_iaVW[i] = vw;
    m_iaVV[i] = vv;
    m_iaFC[i] = fc;
    m_iaBC[i] = bc;
    m_sa[i] = s;
    m_iaFS[i] = fs;
    return i;
  }
  return -1;
}

/// Recomputes the pixel geometry of item i (heights and tops from the frame height, the rest from the width).
void QVW_Text2::_wm_size(int i, int ry, int rx) {
  int fs = m_iaFS[i];
  m_iaY[i] = toPixel(m_iaVY[i], ry, fs);
  m_iaX[i] = toPixel(m_iaVX[i], rx, fs);
  m_iaW[i] = toPixel(m_iaVW[i], ry, fs);
  m_iaV[i] = toPixel(m_iaVV[i], rx, fs);
}

// ---- windows, plain access ----

/// Item index of entry i of window n, or −1.
int QVWnd::getText(int n, int i) {
  if (n < 0 || n >= MAX || i < 0 || i >= TEXTS) return -1;
  return m_iaT[n * TEXTS + i];
}

/// Number of items of window n.
int QVWnd::getTextCount(int n) {
  if (n < 0 || n >= MAX) return 0;
  int k = 0;
  while (k < TEXTS && m_iaT[n * TEXTS + k] != -1) k++;
  return k;
}

/// Replaces the text of entry i of window n.
void QVWnd::setString(int n, int i, const J_String& s) {
  int t = getText(n, i);
  if (t >= 0) QVW_Text::m_sa[t] = s;
}

/// Sets the text colour of entry i of window n.
void QVWnd::setTextFC(int n, int i, int c) {
  int t = getText(n, i);
  if (t >= 0) QVW_Text::m_iaFC[t] = c;
}

/// Sets the background colour of entry i of window n.
void QVWnd::setTextBC(int n, int i, int c) {
  int t = getText(n, i);
  if (t >= 0) QVW_Text::m_iaBC[t] = c;
}

/// Sets the pixel left of entry i of window n.
void QVWnd::setTextX(int n, int i, int x) {
  int t = getText(n, i);
  if (t >= 0) QVW_Text::m_iaX[t] = x;
}

/// Swaps text and background colours of entry i of window n.
void QVWnd::swapTextColor(int n, int i) {
  int t = getText(n, i);
  if (t < 0) return;
  std::swap(QVW_Text::m_iaFC[t], QVW_Text::m_iaBC[t]);
}

// ---- windows with virtual geometry ----

/// Frees every window and item; the frame becomes 480 × 480.
void QVWnd2::init() {
  for (int n = 0; n < MAX; n++) {
    m_iaY[n] = m_iaX[n] = m_iaW[n] = m_iaV[n] = 0;
    m_iaC[n] = -2;
    m_iaVY[n] = m_iaVX[n] = m_iaVW[n] = m_iaVV[n] = 0;
    m_ia2Pos[n] = 0;
    m_iaF[n] = -1;
  }
  std::fill(std::begin(m_iaT), std::end(m_iaT), -1);
  QVW_Text2::init();
  m_iRY = 480;
  m_iRX = 480;
}

/// Pixel value of a window's virtual value; for tops and lefts (edge) the negate and centre flags apply.
int QVWnd2::toPixel(int v, int frame, int fs, bool edge) {
  int m = v & 0xFFF;
  int p = (v & FONT) ? m * fs / 12 : m * frame / 480;
  if (edge) {
    if (v & NEG) p = -p;
    if (v & CENTRE) p += frame / 2;
  }
  return p;
}

/// Takes the first free window; returns its index or −1 when all 256 are used.
int QVWnd2::add(int y, int x, int w, int v, int c) {
  for (int n = 0; n < MAX; n++) {
    if (m_iaC[n] != -2) continue;
    m_iaVY[n] = y;
    m_iaVX[n] = x;
    m_iaVW[n] = w;
    m_iaVV[n] = v;
    m_iaC[n] = c;
    m_ia2Pos[n] = 0;
    m_iaF[n] = -1;
    m_iaT[n * TEXTS] = -1;
    _wm_size_main(n);
    return n;
  }
  return -1;
}

/// Appends an item one font size high and half a font size wide per byte; returns its index or −1.
int QVWnd2::addText(int n, int y, int x, int fc, int bc, const J_String& s) {
  if (!isUsed(n)) return -1;
  int k = getTextCount(n);
  if (k >= TEXTS) return -1;
  int t = QVW_Text2::add(y, x, 0x200C, (s.byteCount() * 6) | FONT, fc, bc, s, m_iFont);
  if (t < 0) return -1;
  m_iaT[n * TEXTS + k] = t;
  if (k + 1 < TEXTS) m_iaT[n * TEXTS + k + 1] = -1;
  QVW_Text2::_wm_size(t, m_iRY, m_iRX);
  return t;
}

/// Appends an entry to a choice window: the window grows to hold it; entries lie 13 twelfths apart.
int QVWnd2::addTextChoice(int n, const J_String& s) {
  if (!isUsed(n)) return -1;
  int count = getTextCount(n);
  int v = s.byteCount() * 6 + 4;
  if ((m_iaVV[n] & 0xFFF) < v) m_iaVV[n] = v | FONT;
  int w = count * 13 + 16;
  if ((m_iaVW[n] & 0xFFF) < w) m_iaVW[n] = w | FONT;
  int t = addText(n, (count * 13 + 2) | FONT, 2 | FONT, 0xFFFFFF, 0x000000, s);
  _wm_size_main(n);
  return t;
}

/// Frees window n and its items.
void QVWnd2::erase(int n) {
  if (!isUsed(n)) return;
  for (int k = 0; k < TEXTS; k++) {
    int t = m_iaT[n * TEXTS + k];
    if (t == -1) break;
    QVW_Text::m_iaFC[t] = -1;
    QVW_Text::m_iaBC[t] = -1;
    QVW_Text::m_sa[t] = J_String();
    m_iaT[n * TEXTS + k] = -1;
  }
  m_iaC[n] = -2;
  m_iaF[n] = -1;
  m_ia2Pos[n] = 0;
}

/// Shows the menu cursor.
void QVWnd2::startCmd(int n) {
  if (isUsed(n)) swapTextColor(n, m_ia2Pos[n]);
}

/// Hides the menu cursor.
void QVWnd2::endCmd(int n) {
  if (isUsed(n)) swapTextColor(n, m_ia2Pos[n]);
}

/// Next entry, wrapping from the last to the first.
void QVWnd2::cmdDown(int n) {
  int c = getTextCount(n);
  if (c == 0) return;
  endCmd(n);
  m_ia2Pos[n] = m_ia2Pos[n] + 1 >= c ? 0 : m_ia2Pos[n] + 1;
  startCmd(n);
}

/// Previous entry, wrapping from the first to the last.
void QVWnd2::cmdUp(int n) {
  int c = getTextCount(n);
  if (c == 0) return;
  endCmd(n);
  m_ia2Pos[n] = m_ia2Pos[n] <= 0 ? c - 1 : m_ia2Pos[n] - 1;
  startCmd(n);
}

/// Position of the first of the window's items whose box contains the pixel (y, x), or −1.
int QVWnd2::searchTextIndex(int n, int y, int x) {
  if (!isUsed(n)) return -1;
  int ry = y - m_iaY[n], rx = x - m_iaX[n];
  for (int k = 0; k < TEXTS; k++) {
    int t = m_iaT[n * TEXTS + k];
    if (t == -1) break;
    if (ry >= QVW_Text::m_iaY[t] && ry < QVW_Text::m_iaY[t] + QVW_Text::m_iaW[t] && rx >= QVW_Text::m_iaX[t] &&
        rx < QVW_Text::m_iaX[t] + QVW_Text::m_iaV[t])
      return k;
  }
  return -1;
}

/// Moves the cursor to the entry under (y, x) if the point lies in the window; true if it moved.
bool QVWnd2::cmdSet(int n, int y, int x) {
  if (!isUsed(n)) return false;
  if (y < m_iaY[n] || y >= m_iaY[n] + m_iaW[n] || x < m_iaX[n] || x >= m_iaX[n] + m_iaV[n]) return false;
  int k = searchTextIndex(n, y, x);
  if (k < 0 || k == m_ia2Pos[n]) return false;
  endCmd(n);
  m_ia2Pos[n] = k;
  startCmd(n);
  return true;
}

/// Font size for the items of window n (pixels follow).
void QVWnd2::setTextFont(int n, int fs) {
  if (!isUsed(n)) return;
  for (int k = 0; k < TEXTS; k++) {
    int t = m_iaT[n * TEXTS + k];
    if (t == -1) break;
    QVW_Text2::m_iaFS[t] = fs;
  }
  _wm_size_main(n);
}

/// Current font size for all windows and items.
void QVWnd2::setTextFont(int fs) {
  m_iFont = fs;
  for (int n = 0; n < MAX; n++)
    if (isUsed(n)) setTextFont(n, fs);
}

/// New frame and font size; recomputes every used window and its items.
void QVWnd2::_wm_size(int h, int w, int fs) {
  m_iRY = h;
  m_iRX = w;
  m_iFont = fs;
  for (int n = 0; n < MAX; n++)
    if (isUsed(n)) _wm_size_main(n, fs);
}

/// Recomputes window n (and its items, with font size fs when fs > 0).
void QVWnd2::_wm_size_main(int n, int fs) {
  if (!isUsed(n)) return;
  m_iaY[n] = toPixel(m_iaVY[n], m_iRY, m_iFont, true);
  m_iaX[n] = toPixel(m_iaVX[n], m_iRX, m_iFont, true);
  m_iaW[n] = toPixel(m_iaVW[n], m_iRY, m_iFont, false);
  m_iaV[n] = toPixel(m_iaVV[n], m_iRX, m_iFont, false);
  for (int k = 0; k < TEXTS; k++) {
    int t = m_iaT[n * TEXTS + k];
    if (t == -1) break;
    if (fs > 0) QVW_Text2::m_iaFS[t] = fs;
    QVW_Text2::_wm_size(t, m_iRY, m_iRX);
  }
}

std::array<int, 4> QVWnd2::getPaintedBox(int n, int h) {
  int y0 = m_iaY[n], x0 = m_iaX[n];
  int y1 = y0 + std::max(0, m_iaW[n]), x1 = x0 + std::max(0, m_iaV[n]);
  for (int k = 0; k < TEXTS; k++) {
    const int i = m_iaT[n * TEXTS + k];
    if (i < 0) break;
    const int ty = m_iaY[n] + QVW_Text::m_iaY[i], tx = m_iaX[n] + QVW_Text::m_iaX[i];
    y0 = std::min(y0, ty), x0 = std::min(x0, tx);
    y1 = std::max(y1, ty + h), x1 = std::max(x1, tx + h * QVW_Text::m_sa[i].byteLength() / 2);
  }
  return {y0, x0, y1 - y0, x1 - x0};
}
