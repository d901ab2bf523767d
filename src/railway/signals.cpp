/** @file signals.cpp  Switch creation and the player's signal commands. */
#include "base/J_String.h"
#include "railway/Bunki.h"
#include "railway/Heisoku.h"
#include "railway/Rail.h"
#include "shell/MainCanvas.h"

/// Divides track and blocks at the point and records a switch there (−1 when all switch slots are in
/// use: the track is divided all the same); with s = 0 only the slot test.
int MainCanvas::addPoint(int z, int y, int x, int d, int s) {
  int slot = -1;
  for (int i = 0; i < Bunki::size(); i++)
    if (!Bunki::isValid(i)) {
      slot = i;
      break;
    }
  if (slot < 0 && Bunki::size() < Bunki::m_max) slot = Bunki::size();
  if (s == 0) return slot;
  // Without a free slot the branch is still joined to the track; only the switch record is missing.
  Rail::division(z, y, x);
  Heisoku::division(z, y, x);
  if (slot < 0) return -1;
  return Bunki::add(z, y, x, d);
}

/// Sets a signal at a point on the track (type-3 detector) and charges 1000 when it was set.
bool MainCanvas::setSignal(int z, int y, int x) {
  if (!Heisoku::addSignalAntennaHeisoku(z, y, x, 3)) return false;
  addFund(-1000);
  Rail::renewPutList();
  return true;
}

/// Removes the signal at a point when the track does not need it.
void MainCanvas::eraseSignal(int z, int y, int x) {
  Heisoku::eraseSignalAntennaHeisoku(z, y, x);
  Rail::renewPutList();
}
