/** @file worldstep_interim.cpp  Stand-ins until the trips and the travelers arrive: nothing happens. */
#include "shell/MainCanvas.h"

/// No trips yet.
void MainCanvas::renewDestination(int a) { (void)a; }
/// No travelers yet.
void MainCanvas::depart() {}
