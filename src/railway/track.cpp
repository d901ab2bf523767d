/** @file track.cpp  Track construction of the game object: the stores and the common entry for new track. */
#include "base/QVJLib.h"
#include "railway/Antenna.h"
#include "railway/Bunki.h"
#include "railway/Heisoku.h"
#include "railway/Rail.h"
#include "railway/Signal.h"
#include "shell/MainCanvas.h"

/// Empties every railway store; at most 4096 switches.
void MainCanvas::constructTrack() {
  Rail::resize(0);
  Rail::init_ary();
  Bunki::init(4096);
  Heisoku::resize(0);
  Antenna::resize(0);
  Signal::resize(0);
}

/// Lays one straight piece F–T of kind typ and class spd; the segment that holds it or −1.
int MainCanvas::addRail(int typ, int spd, int fz, int fy, int fx, int tz, int ty, int tx) {
  int dy = ty - fy, dx = tx - fx;
  if (dy == 0 && dx == 0) return -1;
  int g = static_cast<int>(QVJLib::getGCD(dy, dx));
  int w = 4 * (dy / g), v = 4 * (dx / g);
  int a = QVJLib::getAngleYX360(dy, dx);
  if (Bunki::isSet(fz, fy, fx, a, fy + w, fx + v)) addPoint(fz, fy, fx, a, 1);
  int b = (a + 180) % 360;
  if (Bunki::isSet(tz, ty, tx, b, ty - w, tx - v)) addPoint(tz, ty, tx, b, 1);
  int n = Heisoku::addRail(typ, spd, fz, fy, fx, tz, ty, tx);
  Heisoku::checkSignalAntennaHeisoku(fz, fy, fx);
  Heisoku::checkSignalAntennaHeisoku(tz, ty, tx);
  Heisoku::m_pfnRenewTrains();
  if (n >= 0) buyRailLand(typ, fy, fx, ty, tx);
  Rail::renewPutList();
  return n;
}

/// Land purchase for new track belongs to the laying commands; nothing is bought here yet.
void MainCanvas::buyRailLand(int, int, int, int, int) {}
