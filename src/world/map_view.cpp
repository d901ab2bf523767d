/** @file map_view.cpp  The 2D map and the whole-map overview: cells, grid, underlay and the layers on top. */
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "economy/Money.h"
#include "railway/Form.h"
#include "railway/Rail.h"
#include "railway/Station.h"
#include "shell/MainCanvas.h"
#include "shell/state_dump.h"
#include "ui/QVWnd.h"
#include "world/Map.h"

namespace {

/// Selects colour c (0xRRGGBB) into g.
inline void setRGB(Graphics& g, int c) {
  g.setColor(Graphics::getColorOfRGB((c >> 16) & 255, (c >> 8) & 255, c & 255));
}

/// Largest integer not above a / b (b > 0).
inline int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

constexpr int COLOR_BACK = 0x000066;
constexpr int COLOR_GRID = 0xbbaa44;
constexpr int COLOR_RICE = 0x66dd33;

}  // namespace

/// Fills one cell square: top-left pixel (x, y), side s, colour c.
void MainCanvas::drawMesh(Graphics& g, int x, int y, int s, int c) {
  setRGB(g, c);
  g.fillRect(x, y, s, s);
}

/// Colour of railway land at (my, mx): yard pieces #aacccc; platform pieces by their station's development
/// v = min(house points, office points): #cccccc when v ≥ 0, else 16777088 + 513 v; plain track land
/// #c0b890. Platform cells carry their piece index in m_sdwaMapIdx.
int MainCanvas::getRailLandColor(int my, int mx) const {
  int idx = getMapIdx(my, mx);
  if (!FoBuild::isValid(idx)) return 0xc0b890;
  if (FoBuild::m_typ[idx] == 0) return 0xaacccc;
  return getStationColor(Form::m_st[FoBuild::m_fo[idx]]);
}

namespace {
/// The packed colour 16777088 + 513 v of a station whose smaller development count v is negative; a count
/// below −32703 (the lowest whose colour stays within 24 bits) gives the colour of −32703.
int packedDevelopmentColor(int v) { return 16777088 + 513 * std::max(v, -32703); }
}  // namespace

/// Development colour of a station: #cccccc while v = min(house points, office points) ≥ 0, else the packed
/// value 16777088 + 513 v.
int MainCanvas::getStationColor(int st) {
  if (!Station::isValid(st)) return 0xcccccc;
  int v = std::min(Station::m_PDH[st], Station::m_PDO[st]);
  return v >= 0 ? 0xcccccc : packedDevelopmentColor(v);
}

/// Colour of a cell of type t in the 2D map, −1 when the cell is not drawn (rice fields are left to
/// the caller, which knows whether the background already shows them).
int MainCanvas::getMapColor(int t, int my, int mx) const {
  switch (t) {
    case 0:
      return 0x000099;
    case 1:
      return 0x99ffff;
    case 2:
      return 0xddcc66;
    case 3:
      return 0xaa9933;
    case 4:
      return COLOR_RICE;
    case 5:
      return 0x449955;
    case 6:
      return getRailLandColor(my, mx);
    case 7:
      return -1;
    case 24:
      return 0xffffff;
    default:
      break;
  }
  if (Map::isRoad(t)) return 0xaaaaaa;
  if (Map::isHouse(t)) {
    int v = 0xbb - 0x11 * (t - 25);
    return v << 16 | v << 8 | 0xff;
  }
  if (Map::isOffice(t)) {
    int v = 0xbb - 0x11 * (t - 37);
    return 0xff0000 | v << 8 | v;
  }
  return -1;
}

