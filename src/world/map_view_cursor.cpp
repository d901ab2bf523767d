/** @file map_view_cursor.cpp  The cell cursor and the point cursor of the map: frames, first points,
 *  previews and coordinate labels. */
#include <algorithm>
#include <cstdlib>

#include "base/QVJLib.h"
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"
#include "world/Map.h"

namespace {

/// Selects colour c (0xRRGGBB) into g.
inline void setRGB(Graphics& g, int c) {
  g.setColor(Graphics::getColorOfRGB((c >> 16) & 255, (c >> 8) & 255, c & 255));
}

/// Frame of side s centred on (x, y) in colour c.
void frameAt(Graphics& g, int x, int y, int s, int c) {
  setRGB(g, c);
  g.drawRect(x - s / 2, y - s / 2, s, s);
}

/// Frame around the pixel rectangle (x, y, w, h) moved out by d pixels, in colour c.
void frameOut(Graphics& g, int x, int y, int w, int h, int d, int c) {
  setRGB(g, c);
  g.drawRect(x - d, y - d, w + 2 * d, h + 2 * d);
}

/// Metres with one decimal of an R value: value / 10, ".", |value mod 10| (a minus sign is kept for
/// values between −1 and 0 m).
J_String metres1(int v) {
  J_String s;
  if (v < 0 && v > -10) s += "-";
  s += static_cast<int32_t>(v / 10);
  s += ".";
  s += static_cast<int32_t>(std::abs(v % 10));
  return s;
}

/// Puts text s into coordinate window n with its left edge at x and its top at y.
void putLabel(int n, const J_String& s, int x, int y) {
  if (n < 0) return;
  QVWnd::setString(n, 0, s);
  // One line as long as the label: the item's width limit would wrap it.
  int t = QVWnd::getText(n, 0);
  if (t >= 0) QVW_Text::m_iaV[t] = 0;
  QVWnd::m_iaX[n] = x;
  QVWnd::setY(n, y);
  QVWnd2::put(n);
}

}  // namespace

/// The cell cursor: in the 2D map a black, white and black frame around the cursor cell, the first
/// point in black and yellow with the region preview of the pending command; then the label "(mx,my)".
void MainCanvas::putCursorM(Graphics& g) {
  const int H = getHeight(), W = getWidth();
  const int mode = m_sba[5] & 7;
  const int blk = m_iBlockSize;
  const int my = m_swa[4], mx = m_swa[5];
  m_pRailG = &g;
  if (m_iFY != -1) {
    int code = 0;
    switch (m_iFT) {
      case 100:
        code = -1;
        break;
      case 101:
        code = -2;
        break;
      case 200:
        code = -10;
        break;
      case 400:
        code = -20;
        break;
      default:
        break;
    }
    if (code != 0) selectRegion(m_iFY, m_iFX, my, mx, code);
    // Range removal charges per segment, not per railway cell: the preview shows that price.
    if (code == -10) m_sqwCost = getRemoveRailCost();
    if (mode == 1) {
      int x = getSXfromMX(m_iFX), y = getPYfromMY(m_iFY + 1) + 1;
      frameOut(g, x, y, blk, blk, 0, 0xffff00);
      frameOut(g, x, y, blk, blk, 1, 0x000000);
    }
  }
  if (mode == 1) {
    int x = getSXfromMX(mx), y = getPYfromMY(my + 1) + 1;
    frameOut(g, x, y, blk, blk, 0, 0x000000);
    frameOut(g, x, y, blk, blk, 1, 0xffffff);
    frameOut(g, x, y, blk, blk, 2, 0x000000);
  }
  m_pRailG = nullptr;
  J_String s("(");
  s += static_cast<int32_t>(mx);
  s += ",";
  s += static_cast<int32_t>(my);
  s += ")";
  const int fs = getFontSize(), k = m_sba[4] & 3;
  putLabel(m_iWndCoordinateM, s, W - fs * s.byteLength() / 2, H - fs * (k * 13 + 6) / 6);
}

