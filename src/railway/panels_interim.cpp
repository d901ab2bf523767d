/** @file panels_interim.cpp  Panel drawing of the paint (interim until the panels land). */
#include "shell/MainCanvas.h"

/// No driving window yet.
void MainCanvas::putDriveState() {}

/// No platform page yet.
void MainCanvas::setTrainStateC(int fo) { (void)fo; }
void MainCanvas::hideTrainStateC() {}
