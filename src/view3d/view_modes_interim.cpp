/** @file view_modes_interim.cpp  View modes while only the two 2D views exist (interim until the 3D
 *  views land): the view-mode key switches between the overview and the 2D map. */
#include <algorithm>

#include "shell/MainCanvas.h"
#include "world/Map.h"

/// The view-mode key: the overview goes to the 2D map, every other mode to the overview.
void MainCanvas::change3D() {
  if ((m_sba[5] & 7) == 0)
    to2D();
  else
    to2DH();
}

/// To the overview; the 2D view centre becomes the cell cursor's corner.
void MainCanvas::to2DH() {
  m_sba[5] = 0;
  m_sdwa[15] = m_swa[4] * Map::m_ms;
  m_sdwa[16] = m_swa[5] * Map::m_ms;
  m_la[15] = static_cast<int64_t>(m_sdwa[15]) * 1000;
  m_la[16] = static_cast<int64_t>(m_sdwa[16]) * 1000;
  m_bRepaint = true;
}

/// To the 2D map; the 2D view centre and the point cursor become the cell cursor's corner.
void MainCanvas::to2D() {
  m_sba[5] = 1;
  m_sdwa[15] = m_sdwa[13] = m_swa[4] * Map::m_ms;
  m_sdwa[16] = m_sdwa[14] = m_swa[5] * Map::m_ms;
  m_la[15] = static_cast<int64_t>(m_sdwa[15]) * 1000;
  m_la[16] = static_cast<int64_t>(m_sdwa[16]) * 1000;
  m_bRepaint = true;
}

/// Keys of the overview: the cursor jumps by half a screen of the 2D map; select or a left click asks
/// for the 2D map (1), cancel or a right click cancels (−1); the other keys are the function keys.
int MainCanvas::checkCursorKeyS(int ms) {
  const int hy = getPutSizeY() / 2, hx = getPutSizeX() / 2;
  int my = m_swa[4], mx = m_swa[5];
  if (m_sbaKey[0] & 3) my = std::min(my + hy + 1, Map::m_my - hy);
  if (m_sbaKey[1] & 3) my = std::max(my - hy - 1, hy);
  if (m_sbaKey[2] & 3) mx = std::max(mx - hx - 1, hx);
  if (m_sbaKey[3] & 3) mx = std::min(mx + hx + 1, Map::m_mx - hx);
  my = std::clamp(my, 0, std::max(0, Map::m_my - 1));
  mx = std::clamp(mx, 0, std::max(0, Map::m_mx - 1));
  if (my != m_swa[4] || mx != m_swa[5]) {
    m_swa[4] = static_cast<int16_t>(my);
    m_swa[5] = static_cast<int16_t>(mx);
    m_sdwa[13] = m_sdwa[15] = my * Map::m_ms;
    m_sdwa[14] = m_sdwa[16] = mx * Map::m_ms;
    m_la[15] = m_la[17] = static_cast<int64_t>(m_sdwa[13]) * 1000;
    m_la[16] = m_la[18] = static_cast<int64_t>(m_sdwa[14]) * 1000;
    m_bRepaint = true;
  }
  return checkCursorChoice(ms);
}

/// The 3D views do not exist yet: the 2D map is shown instead.
void MainCanvas::putMap3D(Graphics& g) {
  m_sba[5] = 1;
  putMap(g);
}