/// Cells of rows myLo … myHi and columns mxLo … mxHi straight into the back buffer px (W × H) over
/// the ground colour, as squares of side s: each cell row is filled into its first pixel row, which is
/// then copied to the pixel rows below it that lie on the same ground.
void MainCanvas::putCells2D(uint32_t* px, int W, int H, int s, bool grid, int myLo, int myHi, int mxLo, int mxHi) {
  if (myHi < myLo || mxHi < mxLo) return;
  const int blk = m_iBlockSize;
  const int64_t sy0 = getSYfromMY(0), sx0 = getSXfromMX(0);
  const int groundEnd = getPYfromMY(0);  // first pixel row below the map's ground colour
  // Colours by type; type 6 depends on the cell, −1 is left to the ground.
  int lut[256];
  for (int t = -128; t < 128; t++) lut[t & 255] = t == 4 && !grid ? -1 : getMapColor(t, 0, 0);
  // Left column of the first visible cell (it and the last may be cut by the window).
  const int xFirst = static_cast<int>(sx0 + static_cast<int64_t>(mxLo) * blk) + 1;
  for (int my = myLo; my <= myHi; my++) {
    const int py = static_cast<int>(H - (sy0 + static_cast<int64_t>(my) * blk) - 1);  // row of the cell's corner
    const int y0 = std::max(0, py - s + 1), y1 = std::min(H, py + 1);
    if (y0 >= y1) continue;
    const int8_t* row = &Map::m_aTyp[static_cast<size_t>(my) * Map::m_mx];
    int xmin = W, xmax = 0;
    // Fills the cells of this row into pixel row y and notes the columns written.
    auto paintRow = [&](int y) {
      uint32_t* r = px + static_cast<size_t>(y) * W;
      int x = xFirst;
      for (int mx = mxLo; mx <= mxHi; mx++, x += blk) {
        const int t = row[mx];
        const int c = t == 6 ? getMapColor(t, my, mx) : lut[t & 255];
        if (c < 0) continue;
        if (x >= 0 && x + s <= W) {
          if (s == 2)  // fully zoomed out: a plain pair of stores
            r[x] = r[x + 1] = static_cast<uint32_t>(c);
          else
            std::fill_n(r + x, s, static_cast<uint32_t>(c));
          xmin = std::min(xmin, x);
          xmax = std::max(xmax, x + s);
        } else {
          const int xa = std::max(0, x), xb = std::min(W, x + s);
          if (xa >= xb) continue;
          std::fill_n(r + xa, xb - xa, static_cast<uint32_t>(c));
          xmin = std::min(xmin, xa);
          xmax = std::max(xmax, xb);
        }
      }
    };
    paintRow(y0);
    if (xmin >= xmax) continue;
    const uint32_t* first = px + static_cast<size_t>(y0) * W + xmin;
    for (int y = y0 + 1; y < y1; y++) {
      if (y0 < groundEnd && y < groundEnd)
        std::copy_n(first, xmax - xmin, px + static_cast<size_t>(y) * W + xmin);
      else
        paintRow(y);
    }
  }
}

