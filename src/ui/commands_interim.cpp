/** @file commands_interim.cpp  Stand-ins until the in-game commands arrive. */
#include "shell/MainCanvas.h"

// The dispatcher's handlers below do nothing until their commands exist; the cursor modes let the
// clock run.
void MainCanvas::storeIMEName(const J_String& s) { (void)s; }
void MainCanvas::checkStationWndKey(int ms) { (void)ms; }
void MainCanvas::checkTrainCmdKey(int ms) { (void)ms; }
void MainCanvas::checkTravelerCmdKey(int ms) { (void)ms; }
void MainCanvas::checkCarCmdKey(int ms) { (void)ms; }
void MainCanvas::endLock() { m_bTrainLock = m_bTravelerLock = m_bCarLock = m_bDrive = 0; }
bool MainCanvas::checkTrainListWndKey(int ms) {
  (void)ms;
  return true;
}
