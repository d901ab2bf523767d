/** @file map_grid.cpp  Map set-up, cell access, cell types with their block points, and elevation edits. */
#include <algorithm>
#include <utility>

#include "railway/Form.h"
#include "railway/Station.h"
#include "shell/MainCanvas.h"
#include "view3d/Put3D.h"
#include "world/Sub.h"

/// Hands the settings arrays to Sub and creates the empty 0 × 0 map with mesh 100 and grid unit 100.
void MainCanvas::constructMap() {
  Sub::create(m_sba, m_swa, m_sdwa, m_la);
  m_swa[6] = 100;
  m_swa[7] = 100;
  setMapSize(0, 0);
}

/// Stores the mesh size and keeps the grid unit at most the mesh size.
void MainCanvas::setMeshSize(int s) {
  m_swa[6] = static_cast<int16_t>(s);
  m_swa[7] = static_cast<int16_t>(std::min<int>(m_swa[7], s));
  Map::init_gs(m_swa[7]);
  setPrimitiveCursor();
  setGroundTemplate(s);
}

/// Sets the map size from the mesh size and grid unit of `m_swa` and replaces every per-cell and
/// per-block array. Everything is allocated before anything is replaced, so a shortage of memory leaves
/// the current map, its blocks and its indexes as they were; the player then sees "メモリが足りません"
/// until dismissed and the result is false (the caller goes back to the title).
bool MainCanvas::setMapSize(int y, int x) {
  int ms = m_swa[6];
  if (y < 0 || x < 0 || y > INT16_MAX || x > INT16_MAX || ms <= 0 || 800 / ms <= 0) return false;
  int bm = 800 / ms;
  int64_t blocks = static_cast<int64_t>((y + bm - 1) / bm) * ((x + bm - 1) / bm);
  int64_t cells = static_cast<int64_t>(y) * x;
  int64_t need = Map::getNeedBytes(y, x) + Block::getNeedBytes(blocks) + cells * 4 + cells;
  Map::reclaimMemory();
  Map::Arrays ma;
  Block::Arrays ba;
  JArray<int32_t> idx;
  JArray<int8_t> sel;
  bool ok = Map::isAllocatable(need) && Map::allocate(y, x, ma) && Block::allocate(blocks, ba) &&
            Map::allocate(idx, cells) && Map::allocate(sel, cells);
  if (!ok) {
    ma = Map::Arrays();
    ba = Block::Arrays();
    idx = JArray<int32_t>();
    sel = JArray<int8_t>();
    Map::reclaimMemory();
    putMsg(TX("メモリが足りません"), -1);
    return false;
  }
  installMapArrays(y, x, std::move(ma), std::move(ba), std::move(idx), std::move(sel));
  Map::reclaimMemory();
  return true;
}

/// Stores the size and replaces the map, the block arrays, the cell indexes and the selection.
void MainCanvas::installMapArrays(int y, int x, Map::Arrays&& ma, Block::Arrays&& ba, JArray<int32_t>&& idx,
                                  JArray<int8_t>&& sel) {
  const int ms = m_swa[6], gs = m_swa[7];
  m_swa[0] = static_cast<int16_t>(y);
  m_swa[1] = static_cast<int16_t>(x);
  Sub::init(y, x, ms);
  Block::init(std::move(ba));
  Map::init(y, x, ms, gs, std::move(ma));
  m_sdwaMapIdx = std::move(idx);
  m_sbaSelectRegion = std::move(sel);
  // A new map has no buildings, crossings or road builders yet.
  Building::resize(0);
  Property::resize(0);
  Crossing::init(0);
  RoadExtend::resize(0);
  m_iIdx = 0;
}

/// Type of a cell, −1 outside the map.
int MainCanvas::getMapTyp(int y, int x) const { return Map::getTyp(y, x); }

/// Object index of a cell, −1 outside the map.
int MainCanvas::getMapIdx(int y, int x) const { return Map::isInMap(y, x) ? m_sdwaMapIdx[y * Map::m_mx + x] : -1; }

/// Sets the object index of a cell; cells outside the map are ignored.
void MainCanvas::setMapIdx(int y, int x, int p) {
  if (Map::isInMap(y, x)) m_sdwaMapIdx[y * Map::m_mx + x] = p;
}

