/** @file Rail.cpp  The track store: slots, spatial index, geometry of segments, queries and successors. */
#include "railway/Rail.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "base/QVJLib.h"
#include "railway/Antenna.h"
#include "railway/Form.h"
#include "railway/Signal.h"
#include "railway/Station.h"
#include "world/Map.h"

namespace {

/// Side of a spatial bucket in R units.
constexpr int64_t BUCKET = 512;

int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

/// Hash key of a bucket (or of a planar point).
uint64_t cellKey(int64_t by, int64_t bx) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(by)) << 32) | static_cast<uint32_t>(bx);
}

uint64_t pointKey(int y, int x) { return cellKey(y, x); }

template <class T>
/// Sign: 1, −1 or 0.
int sgn(T v) {
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

/// Direction of the planar vector (w = y, v = x) from the arc tangent, 0..360.
float angleAtan(double w, double v) {
  const double pi = 3.14159265;
  if (w == 0) return v > 0 ? 0.0f : 180.0f;
  double add = 0;
  if (w < 0) {
    w = -w;
    v = -v;
    add = 180;
  }
  return static_cast<float>(std::atan2(w, v) * 180.0 / pi + add);
}
}  // namespace

int (*RailPlatformHooks::searchIndex_Rail)(int) = FoBuild::searchIndex_Rail;
int (*RailPlatformHooks::investigatePoint)(int, int, int) = FoBuild::investigatePoint;
void (*RailPlatformHooks::remove_rail)(int) = Station::remove_rail;
void (*RailPlatformHooks::renew_rail)(int) = FoBuild::renew_rail;

void Rail::renewFormRIRP(int fo) { Form::renewFormRIRP(fo); }
void Rail::renewFormRIRP() { Form::renewFormRIRP(); }
void Rail::renewFormRIRP_rail(int ri) {
  std::vector<int32_t> forms;
  for (int32_t p : FoBuild::onRail(ri & RAIL_MASK)) forms.push_back(FoBuild::m_fo[p]);
  for (int32_t f : forms) Form::renewFormRIRP(f);
}

std::vector<int8_t> Rail::m_typ, Rail::m_spd, Rail::m_iRL;
std::vector<int16_t> Rail::m_iFZ, Rail::m_iTZ, Rail::m_iHS, Rail::m_iSS, Rail::m_iSE;
std::vector<int32_t> Rail::m_iFY, Rail::m_iFX, Rail::m_iTY, Rail::m_iTX;
std::vector<int32_t> Rail::m_iLenC, Rail::m_ia4Con, Rail::m_iaPutList;
int Rail::s_count = 0;
bool Rail::s_putDirty = true;
std::unordered_map<uint64_t, std::vector<int32_t>, Rail::PointHash> Rail::s_grid;
std::unordered_map<uint64_t, std::vector<int32_t>, Rail::PointHash> Rail::s_ends;
FreeSlots Rail::s_free;
std::vector<uint32_t> Rail::s_stamp;
uint32_t Rail::s_stampGen = 0;
std::vector<std::vector<int32_t>> Rail::s_blockSeg;
std::vector<int32_t> Rail::s_blockPos;

// ===================================================================== spatial index and slots

/// Buckets a valid segment passes through (a superset, one column of buckets at a time).
void Rail::buckets(int n, std::vector<uint64_t>& out) {
  out.clear();
  int64_t fy = m_iFY[n], fx = m_iFX[n], ty = m_iTY[n], tx = m_iTX[n];
  if (fx > tx) {
    std::swap(fx, tx);
    std::swap(fy, ty);
  }
  int64_t dy = ty - fy, dx = tx - fx;
  int64_t bx0 = floorDiv(fx, BUCKET), bx1 = floorDiv(tx, BUCKET);
  for (int64_t bx = bx0; bx <= bx1; bx++) {
    int64_t ylo, yhi;
    if (dx == 0) {
      ylo = std::min(fy, ty);
      yhi = std::max(fy, ty);
    } else {
      int64_t c0 = std::max(fx, bx * BUCKET), c1 = std::min(tx, (bx + 1) * BUCKET);
      double y0 = fy + static_cast<double>(c0 - fx) * dy / dx, y1 = fy + static_cast<double>(c1 - fx) * dy / dx;
      ylo = static_cast<int64_t>(std::floor(std::min(y0, y1))) - 1;
      yhi = static_cast<int64_t>(std::ceil(std::max(y0, y1))) + 1;
      ylo = std::max(ylo, std::min(fy, ty));
      yhi = std::min(yhi, std::max(fy, ty));
    }
    for (int64_t by = floorDiv(ylo, BUCKET); by <= floorDiv(yhi, BUCKET); by++) out.push_back(cellKey(by, bx));
  }
}

/// Enters a valid segment into the grid and the end-point table.
void Rail::indexInsert(int n) {
  static std::vector<uint64_t> keys;
  buckets(n, keys);
  for (uint64_t k : keys) s_grid[k].push_back(n);
  s_ends[pointKey(m_iFY[n], m_iFX[n])].push_back(n);
  s_ends[pointKey(m_iTY[n], m_iTX[n])].push_back(n);
}

/// Takes a valid segment out of the grid and the end-point table (call before its points change).
void Rail::indexRemove(int n) {
  static std::vector<uint64_t> keys;
  auto drop = [n](auto& map, uint64_t k) {
    auto it = map.find(k);
    if (it == map.end()) return;
    auto& v = it->second;
    auto p = std::find(v.begin(), v.end(), n);
    if (p != v.end()) {
      *p = v.back();
      v.pop_back();
    }
    if (v.empty()) map.erase(it);
  };
  buckets(n, keys);
  for (uint64_t k : keys) drop(s_grid, k);
  drop(s_ends, pointKey(m_iFY[n], m_iFX[n]));
  drop(s_ends, pointKey(m_iTY[n], m_iTX[n]));
}

/// Rebuilds the grid, the end table, the free slots and the block lists from the arrays.
void Rail::rebuildIndex() {
  s_grid.clear();
  s_ends.clear();
  s_free.clear();
  s_blockSeg.clear();
  s_blockPos.assign(size(), -1);
  s_stamp.assign(size(), 0);
  s_count = 0;
  for (int n = 0; n < size(); n++) {
    if (isValid(n)) {
      indexInsert(n);
      blockLink(n);
      s_count++;
    } else {
      s_free.push(n);
    }
  }
  s_putDirty = true;
}

/// Segments whose buckets meet the rectangle, ascending and without repeats.
void Rail::candidatesRect(int64_t fy, int64_t fx, int64_t ty, int64_t tx, std::vector<int32_t>& out) {
  out.clear();
  if (fy > ty) std::swap(fy, ty);
  if (fx > tx) std::swap(fx, tx);
  int64_t by0 = floorDiv(fy, BUCKET), by1 = floorDiv(ty, BUCKET);
  int64_t bx0 = floorDiv(fx, BUCKET), bx1 = floorDiv(tx, BUCKET);
  if (static_cast<double>(by1 - by0 + 1) * static_cast<double>(bx1 - bx0 + 1) > 4.0 * s_grid.size() + 64) {
    for (int n = 0; n < size(); n++)
      if (isValid(n)) out.push_back(n);
    return;
  }
  if (++s_stampGen == 0) {
    std::fill(s_stamp.begin(), s_stamp.end(), 0);
    s_stampGen = 1;
  }
  for (int64_t by = by0; by <= by1; by++)
    for (int64_t bx = bx0; bx <= bx1; bx++) {
      auto it = s_grid.find(cellKey(by, bx));
      if (it == s_grid.end()) continue;
      for (int32_t n : it->second)
        if (s_stamp[n] != s_stampGen) {
          s_stamp[n] = s_stampGen;
          out.push_back(n);
        }
    }
  std::sort(out.begin(), out.end());
}

