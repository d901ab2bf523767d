/** @file track.cpp  Track construction of the game object: the stores and the common entry for new track. */
#include "base/QVJLib.h"
#include "railway/Antenna.h"
#include "railway/Bunki.h"
#include "railway/Heisoku.h"
#include "railway/Rail.h"
#include "railway/Signal.h"
#include "shell/MainCanvas.h"
#include "shell/state_dump.h"

/// Empties every railway store (the station tables too); at most 4096 switches.
void MainCanvas::constructTrack() {
  constructStations();
  Rail::resize(0);
  Rail::init_ary();
  Bunki::init(4096);
  Heisoku::resize(0);
  Antenna::resize(0);
  Signal::resize(0);
  constructTrains();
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

// ---- state of the track network for the driver's dump ----

namespace {
/// A point as the array [z, y, x].
StateValue point(int z, int y, int x) {
  int v[3] = {z, y, x};
  return StateValue::numbers(v, v + 3);
}

/// Writes `track`: segments, switches, blocks, detectors and signals in use, by index.
void writeTrack(const MainCanvas&, StateValue& s) {
  StateValue t;
  StateValue rails = StateDump::slots<Rail>([&](int n, StateValue& r) {
    r.set("kind", StateValue::num(Rail::m_typ[n]));
    r.set("class", StateValue::num(Rail::m_spd[n]));
    r.set("f", point(Rail::m_iFZ[n], Rail::m_iFY[n], Rail::m_iFX[n]));
    r.set("t", point(Rail::m_iTZ[n], Rail::m_iTY[n], Rail::m_iTX[n]));
    r.set("block", StateValue::num(Rail::m_iHS[n]));
    r.set("ss", StateValue::num(Rail::m_iSS[n]));
    r.set("se", StateValue::num(Rail::m_iSE[n]));
  });
  t.set("rails", rails);
  StateValue sw = StateDump::slots<Bunki>([&](int n, StateValue& b) {
    b.set("p", point(Bunki::m_z[n], Bunki::m_y[n], Bunki::m_x[n]));
    StateValue label = StateValue::array();
    label.items.push_back(StateValue::num(Bunki::m_my[n]));
    label.items.push_back(StateValue::num(Bunki::m_mx[n]));
    b.set("label", label);
    StateValue dia = StateValue::array();
    for (int k = 0; k < Bunki::SLOTS; k++) dia.items.push_back(StateValue::num(Bunki::getDia(n, k)));
    b.set("dia", dia);
  });
  t.set("switches", sw);
  StateValue blocks = StateDump::slots<Heisoku>([&](int n, StateValue& b) {
    b.set("train", StateValue::num(Heisoku::m_ti[n]));
    b.set("si0", StateValue::num(Heisoku::m_si0[n]));
    b.set("si1", StateValue::num(Heisoku::m_si1[n]));
  });
  t.set("blocks", blocks);
  StateValue det = StateDump::slots<Antenna>([&](int n, StateValue& a) {
    a.set("type", StateValue::num(Antenna::m_t[n]));
    a.set("p", point(Antenna::m_z[n], Antenna::m_y[n], Antenna::m_x[n]));
  });
  t.set("detectors", det);
  StateValue sig =
      StateDump::slots<Signal>([&](int n, StateValue& a) { a.set("st", StateValue::num(Signal::m_st[n])); });
  t.set("signals", sig);
  s.set("track", t);
}
}  // namespace

static const bool g_dumpTrack = StateDump::add("track", writeTrack);
static const bool g_countRail = StateDump::addCount("rail", [] { return int64_t{Rail::count()}; });
static const bool g_countBunki = StateDump::addCount("bunki", [] { return int64_t{Bunki::count()}; });
static const bool g_countHeisoku = StateDump::addCount("heisoku", [] { return int64_t{Heisoku::count()}; });
static const bool g_countSignal = StateDump::addCount("signal", [] { return int64_t{Signal::count()}; });
static const bool g_countAntenna = StateDump::addCount("antenna", [] { return int64_t{Antenna::count()}; });
