/** @file save_interim.cpp  Status record (interim until the save format lands): nothing is written yet. */
#include "shell/MainCanvas.h"

/// Writes the status record; the save format is not built yet, so nothing is stored.
void MainCanvas::saveStat() {}
