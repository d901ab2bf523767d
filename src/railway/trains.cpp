/** @file trains.cpp  Trains of the game object: buying, placing, taking off, selling and their bookings. */
#include "economy/Money.h"
#include "railway/Heisoku.h"
#include "railway/Rail.h"
#include "railway/Train.h"
#include "railway/Train_rs.h"
#include "shell/MainCanvas.h"
#include "shell/state_dump.h"

/// Empty train and car tables; every track change lets the placed trains re-occupy their blocks.
void MainCanvas::constructTrains() {
  Train::init();
  Heisoku::m_pfnRenewTrains = Train::renewHeisoku;
}

// Prices a train of com + 1 cars, so com = 3 costs four times the type's price. Nothing is booked
// until both the cost check and Train::add have succeeded; either failure returns false with funds
// and assets unchanged.
bool MainCanvas::buyTrain_main(int typ, int com, int num) {
  int64_t cost = Train::getPrice(typ) * (com + 1);
  if (!checkCost(cost, true)) return false;
  // The slot and the cars are taken first, so that a full store books nothing.
  int ti = Train::add(num, typ, com + 1, getYM());
  if (ti < 0) {
    putMsg(TX("車両数の上限です"), 2000);
    return false;
  }
  // The same amount goes into the train assets and out of the funds, so buying only turns cash
  // into asset value.
  money::addTo(m_lAssetsT, cost);
  addFund(-cost);
  return true;
}

// Type and num are each a sum of two list fields; writeTrains dumps the same sums as buyType and
// trainRow.
bool MainCanvas::buyTrain() {
  return buyTrain_main(m_iBuyTrainS + m_iBuyTrainC, m_iBuyTrainCom, m_iTrainS + m_iTrainC);
}

// Acts only on a train that is off the track. The value must be read before Train::sell gives up
// the slot. It leaves the assets in full, while only eight tenths reach the funds.
void MainCanvas::sellTrain(int ti) {
  if (!Train::isNonPlacement(ti)) return;
  int64_t v = Train::getValue(ti, getYM());
  m_lAssetsT = money::sub(m_lAssetsT, v);
  addFund(v * 8 / 10);
  // The loss is taken as the remainder, not as v * 2 / 10, so both parts add up to v despite
  // rounding: 1001 gives 800 and 201.
  money::addTo(m_la[12], v - v * 8 / 10);
  if (m_iTrainIdx == ti) m_iTrainIdx = -1;
  Train::sell(ti);
  m_bRepaint = true;
}

// The fee of 500 is charged only once Train::setRail has accepted the position; a refused
// placement costs nothing.
bool MainCanvas::placeTrain(int ti) {
  if (!Train::setRail(ti, m_sdwa[12], m_sdwa[13], m_sdwa[14], m_iArrowY, m_iArrowX)) return false;
  addFund(-500);
  m_bRepaint = true;
  return true;
}

void MainCanvas::removeTrainFromRail(int ti) {
  if (!Train::isArrange(ti)) return;
  // Passengers are released while the train still counts as placed.
  Train::m_pfnReleasePassengers(ti);
  Train::setNonPlacement(ti);
  addFund(-500);
  m_bRepaint = true;
}

int64_t MainCanvas::getTrainsValue(int ym) const {
  int64_t v = 0;
  for (int ti = 0; ti < Train::size(); ti++)
    if (Train::isValid(ti)) v += Train::getValue(ti, ym);
  return v;
}

// Takes off what the trains lose between the current month and the next. Each call deducts again,
// so it must run once per month. The funds stay untouched; the caller gets the amount.
int64_t MainCanvas::depreciateTrains() {
  const int ym = getYM();
  int64_t d = 0;
  for (int ti = 0; ti < Train::size(); ti++)
    if (Train::isValid(ti)) d += Train::getValue(ti, ym) - Train::getValue(ti, ym + 1);
  m_lAssetsT = money::sub(m_lAssetsT, d);
  return d;
}

/// Clears the trains' day (0), month (1) or fiscal-year (2) income counters.
void MainCanvas::resetTrainIncome(int period) {
  // Any period other than 0 or 1 selects the yearly counters.
  std::vector<int64_t>& a = period == 0 ? Train::m_IncomeD : period == 1 ? Train::m_IncomeM : Train::m_IncomeY;
  std::fill(a.begin(), a.end(), int64_t{0});
}