/// The point cursor: in the 2D map a white cross-hair and black, white and black squares; the first
/// point in red and black with the preview of the pending command; then the coordinate labels.
void MainCanvas::putCursorR(Graphics& g) {
  const int mode = m_sba[5] & 7;
  if (mode == 0 || isFullPanelShown()) return;
  const int H = getHeight(), W = getWidth();
  const int z = m_sdwa[12], ry = m_sdwa[13], rx = m_sdwa[14];
  m_pRailG = &g;
  if (mode == 1) {
    int y = getPYfromRY(ry), x = getSXfromRX(rx);
    setRGB(g, 0xffffff);
    g.drawLine(0, y, W - 1, y);
    g.drawLine(x, 0, x, H - 1);
    frameAt(g, x, y, 9, 0x000000);
    frameAt(g, x, y, 7, 0xffffff);
    frameAt(g, x, y, 5, 0x000000);
  }
  if (m_iFY != -1) {
    if (mode == 1) {
      int y = getPYfromRY(m_iFY), x = getSXfromRX(m_iFX);
      frameAt(g, x, y, 11, 0xff0000);
      frameAt(g, x, y, 9, 0x000000);
      frameAt(g, x, y, 7, 0xff0000);
    }
    switch (m_iFT) {
      case 0:
      case 1:
      case 2:
        if (mode == 1) extendRail(0, m_iFT);
        break;
      case 50:
      case 60:
        putRail(m_iFZ, m_iFY, m_iFX, z, ry, rx, 0x0000ff, (m_iFZ > 0 || z > 0) ? 1 : 0);
        break;
      case 210:
        selectRegionR(m_iFY, m_iFX, ry, rx);
        break;
      case 300:
        putRail(m_iFZ, m_iFY, m_iFX, z, ry, rx, m_sqwCost == -1 ? 0xff0000 : 0xffff00, 0);
        break;
      case 301:
        putRail(m_iFZ, m_iFY, m_iFX, z, ry, rx, m_sqwCost == -1 ? 0xff0000 : 0x0000ff, 0);
        break;
      default:
        break;
    }
  }
  m_pRailG = nullptr;
  putCoordinateR();
}

/// The label "[X,Y,Z]" of the point cursor in metres (X and Y with a decimal below a 1 m grid unit),
/// with the distance from the first point in front; with a first point also the height above ground.
void MainCanvas::putCoordinateR() {
  const int H = getHeight(), W = getWidth();
  const int z = m_sdwa[12], ry = m_sdwa[13], rx = m_sdwa[14];
  const bool fine = m_swa[7] < 10;
  auto xy = [&](int v) {
    if (fine) return metres1(v);
    J_String s;
    s += static_cast<int32_t>(v / 10);
    return s;
  };
  J_String s("[");
  s += xy(rx);
  s += ",";
  s += xy(ry);
  s += ",";
  s += metres1(z);
  s += "]";
  const int fs = getFontSize(), k = m_sba[4] & 3;
  int x = W - fs * s.byteLength() / 2;
  const int y = H - fs * (k * 13 + 6) / 6;
  if (m_iFY != -1) {
    J_String d = metres1(QVJLib::getLength(m_iFY, m_iFX, ry, rx));
    d += " ";
    int pw = fs * d.byteLength() / 2;
    if (x - pw >= 0) {
      d += s;
      s = d;
      x -= pw;
    }
  }
  putLabel(m_iWndCoordinateR, s, x, y);
  if (m_iFY != -1) {
    float gz = Map::getZ_RYX(ry, rx);
    int dz = gz <= Map::NO_GROUND ? z : z - static_cast<int>(gz);
    J_String h(dz > 0 ? "+" : dz < 0 ? "-" : " ");
    h += static_cast<int32_t>(std::abs(dz));
    putLabel(m_iWndCoordinateH, h, W - fs * h.byteLength() / 2 + fs / 2, H - fs * (k * 13 + 12) / 6);
  }
}
