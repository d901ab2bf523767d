/** @file track_laying.cpp  Laying track with the pen: the walk to one straight piece, its price, the four
 *  construction kinds and the land under new track. */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_set>
#include <vector>

#include "economy/Money.h"
#include "base/QVJLib.h"
#include "railway/Bunki.h"
#include "railway/Rail.h"
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"
#include "world/Map.h"
#include "world/Sub.h"

namespace {

constexpr int NO_GRADIENT = 32767;

/// What the walk builds: its height rule differs for each.
enum class Lay { Ground, Elevated, Embankment, Tunnel };

/// The construction kind of typ (0 ground or embankment, 1 elevated, 2 tunnel) under gradient p.
Lay layOf(int typ, int p) {
  if (typ == 1) return Lay::Elevated;
  if (typ == 2) return Lay::Tunnel;
  return p == NO_GRADIENT ? Lay::Ground : Lay::Embankment;
}

/// Whether segment ref carries a platform piece.
bool hasPlatform(int ref) { return RailPlatformHooks::searchIndex_Rail(ref & RAIL_MASK) >= 0; }

/// Undirected angle between direction a and segment ref, 0..90; exactly 0 when they are parallel.
float lineDiff(float a, int ref, int uy, int ux) {
  if (Rail::isParallel(ref & RAIL_MASK, uy, ux)) return 0.0f;
  return QVJLib::diffAngle90f(a, Rail::getAngleYX360f(ref & RAIL_MASK));
}

/// Whether grid point (gy, gx) lies on the map's grid.
bool onGrid(int gy, int gx) { return gy >= 0 && gy < Map::m_gy && gx >= 0 && gx < Map::m_gx; }

/// The piece that the walk found: its end point and its price (end = pen when nothing can be laid).
struct Piece {
  bool started = false;  ///< the walk could start at all
  int z = 0, y = 0, x = 0;
  int64_t price = 0;
};

/// The walk from the pen towards the track cursor for a piece of kind typ (see extendRail).
Piece walk(MainCanvas& mc, int typ) {
  Piece r;
  const int g = std::max<int>(1, mc.m_swa[7]);
  const int ms = std::max(1, Map::m_ms);
  const int FZ = mc.m_iFZ, FY = mc.m_iFY, FX = mc.m_iFX;
  const int CZ = mc.m_sdwa[12], CY = mc.m_sdwa[13], CX = mc.m_sdwa[14];
  const int p = mc.m_iCmdPrm;
  const Lay lay = layOf(typ, p);
  r.z = FZ, r.y = FY, r.x = FX;
  // 1. grid points of the pen and the cursor, the step and its direction
  const int y0 = FY / g, x0 = FX / g, y1 = CY / g, x1 = CX / g;
  const int dy = y1 - y0, dx = x1 - x0;
  if (dy == 0 && dx == 0) return r;
  const int gcd = QVJLib::getGCD(dy, dx);
  const int uy = dy / gcd, ux = dx / gcd;
  const float a = QVJLib::getAngleYX360f(uy, ux);
  // 2. start direction along the one segment through the pen
  std::vector<int32_t> atS = Rail::getAll_RZYX(FZ, FY, FX);
  if (atS.size() == 1) {
    int d = Rail::diffAngleYX360(uy, ux, atS[0]);
    if (d > 27 && d < 153) return r;
  }
  // 3. height per grid step in 1/k R units
  const int k = std::max(1, ms / g);
  int zs;
  if (p != NO_GRADIENT) {
    zs = static_cast<int>(static_cast<float>(p) * std::sqrt(static_cast<float>(uy * uy + ux * ux)));
  } else {
    double step = std::sqrt(static_cast<double>(int64_t{uy} * ms * uy * ms + int64_t{ux} * ms * ux * ms)) + 0.5;
    double len = std::sqrt(static_cast<double>(int64_t{CY - FY} * (CY - FY) + int64_t{CX - FX} * (CX - FX))) + 0.5;
    zs = static_cast<int>(static_cast<double>(CZ - FZ) * step / len);
  }
  // 4. start height against the terrain at the first grid point
  const float t1 = Map::getZ_RYX((y0 + uy) * g, (x0 + ux) * g);
  if (lay == Lay::Tunnel && (FZ < -19 || FZ > t1)) return r;
  if ((lay == Lay::Ground || lay == Lay::Elevated) && FZ < t1) return r;
  // 5. the first grid point must lie on the map
  if (!onGrid(y0 + uy, x0 + ux)) return r;
  r.started = true;
  const bool endAtS = !Rail::searchRailEnd(FZ, FY, FX).empty();
  // Station buildings can only stop the walk when one stands near the line from the pen to the cursor.
  bool stations = false;
  {
    const int m = std::max(1, Map::m_ms);
    const int cy0 = std::min(FY, CY) / m - 2, cy1 = std::max(FY, CY) / m + 2;
    const int cx0 = std::min(FX, CX) / m - 2, cx1 = std::max(FX, CX) / m + 2;
    for (int my = std::max(0, cy0); my <= std::min(Map::m_my - 1, cy1) && !stations; my++)
      for (int mx = std::max(0, cx0); mx <= std::min(Map::m_mx - 1, cx1); mx++)
        if (Map::getTyp(my, mx) == 24) {
          stations = true;
          break;
        }
  }
  // 6. the walk; `end` is the index of the last point of the piece
  int end = 0;
  for (int i = 0;; i++) {
    const int py = (y0 + i * uy) * g, px = (x0 + i * ux) * g;
    const int64_t hz = int64_t{FZ} * k + int64_t{i} * zs;
    const int zi = static_cast<int>(hz / k);
    const bool atCursor = y0 + i * uy == y1 && x0 + i * ux == x1;
    const int back = std::max(0, i - 1);
    // 6.1 length
    if (std::abs(int64_t{i + 1} * uy * g) >= 16384 || std::abs(int64_t{i + 1} * ux * g) >= 16384) {
      end = i;
      break;
    }
    // 6.2 segment ends at the point
    std::vector<int32_t> ends = Rail::searchRailEnd(zi, py, px);
    if (ends.size() > 2 || (ends.size() == 2 && (hasPlatform(ends[0]) || hasPlatform(ends[1])))) {
      end = back;
      break;
    }
    std::sort(ends.begin(), ends.end(), [](int32_t l, int32_t m) { return (l & RAIL_MASK) < (m & RAIL_MASK); });
    int decided = -1;
    for (int32_t e : ends) {
      float d = lineDiff(a, e, uy, ux);
      if (d > 0.0f && d <= 30.0f) continue;
      if (i == 0) {
        if (d == 0.0f) continue;
        decided = 0;
      } else {
        decided = d > 30.0f ? back : i;
      }
      break;
    }
    if (decided < 0 && i > 0 && !ends.empty()) decided = i;
    if (decided >= 0) {
      end = decided;
      break;
    }
    // 6.3 segments through the point
    std::vector<int32_t> thr = Rail::getAll_RZYX(zi, py, px);
    bool stopBack = false;
    if ((i == 0 && !endAtS) || atCursor) {
      if (!thr.empty() && !Bunki::isSet(zi, py, px, static_cast<int>(a), py + 4 * uy, px + 4 * ux)) stopBack = true;
    } else if (i > 0) {
      for (int32_t s : thr)
        if (Rail::isParallel(s & RAIL_MASK, uy, ux) && !Rail::isStartEnd(s & RAIL_MASK, py, px)) stopBack = true;
    }
    if (stopBack) {
      end = back;
      break;
    }
    // 6.4
    if (i == 0) continue;
    // 6.5 station buildings under the newest step of the piece
    bool station = false;
    if (stations) {
      JArray<int32_t> cells = mc.getUseMeshRail_Buy(py - g * uy, px - g * ux, py, px, 19);
      for (int c = 0; c + 1 < cells.length(); c += 2)
        if (Map::getTyp(cells[c], cells[c + 1]) == 24) station = true;
    }
    if (station) {
      end = back;
      break;
    }
    // 6.6
    if (atCursor) {
      end = i;
      break;
    }
    // 6.7 height rule for the next point
    const int zn = static_cast<int>((hz + zs) / k);
    const int ny = py + g * uy, nx = px + g * ux;
    const float tn = Map::getZ_RYX(ny, nx);
    bool ok = true;
    switch (lay) {
      case Lay::Tunnel:
        ok = zn >= -19 && zn <= tn;
        break;
      case Lay::Embankment:
        break;
      case Lay::Ground:
        ok = std::fabs(static_cast<float>(zn) - tn) <= 1.0f;
        break;
      case Lay::Elevated:
        ok = static_cast<float>(zn) + 1.0f >= tn;
        break;
    }
    // 6.8 the next point must lie on the map
    if (!ok || !onGrid(y0 + (i + 1) * uy, x0 + (i + 1) * ux)) {
      end = i;
      break;
    }
  }
  // 7. the end point and its price
  r.y = (y0 + end * uy) * g;
  r.x = (x0 + end * ux) * g;
  r.z = static_cast<int>((int64_t{FZ} * k + int64_t{end} * zs) / k);
  if (end == 0) r.y = FY, r.x = FX, r.z = FZ;
  r.price = MainCanvas::getRailCost(r.z - FZ, r.y - FY, r.x - FX, mc.m_iRailSpd);
  return r;
}

/// After a piece S–E was built: the pen moves to E, the cursor and the view centre move on by E − S.
void movePen(MainCanvas& mc, int ez, int ey, int ex) {
  const int vz = ez - mc.m_iFZ, vy = ey - mc.m_iFY, vx = ex - mc.m_iFX;
  const int ms = Map::m_ms;
  const int ymax = std::max(ms, Map::getRYMax()), xmax = std::max(ms, Map::getRXMax());
  mc.m_iFZ = ez, mc.m_iFY = ey, mc.m_iFX = ex;
  mc.m_sdwa[12] = ez + vz;
  mc.m_sdwa[13] = std::clamp(mc.m_sdwa[13] + vy, ms, ymax);
  mc.m_sdwa[14] = std::clamp(mc.m_sdwa[14] + vx, ms, xmax);
  mc.m_sdwa[15] = std::clamp(mc.m_sdwa[15] + vy, ms, ymax);
  mc.m_sdwa[16] = std::clamp(mc.m_sdwa[16] + vx, ms, xmax);
  mc.syncFineCentre();
  if (ms > 0) {
    mc.m_swa[4] = static_cast<int16_t>(std::clamp(mc.m_sdwa[13] / ms, 0, std::max(0, Map::m_my - 1)));
    mc.m_swa[5] = static_cast<int16_t>(std::clamp(mc.m_sdwa[14] / ms, 0, std::max(0, Map::m_mx - 1)));
  }
  mc.m_iPutRailFZ = mc.m_iFZ, mc.m_iPutRailFY = mc.m_iFY, mc.m_iPutRailFX = mc.m_iFX;
  mc.m_iPutRailTZ = mc.m_sdwa[12], mc.m_iPutRailTY = mc.m_sdwa[13], mc.m_iPutRailTX = mc.m_sdwa[14];
  mc.m_iFCY = mc.m_sdwa[15], mc.m_iFCX = mc.m_sdwa[16];
  mc.m_lSCY = mc.m_la[15], mc.m_lSCX = mc.m_la[16];
  mc.m_bRepaint = true;
}

/// One part of a tunnel piece between two cell edges: tunnel (kind 3) or trench (kind 2).
struct TunnelPart {
  int kind, az, ay, ax, bz, by, bx;
};

/// The piece F–T split at every cell edge; each part is tunnel where the terrain covers both its ends by at
/// least 5 m, else trench.
std::vector<TunnelPart> tunnelParts(int fz, int fy, int fx, int tz, int ty, int tx) {
  std::vector<TunnelPart> parts;
  JArray<int32_t> pts = Sub::divisionMesh(fz, fy, fx, tz, ty, tx);
  auto covered = [](int z, int y, int x) { return Map::getZ_RYX(y, x) >= static_cast<float>(z + 50); };
  for (int i = 0; i + 5 < pts.length(); i += 3) {
    TunnelPart p{0, pts[i], pts[i + 1], pts[i + 2], pts[i + 3], pts[i + 4], pts[i + 5]};
    if (p.ay == p.by && p.ax == p.bx) continue;
    p.kind = covered(p.az, p.ay, p.ax) && covered(p.bz, p.by, p.bx) ? 3 : 2;
    parts.push_back(p);
  }
  return parts;
}

}  // namespace

