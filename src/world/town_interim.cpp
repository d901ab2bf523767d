/** @file town_interim.cpp  Land prices, generated buildings and road cells (interim until the town code lands). */
#include "shell/MainCanvas.h"
#include "world/Block.h"
#include "world/Map.h"
#include "world/Sub.h"

/// 64 × 2^(level / 16), level = v / 2.
int64_t MainCanvas::getLandValue(int v) { return Sub::pow_2_16(v / 2) / 4; }

/// Land price of the block of cell (my, mx).
int64_t MainCanvas::getLandValue_myx(int my, int mx) const {
  if (Map::m_bms <= 0) return getLandValue(0);
  int n = (my / Map::m_bms) * Sub::m_iBX + mx / Map::m_bms;
  return getLandValue(Block::getLandValue(n));
}

/// Purchase price of a cell.
int64_t MainCanvas::getPrice(int my, int mx) const {
  int t = getMapTyp(my, mx);
  if (t == 2 || t == 6) return 0;
  int64_t lv = getLandValue_myx(my, mx);
  if (t == 5) return lv + 100;
  if (Map::isHouse(t) || Map::isOffice(t)) return lv + getConstructionCost(t);
  return lv;
}

/// Buys the cells of the list for track: roads are skipped (level crossings keep the road); each other
/// cell becomes type 6, or 7 for trench, with index −1; a price above 0 is paid, its land value booked to
/// the land assets and the rest to the expenses of the period.
void MainCanvas::buyTochi(const JArray<int32_t>& list, bool trench) {
  for (int i = 0; i + 1 < list.length(); i += 2) {
    int my = list[i], mx = list[i + 1];
    int t = getMapTyp(my, mx);
    if (t < 0 || Map::isRoad(t)) continue;
    int64_t price = getPrice(my, mx);
    int64_t value = getLandValue_myx(my, mx);
    setMapTyp(my, mx, trench ? 7 : 6, -1);
    if (price == 0) continue;
    m_la[7] = m_la[7] + value;
    m_la[12] = m_la[12] + (price - value);
    addFund(-price);
  }
}

/// Model 0 is the only candidate until model plug-ins exist; the draw is made all the same.
int MainCanvas::rndID(int t) {
  (void)t;
  return RND_get(1);
}

/// The cell takes the building's type with the building number as its index.
void MainCanvas::constructBuilding_main(int n, int my, int mx, int t, int id, int owner) {
  (void)id;
  (void)owner;
  setMapTyp(my, mx, t, n);
}

/// The cell and each road neighbour are recomputed from their neighbours.
int MainCanvas::createRoad(int my, int mx) {
  int t = getMapTyp(my, mx);
  if (t < 0) return -2;
  if (t == 24) return -1;
  int r = createRoad_main(my, mx);
  for (int d = 0; d < 4; d++) {
    int y = my + Sub::getVY4(d), x = mx + Sub::getVX4(d);
    if (isRoad(y, x)) createRoad_main(y, x);
  }
  return r;
}

/// Type 8 + the mask of the road neighbours (bit d4 per direction), both cell parameters −1.
int MainCanvas::createRoad_main(int my, int mx) {
  int m = 0;
  for (int d = searchNeiRoad4(my, mx, 0); d >= 0; d = searchNeiRoad4(my, mx, d + 1)) m |= 1 << d;
  setMapTyp(my, mx, 8 + m, 0);
  Map::setPrmAll(my, mx, -1);
  return 8 + m;
}
