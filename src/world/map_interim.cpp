/** @file map_interim.cpp  Map set-up (interim until the map grid lands): sizes only, no terrain arrays. */
#include "shell/MainCanvas.h"

/// Stores the mesh size and clamps the grid unit to it.
void MainCanvas::setMeshSize(int s) {
  m_swa[6] = static_cast<int16_t>(s);
  if (m_swa[7] > s) m_swa[7] = static_cast<int16_t>(s);
}

/// Stores the map size (no terrain arrays yet).
void MainCanvas::setMapSize(int y, int x) {
  m_swa[0] = static_cast<int16_t>(y);
  m_swa[1] = static_cast<int16_t>(x);
}

/// No 2D view yet: nothing changes.
bool MainCanvas::renewBlockSize(int) { return false; }

/// Empty land: the funds of a fresh map (the game start sets the real starting cash afterwards).
void MainCanvas::createMap(int, int) { m_la[1] = 10000000; }