/// Draws the current view: nothing while a track import runs; the 3D views and the overview by mode;
/// otherwise the 2D map with its cells, underlay, track, trains, passengers, names and highlights.
void MainCanvas::putMap(Graphics& g) {
  if (m_bNoPutMap) return;
  m_vMapLabels.clear();
  renewTrainPos2D();
  int mode = m_sba[5] & 7;
  if (mode > 1) {
    putMap3D(g);
    return;
  }
  if (mode == 0) {
    putMapS(g);
    return;
  }
  const int H = getHeight(), W = getWidth();
  const int blk = m_iBlockSize;
  setRGB(g, COLOR_BACK);
  if (blk <= 0 || Map::m_my <= 0 || Map::m_mx <= 0) {
    g.fillRect(0, 0, W, H);
    return;
  }

  // On-screen rectangle of the map.
  int top = std::max(0, getPYfromMY(Map::m_my));
  int left = std::max(0, getSXfromMX(0));
  int bottom = std::min(H, getPYfromMY(0));
  int right = std::min(W, getSXfromMX(Map::m_mx));
  const bool sketch = m_bSketch != 0;
  const bool grid = blk > 6 && m_sba[11] == 1 && !sketch;
  if (right > left && bottom > top && !sketch) {
    // Dark blue only around the map, which gets its own ground colour next.
    g.fillRect(0, 0, W, top);
    g.fillRect(0, bottom, W, H - bottom);
    g.fillRect(0, top, left, bottom - top);
    g.fillRect(right, top, W - right, bottom - top);
  } else {
    g.fillRect(0, 0, W, H);
  }
  if (right > left && bottom > top) {
    if (grid) {
      setRGB(g, COLOR_GRID);
      g.fillRect(left, top, right - left, bottom - top);
    } else if (!sketch) {
      setRGB(g, COLOR_RICE);
      g.fillRect(left, top, right - left, bottom - top);
    }
  }

  // Rows and columns whose screen position lies in (−blk, H) and (−blk, W).
  const int64_t sy0 = getSYfromMY(0), sx0 = getSXfromMX(0);
  int myLo = static_cast<int>(std::max<int64_t>(0, floorDiv(-blk - sy0, blk) + 1));
  int myHi = static_cast<int>(std::min<int64_t>(Map::m_my - 1, floorDiv(H - 1 - sy0, blk)));
  int mxLo = static_cast<int>(std::max<int64_t>(0, floorDiv(-blk - sx0, blk) + 1));
  int mxHi = static_cast<int>(std::min<int64_t>(Map::m_mx - 1, floorDiv(W - 1 - sx0, blk)));

  if (sketch && !m_aBMP.empty() && m_iBmpHeight > 0 && m_iBmpWidth > 0 && myHi >= myLo) {
    // The picture under the window, stretched with a plain copy (nearest pixel).
    int rowTop = myHi;  // top visible row
    int cy = H / blk + 3, cx = W / blk + 3;
    int64_t srcY = static_cast<int64_t>(m_iBmpHeight) * (Map::m_my - rowTop - 1) / Map::m_my;
    int64_t srcX = static_cast<int64_t>(m_iBmpWidth) * mxLo / Map::m_mx;
    int64_t srcH = std::max<int64_t>(1, static_cast<int64_t>(m_iBmpHeight) * cy / Map::m_my);
    int64_t srcW = std::max<int64_t>(1, static_cast<int64_t>(m_iBmpWidth) * cx / Map::m_mx);
    int dstY = getPYfromMY(rowTop + 1) + 1, dstX = getSXfromMX(mxLo);
    int dstH = cy * blk, dstW = cx * blk;
    uint32_t* px = g.pixels();
    if (px && g.width() == W && g.height() == H) {
      for (int y = std::max(0, dstY); y < std::min(H, dstY + dstH); y++) {
        int64_t by = srcY + static_cast<int64_t>(y - dstY) * srcH / dstH;
        if (by < 0 || by >= m_iBmpHeight) continue;
        const uint32_t* srow = &m_aBMP[static_cast<size_t>(by) * m_iBmpWidth];
        uint32_t* drow = px + static_cast<size_t>(y) * W;
        for (int x = std::max(0, dstX); x < std::min(W, dstX + dstW); x++) {
          int64_t bx = srcX + static_cast<int64_t>(x - dstX) * srcW / dstW;
          if (bx >= 0 && bx < m_iBmpWidth) drow[x] = srow[bx];
        }
      }
    }
  }

  if (sketch) {
    // Sketch lines, 5 pixels wide, drawn when either end lies within 300 pixels outside the window.
    for (int k = 0; k < 2; k++) {
      const JArray<int32_t>& a = k == 0 ? m_iaSketchW : m_iaSketchR;
      setRGB(g, k == 0 ? 0x00ffff : 0xffff99);
      for (int i = 0; i + 3 < a.length(); i += 4) {
        int py0 = getPYfromRY(a[i]), px0 = getSXfromRX(a[i + 1]);
        int py1 = getPYfromRY(a[i + 2]), px1 = getSXfromRX(a[i + 3]);
        auto near = [&](int py, int px) { return py > -300 && py < H + 300 && px > -300 && px < W + 300; };
        if (near(py0, px0) || near(py1, px1)) g.drawLine(px0, py0, px1, py1, 5);
      }
    }
  }

  // Cells.
  const int s = grid ? blk - 1 : blk;
  uint32_t* const pix = g.pixels();
  const bool direct = pix && g.width() == W && g.height() == H;
  if (!sketch && direct) {
    putCells2D(pix, W, H, s, grid, myLo, myHi, mxLo, mxHi);
  } else {
    for (int my = myLo; my <= myHi; my++) {
      int py = static_cast<int>(H - (sy0 + static_cast<int64_t>(my) * blk) - 1);  // row of the cell's corner
      const int8_t* row = &Map::m_aTyp[my * Map::m_mx];
      int ytop = py - s + 1;
      for (int mx = mxLo; mx <= mxHi; mx++) {
        int t = row[mx];
        if (t == 4 && !grid && !sketch) continue;  // the background already shows rice fields
        if (t == 6 && sketch && getMapIdx(my, mx) < 0) continue;
        int c = getMapColor(t, my, mx);
        if (c < 0) continue;
        int x = static_cast<int>(sx0 + static_cast<int64_t>(mx) * blk) + 1;
        if (!sketch) {
          drawMesh(g, x, ytop, s, c);
        } else if (m_sba[11] == 1) {
          setRGB(g, c);
          int in = blk > 14 ? 1 : 0;
          g.drawRect(x + in, ytop + in, s - 2 * in, s - 2 * in);
          if (blk > 10) g.drawRect(x + in + 1, ytop + in + 1, s - 2 * in - 2, s - 2 * in - 2);
        }
      }
    }
  }

  // Track, signals, detectors and trains: the ground layer, then the elevated layer.
  m_pRailG = &g;
  for (int layer = 0; layer < 2; layer++) {
    putRailLayer2D(layer);
    putAntenna2D(layer);
    putTrains2D(g, layer);
  }
  putTravelers2D(g);
  if (m_sba[9] == 1) putStationNames2D(g);
  putRailHighlight2D();
  m_pRailG = nullptr;
}

