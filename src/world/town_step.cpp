/** @file town_step.cpp  The two-hourly town step: traffic decay and decline, development around stations and
 *  road growth. */
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "base/Math.h"
#include "railway/Station.h"
#include "shell/MainCanvas.h"
#include "world/Block.h"
#include "world/Building.h"
#include "world/Crossing.h"
#include "world/Map.h"
#include "world/Sub.h"

/// Traffic decay, then (in the step that began in hour 0) one decline sample: a house in a block
/// without house arrivals, or an office in one without office arrivals, becomes a vacant lot.
void MainCanvas::renewPassenger(int nt) {
  Block::restore();
  if (nt != 0 || Map::m_my <= 0 || Map::m_mx <= 0) return;
  int y = RND_get(Map::m_my);
  int x = RND_get(Map::m_mx);
  int n = Block::getN(getBYfromMY(y), getBXfromMX(x));
  int hin = Block::getHIn(n), oin = Block::getOIn(n);
  if (hin < 0 && (oin < 0 || hin < oin) && Map::isHouse(getMapTyp(y, x))) {
    setMapTyp(y, x, 3);
    addMapVal_myx(y, x, -2);
  }
  if (oin < 0 && (hin < 0 || oin < hin) && Map::isOffice(getMapTyp(y, x))) {
    setMapTyp(y, x, 3);
    addMapVal_myx(y, x, -2);
  }
}

bool MainCanvas::isConstruct(int my, int mx) const {
  if (!Map::isInMap(my, mx)) return true;
  int t = getMapTyp(my, mx);
  return !(t == 0 || t == 1 || t == 2 || t == 6 || t == 7 || t == 24 || Map::isRoad(t));
}

int MainCanvas::eviction(int y, int x) const {
  int t = getMapTyp(y, x);
  if (t == 3 || t == 4) return 0;
  if (t == 5) return 2;
  if (Map::isHouse(t)) return t - 24 + 1;
  if (Map::isOffice(t)) return t - 36 + 1;
  return INT_MAX;
}

/// √(√(draw + P' × 400) + 0.5) / divisor − e + b, truncated, where the inner root is the rounding root of
/// Math and the divisor (distance × f / g + 5, f = 5 / (roads + 1), g = 1) is taken in integers.
int MainCanvas::getDevelopLevel(int draw, int p, int dist, int roads, int e, int b) {
  const int f = 5 / (roads + 1), g = 1;
  const int div = dist * f / g + 5;
  double inner = Math::sqrt(static_cast<int32_t>(draw + p * 400));
  double v = std::sqrt(inner) / div - e + b;
  return static_cast<int>(v);
}

/// A level of at least 1 is built if it reaches the eviction value, or on forest whatever that value.
bool MainCanvas::isDevelop(int L, int e, bool forest) { return !(L < 1 || (L < e && !forest)); }

