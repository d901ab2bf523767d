/** @file rail_pieces.cpp  Imported track: segments split into pieces and laid under the import's track rules. */
#include "exchange/RailPieces.h"

#include <algorithm>
#include <cmath>

#include "base/QVJLib.h"
#include "railway/Bunki.h"
#include "railway/Heisoku.h"
#include "railway/Rail.h"
#include "shell/MainCanvas.h"
#include "world/Map.h"

namespace rail_pieces {

namespace {

/// Whether track may end at point P on a piece leaving it towards (w, v) (the probe of a switch): the point
/// must not get a fourth way (a segment passing through it counts twice, as dividing it there makes two), and
/// where it gets a third, a switch must be possible.
bool endAllowed(int z, int y, int x, int a, int w, int v) {
  const size_t ends = Rail::getAll_StartEnd(z, y, x).size();
  const size_t ways = ends + 2 * (Rail::getAll_RZYX(z, y, x).size() - ends);
  if (ways >= 3) return false;
  if (ways == 2) return Bunki::isSet(z, y, x, a, w, v);
  return true;
}

/// Whether the piece F–T runs through an end of existing track at its own height between its own ends: the
/// point would join without a switch, and four ways once a division there cuts the piece.
bool passesAnEnd(int fz, int fy, int fx, int tz, int ty, int tx) {
  const int64_t len = QVJLib::getLength(fy, fx, ty, tx), dz = int64_t{tz} - fz;
  for (int32_t n : Rail::getAll_Cross(fy, fx, ty, tx)) {
    for (int e = 0; e < 2; e++) {
      const int64_t y = e ? Rail::m_iTY[n] : Rail::m_iFY[n], x = e ? Rail::m_iTX[n] : Rail::m_iFX[n];
      const int64_t z = e ? Rail::m_iTZ[n] : Rail::m_iFZ[n];
      if ((y == fy && x == fx) || (y == ty && x == tx)) continue;
      if (y < std::min(fy, ty) || y > std::max(fy, ty) || x < std::min(fx, tx) || x > std::max(fx, tx)) continue;
      if ((int64_t{ty} - fy) * (x - fx) - (int64_t{tx} - fx) * (y - fy) != 0) continue;
      // The piece's height there, as the track store reckons it.
      const int64_t h = QVJLib::getLength(fy, fx, static_cast<int>(y), static_cast<int>(x));
      const int64_t pz = fz + (dz * h + (len / 2) * (dz > 0 ? 1 : dz < 0 ? -1 : 0)) / len;
      if (pz == z) return true;
    }
  }
  return false;
}

/// One piece through addRail, unless the track rules leave it out.
void piece(MainCanvas& mc, int typ, int spd, int fz, int fy, int fx, int tz, int ty, int tx) {
  const int dy = ty - fy, dx = tx - fx;
  const int g = static_cast<int>(QVJLib::getGCD(dy, dx));
  const int w = 4 * (dy / g), v = 4 * (dx / g);
  const int a = QVJLib::getAngleYX360(dy, dx);
  bool ok = endAllowed(fz, fy, fx, a, fy + w, fx + v) && endAllowed(tz, ty, tx, (a + 180) % 360, ty - w, tx - v) &&
            Rail::getAll_Along(fy, fx, ty, tx).empty() && !passesAnEnd(fz, fy, fx, tz, ty, tx);
  if (ok) {
    JArray<int32_t> land = mc.getRailLand(typ, fy, fx, ty, tx);
    for (int i = 0; i + 1 < land.length() && ok; i += 2) ok = mc.getMapTyp(land[i], land[i + 1]) != 24;
  }
  if (ok && mc.addRail(typ, spd, fz, fy, fx, tz, ty, tx) >= 0) {
    mc.m_importStats.segments++;
  } else {
    mc.m_importStats.skipped++;
  }
}

}  // namespace

bool groundAt(int y, int x, int& z) {
  if (y < 0 || x < 0 || y > Map::getRYMax() || x > Map::getRXMax()) return false;
  const int my = std::min(y / Map::m_ms, Map::m_my - 1), mx = std::min(x / Map::m_ms, Map::m_mx - 1);
  for (int gy = my; gy <= my + 1; gy++)
    for (int gx = mx; gx <= mx + 1; gx++)
      if (Map::getZ(gy, gx) == Map::NO_DATA) return false;
  float f = Map::getZ_RYX(y, x);
  if (f <= Map::NO_GROUND) return false;
  z = static_cast<int>(f);
  return z >= -32767 && z <= 32767;
}

bool onMap(int z, int y, int x) {
  return y >= 0 && x >= 0 && y <= Map::getRYMax() && x <= Map::getRXMax() && z >= -32767 && z <= 32767;
}

void segment(MainCanvas& mc, int typ, int spd, Heights h, int fz, int fy, int fx, int tz, int ty, int tx) {
  const int64_t dy = int64_t{ty} - fy, dx = int64_t{tx} - fx, dz = int64_t{tz} - fz;
  const double len = std::sqrt(static_cast<double>(dy * dy + dx * dx));
  const int64_t n = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(len / MAX_PIECE)));
  auto at = [&](int64_t k, int& z, int& y, int& x) {
    y = static_cast<int>(fy + dy * k / n), x = static_cast<int>(fx + dx * k / n);
    z = static_cast<int>(fz + dz * k / n);
    return h.ground ? groundAt(y, x, z) : onMap(z, y, x);
  };
  int pz, py, px, qz, qy, qx;
  bool pOk = at(0, pz, py, px);
  for (int64_t k = 1; k <= n; k++, pz = qz, py = qy, px = qx) {
    const bool qOk = at(k, qz, qy, qx);
    const bool ok = pOk && qOk;
    pOk = qOk;
    if (py == qy && px == qx) continue;
    if (ok)
      piece(mc, typ, spd, pz, py, px, qz, qy, qx);
    else if (h.countOffMap)
      mc.m_importStats.skipped++;
  }
}

TrainsAfterPieces::TrainsAfterPieces() : m_renew(Heisoku::m_pfnRenewTrains) { Heisoku::m_pfnRenewTrains = [] {}; }

TrainsAfterPieces::~TrainsAfterPieces() {
  Heisoku::m_pfnRenewTrains = m_renew;
  m_renew();
}

}  // namespace rail_pieces
