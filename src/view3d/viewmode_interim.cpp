/** @file viewmode_interim.cpp  Stand-ins until the view modes arrive. */
#include "shell/MainCanvas.h"

/// Select leaves the overview, cancel is reported.
int MainCanvas::checkCursorKeyS(int ms) {
  (void)ms;
  if (m_sbaKey[4] == 1) return 1;
  if (m_sbaKey[5] == 1) return -1;
  return 0;
}

/// View mode 1.
void MainCanvas::to2D() {
  m_sba[5] = 1;
  m_bRepaint = true;
}

/// Steps through the 2D modes only.
void MainCanvas::change3D() {
  m_sba[5] = static_cast<int8_t>(m_sba[5] == 1 ? 0 : 1);
  m_bRepaint = true;
}
