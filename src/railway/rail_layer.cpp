/** @file rail_layer.cpp  The railway layer of the 2D map and the overview: track lines, grid marks on
 *  track, signals, detectors, highlighted segments and the preview lines of commands in progress. */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <tuple>
#include <vector>

#include "base/Math.h"
#include "base/QVJLib.h"
#include "railway/Antenna.h"
#include "railway/Heisoku.h"
#include "railway/Rail.h"
#include "railway/Signal.h"
#include "shell/MainCanvas.h"
#include "world/Map.h"

namespace {

/// Selects colour c (0xRRGGBB) into g.
inline void setRGB(Graphics& g, int c) {
  g.setColor(Graphics::getColorOfRGB((c >> 16) & 255, (c >> 8) & 255, c & 255));
}

/// Fields of one display-list entry.
enum PutField { P_TYP, P_SPD, P_HS, P_FZ, P_FY, P_FX, P_TZ, P_TY, P_TX, P_LEN, P_SS, P_SE, P_SIZE };

/// Half widths of the end disc of a pen of width d on the rows k = −(d / 2 + 1) … d / 2 + 1 around its
/// centre (index k + d / 2 + 1); −1e9 where the row misses the disc (the first and last rows always do). Even widths
/// sit half a pixel off the pixel centres so that they cover d rows.
const std::vector<float>& discRows(int d) {
  static std::vector<float> tables[64];
  std::vector<float>& t = tables[d & 63];
  if (t.empty()) {
    const int ri = d / 2 + 1;
    const double r = d / 2.0, off = (d & 1) ? 0.0 : 0.5;
    for (int k = -ri; k <= ri; k++) {
      double q = r * r - (k - off) * (k - off);
      t.push_back(q > 0 ? static_cast<float>(std::sqrt(q)) : -1e9f);
    }
  }
  return t;
}

/// Pixel spans of one pen on the rows of a line from (0, 0) to (dx, dy): row y0 + k of the screen line
/// covers columns x0 + lo[k] … x0 + hi[k] (none when lo > hi), k counted from `top` (a row offset).
struct PenStamp {
  int top = 0;
  std::vector<int16_t> lo, hi;
};

/// Computes the spans of a pen of width dk along (0, 0)–(dx, dy): every pixel whose centre lies closer
/// than dk / 2 to the segment, with round ends. Even widths sit half a pixel off the pixel centres so
/// that they cover dk rows.
void makeStamp(PenStamp& st, int dk, int dx, int dy) {
  const float* disc = discRows(dk).data();
  const int ri = dk / 2 + 1, last = 2 * ri;
  const float r = dk / 2.0f, off = (dk & 1) ? 0.0f : 0.5f;
  const double len = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
  const double ux = len > 0 ? dx / len : 0, uy = len > 0 ? dy / len : 0;
  // The band along the segment: 0 ≤ t ≤ len and |s| < r. On the row e = y − off the t bounds are
  // off − e·uy/ux and that + len/ux, the s bounds off + e·ux/uy ∓ r/uy.
  const bool tAll = std::abs(ux) < 1e-9, sAll = std::abs(uy) < 1e-9;
  const int ya = std::min(0, dy) - ri, yb = std::max(0, dy) + ri;
  st.top = ya;
  st.lo.assign(yb - ya + 1, 1);
  st.hi.assign(yb - ya + 1, 0);
  for (int y = ya; y <= yb; y++) {
    const double e = y - off;
    const double h0 = disc[std::clamp(y + ri, 0, last)], h1 = disc[std::clamp(y - dy + ri, 0, last)];
    double lo = std::min(off - h0, dx + off - h1), hi = std::max(off + h0, dx + off + h1);
    if (len > 0) {
      double a = -1e30, b = 1e30;
      if (tAll) {
        double t = e * uy;
        if (t < 0 || t > len) a = 1e30, b = -1e30;
      } else {
        double q0 = off - e * uy / ux, q1 = q0 + len / ux;
        a = std::min(q0, q1);
        b = std::max(q0, q1);
      }
      if (sAll) {
        if (std::abs(e * ux) >= r) a = 1e30, b = -1e30;
      } else {
        double m = off + e * ux / uy, w = std::abs(r / uy);
        a = std::max(a, m - w);
        b = std::min(b, m + w);
      }
      if (a <= b) {
        lo = std::min(lo, a);
        hi = std::max(hi, b);
      }
    }
    if (lo > hi) continue;
    st.lo[y - ya] = static_cast<int16_t>(std::ceil(lo));
    st.hi[y - ya] = static_cast<int16_t>(std::floor(hi));
  }
}

/// The spans of a pen, kept between paints: track is laid in repeating steps, so the same pen and
/// vector come back again and again. A direct-mapped table of 4096 slots; a slot taken by another pen
/// is recomputed.
const PenStamp& getStamp(int dk, int dx, int dy) {
  struct Slot {
    uint64_t key = ~0ull;
    PenStamp st;
  };
  static std::vector<Slot> slots(4096);
  const uint64_t key =
      static_cast<uint64_t>(dk) | static_cast<uint64_t>(dx + 32768) << 8 | static_cast<uint64_t>(dy + 32768) << 24;
  Slot& s = slots[(key * 0x9E3779B97F4A7C15ull) >> 52];
  if (s.key != key) {
    s.key = key;
    makeStamp(s.st, dk, dx, dy);
  }
  return s.st;
}

/// Four pixels of one colour.
typedef uint32_t Px4 __attribute__((vector_size(16)));

/// Fills n pixels from p with v (q holds v four times): four at a time, the last four written over the
/// end of the run, so that short runs need no pixel-by-pixel tail.
inline void fillSpan(uint32_t* p, int n, Px4 q, uint32_t v) {
  if (n >= 4) {
    for (int i = 0; i + 4 < n; i += 4) std::memcpy(p + i, &q, sizeof q);
    std::memcpy(p + n - 4, &q, sizeof q);
  } else {
    for (int i = 0; i < n; i++) p[i] = v;
  }
}

/// Nested lines with round ends from (x0, y0) to (x1, y1): pen k has width d[k] and colour c[k]
/// (0xRRGGBB), drawn from the first to the last, so later pens lie on top. Rows are filled as spans,
/// so the cost follows the covered area, not the bounding box.
void trackLine(Graphics& g, int x0, int y0, int x1, int y1, const int* d, const int* c, int n) {
  uint32_t* px = g.pixels();
  const int W = g.width(), H = g.height();
  int dmax = 0;
  for (int k = 0; k < n; k++) dmax = std::max(dmax, d[k]);
  const int dx = x1 - x0, dy = y1 - y0;
  if (!px || dmax >= 64 || dmax <= 1 || std::abs(dx) > 4096 || std::abs(dy) > 4096) {
    for (int k = 0; k < n; k++) {
      setRGB(g, c[k]);
      if (d[k] <= 1)
        g.drawLine(x0, y0, x1, y1);
      else
        g.drawLine(x0, y0, x1, y1, d[k]);
    }
    return;
  }
  const int rmax = dmax / 2 + 1;
  if (std::min(y0, y1) - rmax >= H || std::max(y0, y1) + rmax < 0 || std::max(x0, x1) + rmax < 0 ||
      std::min(x0, x1) - rmax >= W)
    return;
  const bool cached = std::abs(dx) <= 128 && std::abs(dy) <= 128;
  for (int k = 0; k < n; k++) {
    const int dk = std::max(2, d[k]);
    const uint32_t pv = Graphics::toPixel(Graphics::getColorOfRGB((c[k] >> 16) & 255, (c[k] >> 8) & 255, c[k] & 255));
    const Px4 q = {pv, pv, pv, pv};
    PenStamp local;
    if (!cached) makeStamp(local, dk, dx, dy);
    const PenStamp& st = cached ? getStamp(dk, dx, dy) : local;
    const int rows = static_cast<int>(st.lo.size());
    const int ka = std::max(0, -(y0 + st.top)), kb = std::min(rows - 1, H - 1 - (y0 + st.top));
    for (int kr = ka; kr <= kb; kr++) {
      int xa = std::max(0, x0 + st.lo[kr]), xb = std::min(W - 1, x0 + st.hi[kr]);
      uint32_t* row = px + static_cast<size_t>(y0 + st.top + kr) * W;
      if (xa <= xb) fillSpan(row + xa, xb - xa + 1, q, pv);
    }
  }
}

/// A single line of width d in colour c.
void thickLine(Graphics& g, int x0, int y0, int x1, int y1, int d, int c) { trackLine(g, x0, y0, x1, y1, &d, &c, 1); }

/// Keeps the value between lo and hi.
inline int clampi(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }

}  // namespace