/// The overview: one pixel per cell centred in the window, the track as one-pixel lines, the trains'
/// cars, and a white frame of what the 2D map would show around the cell cursor.
void MainCanvas::putMapS(Graphics& g) {
  const int H = getHeight(), W = getWidth();
  setRGB(g, COLOR_BACK);
  g.fillRect(0, 0, W, H);
  const int my = Map::m_my, mx = Map::m_mx;
  if (my <= 0 || mx <= 0) return;
  // Origin: pixel column of cell column 0 and pixel row of cell row 0 (row 0 at the bottom).
  const int ox = W / 2 - mx / 2;
  const int oyTop = H / 2 - my / 2;  // top pixel row of the map area
  setRGB(g, 0x225511);
  g.fillRect(ox, oyTop, mx, my);
  const int rowLo = std::max(0, oyTop + my - H), rowHi = std::min(my - 1, oyTop + my - 1);
  const int colLo = std::max(0, -ox), colHi = std::min(mx - 1, W - 1 - ox);
  uint32_t* px = g.pixels();
  const bool direct = px && g.width() == W && g.height() == H;
  // Colours by type (−1: left to the ground); railway land depends on the cell.
  int lut[256];
  for (int t = -128; t < 128; t++) {
    int col = -1;
    switch (t) {
      case 1:
        col = 0x99ffff;
        break;
      case 2:
        col = 0xddcc66;
        break;
      case 3:
        col = 0xaa9933;
        break;
      case 5:
        col = 0x114422;
        break;
      case 24:
        col = 0xffffff;
        break;
      default:
        if (Map::isHouse(t))
          col = 0xbbbbff;
        else if (Map::isOffice(t))
          col = 0xffbbbb;
    }
    lut[t & 255] = col;
  }
  for (int r = rowLo; r <= rowHi; r++) {
    int y = oyTop + my - 1 - r;
    const int8_t* row = &Map::m_aTyp[static_cast<size_t>(r) * mx];
    uint32_t* out = direct ? px + static_cast<size_t>(y) * W : nullptr;
    for (int c = colLo; c <= colHi; c++) {
      const int t = row[c];
      const int col = t == 6 ? getRailLandColor(r, c) : lut[t & 255];
      if (col < 0) continue;
      if (out) {
        out[ox + c] = static_cast<uint32_t>(col);
      } else {
        setRGB(g, col);
        g.setPixel(ox + c, y);
      }
    }
  }
  m_pRailG = &g;
  putRailS(oyTop + my - 1, ox);
  putTrains2D(g, -1);
  m_pRailG = nullptr;
  // What the 2D map would show, centred on the cell cursor.
  int sw = getPutSizeX(), sh = getPutSizeY();
  int cy = oyTop + my - 1 - m_swa[4], cx = ox + m_swa[5];
  setRGB(g, 0xffffff);
  g.drawRect(cx - sw / 2, cy - sh / 2, sw, sh);
}