/// Land value at the centre drifts toward the root of last month's passengers; then one house and one
/// office attempt at random offsets around the centre.
void MainCanvas::developAt(int cy, int cx, int32_t& pdh, int32_t& pdo, int plm) {
  const int s = m_sba[17];
  if (RND_get(32) == 0) {
    int lv = getMapVal_myx(cy, cx);
    if (lv < Math::sqrt(static_cast<int32_t>(plm >> 5)))
      addMapVal_myx(cy, cx, 3);
    else
      addMapVal_myx(cy, cx, -1);
  }
  int r = getDevelopRange(s);
  auto offset = [this](int range) {
    int a = RND_get(range);
    int b = RND_get(range);
    int c = RND_get(2);
    return a * b / 4096 * (c * 2 - 1);
  };
  // Houses.
  if (pdh >= 16) {
    int dy = offset(r);
    int dx = offset(r);
    int ty = cy + dy, tx = cx + dx;
    if (isConstruct(ty, tx)) {
      checkMapVal_myx(ty, tx);
      int e = eviction(ty, tx);
      int roads = getRoadNeighbor(ty, tx);
      int p = std::min<int32_t>(pdh, 2386092);
      int draw = RND_get(p * 500);
      int L = getDevelopLevel(draw, p, std::abs(dy) + std::abs(dx), roads, e, 0);
      if (isDevelop(L, e, getMapTyp(ty, tx) == 5)) {
        L = std::min(L, 12);
        pdh = std::max(0, pdh - L * L * 128);
        constructBuilding(ty, tx, L + 24, -1);
        addMapVal_myx(ty, tx, 2);
      }
    }
  }
  // Offices.
  r = r / 2;
  if (pdo < 16) return;
  int dy = offset(r);
  int dx = offset(r);
  int ty = cy + dy, tx = cx + dx;
  if (!isConstruct(ty, tx)) return;
  checkMapVal_myx(ty, tx);
  int e = eviction(ty, tx);
  int b = -1;
  int64_t p64 = pdo;
  for (int d = 0; d < 4; d++) {
    int t = getMapTyp(ty + Sub::getVY4(d), tx + Sub::getVX4(d));
    if (Map::isOffice(t)) b = 0;
    if (Map::isOffice(t) && t - 36 >= 2) p64 *= 2;
  }
  int roads = getRoadNeighbor(ty, tx);
  int p = static_cast<int>(std::min<int64_t>(p64, 2386092));
  int draw = RND_get(p * 500);
  int L = getDevelopLevel(draw, p, std::abs(dy) + std::abs(dx), roads, e, b);
  if (!isDevelop(L, e, getMapTyp(ty, tx) == 5)) return;
  L = std::min(L, 12);
  pdo = std::max(0, pdo - L * L * 128);
  constructBuilding(ty, tx, L + 36, -1);
  addMapVal_myx(ty, tx, 2);
}

/// Every agent in ascending order: blocked by a station building or railway land ahead, one chance in 32,
/// land value at least the distance from its station building; then one cell of road ahead.
void MainCanvas::developRoads() {
  const int s = m_sba[17];
  for (int n = 0; n < RoadExtend::size(); n++) {
    if (!RoadExtend::isValid(n)) continue;
    int my = RoadExtend::m_my[n], mx = RoadExtend::m_mx[n];
    int vy = RoadExtend::m_vy[n], vx = RoadExtend::m_vx[n];
    int ahead = getMapTyp(my + vy, mx + vx);
    if (ahead == 24 || ahead == 6) continue;
    if (RND_get(32) != 0) continue;
    int sy, sx, st;
    if (!getStBuildCell(RoadExtend::m_sb[n], sy, sx, st)) continue;
    if (getMapVal_myx(my, mx) < std::abs(my - sy) + std::abs(mx - sx)) continue;
    if (!extendRoad(my, mx, vy, vx)) {
      RoadExtend::erase(n);
      continue;
    }
    RoadExtend::advance(n);
    int by = getBYfromMY(my), bx = getBXfromMX(mx);
    int top = getNeiMapValMax_byx(by, bx);
    if (top > getMapVal_byx(by, bx) + s) setMapVal_byx(by, bx, top - s);
  }
}

/// Every station that is not a yard, from the highest number down, then every station building, from
/// the highest number down, on behalf of its station; then road growth.
void MainCanvas::develop() {
  for (int st = Station::size() - 1; st >= 0; st--)
    if (Station::isValid(st) && !Station::isYard(st)) develop_main(st, -1);
  for (int sb = StBuild::size() - 1; sb >= 0; sb--)
    if (StBuild::isValid(sb)) develop_main(StBuild::obj[sb]->m_st, sb);
  developRoads();
}

/// Around station building sb (then st is its station) or around the station's cell.
void MainCanvas::develop_main(int st, int sb) {
  if (!Station::isValid(st)) return;
  int cy = Station::m_y[st], cx = Station::m_x[st];
  if (StBuild::isValid(sb)) cy = StBuild::obj[sb]->m_my, cx = StBuild::obj[sb]->m_mx;
  developAt(cy, cx, Station::m_PDH[st], Station::m_PDO[st], Station::m_PLM[st]);
}

bool MainCanvas::getStBuildCell(int sb, int& my, int& mx, int& st) const {
  if (!StBuild::isValid(sb)) {
    my = mx = st = -1;
    return false;
  }
  my = StBuild::obj[sb]->m_my;
  mx = StBuild::obj[sb]->m_mx;
  st = StBuild::obj[sb]->m_st;
  return true;
}
