/** @file stations.cpp  Station buildings, platforms and yards of the game object: building, removal, prices,
 *  the cell index and the hooks into the road builders, trains and travelers. */
#include <algorithm>
#include <climits>

#include "base/QVJLib.h"
#include "economy/Money.h"
#include "railway/Bunki.h"
#include "railway/Form.h"
#include "railway/Heisoku.h"
#include "railway/Rail.h"
#include "railway/Station.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "shell/state_dump.h"
#include "ui/QVWnd.h"
#include "world/Crossing.h"
#include "world/Map.h"
#include "world/Sub.h"

namespace {
/// The game object whose month dates station parts (the one constructed last).
MainCanvas* s_owner = nullptr;
int ownerYM() { return s_owner ? s_owner->getYM() : 0; }

/// Whether the terrain arrays exist (the tables are also used without a map).
bool hasMap() { return Map::m_aTyp.length() > 0 && Map::m_aTyp.length() >= Map::m_my * Map::m_mx; }

/// The cells of a piece's band that a platform takes: every cell but station buildings and roads (level
/// crossings keep their road).
bool formTakes(int t) { return t >= 0 && t != 24 && !Map::isRoad(t); }

/// The cells of the band of a piece F–T that the company does not hold yet (neither railway, trench nor
/// station land): a new piece buys them as track does.
JArray<int32_t> formLandToBuy(int fy, int fx, int ty, int tx) {
  std::vector<int32_t> v;
  if (!hasMap()) return {};
  JArray<int32_t> band = Sub::getUseMeshRail(fy, fx, ty, tx, 19);
  for (int i = 0; i + 1 < band.length(); i += 2) {
    int t = Map::getTyp(band[i], band[i + 1]);
    if (!formTakes(t) || t == 6 || t == 7) continue;
    v.push_back(band[i]);
    v.push_back(band[i + 1]);
  }
  return JArray<int32_t>(v.data(), static_cast<int>(v.size()));
}
}  // namespace

/// Empty tables; the tables date their parts with this game object's month.
void MainCanvas::constructStations() {
  FoBuild::resize(0);
  Form::resize(0);
  StBuild::resize(0);
  Station::resize(0);
  s_owner = this;
  Station::m_pfnGetYM = ownerYM;
  m_iStationIdx = -1;
  m_bStation = 0;
}

/// Stations first (they hold the part lists), then platforms, buildings and pieces, then the ends.
void MainCanvas::renewLoadedStations() {
  Station::init_ary();
  Form::init_ary();
  StBuild::init_ary();
  FoBuild::init_ary();
  Form::renewFormRIRP();
}

int MainCanvas::getStIndex(int my, int mx) const {
  if (!hasMap()) return -1;
  int t = getMapTyp(my, mx);
  if (t == 24) {
    int b = getMapIdx(my, mx);
    if (!StBuild::isValid(b) || StBuild::obj[b]->m_my != my || StBuild::obj[b]->m_mx != mx)
      b = StBuild::searchIndex(my, mx);
    return StBuild::isValid(b) ? StBuild::obj[b]->m_st : -1;
  }
  if (t == 6) {
    int p = getMapIdx(my, mx);
    if (FoBuild::isValid(p)) return Form::m_st[FoBuild::m_fo[p]];
  }
  return -1;
}