/// The bucket holding the point (its segments unsorted), or null.
const std::vector<int32_t>* Rail::bucketAt(int y, int x) {
  auto it = s_grid.find(cellKey(floorDiv(y, BUCKET), floorDiv(x, BUCKET)));
  return it == s_grid.end() ? nullptr : &it->second;
}

/// Segments with an end at the planar point, or null.
const std::vector<int32_t>* Rail::endsAt(int y, int x) {
  auto it = s_ends.find(pointKey(y, x));
  return it == s_ends.end() ? nullptr : &it->second;
}

/// Takes a segment out of its block's member list.
void Rail::blockUnlink(int n) {
  int p = s_blockPos[n];
  if (p < 0) return;
  auto& v = s_blockSeg[m_iHS[n]];
  v[p] = v.back();
  s_blockPos[v[p]] = p;
  v.pop_back();
  s_blockPos[n] = -1;
}

/// Puts a valid segment with a block into that block's member list.
void Rail::blockLink(int n) {
  int b = m_iHS[n];
  if (b < 0 || s_blockPos[n] >= 0 || !isValid(n)) return;
  if (b >= static_cast<int>(s_blockSeg.size())) s_blockSeg.resize(b + 1);
  s_blockPos[n] = static_cast<int32_t>(s_blockSeg[b].size());
  s_blockSeg[b].push_back(n);
}

/// Segments of a block, ascending.
std::vector<int32_t> Rail::blockMembers(int b) {
  if (b < 0 || b >= static_cast<int>(s_blockSeg.size())) return {};
  std::vector<int32_t> v = s_blockSeg[b];
  std::sort(v.begin(), v.end());
  return v;
}

/// Moves one end of a valid segment, keeping the index and resetting the cached length.
void Rail::setEnd(int n, bool atT, int z, int y, int x) {
  indexRemove(n);
  if (atT) {
    m_iTZ[n] = static_cast<int16_t>(z);
    m_iTY[n] = y;
    m_iTX[n] = x;
  } else {
    m_iFZ[n] = static_cast<int16_t>(z);
    m_iFY[n] = y;
    m_iFX[n] = x;
  }
  indexInsert(n);
  m_iLenC[n] = 0;
  s_putDirty = true;
}

// ===================================================================== store

/// Resizes every array to i segments (new cells 0, new successor cells −2); false for i ≥ 0x40000000.
bool Rail::resize(int i) {
  if (i < 0 || i >= 0x40000000) return false;
  int old = size();
  m_typ.resize(i, 0);
  m_spd.resize(i, 0);
  m_iRL.resize(i, 0);
  m_iFZ.resize(i, 0);
  m_iTZ.resize(i, 0);
  m_iHS.resize(i, 0);
  m_iSS.resize(i, 0);
  m_iSE.resize(i, 0);
  m_iFY.resize(i, 0);
  m_iFX.resize(i, 0);
  m_iTY.resize(i, 0);
  m_iTX.resize(i, 0);
  m_iLenC.resize(i, 0);
  m_ia4Con.resize(static_cast<size_t>(i) * 4, -2);
  if (i < old) {
    rebuildIndex();
  } else {
    s_blockPos.resize(i, -1);
    s_stamp.resize(i, 0);
    for (int n = old; n < i; n++) s_free.push(n);
  }
  s_putDirty = true;
  return true;
}

/// Makes the caches at least as long as the store.
void Rail::checkSize() {
  if (static_cast<int>(m_iLenC.size()) < size()) m_iLenC.resize(size(), 0);
  if (m_ia4Con.size() < static_cast<size_t>(size()) * 4) m_ia4Con.resize(static_cast<size_t>(size()) * 4, -2);
}

/// Drops and re-creates the caches and the index (after the saved arrays replaced the store).
void Rail::init_ary() {
  m_iLenC.clear();
  m_ia4Con.clear();
  checkSize();
  rebuildIndex();
}

/// The entry point for new track: extends a collinear segment or stores a new one; index or −1.
int Rail::add(int typ, int spd, int fz, int fy, int fx, int tz, int ty, int tx) {
  if (fy > Map::getRYMax() || ty > Map::getRYMax() || fx > Map::getRXMax() || tx > Map::getRXMax()) return -1;
  if (fy == ty && fx == tx) return -1;  // a zero-length piece cannot be stored
  if (Antenna::move(fz, fy, fx, tz, ty, tx) < 0) Antenna::move(tz, ty, tx, fz, fy, fx);
  int e = extend(typ, spd, fz, fy, fx, tz, ty, tx);
  if (e >= 0) {
    renewConnect(m_iFZ[e], m_iFY[e], m_iFX[e]);
    renewConnect(m_iTZ[e], m_iTY[e], m_iTX[e]);
    RailPlatformHooks::renew_rail(e);
    s_putDirty = true;
    return e;
  }
  int n = add_main(typ, spd, fz, fy, fx, tz, ty, tx);
  if (n < 0) return -1;
  getHeisoku(n);
  renewConnect(fz, fy, fx);
  renewConnect(tz, ty, tx);
  s_putDirty = true;
  return n;
}

/// Stores a segment in the lowest free slot (growing by one); index or −1.
int Rail::add_main(int typ, int spd, int fz, int fy, int fx, int tz, int ty, int tx) {
  int n = s_free.popOrGrow([](int i) { return i < size() && !isValid(i); }, [] { return resize(size() + 1); });
  if (n < 0) return -1;
  m_typ[n] = static_cast<int8_t>(typ);
  m_spd[n] = static_cast<int8_t>(spd);
  m_iRL[n] = 0;
  m_iFZ[n] = static_cast<int16_t>(fz);
  m_iFY[n] = fy;
  m_iFX[n] = fx;
  m_iTZ[n] = static_cast<int16_t>(tz);
  m_iTY[n] = ty;
  m_iTX[n] = tx;
  m_iHS[n] = -1;
  m_iSS[n] = -1;
  m_iSE[n] = -1;
  m_iLenC[n] = 0;
  for (int k = 0; k < 4; k++) m_ia4Con[4 * n + k] = -2;
  if (isValid(n)) {
    indexInsert(n);
    s_count++;
  } else {
    s_free.push(n);
  }
  s_putDirty = true;
  return n;
}

