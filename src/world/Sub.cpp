/** @file Sub.cpp  Map dimensions, cell-set helpers, arithmetic helpers and the shuffle generator. */
#include "world/Sub.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_set>
#include <vector>

#include "base/QVJLib.h"

int Sub::m_iMY = 0;
int Sub::m_iMX = 0;
int Sub::m_iMS = 100;
int Sub::m_iBM = 8;
int Sub::m_iBY = 0;
int Sub::m_iBX = 0;
JArray<int8_t> Sub::m_sba;
JArray<int16_t> Sub::m_swa;
JArray<int32_t> Sub::m_sdwa;
JArray<int64_t> Sub::m_la;
int32_t Sub::RND_type = 0;
int32_t Sub::RND_count = 0;

namespace {

/// A cell list built in a vector, handed out as a shared array.
JArray<int32_t> toArray(const std::vector<int32_t>& v) { return JArray<int32_t>(v.data(), static_cast<int>(v.size())); }

/// Sign of a value: 1, −1 or 0.
int sign(int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

/// Sign of a float, counting values within ±0.01 as 0.
int signF(double v) { return v > 0.01 ? 1 : (v < -0.01 ? -1 : 0); }

/// Largest multiple of ms that is ≤ v (floor division for negative values too).
int64_t floorTo(int64_t v, int64_t ms) {
  int64_t q = v / ms;
  if (v % ms != 0 && v < 0) q--;
  return q * ms;
}

/// Appends the pairs of src to dst that dst does not hold yet.
void addUnique(std::vector<int32_t>& dst, std::unordered_set<int64_t>& seen, const JArray<int32_t>& src) {
  for (int i = 0; i + 1 < src.length(); i += 2) {
    int64_t key = (static_cast<int64_t>(src[i]) << 32) | static_cast<uint32_t>(src[i + 1]);
    if (seen.insert(key).second) {
      dst.push_back(src[i]);
      dst.push_back(src[i + 1]);
    }
  }
}

}  // namespace

/// Sets the map size, the mesh size and the derived block grid.
void Sub::init(int my, int mx, int ms) {
  m_iMY = my;
  m_iMX = mx;
  m_iMS = ms;
  m_iBM = ms > 0 ? 800 / ms : 0;
  m_iBY = m_iBM > 0 ? (my + m_iBM - 1) / m_iBM : 0;
  m_iBX = m_iBM > 0 ? (mx + m_iBM - 1) / m_iBM : 0;
}

/// Keeps the four settings arrays of the game object (copies share the elements).
void Sub::create(const JArray<int8_t>& sba, const JArray<int16_t>& swa, const JArray<int32_t>& sdwa,
                 const JArray<int64_t>& la) {
  m_sba = sba;
  m_swa = swa;
  m_sdwa = sdwa;
  m_la = la;
}

/// Y step of the angles 0, 90, 180, 270; 0 for other angles.
int Sub::getVY360(int an) { return an == 90 ? 1 : (an == 270 ? -1 : 0); }
/// X step of the angles 0, 90, 180, 270; 0 for other angles.
int Sub::getVX360(int an) { return an == 0 ? 1 : (an == 180 ? -1 : 0); }
/// Y step of an eight-way direction (d8 × 45 degrees counter-clockwise from east).
int Sub::getVY8(int d8) { return signF(std::sin(d8 * 45.0 * M_PI / 180.0)); }
/// X step of an eight-way direction.
int Sub::getVX8(int d8) { return signF(std::cos(d8 * 45.0 * M_PI / 180.0)); }

/// The cells that touch the R point (y, x): its cell, and the cells below, left and diagonal when the
/// point lies on their edges. A point on the map's north or east edge lists cells beyond it, which the
/// cell readers report as −1 and the writers ignore.
JArray<int32_t> Sub::RtoM(int y, int x) {
  std::vector<int32_t> v;
  int my = y / m_iMS, mx = x / m_iMS;
  v.insert(v.end(), {my, mx});
  bool below = (y == my * m_iMS && my > 0);
  bool left = (x == mx * m_iMS && mx > 0);
  if (below) v.insert(v.end(), {my - 1, mx});
  if (left) v.insert(v.end(), {my, mx - 1});
  if (below && left) v.insert(v.end(), {my - 1, mx - 1});
  return toArray(v);
}

/// The cell and its neighbours inside the map, centre first.
JArray<int32_t> Sub::extendMesh9(int my, int mx) {
  static const int kOrder[9][2] = {{0, 0}, {-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
  std::vector<int32_t> v;
  for (const auto& d : kOrder) {
    if (isInMap(my + d[0], mx + d[1])) {
      v.push_back(my + d[0]);
      v.push_back(mx + d[1]);
    }
  }
  return toArray(v);
}

/// The union of `extendMesh9` over every cell of a list, first occurrences kept.
JArray<int32_t> Sub::extendMesh9(const JArray<int32_t>& list) {
  std::vector<int32_t> v;
  std::unordered_set<int64_t> seen;
  for (int i = 0; i + 1 < list.length(); i += 2) addUnique(v, seen, extendMesh9(list[i], list[i + 1]));
  return toArray(v);
}

/// The cells crossed by the line between two R points, sampled once per R unit along the longer axis.
JArray<int32_t> Sub::getUseMeshLine(int fy, int fx, int ty, int tx) {
  std::vector<int32_t> v;
  int64_t dy = static_cast<int64_t>(ty) - fy, dx = static_cast<int64_t>(tx) - fx;
  int64_t n = std::max(std::llabs(dy), std::llabs(dx));
  int py = -1, px = -1;
  for (int64_t i = 0; i < n; i++) {
    int y = static_cast<int>(fy + dy * i / n);
    int x = static_cast<int>(fx + dx * i / n);
    int my = y / m_iMS, mx = x / m_iMS;
    if (!isInMap(my, mx) || y < 0 || x < 0) continue;
    if (my == py && mx == px) continue;
    v.push_back(my);
    v.push_back(mx);
    py = my;
    px = mx;
  }
  return toArray(v);
}

/// The cells used by a track segment (band of width len + 19, lengthened by len at both ends).
/// Cells lying wholly inside a wide band (possible with the smallest mesh) are included too.
JArray<int32_t> Sub::getUseMeshRail(int fy, int fx, int ty, int tx, int len) {
  std::vector<int32_t> v;
  std::unordered_set<int64_t> seen;
  if (fy == ty && fx == tx) {
    int my = fy / m_iMS, mx = fx / m_iMS, my1 = (fy - 1) / m_iMS, mx1 = (fx - 1) / m_iMS;
    std::vector<int32_t> in;
    for (auto [cy, cx] : {std::pair{my, mx}, std::pair{my, mx1}, std::pair{my1, mx}, std::pair{my1, mx1}}) {
      if (isInMap(cy, cx)) {
        in.push_back(cy);
        in.push_back(cx);
      }
    }
    addUnique(v, seen, toArray(in));
    return toArray(v);
  }
  // The segment lengthened by len at both ends, and the rectangle of width len + 19 around it.
  JArray<int32_t> e = QVJLib::getVector_Len(JArray<int32_t>::of({ty - fy, tx - fx}), len);
  int ay = fy - e[0], ax = fx - e[1], by = ty + e[0], bx = tx + e[1];
  JArray<int32_t> c = QVJLib::getPolygon_LineD(ay, ax, by, bx, len + 19);
  if (c.length() < 8) return toArray(v);
  for (int k = 0; k < 4; k++) {
    int k1 = (k + 1) % 4;
    addUnique(v, seen, getUseMeshLine(c[2 * k], c[2 * k + 1], c[2 * k1], c[2 * k1 + 1]));
  }
  // A band wider than a cell can hold cells that no side crosses: lines along the band, less than
  // half a cell apart, pick them up.
  const int d = len + 19;
  if (d > m_iMS) {
    const int n = 2 * d / m_iMS + 1;
    for (int i = 1; i < n; i++) {
      auto lerp = [&](int a, int b) { return a + (b - a) * i / n; };
      addUnique(v, seen, getUseMeshLine(lerp(c[0], c[2]), lerp(c[1], c[3]), lerp(c[6], c[4]), lerp(c[7], c[5])));
    }
  }
  return toArray(v);
}

/// Splits the 3D segment from (fz, fy, fx) to (tz, ty, tx) at every crossing with a cell edge.
/// Each edge is crossed once, in the order of travel; a corner counts as one crossing.
JArray<int32_t> Sub::divisionMesh(int fz, int fy, int fx, int tz, int ty, int tx) {
  std::vector<int32_t> v = {fz, fy, fx};
  const int64_t ms = m_iMS;
  int64_t dy = static_cast<int64_t>(ty) - fy, dx = static_cast<int64_t>(tx) - fx, dz = static_cast<int64_t>(tz) - fz;
  int sy = sign(dy), sx = sign(dx);
  if (ms <= 0 || (dy == 0 && dx == 0)) {
    v.insert(v.end(), {tz, ty, tx});
    return toArray(v);
  }
  // The next edge in the direction of travel on each axis, strictly beyond the start.
  int64_t ny = sy > 0 ? floorTo(fy, ms) + ms : -floorTo(-static_cast<int64_t>(fy), ms) - ms;
  int64_t nx = sx > 0 ? floorTo(fx, ms) + ms : -floorTo(-static_cast<int64_t>(fx), ms) - ms;
  for (;;) {
    bool yOut = sy == 0 || std::llabs(dy) < std::llabs(ny - fy);
    bool xOut = sx == 0 || std::llabs(dx) < std::llabs(nx - fx);
    if (yOut && xOut) {
      v.insert(v.end(), {tz, ty, tx});
      break;
    }
    // Parameters along the segment (cross-multiplied) of the two candidate edges.
    int64_t py = std::llabs(ny - fy) * std::llabs(dx), px = std::llabs(nx - fx) * std::llabs(dy);
    bool horizontal = !yOut && (xOut || py <= px);
    bool vertical = !xOut && (yOut || px <= py);
    int64_t cy, cx, cz;
    if (horizontal) {
      cy = ny;
      cx = fx + dx * (ny - fy) / dy;
      cz = fz + dz * (ny - fy) / dy;
    } else {
      cx = nx;
      cy = fy + dy * (nx - fx) / dx;
      cz = fz + dz * (nx - fx) / dx;
    }
    if (horizontal) ny += sy * ms;
    if (vertical) nx += sx * ms;
    v.insert(v.end(), {static_cast<int32_t>(cz), static_cast<int32_t>(cy), static_cast<int32_t>(cx)});
    if ((cy - ty) * sy >= 0 && (cx - tx) * sx >= 0) break;
  }
  return toArray(v);
}

/// The power helpers of the world classes are those of QVJLib, in 32 bits.
int Sub::pow_2(int n) { return QVJLib::pow_2(n); }
int Sub::pow_2_8(int n) { return static_cast<int>(QVJLib::pow_2_8(n)); }
int Sub::pow_2_16(int n) { return static_cast<int>(QVJLib::pow_2_16(n)); }

/// Each channel of the 0xRRGGBB colour c multiplied by r, truncated.
int Sub::toDark(int c, float r) {
  int rr = static_cast<int>(((c >> 16) & 0xFF) * r);
  int gg = static_cast<int>(((c >> 8) & 0xFF) * r);
  int bb = static_cast<int>((c & 0xFF) * r);
  return (rr << 16) | (gg << 8) | bb;
}

/// Book value after m months of an item worth v with a life of l years: 0 once the life is over.
int64_t Sub::getAssets(int64_t v, int l, int m) {
  int64_t months = static_cast<int64_t>(l) * 12;
  if (months < m) return 0;
  return v - v * m / months;
}

/// Distance to brake from speed sp to speed ts with deceleration ac.
int64_t Sub::getBrakingDistance(int64_t ac, int64_t sp, int64_t ts) { return sp * (sp / ac) / 2 - ts * (ts / ac) / 2; }

/// The 10-minute slot of the day of the game clock `m_la[0]`.
int Sub::getDiaIndex() {
  int64_t t = m_la.length() > 0 ? m_la[0] : 0;
  return static_cast<int>((t / 1000 / 60 / 10) % 144);
}

/// Planar length rounded to whole R units, times 72000.
int64_t Sub::getLength_um(int fy, int fx, int ty, int tx) {
  return static_cast<int64_t>(static_cast<int>(QVJLib::getLength_f(fy, fx, ty, tx))) * 72000;
}

/// Next value 0..n − 1 of the shuffle generator (32-bit wrapping arithmetic).
int Sub::RND_get(int n) {
  if (RND_count < 1 || RND_count > 2047) {
    RND_count = RND_count % 2047;
    RND_type = static_cast<int32_t>(static_cast<uint32_t>(RND_type) + static_cast<uint32_t>(n));
  }
  if (RND_type < 0 || RND_type > 65535) RND_type = RND_type % 65535;
  RND_count += 1;
  int32_t r = (1561650090 - RND_type) / RND_count;
  RND_count = static_cast<int32_t>(static_cast<uint32_t>(RND_count) + static_cast<uint32_t>(n));
  return r % n;
}

/// A permutation of 0..n − 1: each position swapped with a drawn one, in order.
JArray<int32_t> Sub::RND_getAry(int n) {
  JArray<int32_t> a(n);
  for (int i = 0; i < n; i++) a[i] = i;
  for (int i = 0; i < n; i++) std::swap(a[i], a[RND_get(n)]);
  return a;
}
