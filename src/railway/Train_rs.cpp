/** @file Train_rs.cpp  Cars: chains, wheel points on the track, block occupancy and picking outlines. */
#include "railway/Train_rs.h"

#include <cmath>

#include "base/QVJLib.h"
#include "railway/Heisoku.h"
#include "railway/Rail.h"

std::vector<int16_t> Train_rs::m_ac, Train_rs::m_gym;
std::vector<int32_t> Train_rs::m_ari, Train_rs::m_arp, Train_rs::m_az, Train_rs::m_ay, Train_rs::m_ax, Train_rs::m_as4;
FreeSlots Train_rs::s_free;
int Train_rs::s_count = 0;

/// Resizes every array to n cars; new slots are free.
bool Train_rs::resize(int n) {
  if (n < 0 || n > m_max) return false;
  m_ac.resize(2 * static_cast<size_t>(n), -2);
  for (int c = 0; c < n; c++)
    if (m_ac[2 * c] == -2) m_ac[2 * c + 1] = -1;
  m_ari.resize(2 * static_cast<size_t>(n), -1);
  m_arp.resize(2 * static_cast<size_t>(n), 0);
  m_gym.resize(n, 0);
  m_az.resize(2 * static_cast<size_t>(n), 0);
  m_ay.resize(2 * static_cast<size_t>(n), 0);
  m_ax.resize(2 * static_cast<size_t>(n), 0);
  m_as4.resize(8 * static_cast<size_t>(n), -1);
  init_ary();
  return true;
}

/// Rebuilds the free-slot pool and the count.
void Train_rs::init_ary() {
  s_free.clear();
  s_count = 0;
  for (int c = 0; c < size(); c++) {
    if (m_ac[2 * c] == -2)
      s_free.push(c);
    else
      s_count++;
  }
  m_as4.assign(8 * static_cast<size_t>(size()), -1);
}

/// Creates rc linked cars in the lowest free slots (growing one slot at a time).
int Train_rs::add(int rc, int fr, int gym) {
  if (rc <= 0 || rc > available()) return -1;
  int first = -1, prev = fr;
  for (int k = 0; k < rc; k++) {
    int c = s_free.pop([](int i) { return i < size() && m_ac[2 * i] == -2; });
    if (c < 0) {
      c = size();
      m_ac.push_back(-2);
      m_ac.push_back(-1);
      m_ari.push_back(-1);
      m_ari.push_back(-1);
      m_arp.push_back(0);
      m_arp.push_back(0);
      m_gym.push_back(0);
      for (auto* a : {&m_az, &m_ay, &m_ax}) a->insert(a->end(), 2, 0);
      m_as4.insert(m_as4.end(), 8, -1);
    }
    m_ac[2 * c] = static_cast<int16_t>(prev);
    m_ac[2 * c + 1] = -1;
    if (prev >= 0) m_ac[2 * prev + 1] = static_cast<int16_t>(c);
    m_gym[c] = static_cast<int16_t>(gym);
    m_ari[2 * c] = m_ari[2 * c + 1] = -1;
    m_arp[2 * c] = m_arp[2 * c + 1] = 0;
    clearAS4(c);
    s_count++;
    if (first < 0) first = c;
    prev = c;
  }
  return first;
}

/// Frees car c and every car behind it.
void Train_rs::remove(int c) {
  while (isValid(c)) {
    int nx = m_ac[2 * c + 1];
    int fr = m_ac[2 * c];
    if (fr >= 0 && fr < size() && m_ac[2 * fr + 1] == c) m_ac[2 * fr + 1] = -1;
    m_ac[2 * c] = -2;
    m_ac[2 * c + 1] = -1;
    m_ari[2 * c] = m_ari[2 * c + 1] = -1;
    clearAS4(c);
    s_free.push(c);
    s_count--;
    c = nx;
  }
}

/// Front wheel of each car at p, its rear at p + 198 R units, the next car 200 R units further on.
void Train_rs::setTrain(int rs, int r, int64_t p0) {
  int64_t p = p0;
  for (int c = rs; c >= 0; c = next(c)) {
    m_ari[2 * c] = m_ari[2 * c + 1] = r;
    m_arp[2 * c] = static_cast<int32_t>(p);
    m_arp[2 * c + 1] = static_cast<int32_t>(p + WHEEL_UM);
    p += CAR_UM;
  }
}

/// Both blocks under car c must be free or ti's own; with set, both become ti's.
bool Train_rs::setHeisoku_rs(int ti, int c, bool set) {
  for (int k = 0; k < 2; k++) {
    int t = Heisoku::getTI_ri(m_ari[2 * c + k]);
    if (t >= 0 && t != ti) return false;
  }
  if (set)
    for (int k = 0; k < 2; k++)
      if (Heisoku::getTI_ri(m_ari[2 * c + k]) != ti) Heisoku::setTI_Rail(m_ari[2 * c + k], ti);
  return true;
}