/// Lengthens the one segment ending at P, collinear and of the same kind and class, to Q.
/// `want` is the compareVector result that means "continues away from P" for the new vector.
static int extendAt(int typ, int spd, const int64_t v[3], int want, int pz, int py, int px, int qz, int qy, int qx) {
  std::vector<int32_t> e = Rail::getAll_StartEnd(pz, py, px);
  if (e.size() != 1) return -1;
  int r = e[0], s = r & RAIL_MASK;
  if (Rail::m_typ[s] != typ || Rail::m_spd[s] != spd) return -3;
  std::vector<int32_t> rv = Rail::getVectorZYX(r);
  int64_t w[3] = {rv[0], rv[1], rv[2]};
  int64_t vv[3] = {v[0], v[1], v[2]};
  if (Rail::compareVector(vv, w) != want || RailPlatformHooks::searchIndex_Rail(s) != -1) return -2;
  if (Rail::length_cm(s) + QVJLib::getLength(pz, py, px, qz, qy, qx) > 16384) return -4;
  Rail::removeSignal(r);
  Antenna::remove(pz, py, px);
  std::vector<int32_t> q = Rail::getAll_StartEnd(qz, qy, qx);
  if (q.size() == 1) {
    Antenna::remove(qz, qy, qx);
    Rail::changeHeisoku(Rail::m_iHS[q[0] & RAIL_MASK], Rail::m_iHS[s]);
  }
  return s;
}

/// Extends an existing collinear segment instead of adding one; index or −1, −2, −3, −4.
int Rail::extend(int typ, int spd, int fz, int fy, int fx, int tz, int ty, int tx) {
  int64_t v[3] = {tz - fz, ty - fy, tx - fx};
  reduction(v);
  // Joint F: the new track leaves F opposite to the old segment's direction from F.
  int s = extendAt(typ, spd, v, 1, fz, fy, fx, tz, ty, tx);
  bool atF = true;
  if (s < 0) {
    s = extendAt(typ, spd, v, 2, tz, ty, tx, fz, fy, fx);
    atF = false;
  }
  if (s < 0) return s;
  int pz = atF ? fz : tz, py = atF ? fy : ty, px = atF ? fx : tx;
  int qz = atF ? tz : fz, qy = atF ? ty : fy, qx = atF ? tx : fx;
  bool endT = isEnd(s, pz, py, px);
  setEnd(s, endT, qz, qy, qx);
  length_cm(s);
  return s;
}

/// Frees the slot and returns the former FZ, FY, FX, TZ, TY, TX (empty for an invalid index).
std::vector<int32_t> Rail::erase(int i) {
  i &= RAIL_MASK;
  if (!isValid(i)) return {};
  RailPlatformHooks::remove_rail(i);
  if (!isValid(i)) return {};
  std::vector<int32_t> old = {m_iFZ[i], m_iFY[i], m_iFX[i], m_iTZ[i], m_iTY[i], m_iTX[i]};
  removeSignal(i);
  removeSignal(i | RAIL_REV);
  blockUnlink(i);
  indexRemove(i);
  m_iFY[i] = m_iFX[i] = m_iTY[i] = m_iTX[i] = -1;
  m_iHS[i] = -1;
  m_iLenC[i] = 0;
  for (int k = 0; k < 4; k++) m_ia4Con[4 * i + k] = -2;
  s_count--;
  s_free.push(i);
  renewConnect(old[0], old[1], old[2]);
  renewConnect(old[3], old[4], old[5]);
  s_putDirty = true;
  return old;
}

/// Erases every entry of a list.
void Rail::erase(const std::vector<int32_t>& list) {
  for (int32_t r : list) erase(r);
}

/// Splits n at a point: n ends there and a new segment runs on to n's old T; new index or −1.
int Rail::division(int n, int z, int y, int x) {
  if (!isValid(n)) return -1;
  n &= RAIL_MASK;
  if ((y == m_iFY[n] && x == m_iFX[n]) || (y == m_iTY[n] && x == m_iTX[n])) return -1;
  int m = add_main(m_typ[n], m_spd[n], z, y, x, m_iTZ[n], m_iTY[n], m_iTX[n]);
  if (m < 0) return -1;
  setHS(m, m_iHS[n]);
  setEnd(n, true, z, y, x);
  m_iSS[m] = -1;
  m_iSE[m] = m_iSE[n];
  m_iSE[n] = -1;
  renewConnect(z, y, x);
  renewConnect(m_iFZ[n], m_iFY[n], m_iFX[n]);
  renewConnect(m_iTZ[m], m_iTY[m], m_iTX[m]);
  RailPlatformHooks::renew_rail(n);
  s_putDirty = true;
  return m;
}

/// Splits every segment that passes through the point, then refreshes the successors there.
void Rail::division(int z, int y, int x) {
  for (int32_t n : getAll_RZYX(z, y, x))
    if (!isStartEnd(n, y, x)) division(n, z, y, x);
  renewConnect(z, y, x);
}

/// Splits n where it crosses a planar line; new index or −1.
int Rail::divisionSegment(int n, int fy, int fx, int ty, int tx) {
  std::vector<int32_t> c = getCrossOfSegment(n, fy, fx, ty, tx);
  if (c.empty()) return -1;
  return division(n, getZ(n, c[0], c[1]), c[0], c[1]);
}

/// Joins the two collinear segments meeting at a point; the surviving index or −1.
int Rail::merge(int z, int y, int x) {
  std::vector<int32_t> e = getAll_StartEnd(z, y, x);
  if (e.size() != 2) return -1;
  int a = e[0], b = e[1], sa = a & RAIL_MASK, sb = b & RAIL_MASK;
  std::vector<int32_t> va = getVectorZYX(a), vb = getVectorZYX(b);
  int64_t wa[3] = {va[0], va[1], va[2]}, wb[3] = {vb[0], vb[1], vb[2]};
  if (compareVector(wa, wb) != 1 || RailPlatformHooks::searchIndex_Rail(sb) != -1) return -1;
  int ez = getEZ(b), ey = getEY(b), ex = getEX(b);
  // The signal at b's far end (for travel leaving it along b) passes to a.
  int back = b ^ RAIL_REV;
  int farSig = getSignal(back);
  if (back & RAIL_REV)
    m_iSE[sb] = -1;
  else
    m_iSS[sb] = -1;
  removeSignal(a);
  int oz = (a & RAIL_REV) ? m_iFZ[sa] : m_iTZ[sa];
  int oy = (a & RAIL_REV) ? m_iFY[sa] : m_iTY[sa];
  int ox = (a & RAIL_REV) ? m_iFX[sa] : m_iTX[sa];
  erase(sb);
  bool atT = (a & RAIL_REV) != 0;
  setEnd(sa, atT, ez, ey, ex);
  if (atT)
    m_iSE[sa] = static_cast<int16_t>(farSig);
  else
    m_iSS[sa] = static_cast<int16_t>(farSig);
  length_cm(sa);
  renewConnect(z, y, x);
  renewConnect(ez, ey, ex);
  renewConnect(oz, oy, ox);
  RailPlatformHooks::renew_rail(sa);
  s_putDirty = true;
  return sa;
}

/// Swaps F and T (and the two signals); the cached length stays valid.
void Rail::reverse(int n) {
  if (!isValid(n)) return;
  n &= RAIL_MASK;
  std::swap(m_iFZ[n], m_iTZ[n]);
  std::swap(m_iFY[n], m_iTY[n]);
  std::swap(m_iFX[n], m_iTX[n]);
  std::swap(m_iSS[n], m_iSE[n]);
  renewConnect(m_iFZ[n], m_iFY[n], m_iFX[n]);
  renewConnect(m_iTZ[n], m_iTY[n], m_iTX[n]);
  s_putDirty = true;
}