/// Scans the cells of a rectangle (corners in either order) and frames or marks the qualifying ones.
/// s: −1 or ≥ 0 purchase of every cell but company, railway and trench land and station buildings (s ≥ 0
/// also sets the type), −2..−9 company land (−3 sells it to a vacant lot),
/// −10 railway land, below −10 paintable land (into m_iaMeshList). Returns the land-value sum.
int64_t MainCanvas::selectRegion(int y, int x, int w, int v, int s) {
  m_sqwCost = 0;
  m_iaMeshList = JArray<int32_t>();
  const int mode = m_sba[5] & 7;
  const bool view3d = mode >= 2;
  if (view3d && m_sbaSelectRegion.length() > 0) std::fill_n(m_sbaSelectRegion.data(), m_sbaSelectRegion.length(), 0);
  int y0 = std::min(y, w), y1 = std::max(y, w), x0 = std::min(x, v), x1 = std::max(x, v);
  int64_t result = 0;
  std::vector<int32_t> paint;
  Graphics* g = m_pRailG;
  const int blk = m_iBlockSize;
  for (int my = y0; my <= y1; my++) {
    for (int mx = x0; mx <= x1; mx++) {
      int t = getMapTyp(my, mx);
      if (t < 0) continue;
      bool q;
      if (s >= -1) {
        q = isBuyLand(my, mx);
        if (q) {
          money::addTo(m_sqwCost, getPrice(my, mx));
          money::addTo(result, getLandValue_myx(my, mx));
          if (s >= 0) setMapTyp(my, mx, s);
        }
      } else if (s >= -9) {
        q = t == 2;
        if (q) {
          money::addTo(m_sqwCost, getLandValue_myx(my, mx));
          if (s == -3) setMapTyp(my, mx, 3);
        }
      } else if (s == -10) {
        q = t == 6;
        if (q) m_sqwCost += 20;
      } else {
        q = t == 1 || t == 3 || t == 4 || t == 5;
        if (q) {
          paint.push_back(my);
          paint.push_back(mx);
        }
      }
      if (!q) continue;
      if (view3d) {
        if (m_sbaSelectRegion.length() > my * Map::m_mx + mx) m_sbaSelectRegion[my * Map::m_mx + mx] = 1;
      } else if (g && mode == 1) {
        setRGB(*g, 0x666666);
        g->drawRect(getSXfromMX(mx), getPYfromMY(my + 1) + 1, blk, blk);
      }
    }
  }
  if (!paint.empty()) m_iaMeshList = JArray<int32_t>(paint.data(), static_cast<int>(paint.size()));
  return result;
}

/// Grey rectangle between two R points, in the 2D map only.
void MainCanvas::selectRegionR(int fy, int fx, int ty, int tx) {
  if ((m_sba[5] & 7) != 1 || !m_pRailG) return;
  int py0 = getPYfromRY(std::max(fy, ty)), py1 = getPYfromRY(std::min(fy, ty));
  int px0 = getSXfromRX(std::min(fx, tx)), px1 = getSXfromRX(std::max(fx, tx));
  setRGB(*m_pRailG, 0x888888);
  m_pRailG->drawRect(px0, py0, px1 - px0 + 1, py1 - py0 + 1);
}

