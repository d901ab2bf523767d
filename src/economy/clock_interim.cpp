/** @file clock_interim.cpp  Stand-ins until the clock arrives: pause and speed without messages. */
#include "shell/MainCanvas.h"

/// No calendar yet: never a fiscal year end.
bool MainCanvas::putDT() { return false; }

/// Toggles the player's pause bit when no window holds the pause.
void MainCanvas::changeStop() {
  if (m_sba[2] == 0)
    m_sba[2] = 1;
  else if (m_sba[2] == 1)
    m_sba[2] = 0;
  m_bRepaint = true;
}

/// Speed − 1 (not below 1).
void MainCanvas::downSpeed() {
  if (m_sba[3] > 1) m_sba[3] = static_cast<int8_t>(m_sba[3] - 1);
}

/// Speed + 1 (not above 22).
void MainCanvas::upSpeed() {
  if (m_sba[3] < 22) m_sba[3] = static_cast<int8_t>(m_sba[3] + 1);
}