/// Sets the speed class.
void Rail::setSpd(int n, int v) {
  m_spd[n & RAIL_MASK] = static_cast<int8_t>(v);
  s_putDirty = true;
}

/// Sets the block of a segment.
void Rail::setHS(int n, int v) {
  n &= RAIL_MASK;
  blockUnlink(n);
  m_iHS[n] = static_cast<int16_t>(v);
  blockLink(n);
  s_putDirty = true;
}

/// Marks the display list for rebuilding.
void Rail::renewPutList() { s_putDirty = true; }

/// The display list (rebuilt when stale).
const std::vector<int32_t>& Rail::getPutList() {
  if (s_putDirty) rebuildPutList();
  return m_iaPutList;
}

/// Ground segments then elevated ones, each from the highest index down, skipping those beyond the view.
void Rail::rebuildPutList() {
  s_iPutVersion++;
  m_iaPutList.clear();
  for (int layer = 0; layer < 2; layer++)
    for (int n = size() - 1; n >= 0; n--) {
      if (!isValid(n) || getElevated(n) != layer) continue;
      if ((m_iFY[n] < Map::m_rfy && m_iTY[n] < Map::m_rfy) || (m_iFY[n] > Map::m_rty && m_iTY[n] > Map::m_rty) ||
          (m_iFX[n] < Map::m_rfx && m_iTX[n] < Map::m_rfx) || (m_iFX[n] > Map::m_rtx && m_iTX[n] > Map::m_rtx))
        continue;
      int32_t e[12] = {m_typ[n], m_spd[n], m_iHS[n], m_iFZ[n],     m_iFY[n], m_iFX[n],
                       m_iTZ[n], m_iTY[n], m_iTX[n], length_cm(n), m_iSS[n], m_iSE[n]};
      m_iaPutList.insert(m_iaPutList.end(), e, e + 12);
    }
  s_putDirty = false;
}

// ===================================================================== vectors and geometry helpers

/// Divides by the GCD; then the sign rule of the last two components.
void Rail::reduction(int64_t v[3]) {
  int64_t g = QVJLib::getGCD(QVJLib::getGCD(v[0], v[1]), v[2]);
  if (v[0] == 0 && v[1] == 0 && v[2] == 0) g = 1;
  for (int i = 0; i < 3; i++) v[i] /= g;
  if (v[2] == 0) v[1] = sgn(v[1]);
  if (v[1] == 0) v[2] = sgn(v[2]);
}

/// 2 equal, 1 opposite, 0 otherwise, after reduction of both.
int Rail::compareVector(const int64_t a[3], const int64_t b[3]) {
  int64_t x[3] = {a[0], a[1], a[2]}, y[3] = {b[0], b[1], b[2]};
  reduction(x);
  reduction(y);
  if (x[0] == y[0] && x[1] == y[1] && x[2] == y[2]) return 2;
  if (x[0] == -y[0] && x[1] == -y[1] && x[2] == -y[2]) return 1;
  return 0;
}

/// Crossing of two planar segments: a shared end, or the exact line intersection (truncated)
/// lying inside the circle around each segment's midpoint through its first point.
bool Rail::crossOfSegment(int64_t fy0, int64_t fx0, int64_t ty0, int64_t tx0, int64_t fy1, int64_t fx1, int64_t ty1,
                          int64_t tx1, int64_t& y, int64_t& x) {
  auto same = [](int64_t ay, int64_t ax, int64_t by, int64_t bx) { return ay == by && ax == bx; };
  if (same(fy0, fx0, fy1, fx1) || same(fy0, fx0, ty1, tx1)) {
    y = fy0;
    x = fx0;
    return true;
  }
  if (same(ty0, tx0, fy1, fx1) || same(ty0, tx0, ty1, tx1)) {
    y = ty0;
    x = tx0;
    return true;
  }
  using W = __int128;
  auto line = [](int64_t y0, int64_t x0, int64_t y1, int64_t x1, W l[3]) {
    l[0] = x1 - x0;
    l[1] = y0 - y1;
    l[2] = W(x0) * y1 - W(x1) * y0;
    if (l[0] < 0)
      for (int i = 0; i < 3; i++) l[i] = -l[i];
  };
  W a[3], b[3];
  line(fy0, fx0, ty0, tx0, a);
  line(fy1, fx1, ty1, tx1, b);
  W w = a[1] * b[0] - a[0] * b[1];
  if (w == 0) return false;
  W wy = a[2] * b[1] - a[1] * b[2], wx = a[0] * b[2] - a[2] * b[0];
  int64_t py = static_cast<int64_t>(wy / w), px = static_cast<int64_t>(wx / w);
  auto inCircle = [py, px](int64_t fy, int64_t fx, int64_t ty, int64_t tx) {
    double half = std::sqrt(static_cast<double>((ty - fy) * (ty - fy) + (tx - fx) * (tx - fx))) / 2.0;
    int64_t r = static_cast<int64_t>(half);
    int64_t dy = 2 * py - (fy + ty), dx = 2 * px - (fx + tx);
    return W(dy) * dy + W(dx) * dx <= W(4) * r * r;
  };
  if (!inCircle(fy0, fx0, ty0, tx0) || !inCircle(fy1, fx1, ty1, tx1)) return false;
  y = py;
  x = px;
  return true;
}

// ===================================================================== geometry of one segment

/// Cached 3D length in R units (0 for an invalid segment).
int Rail::length_cm(int ref) {
  int n = ref & RAIL_MASK;
  if (!isValid(n)) return 0;
  if (m_iLenC[n] == 0)
    m_iLenC[n] = static_cast<int32_t>(QVJLib::getLength(m_iFZ[n], m_iFY[n], m_iFX[n], m_iTZ[n], m_iTY[n], m_iTX[n]));
  return m_iLenC[n];
}

/// Planar length rounded, −1 for an invalid segment.
int Rail::length_h_cm(int ref) {
  int n = ref & RAIL_MASK;
  if (!isValid(n)) return -1;
  return static_cast<int>(QVJLib::getLength(m_iFY[n], m_iFX[n], m_iTY[n], m_iTX[n]));
}

/// Z component of the reference's vector; 0 for an invalid segment.
int Rail::getVectorZ(int ref) {
  int n = ref & RAIL_MASK;
  if (!isValid(n)) return 0;
  int v = m_iTZ[n] - m_iFZ[n];
  return (ref & RAIL_REV) ? -v : v;
}
/// Y component of the reference's vector; 0 for an invalid segment.
int Rail::getVectorY(int ref) {
  int n = ref & RAIL_MASK;
  if (!isValid(n)) return 0;
  int v = m_iTY[n] - m_iFY[n];
  return (ref & RAIL_REV) ? -v : v;
}
/// X component of the reference's vector; 0 for an invalid segment.
int Rail::getVectorX(int ref) {
  int n = ref & RAIL_MASK;
  if (!isValid(n)) return 0;
  int v = m_iTX[n] - m_iFX[n];
  return (ref & RAIL_REV) ? -v : v;
}
/// (vz, vy, vx) of the reference, empty for an invalid segment.
std::vector<int32_t> Rail::getVectorZYX(int ref) {
  if (!isValid(ref)) return {};
  return {getVectorZ(ref), getVectorY(ref), getVectorX(ref)};
}
/// (vy, vx) of the reference, empty for an invalid segment.
std::vector<int32_t> Rail::getVectorYX(int ref) {
  if (!isValid(ref)) return {};
  return {getVectorY(ref), getVectorX(ref)};
}
/// Vector of plain segment n leaving the given end: F − T when the point is T, else T − F.
std::vector<int32_t> Rail::getVectorZYX(int n, int, int y, int x) {
  n &= RAIL_MASK;
  if (!isValid(n)) return {};
  return getVectorZYX(isEnd(n, y, x) ? (n | RAIL_REV) : n);
}
/// Planar vector of plain segment n leaving the given end.
std::vector<int32_t> Rail::getVectorYX(int n, int y, int x) {
  n &= RAIL_MASK;
  if (!isValid(n)) return {};
  return getVectorYX(isEnd(n, y, x) ? (n | RAIL_REV) : n);
}
/// Direction angle of plain segment n leaving the given end.
int Rail::getAngleYX360(int n, int y, int x) {
  std::vector<int32_t> v = getVectorYX(n, y, x);
  if (v.empty()) return -1;
  return QVJLib::getAngleYX360(v[0], v[1]);
}