int MainCanvas::placeStationName(int y, int x, int h, int w) const {
  // The date and time line, when the paint shows it, and every label drawn so far.
  std::vector<std::array<int, 4>> keep;
  if (m_bPutDate && m_iPutChar < 2) {
    for (int n : {m_iWndDate, m_iWndTime})
      if (QVWnd2::isUsed(n)) keep.push_back(QVWnd2::getPaintedBox(n, getFontSize()));
  }
  for (const MapLabel& l : m_vMapLabels) keep.push_back({l.y, l.x, l.h, l.w});
  auto covers = [&](int top, const std::array<int, 4>& k) {
    return top < k[0] + k[2] && k[0] < top + h && x < k[1] + k[3] && k[1] < x + w;
  };
  // Each step moves below what it would cover; a crowd of labels stops the search after a few steps.
  for (int step = 0; step < 4; step++) {
    int below = -1;
    for (const auto& k : keep)
      if (covers(y, k)) below = std::max(below, k[0] + k[2]);
    if (below < 0) break;
    y = below;
  }
  return y;
}

/// "[waiting]" (waiting counts on, not for yards) and the station's name.
J_String MainCanvas::getStationLabel(int n) const {
  J_String s;
  if (m_sba[13] == 1 && !Station::isYard(n)) {
    s += "[";
    s += static_cast<int32_t>(Station::m_pfnWaiting(n));
    s += "]";
  }
  s += Station::getName(n);
  return s;
}

/// Station names in the small font, from the last station to the first: "[waiting]" (waiting counts on,
/// not for yards) and the name, b pixels left of and 5b / 2 above the station cell's corner, moved down
/// where they would cover a train's label, another name or the date and time.
void MainCanvas::putStationNames2D(Graphics& g) {
  (void)g;
  const int H = getHeight(), W = getWidth();
  const int b = m_iBlockSize > 6 ? m_iBlockSize - 1 : m_iBlockSize;
  setFontSmall();
  const int h = getFontSizeSmall();
  for (int n = Station::size() - 1; n >= 0; n--) {
    if (!Station::isValid(n)) continue;
    int x = getSXfromMX(Station::m_x[n]) - b;
    int y = getPYfromMY(Station::m_y[n]) - 5 * b / 2;
    if (x < 0 || y < 0 || x >= W || y >= H) continue;
    J_String s = getStationLabel(n);
    // The box with its shadow (a sixteenth of the font below and to the right).
    const int d = std::max(1, h / 16), w = h * s.byteLength() / 2 + d;
    y = placeStationName(y, x, h + d, w);
    if (y >= H) continue;
    m_vMapLabels.push_back({1, s, y, x, h + d, w});
    int v = std::min(Station::m_PDH[n], Station::m_PDO[n]);
    if (v >= 0)
      m_tug.drawStringEx(s, x, y, 0, 0, 0x003355, 0x1000000 | 0xddeeff);
    else
      m_tug.drawStringEx(s, x, y, 0, 0, packedDevelopmentColor(v), 0x1000000 | 0x003355);
  }
  setFontStandard();
}

/// Whether a full-screen panel covers the map: none exists yet.
bool MainCanvas::isFullPanelShown() const { return false; }

// ---- the labels of the last 2D picture for the driver's dump ----

static const bool g_dumpMapLabels = StateDump::add("mapLabels", [](const MainCanvas& mc, StateValue& s) {
  StateValue list = StateValue::array();
  for (const MainCanvas::MapLabel& l : mc.m_vMapLabels) {
    StateValue e;
    e.set("kind", StateValue::str(l.kind == 0 ? "train" : "station"));
    e.set("text", StateValue::str(l.text.toUtf8()));
    int b[4] = {l.y, l.x, l.h, l.w};
    e.set("box", StateValue::numbers(b, b + 4));
    list.items.push_back(e);
  }
  s.set("mapLabels", list);
});