int MainCanvas::searchStIndexNeighbor(int my, int mx) const {
  static const int kOrder[9][2] = {{0, 0}, {-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
  for (const auto& d : kOrder) {
    int s = getStIndex(my + d[0], mx + d[1]);
    if (s >= 0) return s;
  }
  return -1;
}

J_String MainCanvas::getStationName(int my, int mx) const { return Station::getName(getStIndex(my, mx)); }

// ===================================================================== station buildings

/// Joins or creates the station, buys the land, books the building and starts the road builders.
int MainCanvas::constructStation() { return constructStation(m_swa[4], m_swa[5], searchStIndexNeighbor(m_swa[4], m_swa[5])); }

bool MainCanvas::isStationGround(int t) {
  return t == 2 || t == 3 || t == 4 || t == 5 || Map::isRoad(t) || (t >= 25 && t <= 48);
}

int MainCanvas::constructStation(int my, int mx, int st) {
  const int t = getMapTyp(my, mx);
  int b = Station::addStBuild(false, my, mx, st, getYM());
  if (b < 0) return -1;
  if (t != 2) buyAssetsL(getLandValue_myx(my, mx));
  setMapTyp(my, mx, 24, b);
  // A building on a road cuts it: the road neighbours are recomputed and the builders there stop.
  if (Map::isRoad(t)) afterRoadTaken(my, mx);
  money::addTo(m_la[5], StBuild::getCost());
  addFund(-StBuild::getCost());
  // The agents start from the cell beyond the building when it stands beside railway land.
  static const int kSide[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  int sy = my, sx = mx;
  for (const auto& d : kSide)
    if (getMapTyp(my + d[0], mx + d[1]) == 6) {
      sy = my - d[0], sx = mx - d[1];
      break;
    }
  startStationRoads(b, sy, sx);
  m_bRepaint = true;
  return b;
}

/// The building at the cell cursor goes: company land, 1000 charged.
void MainCanvas::removeStBuild() {
  const int my = m_swa[4], mx = m_swa[5];
  int b = StBuild::searchIndex(my, mx);
  if (b < 0) return;
  Station::removeStBuild(my, mx);
  removeStationRoads(b);
  setMapTyp(my, mx, 2);
  addFund(-1000);
  m_bRepaint = true;
}

// ===================================================================== platforms and yards

int MainCanvas::getFormSegment(int fz, int fy, int fx, int ty, int tx) {
  for (int32_t r : Rail::getAll_RZYX(fz, fy, fx)) {
    int n = r & RAIL_MASK;
    if (!Rail::isPointOnLine(n, ty, tx)) continue;
    if (FoBuild::searchIndex_Rail(n) >= 0) continue;
    if (Bunki::searchIndex(fz, fy, fx) >= 0 || Bunki::searchIndex(Rail::getZ(n, ty, tx), ty, tx) >= 0) continue;
    return n;
  }
  return -1;
}

int64_t MainCanvas::renewCostForm(int yard) {
  int64_t cost = -1;
  if (m_iFY >= 0) {
    const int ty = m_sdwa[13], tx = m_sdwa[14];
    int n = getFormSegment(m_iFZ, m_iFY, m_iFX, ty, tx);
    if (n >= 0) {
      // The piece's own price (its rounded length, FoBuild::getCost) and the land it buys.
      int tz = Rail::getZ(n, ty, tx);
      cost = QVJLib::getLength(m_iFZ, m_iFY, m_iFX, tz, ty, tx) * (yard ? 1 : 100);
      cost += getTochiCost(formLandToBuy(m_iFY, m_iFX, ty, tx), false);
    }
  }
  if (cost != m_sqwCost) m_bRepaint = true;
  m_sqwCost = cost;
  setWndCost(cost);
  return cost;
}

int MainCanvas::constructFoBuild(int yard) {
  const int ty = m_sdwa[13], tx = m_sdwa[14];
  int n = getFormSegment(m_iFZ, m_iFY, m_iFX, ty, tx);
  if (n < 0) return -1;
  return constructFoBuild(yard, m_iFZ, m_iFY, m_iFX, Rail::getZ(n, ty, tx), ty, tx, -1, -1);
}

/// The piece with its blocks, its band of railway land and its price as station assets.
int MainCanvas::constructFoBuild(int yard, int fz, int fy, int fx, int tz, int ty, int tx, int si, int fi) {
  int p = Heisoku::addFoBuild(yard != 0, fz, fy, fx, tz, ty, tx, si, fi, getYM());
  Heisoku::m_pfnRenewTrains();
  Rail::renewPutList();
  m_bRepaint = true;
  if (p < 0) return -1;
  const int py0 = FoBuild::m_fy[p], px0 = FoBuild::m_fx[p], py1 = FoBuild::m_ty[p], px1 = FoBuild::m_tx[p];
  buyTochi(formLandToBuy(py0, px0, py1, px1), false);
  JArray<int32_t> cells = Sub::getUseMeshRail(py0, px0, py1, px1, 19);
  for (int i = 0; hasMap() && i + 1 < cells.length(); i += 2)
    if (formTakes(getMapTyp(cells[i], cells[i + 1]))) setMapTyp(cells[i], cells[i + 1], 6, p);
  int64_t price = FoBuild::getCost(p);
  money::addTo(m_la[5], price);
  addFund(-price);
  return p;
}

int64_t MainCanvas::renewCostRForm() {
  int64_t cost = -1;
  if (m_iFY >= 0 && FoBuild::findPiece(m_iFZ, m_iFY, m_iFX, m_sdwa[13], m_sdwa[14]) >= 0) cost = 1000;
  if (cost != m_sqwCost) m_bRepaint = true;
  m_sqwCost = cost;
  return cost;
}

void MainCanvas::removeFoBuild_setIdx_main(int my, int mx) {
  if (hasMap() && getMapTyp(my, mx) == 6) setMapIdx(my, mx, FoBuild::searchIndex_myx(my, mx));
}

/// The piece between pen and cursor goes or is cut back; the cells around both points find their
/// pieces again, trains on the track there leave it, and 1000 is charged.
void MainCanvas::removeFoBuild() {
  const int fz = m_iFZ, fy = m_iFY, fx = m_iFX, ty = m_sdwa[13], tx = m_sdwa[14];
  int p = FoBuild::findPiece(fz, fy, fx, ty, tx);
  if (p < 0) return;
  int tz = Rail::isValid(FoBuild::m_ri[p]) ? Rail::getZ(FoBuild::m_ri[p], ty, tx) : m_sdwa[12];
  const int ms = Map::m_ms > 0 ? Map::m_ms : 1;
  int len = Heisoku::removeFoBuild(fz, fy, fx, tz, ty, tx);
  if (len < 0) return;
  const int r = len / ms + 1;
  for (int c = 0; c < 2; c++) {
    int cy = (c == 0 ? fy : ty) / ms, cx = (c == 0 ? fx : tx) / ms;
    for (int my = cy - r; my <= cy + r; my++)
      for (int mx = cx - r; mx <= cx + r; mx++) removeFoBuild_setIdx_main(my, mx);
  }
  setTrainNonPlacement_RZYX(fz, fy, fx);
  setTrainNonPlacement_RZYX(tz, ty, tx);
  Heisoku::m_pfnRenewTrains();
  addFund(-1000);
  Rail::renewPutList();
  m_bRepaint = true;
}

// ===================================================================== hooks into later parts

/// The four road builders of a new station building start from (my, mx), heading south, west, north and east.
/// Four road builders from the start cell, heading south, west, north and east.
void MainCanvas::startStationRoads(int sb, int my, int mx) {
  static const int kHead[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
  for (const auto& v : kHead) RoadExtend::add(sb, my, mx, v[0], v[1]);
}

void MainCanvas::removeStationRoads(int sb) { RoadExtend::removeStBuild(sb); }

/// Every train with a wheel on a segment through the point leaves the track; its riders lose their trip.
void MainCanvas::setTrainNonPlacement_RZYX(int z, int y, int x) {
  std::vector<int32_t> list;
  for (int32_t r : Rail::getAll_RZYX(z, y, x)) list.insert(list.end(), {r & RAIL_MASK, 0, 0, 0, 0});
  Train::setNonPlacement_Rail(list);
}

// ===================================================================== state for the driver's dump

namespace {
StateValue pair2(int a, int b) {
  int v[2] = {a, b};
  return StateValue::numbers(v, v + 2);
}

StateValue point3(int z, int y, int x) {
  int v[3] = {z, y, x};
  return StateValue::numbers(v, v + 3);
}

/// Writes `stations`, `stbuilds`, `platforms` and `pieces`, each in slot order.
void writeStations(const MainCanvas& mc, StateValue& s) {
  const int ym = mc.getYM();
  StateValue st = StateDump::slots<Station>([&](int n, StateValue& o) {
    o.set("name", StateValue::str(Station::getName(n).toUtf8()));
    o.set("loc", pair2(Station::m_y[n], Station::m_x[n]));
    o.set("yard", StateValue::num(Station::isYard(n) ? 1 : 0));
    o.set("ptm", StateValue::num(Station::m_PTM[n]));
    o.set("plm", StateValue::num(Station::m_PLM[n]));
    o.set("pdh", StateValue::num(Station::m_PDH[n]));
    o.set("pdo", StateValue::num(Station::m_PDO[n]));
    o.set("value", StateValue::num(Station::getValue(n, ym)));
    o.set("gym", StateValue::num(Station::getGYM(n)));
  });
  s.set("stations", st);
  StateValue sb = StateDump::slots<StBuild>([&](int n, StateValue& o) {
    const StBuild& b = *StBuild::obj[n];
    o.set("st", StateValue::num(b.m_st));
    o.set("cell", pair2(b.m_my, b.m_mx));
    o.set("gym", StateValue::num(b.m_gym));
  });
  s.set("stbuilds", sb);
  StateValue fo = StateDump::slots<Form>([&](int n, StateValue& o) {
    o.set("st", StateValue::num(Form::m_st[n]));
    o.set("no", StateValue::num(Form::m_no[n]));
    o.set("length", StateValue::num(Form::getLength(n)));
    o.set("ends", pair2(Form::getFB(n, 0), Form::getFB(n, 1)));
  });
  s.set("platforms", fo);
  StateValue pc = StateDump::slots<FoBuild>([&](int n, StateValue& o) {
    o.set("fo", StateValue::num(FoBuild::m_fo[n]));
    o.set("typ", StateValue::num(FoBuild::m_typ[n]));
    o.set("ri", StateValue::num(FoBuild::m_ri[n]));
    o.set("f", point3(FoBuild::m_fz[n], FoBuild::m_fy[n], FoBuild::m_fx[n]));
    o.set("t", point3(FoBuild::m_tz[n], FoBuild::m_ty[n], FoBuild::m_tx[n]));
  });
  s.set("pieces", pc);
}

/// Adds `stationWnd` (the station the station window shows, −1 closed) to `command`.
void writeStationWnd(const MainCanvas& mc, StateValue& s) {
  StateValue c;
  if (const StateValue* old = s.get("command")) c = *old;
  c.set("stationWnd", StateValue::num(mc.m_bStation ? mc.m_iStationIdx : -1));
  s.set("command", c);
}
}  // namespace

static const bool g_dumpStations = StateDump::add("stations", writeStations);
static const bool g_dumpStationWnd = StateDump::add("stationWnd", writeStationWnd, 2);
static const bool g_countStation = StateDump::addCount("station", [] { return int64_t{Station::count()}; });
static const bool g_countStBuild = StateDump::addCount("stbuild", [] { return int64_t{StBuild::count()}; });
static const bool g_countForm = StateDump::addCount("form", [] { return int64_t{Form::count()}; });
static const bool g_countFoBuild = StateDump::addCount("fobuild", [] { return int64_t{FoBuild::count()}; });