/// Screen point of an R point in the current 2D view: the overview's pixel grid in mode 0, the
/// 2D map's otherwise.
static void toScreen(const MainCanvas& mc, int y, int x, int& py, int& px) {
  if ((mc.m_sba[5] & 7) == 0) {
    const int ms = Map::m_ms > 0 ? Map::m_ms : 1;
    int oyBottom = mc.getHeight() / 2 - Map::m_my / 2 + Map::m_my - 1;
    py = oyBottom - y / ms;
    px = mc.getWidth() / 2 - Map::m_mx / 2 + x / ms;
  } else {
    py = mc.getPYfromRY(y);
    px = mc.getSXfromRX(x);
  }
}

/// One track line between screen points: the overview's thin style (elevated track outlined in
/// black) or the 2D map's (elevated outline, colour band, centre line in black or in hc).
void MainCanvas::putRail2D(int py, int px, int qy, int qx, int c, bool el, bool thin, int hc) {
  if (!m_pRailG) return;
  Graphics& g = *m_pRailG;
  if (thin) {
    const int d[4] = {13, 9, 7, 3}, col[4] = {0x000000, c, 0x000000, c};
    if (el)
      trackLine(g, px, py, qx, qy, d, col, 4);
    else
      trackLine(g, px, py, qx, qy, d + 3, col + 3, 1);
    return;
  }
  const int b = m_iBlockSize;
  const int d[3] = {clampi(2 * b / 3, 6, 28), clampi(3 * b / 5, 4, 24), clampi(3 * b / 10, 3, 12)};
  const int col[3] = {0xAA4422, c, hc >= 0 ? hc : 0x000000};
  if (el)
    trackLine(g, px, py, qx, qy, d, col, 3);
  else
    trackLine(g, px, py, qx, qy, d + 1, col + 1, 2);
}