/// Sets the object index of every cell of a list.
void MainCanvas::setMapIdx(const JArray<int32_t>& list, int p) {
  for (int i = 0; i + 1 < list.length(); i += 2) setMapIdx(list[i], list[i + 1], p);
}

/// First direction d4..3 whose neighbour cell is a road; −1 if none.
int MainCanvas::searchNeiRoad4(int my, int mx, int d4) const {
  for (int d = std::max(d4, 0); d < 4; d++) {
    if (isRoad(my + Sub::getVY4(d), mx + Sub::getVX4(d))) return d;
  }
  return -1;
}

/// Number of the four neighbour cells that are roads (0..4).
int MainCanvas::getRoadNeighbor(int y, int x) const {
  int n = 0;
  for (int d = 0; d < 4; d++) {
    if (isRoad(y + Sub::getVY4(d), x + Sub::getVX4(d))) n++;
  }
  return n;
}

/// Adds s times the points of type t to the block of cell (y, x): house level to the house points,
/// office level to the office points, 5 office points for a station building.
/// Other types (below 24, above 48) have no points.
void MainCanvas::addBlockP(int y, int x, int t, int s) {
  if (t < 24 || t > 48 || !Map::isInMap(y, x) || Map::m_bms <= 0) return;
  int n = (y / Map::m_bms) * Sub::m_iBX + x / Map::m_bms;
  if (Map::isHouse(t)) {
    Block::addHP(n, s * (t - 24));
  } else if (Map::isOffice(t)) {
    Block::addOP(n, s * (t - 36));
  } else if (t == 24) {
    Block::addOP(n, s * 5);
  }
}

/// Changes the type of a cell inside the map to t with object index p, moving the cell's block points
/// from the old type to the new one.
void MainCanvas::setMapTyp(int y, int x, int t, int p) {
  if (!Map::isInMap(y, x)) return;
  int old = Map::getTyp(y, x);
  // A house or office loses its building object (and the company's entry for it) first.
  if (Map::isHouse(old) || Map::isOffice(old)) removeBuildingAt(y, x);
  addBlockP(y, x, old, -1);
  Map::setTyp(y, x, t);
  // Cells of types without an object (every type but 6, 7 and 24..48) hold index 0, so a new index 0 is
  // stored only over those that may hold another: the per-cell index pages of a new map stay untouched
  // while forests and roads are laid out.
  if (p != 0 || old == 6 || old == 7 || old >= 24) m_sdwaMapIdx[y * Map::m_mx + x] = p;
  addBlockP(y, x, t, 1);
  // The cell's terrain tile and the 3D placement block holding it are built again when next drawn.
  clearGroundID(y, x);
  if (Put3D::s_iBlockSize > 0)
    Put3D::deleteObject(y * Map::m_ms / Put3D::s_iBlockSize, x * Map::m_ms / Put3D::s_iBlockSize);
}

/// Sets every cell of a list to type t (index 0).
void MainCanvas::setMapTyp(const JArray<int32_t>& list, int t) {
  for (int i = 0; i + 1 < list.length(); i += 2) setMapTyp(list[i], list[i + 1], t);
}