// Blends blue, white, yellow and red for r from 0 to 255: 0 gives 0x0000FF, 64 gives 0xFFFFFF, 128
// gives 0xFFFE00 and 255 gives 0xFF0000. Values outside that range would spill into neighbouring
// colour channels.
int MainCanvas::getTrainLabelColor(int r) {
  if (r < 64) return 0x0000FF + r * 0x040400;
  if (r < 128) return 0xFFFFFF - (r - 64) * 4;
  return 0xFF0000 + (255 - r) * 512;
}

// ---- trains, the catalogue and the train commands for the driver's dump ----

namespace {

/// The object field name of s, created when missing.
StateValue& field(StateValue& s, const char* name) {
  // An object already present is reused, so its existing fields are kept.
  for (auto& f : s.fields)
    if (f.first == name) return f.second;
  return s.set(name, StateValue::object());
}

/// Writes `trains` (by slot), `catalogue`, `accounts.trains` and the train fields of `command`.
void writeTrains(const MainCanvas& mc, StateValue& s) {
  StateValue list = StateDump::slots<Train>([&](int ti, StateValue& t) {
    t.set("no", StateValue::num(Train::m_n[ti]));
    t.set("type", StateValue::num(Train::m_Typ[ti]));
    t.set("cars", StateValue::num(Train::obj[ti].m_rc));
    t.set("color", StateValue::num(Train::m_Clr[ti]));
    t.set("name", StateValue::str(Train::getName(ti).toUtf8()));
    t.set("placed", StateValue::num(Train::isArrange(ti) ? 1 : 0));
    t.set("nf", StateValue::num(Train::m_NF[ti]));
    t.set("value", StateValue::num(Train::getValue(ti, mc.getYM())));
    t.set("gym", StateValue::num(Train::getGYM(ti)));
    std::vector<int32_t> h = Train::getHeadRZYX(ti);
    t.set("head", h.empty() ? StateValue::num(-1) : StateValue::numbers(h.begin(), h.end()));
  });
  s.set("trains", list);
  StateValue cat = StateValue::array();
  for (int tp = 0; tp < Train::SPEC_NAMED; tp++) {
    StateValue c;
    c.set("name", StateValue::str(Train::m_sSpecName[tp].toUtf8()));
    c.set("price", StateValue::num(Train::getPrice(tp)));
    // Doubled, as getTrainSpeed does with a running train's speed.
    c.set("speed", StateValue::num(Train::m_swSpecSpeed[tp] * 2));
    c.set("color", StateValue::num(Train::m_BuyColor[tp]));
    cat.items.push_back(c);
  }
  s.set("catalogue", cat);
  field(s, "accounts").set("trains", StateValue::num(mc.m_lAssetsT));
  StateValue& c = field(s, "command");
  c.set("trainList", StateValue::num(mc.m_bTrain));
  c.set("trainWnd", StateValue::num(mc.m_bTrainCmd));
  c.set("trainPlaceWnd", StateValue::num(mc.m_bTrain && mc.m_bCTrain ? 1 : 0));
  c.set("train", StateValue::num(mc.m_iTrainIdx));
  c.set("trainRow", StateValue::num(mc.m_iTrainS + mc.m_iTrainC));
  c.set("buyType", StateValue::num(mc.m_iBuyTrainS + mc.m_iBuyTrainC));
  c.set("buyCars", StateValue::num(mc.m_iBuyTrainCom + 1));
  c.set("buyRow", StateValue::num(mc.m_iBuyTrainP));
  int a[2] = {mc.m_iArrowY, mc.m_iArrowX};
  // A row of 0x7FFFFFFF means there is no arrow, which is dumped as a single -1 instead of a pair.
  c.set("arrow", mc.m_iArrowY == 0x7FFFFFFF ? StateValue::num(-1) : StateValue::numbers(a, a + 2));
}

}  // namespace

// These constants exist for their initialisers, which register the writer and the counters during
// static initialisation.
static const bool g_dumpTrains = StateDump::add("trains", writeTrains, 2);
static const bool g_countTrain = StateDump::addCount("train", [] { return int64_t{Train::count()}; });
static const bool g_countTrainRs = StateDump::addCount("train_rs", [] { return int64_t{Train_rs::count()}; });
