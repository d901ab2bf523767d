/** @file Crossing.cpp  The crossing graph, its level-sweep path search, the road-growth agents and the road
 *  helpers of Map. */
#include "world/Crossing.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "shell/state_dump.h"
#include "world/Map.h"
#include "world/Sub.h"

// Maintains a graph of road crossings and writes it back into the road cells. add enters a
// crossing and scanNeighbor walks its roads to link it with crossings already in the table;
// setRoadCrossingAll then stores, in each road cell along a link, the crossing ahead for that
// direction of travel. getViaList starts from those references and runs getTimeNeed between them,
// so the references must be rewritten after links change. s_cell and s_count are derived from the
// arrays and rebuilt by init_ary. RoadExtend is a separate slot table in which a negative m_sb
// marks a free entry.
std::vector<int16_t> Crossing::m_my, Crossing::m_mx;
std::vector<int16_t> Crossing::m_aNI, Crossing::m_aNT;
std::unordered_map<int64_t, int32_t> Crossing::s_cell;
int Crossing::s_count = 0;

std::vector<int16_t> RoadExtend::m_sb, RoadExtend::m_my, RoadExtend::m_mx;
std::vector<int8_t> RoadExtend::m_vy, RoadExtend::m_vx;

static const bool g_countCrossing = StateDump::addCount("crossing", [] { return int64_t{Crossing::count()}; });
static const bool g_countRoadExtend = StateDump::addCount("roadextend", [] { return int64_t{RoadExtend::count()}; });

namespace {

/// Road mask of a road cell (bit d4 per connection), 0 for other cells.
int roadMask(int my, int mx) {
  // Type minus 8 is the mask: type 13 gives 5, directions 0 and 2, a straight road; type 14 gives
  // 6, directions 1 and 2, a bend.
  int t = Map::getTyp(my, mx);
  return Map::isRoad(t) ? t - 8 : 0;
}

/// Upper bound of the cells a walk along one road can visit.
int64_t walkLimit() { return static_cast<int64_t>(Map::m_my) * Map::m_mx + 4; }

}  // namespace

// ---- Map road helpers ----

int Map::searchRoadNei4(int my, int mx, int d4) {
  // Does not wrap round, so a caller can go through all neighbours by passing the last result plus
  // 1.
  for (int d = std::max(d4, 0); d < 4; d++)
    if (isRoad(getTyp(my + Sub::getVY4(d), mx + Sub::getVX4(d)))) return d;
  return -1;
}

int Map::getRoadD(int my, int mx) {
  // The axis of the road in degrees, without a sense of travel: 0 or 90 for straights, 45 or 135
  // for bends. Crossings and dead ends fall under the default.
  switch (getTyp(my, mx)) {
    case 13:
      return 0;
    case 18:
      return 90;
    case 14:
    case 17:
      return 45;
    default:
      return 135;
  }
}

int Map::getRoadNextD360(int my, int mx, int d) {
  int a = getRoadD(my, mx);
  int diff = ((d - a) % 360 + 360) % 360;
  if (diff > 180) diff = 360 - diff;
  // Of the two ways along the axis, takes the one within 90 degrees of d. For d = 270 on a bend
  // with axis 45 the difference is 135, so the result is 225.
  return diff <= 90 ? a : a + 180;
}

int Map::getRoadNextD4(int my, int mx, int d4) {
  // back is the side the road was entered from. Heading 0 into type 14 (mask 6) excludes direction
  // 2 and leaves by 1.
  int mask = roadMask(my, mx), back = (d4 + 2) % 4;
  for (int d = 0; d < 4; d++)
    if ((mask >> d & 1) && d != back) return d;
  return -1;
}

// A road cell holds two references, slot 0 for headings below 180 and slot 1 for the rest, so both
// directions of travel can be stored.
void Map::setRoadCrossing(int my, int mx, int d, int ci) { setPrm(my, mx, d < 180 ? 0 : 1, ci); }

void Map::setRoadCrossingFollow(int my, int mx, int d4, int ci) {
  int theta = d4 * 90;
  for (int64_t k = walkLimit(); k > 0; k--) {
    my += Sub::getVY4(d4);
    mx += Sub::getVX4(d4);
    if (!isRoad(getTyp(my, mx))) return;
    // The heading is carried from cell to cell, because each cell's axis alone leaves the
    // direction open.
    theta = getRoadNextD360(my, mx, theta);
    // Written before the crossing test, so the crossing that ends the walk gets a reference as
    // well.
    setRoadCrossing(my, mx, theta, ci);
    if (isRoadCross(my, mx)) return;
    d4 = getRoadNextD4(my, mx, d4);
    if (d4 < 0) return;
  }
}

// ---- Crossing ----

void Crossing::init(int n) {
  // The limit keeps crossing numbers within the int16 links.
  n = std::clamp(n, 0, MAX);
  m_my.assign(n, -1);
  m_mx.assign(n, -1);
  m_aNI.assign(4 * n, 0);
  m_aNT.assign(4 * n, 0);
  init_ary();
}