/// Start height of the reference.
int Rail::getSZ(int ref) {
  int n = ref & RAIL_MASK;
  return (ref & RAIL_REV) ? m_iTZ[n] : m_iFZ[n];
}
/// Start Y of the reference.
int Rail::getSY(int ref) {
  int n = ref & RAIL_MASK;
  return (ref & RAIL_REV) ? m_iTY[n] : m_iFY[n];
}
/// Start X of the reference.
int Rail::getSX(int ref) {
  int n = ref & RAIL_MASK;
  return (ref & RAIL_REV) ? m_iTX[n] : m_iFX[n];
}
int Rail::getEZ(int ref) { return getSZ(ref ^ RAIL_REV); }
int Rail::getEY(int ref) { return getSY(ref ^ RAIL_REV); }
int Rail::getEX(int ref) { return getSX(ref ^ RAIL_REV); }
/// Start point (z, y, x); empty for an invalid segment.
std::vector<int32_t> Rail::getStartZYX(int ref) {
  if (!isValid(ref)) return {};
  return {getSZ(ref), getSY(ref), getSX(ref)};
}
/// End point (z, y, x); empty for an invalid segment.
std::vector<int32_t> Rail::getEndZYX(int ref) {
  if (!isValid(ref)) return {};
  return {getEZ(ref), getEY(ref), getEX(ref)};
}
/// Planar start point (y, x); empty for an invalid segment.
std::vector<int32_t> Rail::getStartRYX(int ref) {
  if (!isValid(ref)) return {};
  return {getSY(ref), getSX(ref)};
}

/// Height of segment n above a planar point, rounded to the nearest R unit (halves away from FZ).
int Rail::getZ(int n, int y, int x) {
  n &= RAIL_MASK;
  if (!isValid(n)) return -1;
  int64_t len = QVJLib::getLength(m_iFY[n], m_iFX[n], m_iTY[n], m_iTX[n]);
  int64_t h = QVJLib::getLength(m_iFY[n], m_iFX[n], y, x);
  int64_t dz = m_iTZ[n] - m_iFZ[n];
  if (len == 0) return m_iFZ[n];
  return static_cast<int>(m_iFZ[n] + (dz * h + (len / 2) * sgn(dz)) / len);
}

