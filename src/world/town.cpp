/** @file town.cpp  Land value of the blocks, prices, building objects and the property commands. */
#include <algorithm>
#include <climits>

#include "economy/Money.h"
#include "base/QVJLib.h"
#include "railway/Rail.h"
#include "railway/Station.h"
#include "shell/MainCanvas.h"
#include "shell/state_dump.h"
#include "world/Block.h"
#include "world/Building.h"
#include "world/Crossing.h"
#include "world/Destination.h"
#include "world/Map.h"
#include "world/Sub.h"

// ---- land value ----

int MainCanvas::getBYfromMY(int my) {
  // Floor division, so cells left of or above the map fall into negative blocks and not into block
  // 0. With b = 4, cell −1 gives (−1 − 4 + 1) / 4 = −1 and cell −5 gives −2.
  const int b = Map::m_bms;
  if (b <= 0) return -1;
  return my >= 0 ? my / b : (my - b + 1) / b;
}

// −1 means that there is no such block. The neighbour scans below rely on it to tell a missing
// block from one of value 0.
int MainCanvas::getMapVal_byx(int by, int bx) const {
  int n = Block::getN(by, bx);
  return n < 0 ? -1 : Block::m_swLV[n];
}

int MainCanvas::getMapVal_myx(int my, int mx) const {
  if (!Map::isInMap(my, mx)) return -1;
  return getMapVal_byx(getBYfromMY(my), getBXfromMX(mx));
}

/// The land assets move by the price change of every company cell (types 2, 6, 24) of the block.
void MainCanvas::setMapVal_byx(int by, int bx, int v) {
  int n = Block::getN(by, bx);
  if (n < 0 || v < 0) return;
  // The clamp keeps the value within 16 bits before it is compared and stored.
  v = std::min(v, static_cast<int>(INT16_MAX));
  int old = Block::m_swLV[n];
  // Prices depend on v / 2, so a change from 100 to 101 gives d = 0 and the cell scan is skipped.
  int64_t d = getLandValue(v) - getLandValue(old);
  if (d != 0) {
    const int b = Map::m_bms;
    // The last row or column of blocks may reach past the map, so the end is cut to the map size.
    const int y1 = std::min(Map::m_my, (by + 1) * b), x1 = std::min(Map::m_mx, (bx + 1) * b);
    int64_t cells = 0;
    for (int my = by * b; my < y1; my++) {
      const int8_t* row = Map::m_aTyp.data() + static_cast<int64_t>(my) * Map::m_mx;
      for (int mx = bx * b; mx < x1; mx++) {
        int t = row[mx];
        cells += t == 2 || t == 6 || t == 24;
      }
    }
    // The assets are corrected by the difference between new and old price, so the old value has
    // to be read before the block is overwritten below.
    money::addTo(m_la[7], money::mul(cells, d));
  }
  Block::setLandValue(n, v);
}

void MainCanvas::setMapVal_myx(int my, int mx, int v) {
  if (!Map::isInMap(my, mx)) return;
  setMapVal_byx(getBYfromMY(my), getBXfromMX(mx), v);
}

// This bypasses the asset correction of setMapVal_byx. That holds for bit 1, the one
// checkMapVal_byx passes: it leaves v / 2, and so the price, unchanged.
void MainCanvas::setMapValBit_byx(int by, int bx, int bit) { Block::orLandValue(Block::getN(by, bx), bit); }

int MainCanvas::getNeiMapValMax_byx(int by, int bx) const {
  // Starting from 0 drops the −1 of missing neighbours; a block without neighbours gets 0.
  int m = 0;
  for (int d = 0; d < 4; d++) m = std::max(m, getMapVal_byx(by + Sub::getVY4(d), bx + Sub::getVX4(d)));
  return m;
}

int MainCanvas::getNeiMapValAvg_byx(int by, int bx) const {
  int sum = 0, k = 0;
  for (int d = 0; d < 4; d++) {
    int v = getMapVal_byx(by + Sub::getVY4(d), bx + Sub::getVX4(d));
    // Missing neighbours count neither in the sum nor in the divisor, so blocks at the map edge
    // are not pulled down.
    if (v < 0) continue;
    sum += v;
    k++;
  }
  return k > 0 ? sum / k : 0;
}

void MainCanvas::checkMapVal(int n) {
  // Blocks are numbered row by row, m_iBX to a row: with 50 per row, n = 107 is row 2, column 7.
  // The test on m_iBX also prevents a division by zero.
  if (!Block::isValid(n) || Sub::m_iBX <= 0) return;
  checkMapVal_byx(n / Sub::m_iBX, n % Sub::m_iBX);
}