void Crossing::init_ary() {
  s_cell.clear();
  s_count = 0;
  const int n = size();
  m_mx.resize(n, -1);
  m_aNI.resize(4 * n, 0);
  m_aNT.resize(4 * n, 0);
  for (int i = 0; i < n; i++) {
    if (m_my[i] < 0) continue;
    s_count++;
    // emplace keeps the first entry if two rows name the same cell.
    s_cell.emplace(key(m_my[i], m_mx[i]), i);
  }
}

int Crossing::searchIndex(int my, int mx) {
  auto it = s_cell.find(key(my, mx));
  return it == s_cell.end() ? -1 : it->second;
}

int Crossing::add(int my, int mx) {
  int n = searchIndex(my, mx);
  if (n < 0) {
    // Free entries exist only after init(n) with n > 0: crossings are never removed.
    for (int i = 0; s_count < size() && i < size(); i++)
      if (m_my[i] < 0) {
        n = i;
        break;
      }
    if (n < 0) {
      if (size() >= MAX) return -1;
      n = size();
      m_my.push_back(-1);
      m_mx.push_back(-1);
      for (int d = 0; d < 4; d++) m_aNI.push_back(0), m_aNT.push_back(0);
    }
    m_my[n] = static_cast<int16_t>(my);
    m_mx[n] = static_cast<int16_t>(mx);
    // Placeholder values: the scan below sets each of the four links to a crossing or −1.
    for (int d = 0; d < 4; d++) m_aNI[4 * n + d] = 0, m_aNT[4 * n + d] = 0;
    s_cell[key(my, mx)] = n;
    s_count++;
  }
  scanNeighbor(n);
  return n;
}

void Crossing::scanNeighbor(int n) {
  if (!isValid(n)) return;
  for (int d = 0; d < 4; d++) {
    int back = -1;
    int c = scanNeighbor_main(n, d, back);
    if (c >= 0) scanNeighbor_main(c, back % 2, back);
  }
}

int Crossing::scanNeighbor_main(int n, int d, int& back) {
  int my = m_my[n], mx = m_mx[n], dir = d;
  for (int64_t k = walkLimit(); k > 0; k--) {
    my += Sub::getVY4(dir);
    mx += Sub::getVX4(dir);
    int t = Map::getTyp(my, mx);
    if (!Map::isRoad(t)) break;
    if (Map::isRoadCross(t)) {
      // A crossing cell not yet in the table ends the walk without a link; adding it later scans
      // back and sets both ends.
      int c = searchIndex(my, mx);
      if (c < 0) break;
      // Uses the distance between the cells, not the steps walked: from (10, 10) to (13, 14) it is
      // 2 × (3 + 4) = 14, whatever the bends.
      int cost = 2 * (std::abs(my - m_my[n]) + std::abs(mx - m_mx[n]));
      // Direction in which the far crossing sees this road. It is set only on success, so callers
      // must check the result first.
      back = (dir + 2) % 4;
      m_aNI[4 * n + d] = static_cast<int16_t>(c);
      m_aNT[4 * n + d] = static_cast<int16_t>(std::min(cost, INT16_MAX));
      m_aNI[4 * c + back] = static_cast<int16_t>(n);
      m_aNT[4 * c + back] = static_cast<int16_t>(std::min(cost, INT16_MAX));
      return c;
    }
    // Goes straight on while there is road ahead; otherwise turns to the lowest direction with
    // road, except the one it came from. No such direction means a dead end.
    if (!Map::isRoad(Map::getTyp(my + Sub::getVY4(dir), mx + Sub::getVX4(dir)))) {
      int rev = (dir + 2) % 4, next = -1;
      for (int e = 0; e < 4 && next < 0; e++)
        if (e != rev && Map::isRoad(Map::getTyp(my + Sub::getVY4(e), mx + Sub::getVX4(e)))) next = e;
      if (next < 0) break;
      dir = next;
    }
  }
  m_aNI[4 * n + d] = -1;
  return -1;
}

int Crossing::searchNI(int n, int t) {
  for (int d = 0; d < 4; d++)
    if (getNI(n, d) == t) return d;
  return -1;
}

void Crossing::setRoadCrossingAll() {
  // Brings the link arrays to the table size before they are read below.
  init_ary();
  const int64_t cells = static_cast<int64_t>(Map::m_my) * Map::m_mx;
  for (int64_t i = 0; i < cells; i++) {
    if (Map::isRoad(Map::m_aTyp[static_cast<int>(i)])) {
      // Cells that no link passes any more would otherwise keep their old references.
      Map::m_aPrm[static_cast<int>(2 * i)] = -1;
      Map::m_aPrm[static_cast<int>(2 * i + 1)] = -1;
    }
  }
  for (int n = 0; n < size(); n++) setRoadCrossing(n);
}

void Crossing::setRoadCrossing(int n) {
  for (int d = 0; d < 4; d++) setRoadCrossing(n, d);
}

void Crossing::setRoadCrossing(int n, int d4) {
  int ci = getNI(n, d4);
  if (ci >= 0) Map::setRoadCrossingFollow(m_my[n], m_mx[n], d4, ci);
}

