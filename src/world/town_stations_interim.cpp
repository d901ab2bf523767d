/** @file town_stations_interim.cpp  Stand-ins of the town step's station parts until the station tables land. */
#include "shell/MainCanvas.h"

/// Without stations the town step is road growth alone.
void MainCanvas::develop() { developRoads(); }

/// No stations yet.
void MainCanvas::develop_main(int st, int sb) {
  (void)st;
  (void)sb;
}

/// No station buildings yet.
bool MainCanvas::getStBuildCell(int sb, int& my, int& mx, int& st) const {
  (void)sb;
  my = mx = st = -1;
  return false;
}