/// One relaxation step: toward a neighbour higher by more than the time-scale setting, else down.
void MainCanvas::checkMapVal_byx(int by, int bx) {
  int v = getMapVal_byx(by, bx);
  // Bit 0 marks a block as due for a step; an even value is at rest. The −1 of a missing block is
  // odd and gets past this test, hence the getN check before the store.
  if ((v & 1) == 0) return;
  int s = m_sba[17];
  // v is odd here, so either step makes it even and clears the mark. With v = 101 and s = 10, a
  // highest neighbour of 112 gives 102 and one of 111 gives 100. Up moves the price level from 50
  // to 51; down stays at level 50, so the price does not change.
  int nv = getNeiMapValMax_byx(by, bx) > v + s ? v + 1 : v - 1;
  if (Block::getN(by, bx) >= 0) setMapVal_byx(by, bx, nv);
  // Marking the neighbours makes them due in turn, which is how a change spreads from block to
  // block. This block rests until it is marked again.
  for (int d = 0; d < 4; d++) setMapValBit_byx(by + Sub::getVY4(d), bx + Sub::getVX4(d), 1);
}

void MainCanvas::checkMapVal_myx(int my, int mx) { checkMapVal_byx(getBYfromMY(my), getBXfromMX(mx)); }

// ---- prices ----

/// 64 × 2^(level / 16); the power is taken in 64 bits and stops growing once it would leave them.
int64_t MainCanvas::getLandValue(int v) {
  // Two points of land value make one price level, and 16 levels double the price: v = 0 costs 64,
  // v = 32 costs 128. From v = 1502 (level 751) on, the price stays the same.
  int level = std::clamp(v / 2, 0, 16 * 46 + 15);
  return QVJLib::pow_2_16(level) / 4;
}

int64_t MainCanvas::getLandValue_myx(int my, int mx) const {
  // Where there is no block, the −1 is raised to 0, so the lowest price applies instead of an
  // error value. getLandValue_byx does the same.
  return getLandValue(std::max(0, getMapVal_byx(getBYfromMY(my), getBXfromMX(mx))));
}

int64_t MainCanvas::getLandValue_byx(int by, int bx) const { return getLandValue(std::max(0, getMapVal_byx(by, bx))); }

int64_t MainCanvas::getPrice(int my, int mx) const {
  int t = getMapTyp(my, mx);
  // Company land and railway land are already paid for. The remaining types cost at least the land
  // value, which is above zero, so buyTochi can take a price of 0 as "already owned".
  if (t == 2 || t == 6) return 0;
  int64_t lv = getLandValue_myx(my, mx);
  if (t == 5) return lv + 100;
  if (Map::isHouse(t) || Map::isOffice(t)) return lv + getConstructionCost(t);
  return lv;
}

// ---- buildings ----

int MainCanvas::rndID(int t) {
  // At most one of the two levels is meant to be set: a house of type t looks for the pair (t −
  // 24, 0), an office for (0, t − 36).
  int hl = Map::isHouse(t) ? t - 24 : 0, ol = Map::isOffice(t) ? t - 36 : 0;
  // Id 0 is a candidate from the start, so the list is not empty and the draw has a range of at
  // least 1. Matching models follow as 65536 + their index, each with the same weight as id 0.
  std::vector<int32_t> ids{0};
  for (size_t i = 0; i < Building::m_aModelLv.size(); i++)
    if (Building::m_aModelLv[i].first == hl && Building::m_aModelLv[i].second == ol)
      ids.push_back(65536 + static_cast<int32_t>(i));
  return ids[RND_get(static_cast<int>(ids.size()))];
}

int MainCanvas::constructBuilding(int my, int mx, int t, int owner) {
  // The draw comes before the bounds check in constructBuilding2, so the generator's state moves
  // on even when the cell is outside the map.
  int id = rndID(t);
  return constructBuilding2(my, mx, t, id, owner);
}

int MainCanvas::constructBuilding2(int my, int mx, int t, int id, int owner) {
  if (!Map::isInMap(my, mx)) return -1;
  // Whether the cell was a road must be noted now, because setMapTyp overwrites the type.
  bool road = Map::isRoad(Map::getTyp(my, mx));
  // The type is set before the new object is added and indexed, since setMapTyp removes the
  // building object that a house or office cell had until then.
  setMapTyp(my, mx, t);
  int n = Building::add(my, mx, t, id, owner);
  setMapIdx(my, mx, n);
  if (road) afterRoadTaken(my, mx);
  return n;
}