/// Display-list entry idx: white, or the class colour with the track-kind switch; with the
/// signal-block switch the occupying train's colour (the line in the overview, the centre in 2D).
void MainCanvas::putRail2D(int idx) {
  const std::vector<int32_t>& pl = Rail::getPutList();
  const int32_t* e = &pl[static_cast<size_t>(idx) * P_SIZE];
  const bool thin = (m_sba[5] & 7) == 0;
  int c = m_sba[14] ? Rail::getColor(e[P_SPD]) : 0xffffff;
  int hc = -1;
  if (m_sba[12]) {
    int tc = getBlockTrainColor(e[P_HS]);
    if (thin && tc >= 0)
      c = tc;
    else
      hc = tc;
  }
  int py, px, qy, qx;
  toScreen(*this, e[P_FY], e[P_FX], py, px);
  toScreen(*this, e[P_TY], e[P_TX], qy, qx);
  const int m = 32;
  const int H = getHeight(), W = getWidth();
  if ((py < -m && qy < -m) || (py > H + m && qy > H + m) || (px < -m && qx < -m) || (px > W + m && qx > W + m)) return;
  putRail2D(py, px, qy, qx, c, e[P_TYP] == 1, thin, hc);
  putRailGrid2D(e[P_FY], e[P_FX], e[P_TY], e[P_TX]);
}

/// Segment rn in colour c (white takes the class colour with the track-kind switch) on layer el;
/// with the signal-block switch an occupied block shows its train's colour.
void MainCanvas::putRail2D_main(int rn, int c, int el, int hs) {
  if (!Rail::isValid(rn) || !m_pRailG) return;
  const int n = rn & 0x3FFFFFFF;
  const bool thin = (m_sba[5] & 7) == 0;
  if (c == 0xffffff && m_sba[14]) c = Rail::getColor(Rail::m_spd[n]);
  int tc = m_sba[12] ? getBlockTrainColor(hs) : -1;
  if (thin && tc >= 0) c = tc;
  int py, px, qy, qx;
  toScreen(*this, Rail::m_iFY[n], Rail::m_iFX[n], py, px);
  toScreen(*this, Rail::m_iTY[n], Rail::m_iTX[n], qy, qx);
  putRail2D(py, px, qy, qx, c, el != 0, thin);
  if (!thin && tc >= 0) thickLine(*m_pRailG, px, py, qx, qy, std::max(2, 3 * m_iBlockSize / 10), tc);
  putRailGrid2D(Rail::m_iFY[n], Rail::m_iFX[n], Rail::m_iTY[n], Rail::m_iTX[n]);
}