/// Height at distance l from the start (64-bit, truncated); 0 for an invalid segment.
int Rail::getPosRZ(int ref, int l) {
  if (!isValid(ref)) return 0;
  return static_cast<int>(getSZ(ref) + static_cast<int64_t>(getVectorZ(ref)) * l / length_cm(ref));
}
/// Y at distance l from the start (64-bit, truncated); 0 for an invalid segment.
int Rail::getPosRY(int ref, int l) {
  if (!isValid(ref)) return 0;
  return static_cast<int>(getSY(ref) + static_cast<int64_t>(getVectorY(ref)) * l / length_cm(ref));
}
/// X at distance l from the start (64-bit, truncated); 0 for an invalid segment.
int Rail::getPosRX(int ref, int l) {
  if (!isValid(ref)) return 0;
  return static_cast<int>(getSX(ref) + static_cast<int64_t>(getVectorX(ref)) * l / length_cm(ref));
}
/// Start + the planar vector scaled to length l, components rounded half away from zero.
std::vector<int32_t> Rail::getPosRYX(int ref, int l) {
  if (!isValid(ref)) return {};
  double vy = getVectorY(ref), vx = getVectorX(ref);
  float len = static_cast<float>(std::sqrt(vy * vy + vx * vx));
  return {static_cast<int32_t>(getSY(ref) + QVJLib::sisyagonyu(vy * l / len)),
          static_cast<int32_t>(getSX(ref) + QVJLib::sisyagonyu(vx * l / len))};
}
/// Start + the 3D vector scaled to p / 72000, components rounded half away from zero.
std::vector<int32_t> Rail::getPosRZYX_um(int ref, int64_t p) {
  if (!isValid(ref)) return {};
  double vz = getVectorZ(ref), vy = getVectorY(ref), vx = getVectorX(ref);
  float len = static_cast<float>(std::sqrt(vz * vz + vy * vy + vx * vx));
  double l = p / 72000.0;
  return {static_cast<int32_t>(getSZ(ref) + QVJLib::sisyagonyu(vz * l / len)),
          static_cast<int32_t>(getSY(ref) + QVJLib::sisyagonyu(vy * l / len)),
          static_cast<int32_t>(getSX(ref) + QVJLib::sisyagonyu(vx * l / len))};
}
/// Planar point at distance l from the start, single precision.
std::vector<float> Rail::getPosRYXf(int ref, float l) {
  if (!isValid(ref)) return {};
  float vy = getVectorY(ref), vx = getVectorX(ref);
  float len = std::sqrt(vy * vy + vx * vx);
  return {getSY(ref) + vy * l / len, getSX(ref) + vx * l / len};
}
/// 3D point at fine distance p from the start, single precision.
std::vector<float> Rail::getPosRZYXf_um(int ref, int64_t p) {
  if (!isValid(ref)) return {};
  float vz = getVectorZ(ref), vy = getVectorY(ref), vx = getVectorX(ref);
  float len = std::sqrt(vz * vz + vy * vy + vx * vx);
  float l = static_cast<float>(p) / 72000.0f;
  return {getSZ(ref) + vz * l / len, getSY(ref) + vy * l / len, getSX(ref) + vx * l / len};
}
/// Height at fine distance p from the start, single precision.
float Rail::getPosRZf_um(int ref, int64_t p) {
  std::vector<float> v = getPosRZYXf_um(ref, p);
  return v.empty() ? 0.0f : v[0];
}
/// Truncated 3D distance from the start to a point; −1 for an invalid segment.
int Rail::getPos_cm(int ref, int z, int y, int x) {
  if (!isValid(ref)) return -1;
  double dz = z - getSZ(ref), dy = y - getSY(ref), dx = x - getSX(ref);
  return static_cast<int>(std::sqrt(dz * dz + dy * dy + dx * dx));
}
/// getPos_cm with the height of the segment above the point.
int Rail::getPos_cm_yx(int ref, int y, int x) {
  if (!isValid(ref)) return -1;
  return getPos_cm(ref, getZ(ref, y, x), y, x);
}
/// Planar distance from the start, rounded.
int Rail::getPos_h_cm(int ref, int y, int x) {
  if (!isValid(ref)) return -1;
  return static_cast<int>(QVJLib::getLength(getSY(ref), getSX(ref), y, x));
}
/// Single-precision 3D distance from the start × 72000, truncated; −1 for an invalid segment.
int64_t Rail::getPos_um(int ref, int z, int y, int x) {
  if (!isValid(ref)) return -1;
  double dz = z - getSZ(ref), dy = y - getSY(ref), dx = x - getSX(ref);
  float d = static_cast<float>(std::sqrt(dz * dz + dy * dy + dx * dx));
  return static_cast<int64_t>(d * 72000.0f);
}
/// getPos_um with the height of the segment above the point.
int64_t Rail::getPos_um_ryx(int ref, int y, int x) {
  if (!isValid(ref)) return -1;
  return getPos_um(ref, getZ(ref, y, x), y, x);
}
/// Direction of the reference, whole degrees; −1 for an invalid segment.
int Rail::getAngleYX360(int ref) {
  if (!isValid(ref)) return -1;
  return QVJLib::getAngleYX360(getVectorY(ref), getVectorX(ref));
}
/// Direction of the reference in degrees; −1 for an invalid segment.
float Rail::getAngleYX360f(int ref) {
  if (!isValid(ref)) return -1;
  return QVJLib::getAngleYX360f(getVectorY(ref), getVectorX(ref));
}
/// Direction of the reference from the arc tangent, 0..360.
float Rail::getAngle(int ref) {
  if (!isValid(ref)) return 0;
  return angleAtan(getVectorY(ref), getVectorX(ref));
}
/// Slope angle of the reference: the arc-tangent angle of (ΔZ, length).
float Rail::getAngleZ(int ref) {
  if (!isValid(ref)) return 0;
  return angleAtan(getVectorZ(ref), length_cm(ref));
}
/// Turn between the directions of two references, 0..180.
int Rail::diffAngleYX360(int a, int b) { return QVJLib::diffAngle360(getAngleYX360(a), getAngleYX360(b)); }
/// Turn between a vector and a reference, 0..180.
int Rail::diffAngleYX360(int y, int x, int n) {
  return QVJLib::diffAngle360(QVJLib::getAngleYX360(y, x), getAngleYX360(n));
}
/// Whether the planar vector of n is parallel to (w, v), either sense.
bool Rail::isParallel(int n, int w, int v) {
  n &= RAIL_MASK;
  if (!isValid(n)) return false;
  int64_t dy = m_iTY[n] - m_iFY[n], dx = m_iTX[n] - m_iFX[n];
  return dy * v - dx * w == 0;
}
/// Exact lattice test: inside the bounding box and on the line.
bool Rail::isPointOnLine(int n, int y, int x) {
  n &= RAIL_MASK;
  if (!isValid(n)) return false;
  int64_t fy = m_iFY[n], fx = m_iFX[n], ty = m_iTY[n], tx = m_iTX[n];
  if (y < std::min(fy, ty) || y > std::max(fy, ty) || x < std::min(fx, tx) || x > std::max(fx, tx)) return false;
  return (ty - fy) * (x - fx) - (tx - fx) * (y - fy) == 0;
}
bool Rail::isPointOnLine(int n, int z, int y, int x) { return isPointOnLine(n, y, x) && getZ(n, y, x) == z; }
/// Whether F of n is the planar point.
bool Rail::isStart(int n, int y, int x) {
  n &= RAIL_MASK;
  return isValid(n) && m_iFY[n] == y && m_iFX[n] == x;
}
bool Rail::isStart(int n, int z, int y, int x) { return isStart(n, y, x) && m_iFZ[n & RAIL_MASK] == z; }
/// Whether T of n is the planar point.
bool Rail::isEnd(int n, int y, int x) {
  n &= RAIL_MASK;
  return isValid(n) && m_iTY[n] == y && m_iTX[n] == x;
}
bool Rail::isEnd(int n, int z, int y, int x) { return isEnd(n, y, x) && m_iTZ[n & RAIL_MASK] == z; }

/// The four sides of a rectangle in the order x = fx, y = fy, x = tx, y = ty.
static void rectSides(int fy, int fx, int ty, int tx, int s[4][4]) {
  int v[4][4] = {{fy, fx, ty, fx}, {fy, fx, fy, tx}, {fy, tx, ty, tx}, {ty, fx, ty, tx}};
  std::copy(&v[0][0], &v[0][0] + 16, &s[0][0]);
}

/// An end of n lies in the rectangle, or n crosses one of its sides.
bool Rail::isLineInRectangle2_yx(int n, int fy, int fx, int ty, int tx) {
  n &= RAIL_MASK;
  if (!isValid(n)) return false;
  auto in = [&](int y, int x) {
    return y >= std::min(fy, ty) && y <= std::max(fy, ty) && x >= std::min(fx, tx) && x <= std::max(fx, tx);
  };
  if (in(m_iFY[n], m_iFX[n]) || in(m_iTY[n], m_iTX[n])) return true;
  int s[4][4];
  rectSides(fy, fx, ty, tx, s);
  int64_t y, x;
  for (auto& side : s)
    if (crossOfSegment(m_iFY[n], m_iFX[n], m_iTY[n], m_iTX[n], side[0], side[1], side[2], side[3], y, x)) return true;
  return false;
}

/// The two distinct points where n crosses the sides of a cell (sides y = bottom, x = left, x = right,
/// y = top); empty unless there are exactly two.
std::vector<int32_t> Rail::getCrossM(int n, int my, int mx) {
  n &= RAIL_MASK;
  if (!isValid(n)) return {};
  int ms = Map::m_ms;
  int ry0 = my * ms, rx0 = mx * ms, ry1 = (my + 1) * ms, rx1 = (mx + 1) * ms;
  int sides[4][4] = {{ry0, rx0, ry0, rx1}, {ry0, rx0, ry1, rx0}, {ry0, rx1, ry1, rx1}, {ry1, rx0, ry1, rx1}};
  std::vector<int32_t> pts;
  for (auto& s : sides) {
    int64_t y, x;
    if (!crossOfSegment(m_iFY[n], m_iFX[n], m_iTY[n], m_iTX[n], s[0], s[1], s[2], s[3], y, x)) continue;
    bool dup = false;
    for (size_t i = 0; i < pts.size(); i += 2) dup |= pts[i] == y && pts[i + 1] == x;
    if (!dup) {
      pts.push_back(static_cast<int32_t>(y));
      pts.push_back(static_cast<int32_t>(x));
    }
  }
  if (pts.size() != 4) return {};
  return pts;
}

/// Crossing (y, x) of n with a planar segment, or empty.
std::vector<int32_t> Rail::getCrossOfSegment(int n, int fy, int fx, int ty, int tx) {
  n &= RAIL_MASK;
  if (!isValid(n)) return {};
  int64_t y, x;
  if (!crossOfSegment(m_iFY[n], m_iFX[n], m_iTY[n], m_iTX[n], fy, fx, ty, tx, y, x)) return {};
  return {static_cast<int32_t>(y), static_cast<int32_t>(x)};
}