/// Steps m_iRailSpd through 4, 6, 8, 12, 24, wrapping at both ends, and refreshes the track-kind window.
void MainCanvas::addRailSpd(int d) {
  static constexpr int kOrder[5] = {4, 6, 8, 12, 24};
  int i = 0;
  while (i < 5 && kOrder[i] != m_iRailSpd) i++;
  if (i == 5) i = 4;
  i = ((i + (d < 0 ? -1 : d > 0 ? 1 : 0)) % 5 + 5) % 5;
  m_iRailSpd = kOrder[i];
  setWndRailTyp();
}

/// Track-kind window: item 2 the price of 10 m ("\" and the money text), item 3 the class name.
void MainCanvas::setWndRailTyp() {
  static const char* const kName[5] = {"超低速", "低速", "中速", "高速", "超高速"};
  int i = m_iRailSpd == 4 ? 0 : m_iRailSpd == 6 ? 1 : m_iRailSpd == 8 ? 2 : m_iRailSpd == 12 ? 3 : 4;
  J_String price("\\");
  price += static_cast<int32_t>(Rail::getCost(m_iRailSpd));
  setWndItem(m_iWndRailTyp, 2, price);
  setWndItem(m_iWndRailTyp, 3, TX(kName[i]));
}

/// len × class² / 100.
int64_t MainCanvas::getRailCost(int64_t len, int spd) { return len * Rail::getCost(spd) / 100; }