/// Grid marks along an R line: at every step of the reduced direction whose point lies on the grid,
/// red frames of 5 and 3 pixels centred on it. Only while the track menus are open.
void MainCanvas::putRailGrid2D(int fy, int fx, int ty, int tx) {
  if (!m_bRailGrid || !m_pRailG) return;
  Graphics& g = *m_pRailG;
  const int gs = m_swa[7] > 0 ? m_swa[7] : 1;
  int dy = ty - fy, dx = tx - fx;
  if (dy == 0 && dx == 0) return;
  int gcd = std::gcd(std::abs(dy), std::abs(dx));
  int sy = dy / gcd, sx = dx / gcd;
  const int H = getHeight(), W = getWidth();
  setRGB(g, 0xFF0000);
  for (int i = 0; i <= gcd; i++) {
    int y = fy + sy * i, x = fx + sx * i;
    if (y % gs != 0 || x % gs != 0) continue;
    int py, px;
    toScreen(*this, y, x, py, px);
    if (py < -3 || py > H + 3 || px < -3 || px > W + 3) continue;
    g.drawRect(px - 2, py - 2, 5, 5);
    g.drawRect(px - 1, py - 1, 3, 3);
  }
}

/// Signal of state st standing at R point (y, x) for travel along (vy, vx): a small square beside the
/// track, red for state 0 and green for state 5.
void MainCanvas::putSignal2D_main(int st, int y, int x, int vy, int vx) {
  if ((st != 0 && st != 5) || !m_pRailG) return;
  const int b = m_iBlockSize;
  float ang = QVJLib::getAngleYX360f(vy, vx);
  if (ang < 0) return;
  float a = 360.0f - ang;
  float a2 = std::fmod(a + 270.0f, 360.0f);
  int py, px;
  toScreen(*this, y, x, py, px);
  float fx = px + FastMath::cos(a) * (b / 8) + FastMath::cos(a2) * (b / 5);
  float fy = py + FastMath::sin(a) * (b / 8) + FastMath::sin(a2) * (b / 5);
  int side = std::max(1, b / 6);
  setRGB(*m_pRailG, st == 0 ? 0xFF0000 : 0x00FF00);
  m_pRailG->fillRect(static_cast<int>(fx) - b / 10, static_cast<int>(fy) - b / 10, side, side);
}

/// The signal at the start of directed reference ref (the one at F for a forward reference, at T
/// for a reversed one).
void MainCanvas::putSignal2D(int ref) {
  if (!Rail::isValid(ref)) return;
  const int n = ref & 0x3FFFFFFF;
  const bool rev = (ref & 0x40000000) != 0;
  int sig = rev ? Rail::m_iSE[n] : Rail::m_iSS[n];
  if (sig < 0) return;
  int vy = Rail::m_iTY[n] - Rail::m_iFY[n], vx = Rail::m_iTX[n] - Rail::m_iFX[n];
  if (rev)
    putSignal2D_main(Signal::getSt(sig), Rail::m_iTY[n], Rail::m_iTX[n], -vy, -vx);
  else
    putSignal2D_main(Signal::getSt(sig), Rail::m_iFY[n], Rail::m_iFX[n], vy, vx);
}

/// Preview line between two R points: a track line (thin in the overview) with grid marks in the
/// 2D views; in the 3D views the piece and its colour go to the 3D preview.
void MainCanvas::putRail(int fz, int fy, int fx, int tz, int ty, int tx, int c, int el) {
  const int mode = m_sba[5] & 7;
  if (mode >= 2) {
    m_iPutRailFZ = fz;
    m_iPutRailFY = fy;
    m_iPutRailFX = fx;
    m_iPutRailTZ = tz;
    m_iPutRailTY = ty;
    m_iPutRailTX = tx;
    m_iPutRailC = c;
    return;
  }
  int py, px, qy, qx;
  toScreen(*this, fy, fx, py, px);
  toScreen(*this, ty, tx, qy, qx);
  putRail2D(py, px, qy, qx, c, el != 0, mode == 0);
  putRailGrid2D(fy, fx, ty, tx);
}