/// Car by car from rs, stopping at the first car whose blocks belong to another train.
bool Train_rs::setHeisoku(int ti, int rs, bool set) {
  for (int c = rs; c >= 0; c = next(c))
    if (!setHeisoku_rs(ti, c, set)) return false;
  return true;
}

namespace {
/// Start point, vector and length of one reference, kept while consecutive wheel points share it.
struct RefGeom {
  int ref = -1;
  int sz = 0, sy = 0, sx = 0;
  double vz = 0, vy = 0, vx = 0;
  float len = 0;
  bool set(int r) {
    if (r == ref) return true;
    if (r < 0 || !Rail::isValid(r)) return false;
    const int n = r & RAIL_MASK;
    const bool rev = (r & RAIL_REV) != 0;
    sz = rev ? Rail::m_iTZ[n] : Rail::m_iFZ[n];
    sy = rev ? Rail::m_iTY[n] : Rail::m_iFY[n];
    sx = rev ? Rail::m_iTX[n] : Rail::m_iFX[n];
    vz = (rev ? Rail::m_iFZ[n] : Rail::m_iTZ[n]) - sz;
    vy = (rev ? Rail::m_iFY[n] : Rail::m_iTY[n]) - sy;
    vx = (rev ? Rail::m_iFX[n] : Rail::m_iTX[n]) - sx;
    len = static_cast<float>(std::sqrt(vz * vz + vy * vy + vx * vx));
    ref = r;
    return true;
  }
};

/// Wheel point k from its reference: the arithmetic of Rail::getPosRZYX_um, without its arrays.
bool renewPoint(RefGeom& g, int k) {
  if (!g.set(Train_rs::m_ari[k])) return false;
  const double l = Train_rs::m_arp[k] / 72000.0;
  // A zero component stays at the start (0 × l / len rounds to 0): level and axis-parallel track skip it.
  Train_rs::m_az[k] = g.vz == 0 ? g.sz : static_cast<int32_t>(g.sz + QVJLib::sisyagonyu(g.vz * l / g.len));
  Train_rs::m_ay[k] = g.vy == 0 ? g.sy : static_cast<int32_t>(g.sy + QVJLib::sisyagonyu(g.vy * l / g.len));
  Train_rs::m_ax[k] = g.vx == 0 ? g.sx : static_cast<int32_t>(g.sx + QVJLib::sisyagonyu(g.vx * l / g.len));
  return true;
}
}  // namespace

/// Positions of both wheel points from their references.
bool Train_rs::renewRZYX(int c) {
  RefGeom g;
  return renewPoint(g, 2 * c) && renewPoint(g, 2 * c + 1);
}

/// renewRZYX for every car from rs (runs for every train before every paint).
bool Train_rs::renewRZYX_chain(int rs) {
  RefGeom g;
  for (int c = rs; c >= 0; c = next(c))
    if (!renewPoint(g, 2 * c) || !renewPoint(g, 2 * c + 1)) return false;
  return true;
}

void Train_rs::clearAS4(int c) {
  if (c < 0 || 8 * static_cast<size_t>(c) + 8 > m_as4.size() || m_as4[8 * c] == -1) return;
  for (int k = 0; k < 8; k++) m_as4[8 * c + k] = -1;
}

/// Rectangle of half-length 192 along the car and width 28 around the middle of its wheel points.
void Train_rs::setAS4R_main(int c) {
  int cy = (m_ay[2 * c] + m_ay[2 * c + 1]) / 2, cx = (m_ax[2 * c] + m_ax[2 * c + 1]) / 2;
  int w = m_ay[2 * c] - m_ay[2 * c + 1], v = m_ax[2 * c] - m_ax[2 * c + 1];
  JArray<int32_t> q = QVJLib::getPolygon_CenterVectorLenD(cy, cx, w, v, 192, 28);
  if (q.length() < 8) {
    clearAS4(c);
    return;
  }
  for (int k = 0; k < 8; k++) m_as4[8 * c + k] = q[k];
}

bool Train_rs::isInAS4(int c, int y, int x) {
  if (!isValid(c) || m_as4[8 * c] == -1) return false;
  JArray<int32_t> q(8);
  for (int k = 0; k < 8; k++) q[k] = m_as4[8 * c + k];
  return QVJLib::isPointInPolygon(y, x, q, 0, 4);
}

std::vector<int32_t> Train_rs::searchIndex_syx(int y, int x) {
  std::vector<int32_t> out;
  for (int c = 0; c < size(); c++)
    if (isInAS4(c, y, x)) out.push_back(c);
  return out;
}