/// The price of the vector's length rounded to the nearest R unit.
int64_t MainCanvas::getRailCost(int z, int y, int x, int spd) {
  int64_t sq = int64_t{z} * z + int64_t{y} * y + int64_t{x} * x;
  return getRailCost(static_cast<int64_t>(std::sqrt(static_cast<double>(sq)) + 0.5), spd);
}

/// Cells of Sub::getUseMeshRail that are not already railway land, river or trench land.
JArray<int32_t> MainCanvas::getUseMeshRail_Buy(int fy, int fx, int ty, int tx, int len) {
  JArray<int32_t> all = Sub::getUseMeshRail(fy, fx, ty, tx, len);
  std::vector<int32_t> v;
  for (int i = 0; i + 1 < all.length(); i += 2) {
    int t = Map::getTyp(all[i], all[i + 1]);
    if (t == 6 || t == 1 || t == 7) continue;
    v.push_back(all[i]);
    v.push_back(all[i + 1]);
  }
  return JArray<int32_t>(v.data(), static_cast<int>(v.size()));
}

/// The walk: s = 0 previews (price, end point, yellow line, cursor height), s = 1 builds the piece with
/// kind typ and moves the pen, cursor and view on. Returns the price of the piece.
int64_t MainCanvas::extendRail(int s, int typ) {
  if (m_iFY < 0) return 0;
  Piece pc = walk(*this, typ);
  if (s == 0) {
    if (!pc.started) {
      if (m_sqwCost != -1) m_sqwCost = 0;
      setWndCost(m_sqwCost);
      return 0;
    }
    const bool empty = pc.y == m_iFY && pc.x == m_iFX;
    m_sqwCost = pc.price + (empty ? 0 : getRailLandCost(typ, m_iFZ, m_iFY, m_iFX, pc.z, pc.y, pc.x));
    setWndCost(m_sqwCost);
    putRail(m_iFZ, m_iFY, m_iFX, pc.z, pc.y, pc.x, 0xFFFF00, m_iCmdPrm != NO_GRADIENT ? 1 : 0);
    m_sdwa[12] = pc.z;
    m_iNZ = pc.z, m_iNY = pc.y, m_iNX = pc.x;
    return pc.price;
  }
  if (!pc.started || (pc.y == m_iFY && pc.x == m_iFX)) return 0;
  addRail(typ, m_iRailSpd, m_iFZ, m_iFY, m_iFX, pc.z, pc.y, pc.x);
  movePen(*this, pc.z, pc.y, pc.x);
  return pc.price;
}