/// The listed track of one layer, then the signals of that track in both directions.
void MainCanvas::putRailLayer2D(int layer) {
  const std::vector<int32_t>& pl = Rail::getPutList();
  const int n = static_cast<int>(pl.size()) / P_SIZE;
  for (int i = 0; i < n; i++)
    if ((pl[static_cast<size_t>(i) * P_SIZE + P_TYP] == 1) == (layer == 1)) putRail2D(i);
  const int H = getHeight(), W = getWidth(), m = m_iBlockSize + 8;
  for (int i = 0; i < n; i++) {
    const int32_t* e = &pl[static_cast<size_t>(i) * P_SIZE];
    if ((e[P_TYP] == 1) != (layer == 1) || (e[P_SS] < 0 && e[P_SE] < 0)) continue;
    int vy = e[P_TY] - e[P_FY], vx = e[P_TX] - e[P_FX];
    for (int k = 0; k < 2; k++) {
      int sig = k == 0 ? e[P_SS] : e[P_SE];
      if (sig < 0) continue;
      int y = k == 0 ? e[P_FY] : e[P_TY], x = k == 0 ? e[P_FX] : e[P_TX];
      int py, px;
      toScreen(*this, y, x, py, px);
      if (py < -m || py > H + m || px < -m || px > W + m) continue;
      putSignal2D_main(Signal::getSt(sig), y, x, k == 0 ? vy : -vy, k == 0 ? vx : -vx);
    }
  }
}

/// Detectors of one layer in the view: #ffffcc squares of side min(10, max(2, b / 8)). A detector
/// belongs to the elevated layer when a listed elevated segment ends at its point.
void MainCanvas::putAntenna2D(int layer) {
  if (!m_pRailG || Antenna::size() == 0) return;
  const int H = getHeight(), W = getWidth(), b = m_iBlockSize;
  const int side = std::min(10, std::max(2, b / 8));
  std::vector<std::tuple<int, int, int>> ends;
  bool built = false;
  setRGB(*m_pRailG, 0xffffcc);
  for (int i = 0; i < Antenna::size(); i++) {
    if (!Antenna::isValid(i)) continue;
    int py, px;
    toScreen(*this, Antenna::m_y[i], Antenna::m_x[i], py, px);
    if (py < -side || py > H + side || px < -side || px > W + side) continue;
    if (!built) {
      const std::vector<int32_t>& pl = Rail::getPutList();
      for (size_t k = 0; k + P_SIZE <= pl.size(); k += P_SIZE) {
        if (pl[k + P_TYP] != 1) continue;
        ends.emplace_back(pl[k + P_FY], pl[k + P_FX], pl[k + P_FZ]);
        ends.emplace_back(pl[k + P_TY], pl[k + P_TX], pl[k + P_TZ]);
      }
      std::sort(ends.begin(), ends.end());
      built = true;
    }
    bool el = std::binary_search(ends.begin(), ends.end(),
                                 std::make_tuple(Antenna::m_y[i], Antenna::m_x[i], static_cast<int>(Antenna::m_z[i])));
    if (el != (layer == 1)) continue;
    m_pRailG->fillRect(px - side / 2, py - side / 2, side, side);
  }
}

/// Every segment as a one-pixel line into the overview: the occupying train's colour with the
/// signal-block switch, else the class colour with the track-kind switch, else #ffeeee elevated and
/// #ffffff ground track.
void MainCanvas::putRailS(int oy, int ox) {
  if (!m_pRailG) return;
  Graphics& g = *m_pRailG;
  const int ms = Map::m_ms > 0 ? Map::m_ms : 1;
  const int n = Rail::size();
  for (int i = 0; i < n; i++) {
    if (!Rail::isValid(i)) continue;
    int c = -1;
    if (m_sba[12]) c = getBlockTrainColor(Rail::m_iHS[i]);
    if (c < 0) c = m_sba[14] ? Rail::getColor(Rail::m_spd[i]) : (Rail::m_typ[i] == 1 ? 0xffeeee : 0xffffff);
    setRGB(g, c);
    g.drawLine(ox + Rail::m_iFX[i] / ms, oy - Rail::m_iFY[i] / ms, ox + Rail::m_iTX[i] / ms, oy - Rail::m_iTY[i] / ms);
  }
}

/// The selected segments of a removal or class change (five int32 per entry) in blue.
void MainCanvas::putRailHighlight2D() {
  const JArray<int32_t>& a = m_iaRailList;
  for (int i = 0; i + 4 < a.length(); i += 5) {
    int rn = a[i];
    if (!Rail::isValid(rn)) continue;
    putRail2D_main(rn, 0x0000ff, Rail::getElevated(rn), Rail::getHS(rn));
  }
}