/// Sets every cell of the map to type t with index 0, as `setMapTyp` on each cell would: every block
/// loses the points of its old cells and gains those of its new ones.
void MainCanvas::setMapTypAll(int t) {
  const int my = Map::m_my, mx = Map::m_mx, bms = Map::m_bms;
  if (my <= 0 || mx <= 0 || bms <= 0) return;
  auto points = [](int typ, int& hp, int& op) {
    hp = Map::isHouse(typ) ? typ - 24 : 0;
    op = Map::isOffice(typ) ? typ - 36 : (typ == 24 ? 5 : 0);
  };
  int newHP, newOP;
  points(t, newHP, newOP);
  // No cell keeps its house or office, so no building object stays.
  Building::resize(0);
  Property::resize(0);
  int8_t* typ = Map::m_aTyp.data();
  for (int y = 0; y < my; y++) {
    const int rowBlock = (y / bms) * Sub::m_iBX;
    const int8_t* row = typ + static_cast<int64_t>(y) * mx;
    for (int x = 0; x < mx; x++) {
      int old = row[x];
      if (old < 24 || old > 48) continue;
      int hp, op;
      points(old, hp, op);
      int n = rowBlock + x / bms;
      Block::addHP(n, -hp);
      Block::addOP(n, -op);
    }
  }
  if (newHP != 0 || newOP != 0) {
    for (int by = 0; by < Sub::m_iBY; by++) {
      for (int bx = 0; bx < Sub::m_iBX; bx++) {
        int cells = (std::min(my, (by + 1) * bms) - by * bms) * (std::min(mx, (bx + 1) * bms) - bx * bms);
        Block::addHP(by * Sub::m_iBX + bx, newHP * cells);
        Block::addOP(by * Sub::m_iBX + bx, newOP * cells);
      }
    }
  }
  std::fill_n(typ, Map::m_aTyp.length(), static_cast<int8_t>(t));
  // Indexes are cleared where set: a fresh map's zero pages stay untouched.
  int32_t* idx = m_sdwaMapIdx.data();
  for (int i = 0, n = m_sdwaMapIdx.length(); i < n; i++) {
    if (idx[i] != 0) idx[i] = 0;
  }
  // The 3D object cache of every block is dropped here once the 3D view keeps one.
}

/// Rebuilds the cell indexes and block points from the map and the tables after loading: the points
/// restart at 0; every building gives its cell its number and its block its points; every track-land cell
/// (types 6 and 7) gets −1; the platform cells in the band of a platform piece get the piece; every station
/// building gives its cell its number and its block 5 office points; every other cell 0.
void MainCanvas::setMapIdxAll() {
  std::fill_n(m_sdwaMapIdx.data(), m_sdwaMapIdx.length(), 0);
  std::fill_n(Block::m_swaValue.data(), Block::m_swaValue.length(), static_cast<int16_t>(0));
  Block::touchAll();
  for (int b = 0; b < Building::size(); b++) {
    const Building* o = Building::obj[b].get();
    if (!o || !Map::isInMap(o->m_my, o->m_mx)) continue;
    m_sdwaMapIdx[o->m_my * Map::m_mx + o->m_mx] = b;
    addBlockP(o->m_my, o->m_mx, o->m_type, 1);
  }
  const int64_t n = static_cast<int64_t>(Map::m_my) * Map::m_mx;
  const int8_t* typ = Map::m_aTyp.data();
  int32_t* idx = m_sdwaMapIdx.data();
  for (int64_t i = 0; i < n; i++) {
    int t = typ[i];
    if (t == 6 || t == 7) idx[i] = -1;
  }
  // Railway cells of platform bands carry their piece, lower pieces last so that the first piece wins.
  for (int p = FoBuild::size() - 1; p >= 0; p--) {
    if (!FoBuild::isValid(p)) continue;
    JArray<int32_t> cells =
        Sub::getUseMeshRail(FoBuild::m_fy[p], FoBuild::m_fx[p], FoBuild::m_ty[p], FoBuild::m_tx[p], 19);
    for (int c = 0; c + 1 < cells.length(); c += 2)
      if (Map::getTyp(cells[c], cells[c + 1]) == 6) idx[cells[c] * Map::m_mx + cells[c + 1]] = p;
  }
  for (int b = 0; b < StBuild::size(); b++) {
    const StBuild* o = StBuild::obj[b].get();
    if (!o || !Map::isInMap(o->m_my, o->m_mx)) continue;
    m_sdwaMapIdx[o->m_my * Map::m_mx + o->m_mx] = b;
    addBlockP(o->m_my, o->m_mx, 24, 1);
  }
}

/// Sets to z every node from (y / ms, x / ms) upward whose position is less than 10 m beyond the point.
void MainCanvas::changeSeaLevel(int z, int y, int x) {
  const int ms = Map::m_ms;
  for (int gy = y / ms; gy * ms < y + 100; gy++) {
    for (int gx = x / ms; gx * ms < x + 100; gx++) {
      Map::setSLv(gy, gx, z);
      clearGroundIDNode(gy, gx);
    }
  }
}
