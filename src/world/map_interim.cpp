/** @file map_interim.cpp  Stand-ins until the map grid arrives. */
#include <algorithm>

#include "shell/MainCanvas.h"

/// Without a map nothing changes; otherwise the zoom moves by a (at least 3).
bool MainCanvas::renewBlockSize(int a) {
  if (m_swa[0] == 0) return false;
  m_swa[2] = static_cast<int16_t>(std::max(3, m_swa[2] + a));
  return true;
}

/// The mesh size of the settings (the map keeps the same value).
int MainCanvas::copyDataMeshSize() const { return m_swa[6]; }
