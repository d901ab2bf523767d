/** @file roads.cpp  Road cells: building them from their neighbours, the player's road commands and the
 *  road-growth step of an agent. */
#include "railway/Rail.h"
#include "shell/MainCanvas.h"
#include "world/Building.h"
#include "world/Crossing.h"
#include "world/Map.h"
#include "world/Sub.h"

int MainCanvas::createRoad_main(int my, int mx) {
  // Bit d of the mask: the neighbour in direction d is a road.
  int mask = 0;
  for (int d = 0; d < 4; d++)
    if (isRoad(my + Sub::getVY4(d), mx + Sub::getVX4(d))) mask |= 1 << d;
  int t = 8 + mask;
  // setMapTyp removes the building object of a house or office cell.
  setMapTyp(my, mx, t);
  Map::setPrmAll(my, mx, -1);
  if (Map::isRoadCross(t)) Crossing::add(my, mx);
  // The cell's 3D ground patch is marked stale here once the 3D view keeps one.
  return t;
}

int MainCanvas::createRoad(int my, int mx) {
  if (!Map::isInMap(my, mx)) return -2;
  if (getMapTyp(my, mx) == 24) return -1;
  int t = createRoad_main(my, mx);
  for (int d = 0; d < 4; d++) {
    int y = my + Sub::getVY4(d), x = mx + Sub::getVX4(d);
    if (isRoad(y, x)) createRoad_main(y, x);
  }
  return t;
}

/// A road at the cursor cell for its shown cost; nothing on a road, nothing built or paid on a station
/// building, nothing when cash and assets do not cover the cost.
void MainCanvas::createRoad() {
  const int my = m_swa[4], mx = m_swa[5];
  int t = getMapTyp(my, mx);
  if (t < 0 || Map::isRoad(t) || t == 24) return;
  int64_t cost = getPrice(my, mx) + 3000;
  if (!checkCost(cost)) return;
  createRoad(my, mx);
  addFund(-cost);
  m_bRepaint = true;
}

/// The road at the cursor cell goes for 1000: a vacant lot, or railway land where ground track crosses
/// the cell; its agents are erased and its road neighbours recomputed.
void MainCanvas::eraseRoad() {
  const int my = m_swa[4], mx = m_swa[5];
  if (!isRoad(my, mx)) return;
  if (!Rail::getAllM(my, mx, 0).empty())
    setMapTyp(my, mx, 6, -1);
  else
    setMapTyp(my, mx, 3);
  Map::setPrmAll(my, mx, -1);
  afterRoadTaken(my, mx);
  addFund(-1000);
  m_bRepaint = true;
}

bool MainCanvas::extendRoad(int my, int mx, int vy, int vx) {
  createRoad(my, mx);
  return createRoad(my + vy, mx + vx) >= 0;
}
