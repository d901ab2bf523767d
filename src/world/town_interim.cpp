/** @file town_interim.cpp  Land prices of the town model (interim until the town code lands). */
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
