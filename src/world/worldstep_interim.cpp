/** @file worldstep_interim.cpp  Stand-ins until the town and its passengers arrive: nothing happens. */
#include "shell/MainCanvas.h"

/// No blocks yet.
void MainCanvas::renewPassenger(int hour) { (void)hour; }
/// No blocks yet.
void MainCanvas::develop() {}
/// No trips yet.
void MainCanvas::renewDestination(int a) { (void)a; }
/// No travelers yet.
void MainCanvas::depart() {}
