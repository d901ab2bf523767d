/** @file commands_interim.cpp  Stand-ins until the in-game commands arrive. */
#include "railway/Train.h"
#include "shell/MainCanvas.h"

// The dispatcher's handlers below do nothing until their commands exist; the cursor modes let the
// clock run.
void MainCanvas::checkCarCmdKey(int ms) { (void)ms; }
void MainCanvas::endLock() {
  if (m_bTrainLock) {
    // Back to the followed train's command window, the clock held.
    m_bTrainLock = 0;
    if (Train::isValid(m_iTrainIdx)) {
      m_bTrainCmd = 1;
      m_sba[2] = static_cast<int8_t>(m_sba[2] | 2);
      putTrainPrm();
    } else {
      m_bCursorR = 1;
    }
    m_bRepaint = true;
    return;
  }
  if (m_bTravelerLock) {
    // Back to the followed group's command window.
    m_bTravelerLock = 0;
    m_bTravelerView = 0;
    m_bTravelerCmd = 1;
    m_sba[2] = static_cast<int8_t>(m_sba[2] | 2);
    m_bRepaint = true;
    return;
  }
  m_bCarLock = m_bDrive = 0;
}
