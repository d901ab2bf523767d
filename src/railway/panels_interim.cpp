/** @file panels_interim.cpp  Panel drawing of the paint (interim until the panels land). */
#include "shell/MainCanvas.h"

/// No train panel yet.
void MainCanvas::putTrainState() {}

/// No purchase parameters yet.
void MainCanvas::putBuyTrainPrm() {}

/// No driving window yet.
void MainCanvas::putDriveState() {}
