/** @file save_interim.cpp  Status record (interim until the save format lands): nothing is written yet. */
#include "shell/MainCanvas.h"

/// Writes the status record; the save format is not built yet, so nothing is stored.
void MainCanvas::saveStat() {}

/// Loads a saved game; the save format is not built yet, so there is never a game to load.
bool MainCanvas::loadGame(bool /*all*/, bool /*bNet*/) { return false; }
