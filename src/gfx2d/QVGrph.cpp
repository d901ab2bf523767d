/** @file QVGrph.cpp  Colour convention, point arrays, multi-line and shadowed text, thick lines. */
#include "gfx2d/QVGrph.h"

#include <algorithm>

#include "base/QVJLib.h"

namespace {

/// Colour reference of a 0xRRGGBB colour (flag bits dropped).
int32_t ref(int32_t rgb) { return Graphics::getColorOfRGB(rgb >> 16, rgb >> 8, rgb); }

}  // namespace

// Only the font is carried over to a new target; a colour set earlier is not. With null, the
// drawing methods do nothing.
void QVGrph::setGraphics(Graphics* g) {
  m_g = g;
  if (m_g) m_g->setFont(m_f);
}

void QVGrph::setColor(int32_t rgb) {
  if (m_g) m_g->setColor(ref(rgb));
}

void QVGrph::setFont(const DJFont& f) {
  m_f = f;
  m_iAscent = 0;
  if (m_g) m_g->setFont(f);
}

void QVGrph::setPixel(int x, int y, int32_t rgb) {
  if (m_g) m_g->setPixel(x, y, ref(rgb));
}

void QVGrph::setPixel(int x, int y) {
  if (m_g) m_g->setPixel(x, y);
}

void QVGrph::drawLine(int x1, int y1, int x2, int y2) {
  if (m_g) m_g->drawLine(x1, y1, x2, y2);
}

void QVGrph::drawRect(int x, int y, int w, int h) {
  if (m_g) m_g->drawRect(x, y, w, h);
}

void QVGrph::fillRect(int x, int y, int w, int h) {
  if (m_g) m_g->fillRect(x, y, w, h);
}

void QVGrph::drawString(const J_String& s, int x, int y) {
  if (m_g) m_g->drawString(s, x, y + m_iAscent);
}

/// Splits a flat list of (y, x) pairs into the scratch column and row lists; returns the point count.
int QVGrph::splitPoints(const int32_t* a, int len) {
  // An odd last value is dropped: 5 values give 2 points. Both lists are overwritten by the next
  // polyline or polygon.
  int n = len / 2;
  m_xs.resize(n);
  m_ys.resize(n);
  for (int i = 0; i < n; i++) {
    m_ys[i] = a[2 * i];
    m_xs[i] = a[2 * i + 1];
  }
  return n;
}

void QVGrph::drawPolyline(const JArray<int32_t>& a) { drawPolyline(a.data(), a.length()); }

void QVGrph::drawPolyline(const int32_t* a, int len) {
  if (!m_g || !a || len < 2) return;
  int n = splitPoints(a, len);
  m_g->drawPolyline(m_xs.data(), m_ys.data(), n);
}

void QVGrph::fillPolygon(const JArray<int32_t>& a) { fillPolygon(a.data(), a.length()); }

void QVGrph::fillPolygon(const int32_t* a, int len) {
  if (!m_g || !a || len < 2) return;
  int n = splitPoints(a, len);
  m_g->fillPolygon(m_xs.data(), m_ys.data(), n);
}

void QVGrph::drawLineD(int x1, int y1, int x2, int y2, int d) {
  // getPolygon_LineD takes its coordinates y first, and its result goes straight to fillPolygon,
  // which reads (y, x) pairs.
  fillPolygon(QVJLib::getPolygon_LineD(y1, x1, y2, x2, d));
}

int QVGrph::getCountOfByte(const J_String& s, int start, int n) {
  const ByteArray& a = s.getBytes();
  int len = a.length();
  // The start is a character index, while the loop below walks bytes.
  int b = s._toIndex(start < 0 ? 0 : start);
  int cells = 0, count = 0;
  while (b < len && cells < n) {
    int lead = a[b] & 0xFF;
    if (lead == 0) break;
    bool zen = QVL::isZen(lead);
    int need = zen ? 2 : 1;
    // With n = 4, a half-width and then two full-width characters use 1, then 3 cells; the third
    // would need 5, so the count is 2.
    if (cells + need > n) break;
    cells += need;
    b += zen ? 2 : 1;
    count++;
  }
  return count;
}

void QVGrph::drawStringML(const J_String& s, int x, int y, int v, int w) {
  if (!m_g) return;
  int h = m_f.getHeight();
  int b = s.byteLength();
  if (b == 0) return;
  // A byte counts as half a font size: at h = 16 and v = 80, 10 bytes fit exactly and stay on one
  // line, while 12 need 96 and wrap. The box height is not looked at here.
  if (v == 0 || h <= 0 || b * h / 2 <= v) {
    m_g->drawString(s, x, y + m_iAscent);
    return;
  }
  int n = v * 2 / h;
  const ByteArray& a = s.getBytes();
  int chars = s.length();
  int pos = 0, byte = 0;
  // The first line is drawn whatever the box height. With w = 40 and h = 16, w falls to 24, which
  // admits a second line, then to 8, which ends the loop.
  do {
    int k = getCountOfByte(s, pos, n);
    if (k <= 0) break;  // not even one character fits a line: nothing more can be drawn
    int end = byte;
    for (int c = 0; c < k; c++) end += QVL::isZen(a[end]) ? 2 : 1;
    // A full-width lead byte at the very end would carry the index past the array.
    end = std::min(end, a.length());
    m_g->drawBytes(a.data() + byte, end - byte, x, y + m_iAscent);
    pos += k;
    byte = end;
    y += h;
    w -= h;
  } while (pos < chars && w >= h);
}

void QVGrph::drawStringEx(const J_String& s, int x, int y, int v, int w, int32_t fc, int32_t bc) {
  if (!m_g) return;
  int h = m_f.getHeight();
  if (bc != -1 && (bc & 0x1000000)) {  // −1 (no background) has every bit set: it is not a shadow
    // The offset grows with the font: 1 pixel up to h = 31, 2 from h = 32.
    int d = std::max(1, h / 16);
    setColor(bc & 0xFFFFFF);
    drawStringML(s, x + d, y + d, v, w);
  } else if (bc != -1) {
    setColor(bc);
    // The box is one line high, even when the text over it wraps.
    m_g->fillRect(x, y, h * s.byteLength() / 2, h);
  }
  // Set after the background, which has changed the current colour; fc remains current afterwards.
  setColor(fc);
  drawStringML(s, x, y, v, w);
}