/// Builds the piece and books its price as track (construction cost).
void MainCanvas::constructRail() {
  int64_t price = extendRail(1, m_iFT);
  if (price <= 0) return;
  money::addTo(m_la[9], price);
  addFund(-price);
}

/// Sets the terrain under the previewed piece to the piece's height, cell by cell, then lays it as
/// ground track with the chosen gradient.
void MainCanvas::constructMorido() {
  Piece pc = walk(*this, 0);
  if (!pc.started || (pc.y == m_iFY && pc.x == m_iFX)) return;
  const int g = std::max<int>(1, m_swa[7]), ms = std::max(1, Map::m_ms);
  const int FZ = m_iFZ, FY = m_iFY, FX = m_iFX;
  const int n = std::max(std::abs(pc.y - FY), std::abs(pc.x - FX)) / g;
  int lastY = -1, lastX = -1;
  for (int j = 0; j <= n && n > 0; j++) {
    int y = FY + (pc.y - FY) * j / n, x = FX + (pc.x - FX) * j / n;
    int z = FZ + (pc.z - FZ) * j / n;
    if (y / ms != lastY || x / ms != lastX || j == n) {
      changeSeaLevel(z, y, x);
      lastY = y / ms, lastX = x / ms;
    }
  }
  constructRail();
}