bool MainCanvas::constructBuilding_main(int n, int my, int mx, int t, int id, int owner) {
  if (!Map::isInMap(my, mx) || n < 0) return false;
  // A slot in use is accepted when its object stands on this same cell; a slot that belongs to
  // another cell is refused, so that cell keeps its building.
  if (Building::isValid(n) && (Building::obj[n]->m_my != my || Building::obj[n]->m_mx != mx)) return false;
  bool road = Map::isRoad(Map::getTyp(my, mx));
  setMapTyp(my, mx, t);
  if (!Building::set(n, my, mx, t, id, owner)) return false;
  setMapIdx(my, mx, n);
  if (road) afterRoadTaken(my, mx);
  return true;
}

int MainCanvas::searchBuilding(int my, int mx) const {
  int n = getMapIdx(my, mx);
  if (!Building::isValid(n)) return -1;
  const Building* b = Building::obj[n].get();
  // The index stored in the map is not trusted alone: the object in that slot must also carry this
  // cell's coordinates, otherwise the cell counts as having no building.
  return b->m_my == my && b->m_mx == mx ? n : -1;
}

bool MainCanvas::isOwner(int my, int mx) const {
  int t = getMapTyp(my, mx);
  if (t == 2) return true;
  if (!Map::isHouse(t) && !Map::isOffice(t)) return false;
  int n = searchBuilding(my, mx);
  // Owner 0 or higher means the company, matching the 0 that buildProp passes. A house or office
  // cell without a building object counts as not owned.
  return n >= 0 && Building::m_owner[n] >= 0;
}

void MainCanvas::removeBuildingAt(int my, int mx) { Building::remove(searchBuilding(my, mx)); }

// ---- property commands ----

bool MainCanvas::isBuyLand(int y, int x) const {
  int t = getMapTyp(y, x);
  return t >= 0 && t != 2 && t != 6 && t != 7 && t != 24;
}

/// The agents on the cell are erased and the road neighbours recomputed without it.
void MainCanvas::afterRoadTaken(int my, int mx) {
  // Call this after the cell's type has changed: createRoad_main rebuilds each neighbour's mask
  // from isRoad and would otherwise still count this cell. A neighbour of type 23 (mask 15) that
  // loses bit 0 becomes type 22.
  RoadExtend::erase(my, mx);
  for (int d = 0; d < 4; d++) {
    int y = my + Sub::getVY4(d), x = mx + Sub::getVX4(d);
    if (isRoad(y, x)) createRoad_main(y, x);
  }
}

namespace {
/// Whether buyTochi takes a cell of type t as railway land (trench land with trench): a road keeps its
/// road (a level crossing), and land that already is of that kind is not bought a second time.
bool takesTochi(int t, bool trench) { return t >= 0 && !Map::isRoad(t) && t != (trench ? 7 : 6); }
}  // namespace

int64_t MainCanvas::getTochiCost(const JArray<int32_t>& list, bool trench) const {
  int64_t sum = 0;
  // The list holds pairs of row and column in one flat array; an odd last entry is ignored.
  for (int i = 0; i + 1 < list.length(); i += 2)
    if (takesTochi(getMapTyp(list[i], list[i + 1]), trench)) sum += getPrice(list[i], list[i + 1]);
  return sum;
}

void MainCanvas::buyTochi(const JArray<int32_t>& list, bool trench) {
  for (int i = 0; i + 1 < list.length(); i += 2) {
    int my = list[i], mx = list[i + 1];
    if (!takesTochi(getMapTyp(my, mx), trench)) continue;
    // Price and value are read before the type changes, because getPrice returns 0 for railway
    // land. As the type changes at once, a cell listed twice is paid for once.
    int64_t price = getPrice(my, mx);
    int64_t value = getLandValue_myx(my, mx);
    setMapTyp(my, mx, trench ? 7 : 6, -1);
    // Company land turned into railway land ends here: it costs nothing, and its value is not
    // added to the land assets a second time.
    if (price == 0) continue;
    // The price is split into land value and surplus. A type 5 cell with land value 128 costs 228:
    // 128 goes to the land assets, 100 to m_la[12], and 228 leaves the cash.
    money::addTo(m_la[7], value);
    money::addTo(m_la[12], price - value);
    addFund(-price);
  }
}

