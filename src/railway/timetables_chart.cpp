/** @file timetables_chart.cpp  Drawing of the day-rule chart, its time window and the direction arrow. */
#include <algorithm>
#include <cmath>

#include "gfx2d/Graphics.h"
#include "railway/Bunki.h"
#include "railway/Form.h"
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"

namespace {

constexpr int SLOTS = 144;

/// "HH:MM" of hour h and minute m, two digits each.
J_String timeText(int h, int m) {
  char b[8];
  b[0] = static_cast<char>('0' + h / 10 % 10);
  b[1] = static_cast<char>('0' + h % 10);
  b[2] = ':';
  b[3] = static_cast<char>('0' + m / 10 % 10);
  b[4] = static_cast<char>('0' + m % 10);
  b[5] = 0;
  return J_String(b);
}

void putWnd(int n) {
  if (QVWnd2::isUsed(n)) QVWnd2::put(n);
}

}  // namespace

/// Chart of one day: hour labels, a box per slot in its rule's colour, departure marks, the white grid,
/// then the cursor outline or the range bars, and the time window.
void MainCanvas::putDiaChart(const int8_t* dd) {
  const int cw = m_iDiaSizeX, ch = m_iDiaSizeY;
  const int wm = m_iWndDiaM;
  if (!QVWnd2::isUsed(wm) || cw <= 0 || ch <= 0) return;
  QVGrph& g = m_tug;
  const DJFont keep = g.getFont();
  const int fs = getFontSizeSmall();
  setFontSmall();
  QVWnd2::_wm_size_main(wm, fs);
  // Where the funds window stands beside the chart's rows (on a short frame), the chart moves right of it
  // when the frame has room there.
  if (m_sba[4] != 0 && m_iPutChar < 2 && QVWnd2::isUsed(m_iWndFund)) {
    const int fy = QVWnd::m_iaY[m_iWndFund], fx = QVWnd::m_iaX[m_iWndFund] + QVWnd::m_iaV[m_iWndFund];
    const int right = fx + 2;
    if (fy < QVWnd::m_iaY[wm] + QVWnd::m_iaW[wm] && QVWnd::m_iaX[wm] < fx && right + QVWnd::m_iaV[wm] <= getWidth())
      QVWnd::m_iaX[wm] = right;
  }
  for (int k = 0; k < 14 && k < QVWnd::getTextCount(wm); k++) {
    int r = k / 7, j = k % 7;
    int x = 12 * j * cw + 3 + (r == 0 && j < 5 ? fs / 4 : 0);
    int t = QVWnd::getText(wm, k);
    QVW_Text::m_iaX[t] = x;
    QVW_Text::m_iaY[t] = 10 * r * ch;
  }
  putWnd(wm);
  const int y0 = QVWnd::m_iaY[wm] + fs + ch, x0 = QVWnd::m_iaX[wm] + 3 * cw;
  auto slotX = [&](int s) { return x0 + (s % 72) * cw; };
  auto slotY = [&](int s) { return y0 + (s / 72) * 10 * ch; };
  for (int s = 0; s < SLOTS; s++) {
    int v = dd != nullptr ? dd[s] : 0;
    int c = getDiaColour(v);
    if (c >= 0) {
      g.setColor(c);
      g.fillRect(slotX(s), slotY(s), cw, 3 * ch);
    }
    if (v & 32) {
      g.setColor(0x000000);
      g.drawLine(slotX(s) + cw - 1, slotY(s), slotX(s) + cw - 1, slotY(s) + 3 * ch - 1);
    }
  }
  g.setColor(0xFFFFFF);
  for (int r = 0; r < 2; r++) {
    const int y = y0 + 10 * r * ch, yb = y + 7 * ch / 2;
    g.drawLine(x0, y, x0 + 72 * cw, y);
    g.drawLine(x0, yb, x0 + 72 * cw, yb);
    for (int c = 0; c <= 72; c += 3) {
      g.drawLine(x0 + c * cw, y, x0 + c * cw, yb);
      if (c % 12 == 0) g.drawLine(x0 + c * cw + 1, y, x0 + c * cw + 1, yb);
    }
  }
  // The time text stands below the second row, clear of the hour labels above each row.
  const int wt = m_iWndDiaTime;
  QVWnd2::_wm_size_main(wt, fs);
  QVWnd::setY(wt, y0 + 10 * ch + 7 * ch / 2 + 2);
  QVWnd::m_iaX[wt] = x0;
  if (m_iDiaPF < 0) {
    const int s = ((m_iDiaPos % SLOTS) + SLOTS) % SLOTS;
    g.setColor(0x000000);
    g.drawRect(slotX(s), slotY(s), cw - 1, 3 * ch - 1);
    QVWnd::setString(wt, 0, timeText(s / 6, s % 6 * 10));
    QVWnd::setString(wt, 1, J_String());
    QVWnd::setString(wt, 2, J_String());
  } else {
    int t = m_iDiaPos;
    if (t < m_iDiaPF) t += SLOTS;
    t = std::min(t, m_iDiaPF + SLOTS - 1);
    g.setColor(0x000000);
    // One bar per run of slots within a row, split at the row end and at midnight, over the lowest third of
    // the slot boxes: the rules already painted there stay in sight.
    int a = m_iDiaPF;
    while (a <= t) {
      int s = a % SLOTS;
      int run = std::min(t - a + 1, 72 - s % 72);
      g.fillRect(slotX(s), slotY(s) + 2 * ch, run * cw, ch);
      a += run;
    }
    QVWnd::setString(wt, 0, timeText(m_iDiaPF / 6, m_iDiaPF % 6 * 10));
    QVWnd::setString(wt, 1, TX("-"));
    QVWnd::setString(wt, 2, timeText(m_iDiaPos / 6, m_iDiaPos % 6 * 10 + 9));
  }
  putWnd(wt);
  g.setFont(keep);
}