/// Splits the previewed piece at the cell edges; each part is tunnel where the terrain covers it by at
/// least 5 m at both ends, else trench. Then the pen moves on and the price is booked.
void MainCanvas::constructTunnel() {
  Piece pc = walk(*this, 2);
  if (!pc.started || (pc.y == m_iFY && pc.x == m_iFX)) return;
  for (const TunnelPart& p : tunnelParts(m_iFZ, m_iFY, m_iFX, pc.z, pc.y, pc.x))
    addRail(p.kind, m_iRailSpd, p.az, p.ay, p.ax, p.bz, p.by, p.bx);
  movePen(*this, pc.z, pc.y, pc.x);
  money::addTo(m_la[9], pc.price);
  addFund(-pc.price);
}

/// Lays F–T (track import) and clears the pen.
void MainCanvas::constructRail(int typ, int spd, int fz, int fy, int fx, int tz, int ty, int tx) {
  addRail(typ, spd, fz, fy, fx, tz, ty, tx);
  m_iFY = -1;
}

/// Land under new track of kind typ: nothing for tunnel, the trench band as trench land, else the cells
/// that are not yet railway land as railway land.
JArray<int32_t> MainCanvas::getRailLand(int typ, int fy, int fx, int ty, int tx) {
  // No land without a map (a track store used on its own).
  if (typ == 3 || Map::m_aTyp.length() < Map::m_my * Map::m_mx || Map::m_aTyp.length() == 0) return {};
  return typ == 2 ? Sub::getUseMeshRail(fy, fx, ty, tx, -1) : getUseMeshRail_Buy(fy, fx, ty, tx, 19);
}