/// Every purchasable cell from the first corner to the cursor becomes company land.
void MainCanvas::buyTochi() {
  if (m_iFY < 0) return;
  // The cursor may lie on any side of the first corner, so the bounds are sorted; both corners
  // belong to the area.
  int y0 = std::min<int>(m_iFY, m_swa[4]), y1 = std::max<int>(m_iFY, m_swa[4]);
  int x0 = std::min<int>(m_iFX, m_swa[5]), x1 = std::max<int>(m_iFX, m_swa[5]);
  int64_t price = 0, value = 0;
  for (int my = y0; my <= y1; my++) {
    for (int mx = x0; mx <= x1; mx++) {
      if (!isBuyLand(my, mx)) continue;
      // The sums must be taken before setMapTyp, since a cell of type 2 has price 0.
      money::addTo(price, getPrice(my, mx));
      money::addTo(value, getLandValue_myx(my, mx));
      bool road = isRoad(my, mx);
      setMapTyp(my, mx, 2);
      if (road) afterRoadTaken(my, mx);
    }
  }
  money::addTo(m_la[7], value);
  money::addTo(m_la[12], money::sub(price, value));
  addFund(money::neg(price));
  m_bRepaint = true;
}

/// Every company-land cell from the first corner to the cursor becomes a vacant lot; 95 % is paid out.
void MainCanvas::sellTochi() {
  if (m_iFY < 0) return;
  int y0 = std::min<int>(m_iFY, m_swa[4]), y1 = std::max<int>(m_iFY, m_swa[4]);
  int x0 = std::min<int>(m_iFX, m_swa[5]), x1 = std::max<int>(m_iFX, m_swa[5]);
  int64_t value = 0;
  for (int my = y0; my <= y1; my++) {
    for (int mx = x0; mx <= x1; mx++) {
      if (getMapTyp(my, mx) != 2) continue;
      money::addTo(value, getLandValue_myx(my, mx));
      setMapTyp(my, mx, 3);
    }
  }
  // The full current value leaves the land assets, which setMapVal_byx keeps at current prices.
  // For a value of 1000, 950 is paid out and 50 goes to m_la[12]; taking the rest as value − paid
  // keeps the parts equal to the whole whatever the rounding.
  m_la[7] = money::sub(m_la[7], value);
  int64_t paid = money::mulDiv(value, 95, 100);
  money::addTo(m_la[12], value - paid);
  addFund(paid);
  m_bRepaint = true;
}

/// The construction cost of the chosen level, plus the purchase price of a cell the company does not own;
/// 0 (nothing can be built) on a company building, railway land, trench land or a station building.
void MainCanvas::renewCostBuildProp() {
  const int my = m_swa[4], mx = m_swa[5];
  int t = getMapTyp(my, mx);
  int64_t cost = getConstructionCost(m_iBuildTyp);
  // isOwner is also true for company land, which is free to build on, so type 2 is exempted. There
  // getPrice adds 0 and the construction cost alone remains.
  if (t < 0 || t == 6 || t == 7 || t == 24 || (t != 2 && isOwner(my, mx)))
    cost = 0;
  else
    cost += getPrice(my, mx);
  m_sqwCost = cost;
  setWndCost(cost);
}

/// A tenth of the construction cost of a company building; −1 on any cell the company does not own.
void MainCanvas::renewCostRemoveProp() {
  const int my = m_swa[4], mx = m_swa[5];
  int64_t cost = -1;
  if (isOwner(my, mx)) {
    int64_t c = getConstructionCost(getMapTyp(my, mx));
    cost = c > 0 ? c / 10 : 0;
  }
  m_sqwCost = cost;
  setWndCost(cost);
}

void MainCanvas::buildProp() {
  // The cost is computed afresh for the present cursor cell and level, so the amount charged does
  // not depend on an earlier m_sqwCost.
  renewCostBuildProp();
  int64_t cost = m_sqwCost;
  if (cost <= 0 || !checkCost(cost)) return;
  addFund(-cost);
  constructBuilding(m_swa[4], m_swa[5], m_iBuildTyp, 0);
  // The cell now holds a company building, so the cost becomes 0 and repeating the command on it
  // does nothing.
  renewCostBuildProp();
  m_bRepaint = true;
}

void MainCanvas::removeProp() {
  renewCostRemoveProp();
  int64_t cost = m_sqwCost;
  // This covers both −1, a cell that is not owned, and 0, a cell with nothing to charge for.
  if (cost <= 0) return;
  addFund(-cost);
  // The vacant lot is no longer company property, so the renewal below sets the cost to −1.
  setMapTyp(m_swa[4], m_swa[5], 3);
  renewCostRemoveProp();
  m_bRepaint = true;
}

// ---- the town for the driver's dump ----