std::vector<int32_t> Crossing::getTimeNeed(int si, int di) {
  const int n = size();
  if (!isValid(si) || !isValid(di)) return {};
  // Label 0 means not reached, so the start gets 1 and labels are the cost plus 1: a first link of
  // cost 14 gives label 15.
  std::vector<int32_t> label(n, 0), pred(n, -1);
  label[si] = 1;
  int32_t level = 1;
  const int16_t* ni = m_aNI.data();
  const int16_t* nt = m_aNT.data();
  while (label[di] == 0) {
    int32_t next = INT32_MAX;
    // Each sweep expands the crossings whose label equals level and finds the smallest larger
    // label for the next sweep. A label once set stays, and pred with it.
    for (int i = 0; i < n; i++) {
      const int32_t l = label[i];
      if (l > level) {
        if (l < next) next = l;
      } else if (l == level) {
        for (int d = 0; d < 4; d++) {
          int j = ni[4 * i + d];
          if (j < 0 || j >= n || label[j] != 0) continue;
          int64_t v = static_cast<int64_t>(l) + nt[4 * i + d];
          label[j] = static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX));
          pred[j] = i;
          // Needed for j below i, which this sweep has already passed.
          if (label[j] < next) next = label[j];
        }
      }
    }
    // Without labels left to expand, next stays INT32_MAX; one more sweep then finds it equal to
    // level and stops, so an unreachable di ends here.
    if (next == level) break;
    level = next;
  }
  if (label[di] == 0) return {};
  std::vector<int32_t> path;
  for (int c = di; c >= 0 && static_cast<int>(path.size()) <= n; c = pred[c]) {
    path.push_back(c);
    if (c == si) break;
  }
  // Fewer than three crossings means fewer than two links; si equal to di ends here too.
  if (path.back() != si || path.size() < 3) return {};
  std::vector<int32_t> out;
  out.reserve(path.size() + 1);
  out.push_back(label[di]);
  out.insert(out.end(), path.rbegin(), path.rend());
  return out;
}

std::vector<int32_t> Crossing::getViaList(int fmy, int fmx, int tmy, int tmx) {
  // Each cell may lie between two crossings, so up to four pairs of ends are tried; on equal cost
  // the first is kept.
  int a[2] = {Map::getCrossingShortest(fmy, fmx, 0), Map::getCrossingShortest(fmy, fmx, 1)};
  int b[2] = {Map::getCrossingShortest(tmy, tmx, 0), Map::getCrossingShortest(tmy, tmx, 1)};
  std::vector<int32_t> best;
  int bestJ = -1;
  for (int i = 0; i < 2; i++) {
    if (!isValid(a[i])) continue;
    for (int j = 0; j < 2; j++) {
      if (!isValid(b[j])) continue;
      std::vector<int32_t> r = getTimeNeed(a[i], b[j]);
      if (r.empty()) continue;
      if (best.empty() || r[0] < best[0]) best = std::move(r), bestJ = j;
    }
  }
  if (best.empty()) return best;
  // The target lies on the road from the last crossing toward its other reference, so that link
  // gives the final direction, or −1 if the two are not linked. A result 31, 4, 7, 9, 2 means
  // label 31, crossings 4, 7, 9, then direction 2.
  best.push_back(searchNI(b[bestJ], b[1 - bestJ]));
  return best;
}

// ---- RoadExtend ----

int RoadExtend::count() {
  int c = 0;
  for (int16_t s : m_sb) c += s >= 0;
  return c;
}

void RoadExtend::resize(int n) {
  if (n < 0) return;
  m_sb.resize(n, -1);
  m_my.resize(n, 0);
  m_mx.resize(n, 0);
  m_vy.resize(n, 0);
  m_vx.resize(n, 0);
}

int RoadExtend::add(int sb, int my, int mx, int vy, int vx) {
  int n = -1;
  for (int i = 0; i < size() && n < 0; i++)
    if (m_sb[i] < 0) n = i;
  if (n < 0) {
    n = size();
    resize(n + 1);
  }
  // sb must not be negative, or the new entry would still count as free.
  m_sb[n] = static_cast<int16_t>(sb);
  m_my[n] = static_cast<int16_t>(my);
  m_mx[n] = static_cast<int16_t>(mx);
  m_vy[n] = static_cast<int8_t>(vy);
  m_vx[n] = static_cast<int8_t>(vx);
  return n;
}

void RoadExtend::advance(int n) {
  if (!isValid(n)) return;
  // The new cell is not checked against the map here.
  m_my[n] = static_cast<int16_t>(m_my[n] + m_vy[n]);
  m_mx[n] = static_cast<int16_t>(m_mx[n] + m_vx[n]);
}

void RoadExtend::erase(int n) {
  // Only the owner is cleared; cell and direction stay until add reuses the entry.
  if (n >= 0 && n < size()) m_sb[n] = -1;
}

void RoadExtend::erase(int my, int mx) {
  for (int i = 0; i < size(); i++)
    if (m_sb[i] >= 0 && m_my[i] == my && m_mx[i] == mx) m_sb[i] = -1;
}

void RoadExtend::removeStBuild(int sb) {
  for (int i = 0; i < size(); i++)
    if (m_sb[i] == sb) m_sb[i] = -1;
}
