/** @file track_removal.cpp  Selecting track for removal or a change of class, removing it and re-classing it. */
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "railway/Heisoku.h"
#include "railway/Rail.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "world/Map.h"
#include "world/Sub.h"

namespace {

/// Removing a segment costs this much.
constexpr int64_t REMOVE_RAIL_PRICE = 20;

/// Appends segment n with four highlight numbers to a five-int selection.
void push5(std::vector<int32_t>& v, int n, int a, int b, int c, int d) { v.insert(v.end(), {n, a, b, c, d}); }

/// Selection entries for whole segments: the index and its planar ends F Y, F X, T Y, T X.
JArray<int32_t> pointSelection(const std::vector<int32_t>& segs) {
  std::vector<int32_t> v;
  for (int32_t r : segs) {
    int n = r & RAIL_MASK;
    push5(v, n, Rail::m_iFY[n], Rail::m_iFX[n], Rail::m_iTY[n], Rail::m_iTX[n]);
  }
  return JArray<int32_t>(v.data(), static_cast<int>(v.size()));
}

}  // namespace

/// Segments of layer be that contain the track cursor point.
void MainCanvas::getRailListR(int be) { m_iaRailList = pointSelection(Rail::getAllR(m_sdwa[13], m_sdwa[14], be)); }

/// Segments of layer be with an end in, or crossing a side of, the rectangle from the pen to the cursor.
void MainCanvas::getRailListRA(int be) {
  if (m_iFY < 0) {
    getRailListR(be);
    return;
  }
  m_iaRailList = pointSelection(Rail::getAllR(m_iFY, m_iFX, m_sdwa[13], m_sdwa[14], be));
}

/// Segments of layer be crossing the cursor cell; with range, crossing any cell of the rectangle from the
/// first cell (m_iFY, m_iFX) to the cursor cell, each once. The highlight numbers are the two crossings of
/// the cell where the segment was found.
void MainCanvas::getRailListM(int be, bool range) {
  const int cy = m_swa[4], cx = m_swa[5];
  int y0 = cy, y1 = cy, x0 = cx, x1 = cx;
  if (range && m_iFY >= 0) {
    y0 = std::min(cy, m_iFY), y1 = std::max(cy, m_iFY);
    x0 = std::min(cx, m_iFX), x1 = std::max(cx, m_iFX);
  }
  std::vector<int32_t> v;
  std::unordered_set<int32_t> seen;
  for (int my = y0; my <= y1; my++) {
    for (int mx = x0; mx <= x1; mx++) {
      for (int32_t n : Rail::getAllM(my, mx, be)) {
        n &= RAIL_MASK;
        if (!seen.insert(n).second) continue;
        std::vector<int32_t> c = Rail::getCrossM(n, my, mx);
        if (c.size() < 4) c = {Rail::m_iFY[n], Rail::m_iFX[n], Rail::m_iTY[n], Rail::m_iTX[n]};
        push5(v, n, c[0], c[1], c[2], c[3]);
      }
    }
  }
  m_iaRailList = JArray<int32_t>(v.data(), static_cast<int>(v.size()));
}

/// What removeRail charges for the selection: 20 per listed segment that is still there.
int64_t MainCanvas::getRemoveRailCost() const {
  int64_t cost = 0;
  for (int i = 0; i + 4 < m_iaRailList.length(); i += 5)
    if (Rail::isValid(m_iaRailList[i])) cost += REMOVE_RAIL_PRICE;
  return cost;
}

/// Removes every listed segment that is still there: its platform pieces, switches, blocks and signals go
/// or are brought in line, the platform cells find their pieces again, railway and trench land that no
/// track crosses any more becomes company land, and 20 is charged per segment. The selection is emptied.
void MainCanvas::removeRail() {
  JArray<int32_t> list = m_iaRailList;
  Train::setNonPlacement_Rail(std::vector<int32_t>(list.data(), list.data() + list.length()));
  for (int i = 0; i + 4 < list.length(); i += 5) {
    int n = list[i];
    if (!Rail::isValid(n)) continue;
    int fy = Rail::m_iFY[n], fx = Rail::m_iFX[n], ty = Rail::m_iTY[n], tx = Rail::m_iTX[n];
    Heisoku::removeRail(n);
    JArray<int32_t> cells = Sub::getUseMeshRail(fy, fx, ty, tx, 19);
    for (int c = 0; c + 1 < cells.length(); c += 2) {
      int my = cells[c], mx = cells[c + 1];
      removeFoBuild_setIdx_main(my, mx);
      int t = getMapTyp(my, mx);
      if ((t == 6 || t == 7) && Rail::getAllM_main(my, mx, -32768, 32767).empty()) setMapTyp(my, mx, 2);
    }
    addFund(-REMOVE_RAIL_PRICE);
  }
  m_iaRailList = JArray<int32_t>();
  m_iNY = -1;
  Rail::renewPutList();
  m_bRepaint = true;
}

/// Gives every listed segment the current class; each one whose class changes costs the price of its
/// length in the new class. The whole selection is priced first: when cash plus assets do not cover it,
/// "資金が足りません" is shown and nothing changes. The points where classes now meet or no longer meet
/// are brought in line.
void MainCanvas::changeRail() {
  int64_t cost = 0;
  for (int i = 0; i + 4 < m_iaRailList.length(); i += 5) {
    int n = m_iaRailList[i];
    if (Rail::isValid(n) && Rail::m_spd[n] != m_iRailSpd) cost += getRailCost(Rail::length_cm(n), m_iRailSpd);
  }
  if (cost > 0 && !checkCost(cost)) return;
  for (int i = 0; i + 4 < m_iaRailList.length(); i += 5) {
    int n = m_iaRailList[i];
    if (!Rail::isValid(n) || Rail::m_spd[n] == m_iRailSpd) continue;
    Rail::setSpd(n, m_iRailSpd);
    Heisoku::checkSignalAntennaHeisoku(Rail::m_iFZ[n], Rail::m_iFY[n], Rail::m_iFX[n]);
    if (Rail::isValid(n)) Heisoku::checkSignalAntennaHeisoku(Rail::m_iTZ[n], Rail::m_iTY[n], Rail::m_iTX[n]);
  }
  if (cost > 0) addFund(-cost);
  Rail::renewPutList();
  m_bRepaint = true;
}
