/** @file save_interim.cpp  Stand-in until the save format arrives: there is never a stored game. */
#include "shell/MainCanvas.h"

/// Nothing stored yet.
bool MainCanvas::loadGame(bool all, bool bNet) {
  (void)all, (void)bNet;
  return false;
}