namespace {

/// Writes `map.types` (cells per land-use type) and `town`: the cursor cell, the crossings, the road
/// builders and the land-value total.
void writeTown(const MainCanvas& mc, StateValue& s) {
  const int64_t cells = static_cast<int64_t>(Map::m_my) * Map::m_mx;
  // All three arrays must cover the whole map, with two parameters per cell in m_aPrm. If not, the
  // dump writes defaults instead of reading past their ends.
  const bool map = cells > 0 && Map::m_aTyp.length() >= cells && Map::m_aPrm.length() >= cells * 2 &&
                   mc.m_sdwaMapIdx.length() >= cells;
  std::vector<int64_t> types(49, 0);
  if (map) {
    const int8_t* t = Map::m_aTyp.data();
    for (int64_t i = 0; i < cells; i++)
      if (t[i] >= 0 && t[i] < 49) types[t[i]]++;
  }
  const StateValue* old = s.get("map");
  // An existing "map" entry is copied and extended, so the keys that another writer put there
  // survive.
  StateValue m = old ? *old : StateValue::object();
  m.set("types", StateValue::numbers(types.begin(), types.end()));
  s.set("map", m);

  StateValue town;
  const int my = mc.m_swa[4], mx = mc.m_swa[5];
  StateValue cell;
  int n = Block::getN(MainCanvas::getBYfromMY(my), MainCanvas::getBXfromMX(mx));
  int b = map ? mc.searchBuilding(my, mx) : -1;
  cell.set("type", StateValue::num(map ? mc.getMapTyp(my, mx) : -1));
  cell.set("lv", StateValue::num(map ? mc.getMapVal_myx(my, mx) : -1));
  cell.set("price", StateValue::num(map ? mc.getPrice(my, mx) : 0));
  cell.set("building", StateValue::num(b));
  cell.set("owner", StateValue::num(b >= 0 ? Building::m_owner[b] : -1));
  cell.set("hp", StateValue::num(Block::getHP(n)));
  cell.set("op", StateValue::num(Block::getOP(n)));
  int traffic[4] = {Block::getHIn(n), Block::getHOut(n), Block::getOIn(n), Block::getOOut(n)};
  cell.set("traffic", StateValue::numbers(traffic, traffic + 4));
  int plans[2][8];
  for (int i = 0; i < 8; i++) plans[0][i] = Destination::getSlot(n, true, i), plans[1][i] = Destination::getSlot(n, false, i);
  cell.set("plansH", StateValue::numbers(plans[0], plans[0] + 8));
  cell.set("plansO", StateValue::numbers(plans[1], plans[1] + 8));
  int prm[2] = {map ? Map::getPrm(my, mx, 0) : -1, map ? Map::getPrm(my, mx, 1) : -1};
  cell.set("crossing", StateValue::numbers(prm, prm + 2));
  town.set("cell", cell);

  StateValue crossings = StateDump::slots<Crossing>([&](int i, StateValue& c) {
    int at[2] = {Crossing::m_my[i], Crossing::m_mx[i]};
    c.set("cell", StateValue::numbers(at, at + 2));
    // Each crossing owns four consecutive entries in m_aNI and m_aNT, starting at 4 × i.
    c.set("ni", StateValue::numbers(Crossing::m_aNI.begin() + 4 * i, Crossing::m_aNI.begin() + 4 * i + 4));
    c.set("nt", StateValue::numbers(Crossing::m_aNT.begin() + 4 * i, Crossing::m_aNT.begin() + 4 * i + 4));
  });
  town.set("crossings", crossings);

  StateValue agents = StateDump::slots<RoadExtend>([&](int i, StateValue& a) {
    a.set("sb", StateValue::num(RoadExtend::m_sb[i]));
    int at[2] = {RoadExtend::m_my[i], RoadExtend::m_mx[i]};
    a.set("cell", StateValue::numbers(at, at + 2));
    int v[2] = {RoadExtend::m_vy[i], RoadExtend::m_vx[i]};
    a.set("v", StateValue::numbers(v, v + 2));
  });
  town.set("agents", agents);
  StateValue stations = StateDump::slots<Station>([&](int i, StateValue& st) {
    st.set("pdh", StateValue::num(Station::m_PDH[i]));
    st.set("pdo", StateValue::num(Station::m_PDO[i]));
    st.set("plm", StateValue::num(Station::m_PLM[i]));
  });
  town.set("stations", stations);

  int lvMax = 0;
  int64_t lvSum = 0;
  for (int i = 0; i < Block::size(); i++) {
    lvMax = std::max<int>(lvMax, Block::m_swLV[i]);
    lvSum += Block::m_swLV[i];
  }
  StateValue lv;
  lv.set("max", StateValue::num(lvMax));
  lv.set("sum", StateValue::num(lvSum));
  town.set("lv", lv);
  s.set("town", town);
}

// Initialising this constant registers writeTown when the program starts; no other call is needed
// here.
const bool g_dumpTown = StateDump::add("town", writeTown);

}  // namespace
