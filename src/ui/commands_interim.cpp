/** @file commands_interim.cpp  Stand-ins until the in-game commands arrive. */
#include "shell/MainCanvas.h"

// The car's handler does nothing until driving exists; the cursor modes let the clock run.
void MainCanvas::checkCarCmdKey(int ms) { (void)ms; }