/// Among the segments through the 3D point, the first whose planar vector is (w, v) (reversed) or
/// (−w, −v) (forward); −1 if none.
int Rail::getRB_rzyxwv(int z, int y, int x, int w, int v) {
  for (int32_t n : getAll_RZYX(z, y, x)) {
    int dy = m_iTY[n] - m_iFY[n], dx = m_iTX[n] - m_iFX[n];
    if (dy == w && dx == v) return n | RAIL_REV;
    if (dy == -w && dx == -v) return n;
  }
  return -1;
}

// ===================================================================== queries

/// Segments containing the 3D point, highest index first.
std::vector<int32_t> Rail::getAll_RZYX(int z, int y, int x) {
  std::vector<int32_t> out;
  const std::vector<int32_t>* c = bucketAt(y, x);
  if (!c) return out;
  for (int32_t n : *c)
    if (isPointOnLine(n, z, y, x)) out.push_back(n);
  std::sort(out.begin(), out.end(), std::greater<int32_t>());
  return out;
}

/// Segments containing the planar point, ascending.
std::vector<int32_t> Rail::getAll_RYX(int y, int x) {
  std::vector<int32_t> out;
  const std::vector<int32_t>* c = bucketAt(y, x);
  if (!c) return out;
  for (int32_t n : *c)
    if (isPointOnLine(n, y, x)) out.push_back(n);
  std::sort(out.begin(), out.end());
  return out;
}

static bool byIndex(int32_t a, int32_t b) { return (a & RAIL_MASK) < (b & RAIL_MASK); }

/// References leaving the 3D point, ascending.
std::vector<int32_t> Rail::getAll_StartEnd(int z, int y, int x) {
  std::vector<int32_t> out;
  const std::vector<int32_t>* e = endsAt(y, x);
  if (!e) return out;
  for (int32_t n : *e) {
    if (m_iFY[n] == y && m_iFX[n] == x && m_iFZ[n] == z)
      out.push_back(n);
    else if (m_iTY[n] == y && m_iTX[n] == x && m_iTZ[n] == z)
      out.push_back(n | RAIL_REV);
  }
  std::sort(out.begin(), out.end(), byIndex);
  return out;
}

/// References leaving the planar point (heights ignored), ascending.
std::vector<int32_t> Rail::getAll_StartEnd(int y, int x) {
  std::vector<int32_t> out;
  const std::vector<int32_t>* e = endsAt(y, x);
  if (!e) return out;
  for (int32_t n : *e) {
    if (m_iFY[n] == y && m_iFX[n] == x)
      out.push_back(n);
    else if (m_iTY[n] == y && m_iTX[n] == x)
      out.push_back(n | RAIL_REV);
  }
  std::sort(out.begin(), out.end(), byIndex);
  return out;
}

/// References arriving at the 3D point, descending.
std::vector<int32_t> Rail::searchRailEnd(int z, int y, int x) {
  std::vector<int32_t> out = getAll_StartEnd(z, y, x);
  for (int32_t& r : out) r ^= RAIL_REV;
  std::reverse(out.begin(), out.end());
  return out;
}

/// Segments crossing a planar segment, ascending.
std::vector<int32_t> Rail::getAll_Cross(int fy, int fx, int ty, int tx) {
  std::vector<int32_t> c, out;
  candidatesRect(fy, fx, ty, tx, c);
  int64_t y, x;
  for (int32_t n : c)
    if (crossOfSegment(m_iFY[n], m_iFX[n], m_iTY[n], m_iTX[n], fy, fx, ty, tx, y, x)) out.push_back(n);
  return out;
}

/// Segments crossing a planar segment with their height at the crossing in [lo, hi], ascending.
std::vector<int32_t> Rail::getAll_Cross(int fy, int fx, int ty, int tx, int lo, int hi) {
  std::vector<int32_t> c, out;
  candidatesRect(fy, fx, ty, tx, c);
  for (int32_t n : c)
    if (crossesSide(n, fy, fx, ty, tx, true, lo, hi)) out.push_back(n);
  return out;
}

/// Whether n crosses a planar segment (with its height at the crossing in [lo, hi] when useZ).
bool Rail::crossesSide(int n, int fy, int fx, int ty, int tx, bool useZ, int lo, int hi) {
  int64_t y, x;
  if (!crossOfSegment(m_iFY[n], m_iFX[n], m_iTY[n], m_iTX[n], fy, fx, ty, tx, y, x)) return false;
  if (!useZ) return true;
  int z = getZ(n, static_cast<int>(y), static_cast<int>(x));
  return z >= lo && z <= hi;
}

/// Segments on the line of a planar segment whose stretch along it overlaps the segment's, ascending.
std::vector<int32_t> Rail::getAll_Along(int fy, int fx, int ty, int tx) {
  std::vector<int32_t> c, out;
  candidatesRect(fy, fx, ty, tx, c);
  using W = __int128;
  const int64_t dy = int64_t{ty} - fy, dx = int64_t{tx} - fx;
  const W len2 = W(dy) * dy + W(dx) * dx;
  if (len2 == 0) return out;
  for (int32_t n : c) {
    const int64_t ay = int64_t{m_iFY[n]} - fy, ax = int64_t{m_iFX[n]} - fx;
    const int64_t by = int64_t{m_iTY[n]} - fy, bx = int64_t{m_iTX[n]} - fx;
    if (W(dy) * ax - W(dx) * ay != 0 || W(dy) * bx - W(dx) * by != 0) continue;
    W pa = W(ay) * dy + W(ax) * dx, pb = W(by) * dy + W(bx) * dx;
    if (pa > pb) std::swap(pa, pb);
    if (std::max<W>(pa, 0) < std::min<W>(pb, len2)) out.push_back(n);
  }
  return out;
}

/// Segments crossing at least two sides, in order of their first crossing (side order, then index).
void Rail::getAll_RegionImpl(int fy, int fx, int ty, int tx, bool useZ, int lo, int hi, std::vector<int32_t>& out) {
  std::vector<int32_t> c;
  candidatesRect(fy, fx, ty, tx, c);
  int s[4][4];
  rectSides(fy, fx, ty, tx, s);
  std::vector<std::pair<int, int32_t>> hit;
  for (int32_t n : c) {
    int cnt = 0, first = -1;
    for (int k = 0; k < 4; k++)
      if (crossesSide(n, s[k][0], s[k][1], s[k][2], s[k][3], useZ, lo, hi)) {
        if (first < 0) first = k;
        cnt++;
      }
    if (cnt >= 2) hit.emplace_back(first, n);
  }
  std::sort(hit.begin(), hit.end());
  out.clear();
  for (auto& h : hit) out.push_back(h.second);
}

/// Segments passing through a rectangle.
std::vector<int32_t> Rail::getAll_Region(int fy, int fx, int ty, int tx) {
  std::vector<int32_t> out;
  getAll_RegionImpl(fy, fx, ty, tx, false, 0, 0, out);
  return out;
}

/// Segments passing through a rectangle with heights in [lo, hi] where they cross its sides.
std::vector<int32_t> Rail::getAll_Region(int fy, int fx, int ty, int tx, int lo, int hi) {
  std::vector<int32_t> out;
  getAll_RegionImpl(fy, fx, ty, tx, true, lo, hi, out);
  return out;
}

