/** @file toolkit_put.cpp  Drawing of toolkit windows and their text items through QVGrph. */
#include <algorithm>

#include "gfx2d/QVGrph.h"
#include "ui/QVWnd.h"

/// Draws item i with its window's top left at (y, x): underlines, background box or shadow, then the text.
void QVW_Text::put(QVGrph& g, int i, int y, int x, int h) {
  const J_String& s = m_sa[i];
  int fc = m_iaFC[i], bc = m_iaBC[i];
  x += m_iaX[i];
  y += m_iaY[i];
  int width = h * s.byteCount() / 2;
  if (bc != -1 && (bc & UNDERLINE)) {
    g.setColor(bc & 0xFFFFFF);
    g.drawLine(x + 1, y + h - 1, x + width, y + h - 1);
  }
  if (fc != -1 && (fc & UNDERLINE)) {
    g.setColor(fc & 0xFFFFFF);
    g.drawLine(x, y + h - 2, x + width - 1, y + h - 2);
  }
  if (bc != -1) {
    g.setColor(bc & 0xFFFFFF);
    if (bc & SHADOW) {
      int d = std::max(1, h / 24);
      g.drawStringML(s, x + d, y + d, m_iaV[i], m_iaW[i]);
      g.drawStringML(s, x, y + d, m_iaV[i], m_iaW[i]);
      g.drawStringML(s, x + d, y, m_iaV[i], m_iaW[i]);
    } else {
      g.fillRect(x, y, width, h);
    }
  }
  g.setColor(fc & 0xFFFFFF);
  g.drawStringML(s, x, y, m_iaV[i], m_iaW[i]);
}

/// Draws window n: background (or its lowest quarter), every item in order, then the inset frame.
void QVWnd2::put(int n) {
  if (!isUsed(n) || m_tug == nullptr || m_tug->m_g == nullptr) return;
  QVGrph& g = *m_tug;
  int y = m_iaY[n], x = m_iaX[n], w = m_iaW[n], v = m_iaV[n];
  int c = m_iaC[n];
  if (c >= 0) {
    g.setColor(c & 0xFFFFFF);
    if (c & QUARTER)
      g.fillRect(x, y + w * 3 / 4, v, w / 4);
    else
      g.fillRect(x, y, v, w);
  }
  // Boxes and underlines follow the font the text is drawn in (the item's own size before fonts exist).
  int fh = g.getFont().getHeight();
  for (int k = 0; k < TEXTS; k++) {
    int t = m_iaT[n * TEXTS + k];
    if (t == -1) break;
    QVW_Text::put(g, t, y, x, fh > 0 ? fh : QVW_Text2::m_iaFS[t]);
  }
  if (m_iaF[n] != -1) {
    g.setColor(m_iaF[n] & 0xFFFFFF);
    g.drawLine(x + 2, y + 1, x + v - 3, y + 1);
    g.drawLine(x + 1, y + 2, x + 1, y + w - 3);
    g.drawLine(x + v - 2, y + 2, x + v - 2, y + w - 3);
    g.drawLine(x + 2, y + w - 2, x + v - 3, y + w - 2);
  }
}
