/** @file commands_interim.cpp  Stand-ins until the in-game commands arrive. */
#include "shell/MainCanvas.h"

/// In play the save question would open and the window stays; in every other state it may close.
bool MainCanvas::wm_destroy() {
  if (m_iState != 17 || m_iCmdNow == 7010) return true;
  m_bCmd = 0;
  m_bCursorM = 0;
  m_bCursorR = 1;
  m_iCmdNow = 7010;
  putMsg(TX(" 保存しますか？"), -1);
  return false;
}

// The dispatcher's handlers below do nothing until their commands exist; the cursor modes let the
// clock run.
void MainCanvas::storeIMEName(const J_String& s) { (void)s; }
void MainCanvas::closeInfoWindow() {}
void MainCanvas::checkConfirmCmdKey(int ms) { (void)ms; }
void MainCanvas::checkCmdSubMenuKey(int ms) { (void)ms; }
void MainCanvas::checkCmdMenuKey(int ms) { (void)ms; }
void MainCanvas::checkDiaEditKey(int ms) { (void)ms; }
void MainCanvas::checkDiaCmdKey(int ms) { (void)ms; }
void MainCanvas::checkStationWndKey(int ms) { (void)ms; }
void MainCanvas::checkTrainCmdKey(int ms) { (void)ms; }
void MainCanvas::checkTravelerCmdKey(int ms) { (void)ms; }
void MainCanvas::checkCarCmdKey(int ms) { (void)ms; }
void MainCanvas::endLock() { m_bTrainLock = m_bTravelerLock = m_bCarLock = m_bDrive = 0; }
bool MainCanvas::checkCursorMKey(int ms) {
  (void)ms;
  return true;
}
bool MainCanvas::checkChoiceWndKey(int ms) {
  (void)ms;
  return false;
}
void MainCanvas::checkCursorRKey(int ms) { (void)ms; }
bool MainCanvas::checkTrainListWndKey(int ms) {
  (void)ms;
  return true;
}
void MainCanvas::checkArrowWndKey(int ms) { (void)ms; }
void MainCanvas::openCmdMenu() { m_bCmd = 1; }