/// Segments through a cell: the region of the cell shrunk by 2 on every side, heights 0..32767.
std::vector<int32_t> Rail::searchMP(int my, int mx) {
  int ms = Map::m_ms;
  return getAll_Region(my * ms + 2, mx * ms + 2, (my + 1) * ms - 2, (mx + 1) * ms - 2, 0, 32767);
}
/// searchMP restricted to layer be.
std::vector<int32_t> Rail::searchMP(int my, int mx, int be) {
  std::vector<int32_t> out;
  for (int32_t n : searchMP(my, mx))
    if (getElevated(n) == be) out.push_back(n);
  return out;
}
/// searchMP restricted to segments parallel to (w, v).
std::vector<int32_t> Rail::searchMP(int my, int mx, int w, int v) {
  std::vector<int32_t> out;
  for (int32_t n : searchMP(my, mx))
    if (isParallel(n, w, v)) out.push_back(n);
  return out;
}
/// Region of the whole cell with heights in [lo, hi].
std::vector<int32_t> Rail::getAllM_main(int my, int mx, int lo, int hi) {
  int ms = Map::m_ms;
  return getAll_Region(my * ms, mx * ms, (my + 1) * ms, (mx + 1) * ms, lo, hi);
}
/// Segments of the cell region that cross its sides at exactly two points.
std::vector<int32_t> Rail::getAllM(int my, int mx, int lo, int hi) {
  std::vector<int32_t> out;
  for (int32_t n : getAllM_main(my, mx, lo, hi))
    if (!getCrossM(n, my, mx).empty()) out.push_back(n);
  return out;
}
/// getAllM at any height, restricted to layer be.
std::vector<int32_t> Rail::getAllM(int my, int mx, int be) {
  std::vector<int32_t> out;
  for (int32_t n : getAllM(my, mx, -32768, 32767))
    if (getElevated(n) == be) out.push_back(n);
  return out;
}
/// Segments of layer be containing the planar point, highest index first.
std::vector<int32_t> Rail::getAllR(int y, int x, int be) {
  std::vector<int32_t> all = getAll_RYX(y, x), out;
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (getElevated(*it) == be) out.push_back(*it);
  return out;
}
/// Segments of layer be with an end in the rectangle or crossing a side, highest index first.
std::vector<int32_t> Rail::getAllR(int fy, int fx, int ty, int tx, int be) {
  std::vector<int32_t> c, out;
  candidatesRect(fy, fx, ty, tx, c);
  for (auto it = c.rbegin(); it != c.rend(); ++it)
    if (getElevated(*it) == be && isLineInRectangle2_yx(*it, fy, fx, ty, tx)) out.push_back(*it);
  return out;
}
/// First segment containing both 3D points, −1 if none.
int Rail::searchIndex(int fz, int fy, int fx, int tz, int ty, int tx) {
  std::vector<int32_t> c = getAll_RZYX(fz, fy, fx);
  for (auto it = c.rbegin(); it != c.rend(); ++it)
    if (isPointOnLine(*it, tz, ty, tx)) return *it;
  return -1;
}
/// searchIndex, reversing the segment in place when its F is not the first point.
int Rail::getIndex(int fz, int fy, int fx, int tz, int ty, int tx) {
  int n = searchIndex(fz, fy, fx, tz, ty, tx);
  if (n >= 0 && !isStart(n, fz, fy, fx)) reverse(n);
  return n;
}
/// Planar directions one can leave the point in, (y, x) pairs without repeats.
std::vector<int32_t> Rail::getAllDVYX(int z, int y, int x) {
  std::vector<int32_t> out;
  auto put = [&out](int32_t vy, int32_t vx) {
    for (size_t i = 0; i < out.size(); i += 2)
      if (out[i] == vy && out[i + 1] == vx) return;
    out.push_back(vy);
    out.push_back(vx);
  };
  for (int32_t n : getAll_RZYX(z, y, x)) {
    int32_t vy = m_iTY[n] - m_iFY[n], vx = m_iTX[n] - m_iFX[n];
    if (!isEnd(n, y, x)) put(vy, vx);
    if (!isStart(n, y, x)) put(-vy, -vx);
  }
  return out;
}
/// (vy, vx, −vy, −vx) of segment ri.
std::vector<int32_t> Rail::getAllDVYX(int ri) {
  if (!isValid(ri)) return {};
  int vy = getVectorY(ri & RAIL_MASK), vx = getVectorX(ri & RAIL_MASK);
  return {vy, vx, -vy, -vx};
}

// ===================================================================== connectivity

/// Successor i of the reference, computing the cache entry first when unknown.
int Rail::getConnect(int ref, int i) {
  int n = ref & RAIL_MASK;
  if (n >= size() || i < 0 || i > 1) return -1;
  size_t c = 4 * static_cast<size_t>(n) + ((ref & RAIL_REV) ? 2 : 0) + i;
  if (m_ia4Con[c] == -2) renewConnect(ref);
  return m_ia4Con[c];
}

/// Writes successor cell i of the reference.
void Rail::setConnect(int ref, int i, int v) {
  int n = ref & RAIL_MASK;
  if (n >= size() || i < 0 || i > 1) return;
  m_ia4Con[4 * static_cast<size_t>(n) + ((ref & RAIL_REV) ? 2 : 0) + i] = v;
}

/// Recomputes both successors of one reference at its end point.
void Rail::renewConnect(int ref) {
  int n = ref & RAIL_MASK;
  if (n >= size()) return;
  if (!isValid(n)) {
    setConnect(ref, 0, -2);
    setConnect(ref, 1, -2);
    return;
  }
  std::vector<int32_t> s = getAll_StartEnd(getEZ(ref), getEY(ref), getEX(ref));
  int c0 = -1, c1 = -1;
  if (s.size() == 2) {
    for (int32_t k : s)
      if ((k & RAIL_MASK) != n) c0 = k;
  } else if (s.size() > 2) {
    std::vector<int32_t> cand;
    std::vector<int> dev;
    for (int32_t k : s)
      if ((k & RAIL_MASK) != n) {
        cand.push_back(k);
        dev.push_back(diffAngleYX360(ref, k));
      }
    std::vector<bool> used(cand.size(), false);
    int pick[2] = {-1, -1};
    for (int p = 0; p < 2; p++) {
      int best = -1;
      for (size_t k = 0; k < cand.size(); k++)
        if (!used[k] && dev[k] < 48 && (best < 0 || dev[k] < dev[best])) best = static_cast<int>(k);
      if (best >= 0) {
        used[best] = true;
        pick[p] = cand[best];
      }
    }
    c0 = pick[0];
    c1 = pick[1];
  }
  setConnect(ref, 0, c0);
  setConnect(ref, 1, c1);
}

/// Recomputes the successors of every reference arriving at the point.
void Rail::renewConnect(int z, int y, int x) {
  for (int32_t r : searchRailEnd(z, y, x)) renewConnect(r);
}

/// Neighbour at the reference's end: −2 buffer stop or invalid, −1 three or more ends, else the other
/// segment as a reference arriving at the shared point.
int Rail::searchNext(int ref) {
  if (!isValid(ref)) return -2;
  int n = ref & RAIL_MASK;
  std::vector<int32_t> r = searchRailEnd(getEZ(ref), getEY(ref), getEX(ref));
  if (r.size() <= 1) return -2;
  if (r.size() > 2) return -1;
  return (r[0] & RAIL_MASK) != n ? r[0] : r[1];
}