void MainCanvas::putFormDia() {
  putDiaChart(Form::isValid(m_iIdx) ? &Form::m_DD[static_cast<size_t>(m_iIdx) * SLOTS] : nullptr);
  putFormState();
  putWnd(m_bFormDia ? m_iWndFormDia : m_iWndFormCmd);
}

void MainCanvas::putPointDia() {
  putDiaChart(Bunki::isValid(m_iIdx) ? &Bunki::m_sbaDia[static_cast<size_t>(m_iIdx) * SLOTS] : nullptr);
  putWnd(m_bBunkiDia ? m_iWndPointDia : m_iWndPointCmd);
}

/// The red arrow at the map cursor: with h = (cell size + 1) / 2 and a length L = 2h along the arrow, the
/// tip 2L ahead, the base L / 4 behind and L / 2 wide on either side.
void MainCanvas::putArrow(Graphics& g) {
  if (m_iArrowY == 0x7FFFFFFF) return;
  const double vy = m_iArrowY, vx = m_iArrowX;
  const double n = std::sqrt(vy * vy + vx * vx);
  if (n <= 0) return;
  const int h = (m_iBlockSize + 1) / 2;
  const double L = 2.0 * h;
  const double dx = vx / n * L, dy = -vy / n * L;  // screen y grows downwards
  const int px = getSXfromRX(m_sdwa[14]), py = getPYfromRY(m_sdwa[13]);
  const double bx = px - dx / 4, by = py - dy / 4;
  int xs[3] = {static_cast<int>(px + 2 * dx), static_cast<int>(bx - dy / 2), static_cast<int>(bx + dy / 2)};
  int ys[3] = {static_cast<int>(py + 2 * dy), static_cast<int>(by + dx / 2), static_cast<int>(by - dx / 2)};
  g.setColor(Graphics::getColorOfRGB(255, 0, 0));
  g.fillPolygon(xs, ys, 3);
}