void MainCanvas::buyRailLand(int typ, int fy, int fx, int ty, int tx) {
  buyTochi(getRailLand(typ, fy, fx, ty, tx), typ == 2);
}

/// The land of a piece S–E laid by a command of kind mark ft: the band of the whole piece for ground,
/// elevated and embankment track; for a tunnel the trench parts' bands, each cell once, as the parts buy
/// them one after the other.
int64_t MainCanvas::getRailLandCost(int ft, int sz, int sy, int sx, int ez, int ey, int ex) {
  if (ft != 2) return getTochiCost(getRailLand(ft == 1 ? 1 : 0, sy, sx, ey, ex), false);
  std::vector<int32_t> cells;
  std::unordered_set<int64_t> seen;
  for (const TunnelPart& p : tunnelParts(sz, sy, sx, ez, ey, ex)) {
    if (p.kind != 2) continue;
    JArray<int32_t> band = getRailLand(2, p.ay, p.ax, p.by, p.bx);
    for (int i = 0; i + 1 < band.length(); i += 2)
      if (seen.insert(int64_t{band[i]} << 32 | static_cast<uint32_t>(band[i + 1])).second) {
        cells.push_back(band[i]);
        cells.push_back(band[i + 1]);
      }
  }
  return getTochiCost(JArray<int32_t>(cells.data(), static_cast<int>(cells.size())), true);
}

/// Places the pen at the track cursor: the terrain height for ground laying, else the height of the
/// track through the point (the second segment's when the first lies at 0), else the cursor height.
void MainCanvas::setRailPen(int ft, bool ground) {
  int z = m_sdwa[12];
  if (ground) {
    float t = Map::getZ_RYX(m_sdwa[13], m_sdwa[14]);
    if (t > Map::NO_GROUND) z = static_cast<int>(t);
  } else {
    std::vector<int32_t> at = Rail::getAll_RYX(m_sdwa[13], m_sdwa[14]);
    if (!at.empty()) {
      z = Rail::getZ(at[0], m_sdwa[13], m_sdwa[14]);
      if (z == 0 && at.size() > 1) z = Rail::getZ(at[1], m_sdwa[13], m_sdwa[14]);
    }
  }
  m_iFZ = z;
  m_iFY = m_sdwa[13];
  m_iFX = m_sdwa[14];
  m_iFT = ft;
  m_iFCY = m_sdwa[15], m_iFCX = m_sdwa[16];
  m_lSCY = m_la[15], m_lSCX = m_la[16];
  m_sqwCost = -1;
  setWndCost(-1);
  m_bCCost = 1;
  m_bRailTyp = 1;
  setWndRailTyp();
  m_bRepaint = true;
}

/// Clears the pen: cursor and view centre back to the pen and the centre saved with it; cost and class
/// windows close.
void MainCanvas::cancelRailPen() {
  if (m_iFY >= 0) {
    m_sdwa[13] = m_iFY;
    m_sdwa[14] = m_iFX;
    m_sdwa[15] = m_iFCY, m_sdwa[16] = m_iFCX;
    m_la[15] = m_lSCY, m_la[16] = m_lSCX;
    if (Map::m_ms > 0) {
      m_swa[4] = static_cast<int16_t>(std::clamp(m_iFY / Map::m_ms, 0, std::max(0, Map::m_my - 1)));
      m_swa[5] = static_cast<int16_t>(std::clamp(m_iFX / Map::m_ms, 0, std::max(0, Map::m_mx - 1)));
    }
  }
  m_iFY = -1;
  m_iPutRailFY = m_iPutRailTY = -1;
  m_sqwCost = -1;
  m_bCCost = 0;
  m_bRailTyp = 0;
  m_bRepaint = true;
}
