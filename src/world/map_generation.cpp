/** @file map_generation.cpp  The map of a new game: forests, the town with its roads, and its buildings. */
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "economy/Money.h"
#include "railway/Form.h"
#include "railway/Rail.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "shell/state_dump.h"
#include "world/mapgen_draw.h"

namespace {

/// Buildings a generated town gets.
constexpr int TOWN_BUILDINGS = 288;
/// Side of a forest tile and of the square in it where trees are drawn; trees per tile.
constexpr int FOREST_TILE = 128;
constexpr int FOREST_SPAN = 120;
constexpr int FOREST_CELLS = 256;
/// Failed draws in a row after which the buildings that fill the town up are given up (see createMap).
constexpr int64_t FILL_ATTEMPTS = int64_t{1} << 20;

constexpr double PI = 3.141592653589793;

int sign(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

JArray<int32_t> record(int y, int x, int dy, int dx) { return JArray<int32_t>::of({y, x, dy, dx}); }

/// Ends a drawing loop that can no longer succeed. Such a loop changes nothing until a draw succeeds, so
/// once the generator's state repeats without a success, every later attempt repeats one already made and
/// the loop would never end. The game generator's states run into cycles of millions of draws, and on the
/// large maps the cells of a whole cycle may all miss the few cells that qualify. The repeat is found by
/// comparing with a state kept at attempts 1, 2, 4, 8, … after the last success (Brent's method), within a
/// few cycle lengths.
class DrawGuard {
 public:
  DrawGuard(int32_t type, int32_t count) { success(type, count); }
  /// Starts over after a successful draw, from the generator state (type, count).
  void success(int32_t type, int32_t count) {
    m_type = type;
    m_count = count;
    m_power = 1;
    m_steps = 0;
  }
  /// Whether the attempt about to be made from state (type, count) (and so every later one) repeats an
  /// earlier one.
  bool repeats(int32_t type, int32_t count) {
    if (m_steps > 0 && type == m_type && count == m_count) return true;
    if (m_steps == m_power) {
      m_type = type;
      m_count = count;
      m_power *= 2;
      m_steps = 0;
    }
    m_steps++;
    return false;
  }

 private:
  int32_t m_type = 0, m_count = 0;
  int64_t m_power = 1, m_steps = 0;
};

/// The draws of one forest tile with corner (sy, sx): cells (row, then column) until 256 of those for
/// which rice(y, x) holds have been passed to turn(y, x).
template <class Rice, class Turn>
void drawForest(MainCanvas& mc, int sy, int sx, Rice rice, Turn turn) {
  constexpr Divisor span(FOREST_SPAN);
  DrawState g(mc);
  DrawGuard guard(g.type, g.count);
  for (int turned = 0; turned < FOREST_CELLS && !guard.repeats(g.type, g.count);) {
    int y = sy + mapgenDraw(g, span);
    int x = sx + mapgenDraw(g, span);
    if (!rice(y, x)) continue;
    turn(y, x);
    turned++;
    guard.success(g.type, g.count);
  }
  g.store(mc);
}

}  // namespace

void MainCanvas::createMap(int by, int bx) { createMap(by, bx, getGameMode()); }

/// The steps run in a fixed order, and so do their draws: forest tiles row by row, the centre (row, then
/// column), the main roads east, north, west and south, the secondary roads, the villages, the clusters
/// at the centre and at the eight cluster points, and the buildings that fill the town up.
void MainCanvas::createMap(int by, int bx, int mode) {
  setFund(10000000);
  int n = by * bx;
  if (Block::size() != n) Block::init(n);
  for (int i = 0; i < Block::size(); i++) Block::setLandValue(i, 0);
  setMapTypAll(4);
  m_iMapGenSlot = 0;
  m_iMapGenDone = 0;
  if (mode == 2) return;
  const int H = Map::m_my, W = Map::m_mx, ms = Map::m_ms;
  if (H <= 0 || W <= 0) return;

  // Forest, one tile at a time; the progress is shown after each (a paint of state 14 draws only it).
  // The map is rice field throughout, so whether a drawn cell turns depends only on the earlier turns
  // of its own tile (tiles do not overlap). A row of tiles is drawn into a bit set of its 128 rows and
  // then written to the map in the order the cells lie in memory: on a large map each of the tile's
  // writes would otherwise cost a cache and a TLB miss. Rice field to forest moves no block points and
  // no object index, so writing the types is what setMapTyp would do.
  {
    const int words = (W + 63) / 64;
    std::vector<uint64_t> turned(static_cast<size_t>(FOREST_TILE) * words);
    int8_t* typ = Map::m_aTyp.data();
    for (int sy = 0; sy < H; sy += FOREST_TILE) {
      std::fill(turned.begin(), turned.end(), 0);
      for (int sx = 0; sx < W; sx += FOREST_TILE) {
        drawForest(
            *this, sy, sx,
            [&](int y, int x) {
              if (y >= H || x >= W) return false;
              return ((turned[static_cast<size_t>(y - sy) * words + (x >> 6)] >> (x & 63)) & 1) == 0;
            },
            [&](int y, int x) { turned[static_cast<size_t>(y - sy) * words + (x >> 6)] |= uint64_t{1} << (x & 63); });
        m_iMapGenDone++;
        callPaint();
      }
      for (int r = 0; r < FOREST_TILE && sy + r < H; r++) {
        int8_t* row = typ + static_cast<size_t>(sy + r) * W;
        const uint64_t* bits = turned.data() + static_cast<size_t>(r) * words;
        for (int w = 0; w < words; w++) {
          for (uint64_t b = bits[w]; b != 0; b &= b - 1) row[w * 64 + std::countr_zero(b)] = 5;
        }
      }
    }
  }

  // Town centre.
  int r = RND_get(H / 3) + H / 3;
  int c = RND_get(W / 3) + W / 3;
  m_swa[4] = static_cast<int16_t>(r);
  m_swa[5] = static_cast<int16_t>(c);
  m_sdwa[13] = r * ms;
  m_sdwa[14] = c * ms;
  const int cy = r * ms + ms / 2, cx = c * ms + ms / 2;
  m_iaMapGenRoad.clear();
  createMap_road(r, c);

  // Main roads from the middles of the centre cell's edges: east, north, west, south.
  JArray<int32_t> p(16);
  const int starts[4][4] = {
      {cy, cx + ms / 2, 0, 1}, {cy + ms / 2, cx, 1, 0}, {cy, cx - ms / 2, 0, -1}, {cy - ms / 2, cx, -1, 0}};
  for (int k = 0; k < 4; k++) {
    JArray<int32_t> e = createMap_extendRoadN(starts[k][0], starts[k][1], starts[k][2], starts[k][3]);
    for (int i = 0; i < 4; i++) p[k * 4 + i] = e[i];
  }

  // Secondary roads between neighbouring main roads, then the four villages.
  JArray<int32_t> cluster(16);
  for (int k = 0; k < 4; k++) {
    JArray<int32_t> t = createMap_extendRoadP(p, k * 4);
    cluster[k * 2] = t[0];
    cluster[k * 2 + 1] = t[1];
  }
  const int villages[4][2] = {{H / 8, W / 8}, {5 * H / 8, W / 8}, {H / 8, 5 * W / 8}, {5 * H / 8, 5 * W / 8}};
  for (int k = 0; k < 4; k++) {
    JArray<int32_t> v = createMap_extendRoadC(H / 4, villages[k][0], W / 4, villages[k][1]);
    cluster[8 + k * 2] = v[0];
    cluster[8 + k * 2 + 1] = v[1];
  }

  // Buildings, in slot order.
  Building::resize(TOWN_BUILDINGS);
  createMap_building(r, c);
  createMap_building(r, c);
  for (int k = 0; k < 8; k++) createMap_building(cluster[k * 2], cluster[k * 2 + 1]);
  createMap_fill();

  if (mode == 0) createMap_railway(r, c);
}

/// Draws cells (row, then column) until the town has 288 buildings: a rice-field cell with a road
/// neighbour gets a house of level 1, or an office of level 1 when RND_get(3) is 0. The roads are those
/// noted in m_iaMapGenRoad.
void MainCanvas::createMap_fill() {
  // The cells that may qualify (the neighbours of the roads) are kept in sets of 16 × 16-cell blocks, so
  // that a draw costs almost no look at the map: one bit per block says whether any of its cells is such
  // a neighbour (a few tens of kilobytes, which stay in the cache), and only for such a block are its 256
  // cells looked up. A drawn neighbour qualifies when it is rice field: only the buildings placed here
  // change the map from now on, each on a cell that then leaves the set.
  const int H = Map::m_my, W = Map::m_mx;
  const int BW = (W + 15) >> 4, BH = (H + 15) >> 4;
  const size_t blocks = static_cast<size_t>(BW) * BH;
  std::vector<uint64_t> any((blocks + 63) / 64);
  std::vector<int32_t> slot(blocks, -1);
  std::vector<std::array<uint64_t, 4>> cells;
  for (int32_t cell : m_iaMapGenRoad) {
    int y = cell / W, x = cell % W;
    for (int d = 0; d < 4; d++) {
      int ny = y + Sub::getVY4(d), nx = x + Sub::getVX4(d);
      if (!Map::isInMap(ny, nx)) continue;
      size_t b = static_cast<size_t>(ny >> 4) * BW + (nx >> 4);
      if (slot[b] < 0) {
        slot[b] = static_cast<int32_t>(cells.size());
        cells.push_back({});
        any[b >> 6] |= uint64_t{1} << (b & 63);
      }
      int k = ((ny & 15) << 4) | (nx & 15);
      cells[slot[b]][k >> 6] |= uint64_t{1} << (k & 63);
    }
  }
  m_iaMapGenRoad = std::vector<int32_t>();
  // The generator's states run into cycles, and on the large maps the cells drawn in a whole cycle may
  // all miss the few that qualify: the loop would never end. It ends at a repeated state (DrawGuard) or
  // after FILL_ATTEMPTS failed draws in a row, leaving the town with fewer buildings.
  const Divisor rows(H), cols(W);
  const bool wide = H >= 2047 && W >= 2047;
  DrawState g(*this);
  WideDraws wd(g);
  DrawGuard guard(g.type, g.count);
  int64_t failed = 0;
  while (m_iMapGenSlot < TOWN_BUILDINGS && failed < FILL_ATTEMPTS && !guard.repeats(g.type, g.count)) {
    int y = wide ? wd.draw(rows) : mapgenDraw(g, rows);
    int x = wide ? wd.draw(cols) : mapgenDraw(g, cols);
    size_t b = static_cast<size_t>(y >> 4) * BW + (x >> 4);
    int k = ((y & 15) << 4) | (x & 15);
    if (((any[b >> 6] >> (b & 63)) & 1) == 0 || ((cells[slot[b]][k >> 6] >> (k & 63)) & 1) == 0 ||
        getMapTyp(y, x) != 4) {
      failed++;
      continue;
    }
    cells[slot[b]][k >> 6] &= ~(uint64_t{1} << (k & 63));
    g.store(*this);
    createMap_construct(y, x, RND_get(3) == 0 ? 37 : 25);
    g = DrawState(*this);
    wd.sync();
    guard.success(g.type, g.count);
    failed = 0;
  }
  g.store(*this);
}

/// The station row lies 7 cells north of the centre (6 south in the northern half), its first column 4
/// cells towards the map's middle; the line runs on from there for 107 cells along X.
void MainCanvas::createMap_railway(int r, int c) {
  putDT();
  putStatus();
  const int H = Map::m_my, W = Map::m_mx, ms = Map::m_ms;
  const int row = r < H / 2 ? r + 7 : r - 6, d = r < H / 2 ? -1 : 1;
  const int col = c < W / 2 ? c + 4 : c - 4, e = c < W / 2 ? 1 : -1;
  const int Y = row * ms + ms / 2, X = col * ms;
  constexpr int Z = 80;
  // The ground track, paid as the laying command pays it, with its land.
  const int fx = X - e * ms, tx = X + 106 * e * ms + e * ms;
  int64_t price = getRailCost(0, 0, tx - fx, 24);
  money::addTo(m_la[9], price);
  addFund(-price);
  addRail(0, 24, Z, Y, fx, Z, Y, tx);
  // Platforms every 25 cells, each stopping every train in every slot; buildings at the first two.
  for (int k = 0; k < 5; k++) {
    int p = constructFoBuild(0, Z, Y, X + d * ms + 25 * k * e * ms, Z, Y, X - d * ms + 25 * k * e * ms, -1, -1);
    if (p >= 0) {
      int fo = FoBuild::m_fo[p];
      Form::getDD(fo, 0);  // the rules of the platform exist
      for (int slot = 0; slot < 144; slot++) Form::m_DD[static_cast<size_t>(fo) * 144 + slot] = 3;
    }
    if (k < 2) {
      m_swa[4] = static_cast<int16_t>(row + d);
      m_swa[5] = static_cast<int16_t>(col + 25 * k * e);
      constructStation();
    }
  }
  constructFoBuild(1, Z, Y, X + d * ms + 106 * e * ms, Z, Y, X - d * ms + 106 * e * ms, -1, -1);
  // One train of model 0 with one car, heading along the track from its west (east) end.
  if (buyTrain_main(0, 0, 0)) {
    int ti = Train::toIndex(0);
    std::vector<int32_t> at = Rail::getAll_RZYX(Z, Y, X - e * ms);
    if (ti >= 0 && !at.empty()) {
      int ri = at[0] & RAIL_MASK;
      Train::setRail(ti, Z, Y, X, Rail::m_iTY[ri] - Rail::m_iFY[ri], Rail::m_iTX[ri] - Rail::m_iFX[ri]);
    }
  }
  // The cursors stand on the first platform.
  m_swa[4] = static_cast<int16_t>(row);
  m_swa[5] = static_cast<int16_t>(col);
  m_sdwa[12] = Z;
  m_sdwa[13] = Y;
  m_sdwa[14] = X;
}

/// Draws (row, then column) until 256 rice-field cells have become forest.
void MainCanvas::createMap_hayashi(int sy, int sx) {
  drawForest(
      *this, sy, sx, [&](int y, int x) { return getMapTyp(y, x) == 4; }, [&](int y, int x) { setMapTyp(y, x, 5); });
}

std::array<int32_t, 2> MainCanvas::createMap_step(int& y, int& x, int dy, int dx) {
  const int ms = Map::m_ms;
  int ny, nx;
  if (dy != 0 && dx != 0) {
    ny = y + dy * ms / 2;
    nx = x + dx * ms / 2;
  } else {
    ny = y + dy * ms;
    nx = x + dx * ms;
  }
  int my = (y + ny) / 2 / ms, mx = (x + nx) / 2 / ms;
  {
    // The next step in the same direction builds about one cell further on: its row and the rows beside
    // it are fetched while this one is built (a row of a large map lies pages away from the next).
    int fy = my + dy, fx = mx + dx;
    if (Map::isInMap(fy, fx)) {
      const int8_t* t = Map::m_aTyp.data() + static_cast<size_t>(fy) * Map::m_mx + fx;
      __builtin_prefetch(t);
      if (fy + 1 < Map::m_my) __builtin_prefetch(t + Map::m_mx);
      if (fy > 0) __builtin_prefetch(t - Map::m_mx);
    }
  }
  createMap_road(my, mx);
  y = ny;
  x = nx;
  return {my, mx};
}

/// Along X the Y component bends (the X component never changes), along Y the X component.
void MainCanvas::createMap_bend(bool alongX, int y, int x, int& dy, int& dx) {
  const int ms = Map::m_ms;
  int& side = alongX ? dy : dx;
  int pos = alongX ? x : y;
  if (side == 0) {
    side += RND_get(3) - 1;
  } else if (pos % ms == 0 && RND_get(2) == 0) {
    side = 0;
  }
}

/// Runs of RND_get(4f) + 2f steps (f = 9 − time-scale setting); the length is drawn first, then from the
/// third run on the bend.
JArray<int32_t> MainCanvas::createMap_extendRoadN(int ry, int rx, int vy, int vx) {
  const int H = Map::m_my, W = Map::m_mx;
  const int f = 9 - m_sba[17];
  const bool alongX = vx != 0;
  int y = ry, x = rx, dy = vy, dx = vx;
  for (int run = 0;; run++) {
    int len = RND_get(4 * f) + 2 * f;
    if (run >= 2) createMap_bend(alongX, y, x, dy, dx);
    for (int s = 0; s < len; s++) {
      std::array<int32_t, 2> m = createMap_step(y, x, dy, dx);
      if (m[0] == 5 || m[0] == H - 6 || m[1] == 5 || m[1] == W - 6) return record(y, x, dy, dx);
    }
  }
}

/// The direction's angle is a whole multiple of 45 degrees; the turned one gives the signs of its sine and
/// cosine, values within ±0.01 counting as 0.
JArray<int32_t> MainCanvas::curve(const JArray<int32_t>& p, int idx, int an) {
  const int ms = Map::m_ms;
  int y = p[idx], x = p[idx + 1], dy = p[idx + 2], dx = p[idx + 3];
  y -= dy * ms / 2;
  x -= dx * ms / 2;
  int a = static_cast<int>(std::lround(std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 180.0 / PI));
  a = ((a + an) % 360 + 360) % 360;
  double rad = a * PI / 180.0;
  double s = std::sin(rad), co = std::cos(rad);
  dy = s > 0.01 ? 1 : (s < -0.01 ? -1 : 0);
  dx = co > 0.01 ? 1 : (co < -0.01 ? -1 : 0);
  y += dy * ms / 2;
  x += dx * ms / 2;
  return record(y, x, dy, dx);
}

/// The target lies beyond the midpoint of the two ends, away from the map's middle: the row is drawn
/// before the column.
JArray<int32_t> MainCanvas::createMap_extendRoadP(const JArray<int32_t>& p, int idx) {
  const int H = Map::m_my, W = Map::m_mx, ms = Map::m_ms;
  int j = (idx + 4) % 16;
  int ty = (p[idx] + p[j]) / 2 / ms;
  ty = ty < H / 2 ? std::max(ty - RND_get(H / 4), 3) : std::min(ty + RND_get(H / 4), H - 4);
  int tx = (p[idx + 1] + p[j + 1]) / 2 / ms;
  tx = tx < W / 2 ? std::max(tx - RND_get(W / 4), 3) : std::min(tx + RND_get(W / 4), W - 4);
  createMap_extendRoadP_main(curve(p, idx, 90), ty, tx);
  createMap_extendRoadP_main(curve(p, j, -90), ty, tx);
  return JArray<int32_t>::of({ty, tx});
}

/// Straight on for the first two steps, and then up to the tenth while away from the map's border; then
/// every step heads for the target from the cell the walker stands in. Once that cell is the target the
/// direction is (0, 0) and the step builds the target itself, so the walk always ends.
void MainCanvas::createMap_extendRoadP_main(const JArray<int32_t>& p, int my, int mx) {
  const int H = Map::m_my, W = Map::m_mx, ms = Map::m_ms;
  int y = p[0], x = p[1], dy = p[2], dx = p[3];
  for (int s = 0;; s++) {
    int cy = y / ms, cx = x / ms;
    bool border = cy <= 0 || cy >= H - 1 || cx <= 0 || cx >= W - 1;
    if (s >= 2 && (s >= 10 || border)) {
      dy = sign(my - cy);
      dx = sign(mx - cx);
    }
    std::array<int32_t, 2> m = createMap_step(y, x, dy, dx);
    if (m[0] == my && m[1] == mx) return;
  }
}

/// Cells are drawn (row, then column) until one has no road neighbour; its walkers head east, north,
/// west and south.
JArray<int32_t> MainCanvas::createMap_extendRoadC(int rmy, int smy, int rmx, int smx) {
  const int ms = Map::m_ms;
  int my = smy, mx = smx;
  DrawGuard guard(RND_type, RND_count);
  do {
    // Should no cell qualify, the last one drawn is taken.
    if (guard.repeats(RND_type, RND_count)) break;
    my = smy + RND_get(rmy);
    mx = smx + RND_get(rmx);
  } while (getRoadNeighbor(my, mx) != 0);
  createMap_road(my, mx);
  const int cy = my * ms + ms / 2, cx = mx * ms + ms / 2;
  createMap_extendRoadC_main(cy, cx + ms / 2, 0, 1);
  createMap_extendRoadC_main(cy + ms / 2, cx, 1, 0);
  createMap_extendRoadC_main(cy, cx - ms / 2, 0, -1);
  createMap_extendRoadC_main(cy - ms / 2, cx, -1, 0);
  return JArray<int32_t>::of({my, mx});
}

/// After each step: a crossing ends it (from step 1 on), the bend may come after steps 8, 12, 16, …,
/// and a cell within two cells of the edge ends it.
void MainCanvas::createMap_extendRoadC_main(int ry, int rx, int vy, int vx) {
  const int H = Map::m_my, W = Map::m_mx;
  const bool alongX = vx != 0;
  int y = ry, x = rx, dy = vy, dx = vx;
  for (int s = 0;; s++) {
    std::array<int32_t, 2> m = createMap_step(y, x, dy, dx);
    int t = getMapTyp(m[0], m[1]);
    if (s >= 1 && (t == 15 || t == 19 || t == 21 || t == 22 || t == 23)) return;
    if (s >= 8 && s % 4 == 0) createMap_bend(alongX, y, x, dy, dx);
    if (m[0] < 2 || m[0] > H - 3 || m[1] < 2 || m[1] > W - 3) return;
  }
}

/// Each draw is a cell (row, then column); only a rice-field cell draws a level (1 three times in five,
/// else 2) and a model.
void MainCanvas::createMap_building(int my, int mx) {
  for (int i = 0; i < 8; i++) {
    int y = my + RND_get(7) - 3;
    int x = mx + RND_get(7) - 3;
    if (getMapTyp(y, x) == 4) createMap_construct(y, x, 36 + RND_get(5) / 3 + 1);
  }
  for (int i = 0; i < 16; i++) {
    int y = my + RND_get(11) - 5;
    int x = mx + RND_get(11) - 5;
    if (getMapTyp(y, x) == 4) createMap_construct(y, x, 24 + RND_get(5) / 3 + 1);
  }
}

void MainCanvas::createMap_road(int my, int mx) {
  if (createRoad(my, mx) >= 8) m_iaMapGenRoad.push_back(my * Map::m_mx + mx);
}

void MainCanvas::createMap_construct(int my, int mx, int t) {
  int id = rndID(t);
  if (constructBuilding_main(m_iMapGenSlot, my, mx, t, id, -1)) m_iMapGenSlot++;
}

namespace {

/// Driver state of generation: the hash of the land-use types (map.hash) and both generators.
void writeMapgen(const MainCanvas& mc, StateValue& s) {
  const StateValue* old = s.get("map");
  StateValue map = old ? *old : StateValue::object();
  map.set("hash", StateValue::num(Map::getTypHash()));
  s.set("map", map);
  StateValue rnd;
  rnd.set("type", StateValue::num(mc.RND_type));
  rnd.set("count", StateValue::num(mc.RND_count));
  s.set("rnd", rnd);
  StateValue sub;
  sub.set("type", StateValue::num(Sub::RND_type));
  sub.set("count", StateValue::num(Sub::RND_count));
  s.set("subrnd", sub);
}

const bool g_mapgenRegistered = StateDump::add("mapgen", writeMapgen);

}  // namespace
