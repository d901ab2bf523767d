/** @file traveler_windows.cpp  Traveler list, info window, following a group, boarding list and map squares. */
#include <algorithm>

#include "gfx2d/Graphics.h"
#include "railway/Station.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"
#include "world/Destination.h"
#include "world/Map.h"
#include "world/Traveler.h"

// Scans from the highest group number down and stops at 11 entries. Entry k of the window goes
// with pair k of m_iaChoiceWnd, the number 5 and the group, so texts and pairs must grow together.
// A position of y 1234, x 567 reads (56,123), x first.
bool MainCanvas::putTraList() {
  std::vector<int32_t> pairs;
  std::vector<J_String> texts;
  for (int g = Traveler::size() - 1; g >= 0 && texts.size() < 11; g--) {
    if (!Traveler::isStart(g)) continue;
    const auto p = Traveler::getRYX(g);
    if (p.size() < 2) continue;
    J_String s = TX("旅人(");
    s += static_cast<int32_t>(p[1] / 10);
    s += ",";
    s += static_cast<int32_t>(p[0] / 10);
    s += ")";
    texts.push_back(s);
    pairs.push_back(5);
    pairs.push_back(g);
  }
  createChoiceWnd(QVWnd2::FONT | 13, QVWnd2::FONT | 2);
  if (texts.empty()) {
    QVWnd2::addTextChoice(m_iWndChoice, TX("なし"));
    // The entry for an empty list gets a pair too, with −1 in place of a group.
    pairs = {5, -1};
  }
  m_iaChoiceWnd = JArray<int32_t>(pairs.data(), static_cast<int>(pairs.size()));
  for (const J_String& s : texts) QVWnd2::addTextChoice(m_iWndChoice, s);
  QVWnd2::startCmd(m_iWndChoice);
  m_bRepaint = true;
  return !texts.empty();
}

// Fills the seven rows with the start, the stations and the end of the group's plan. An invalid
// group or plan leaves no lines, and the rows are blanked.
void MainCanvas::putTravelerPrm() {
  const int g = m_iTravelerIdx;
  const int d = Traveler::isValid(g) ? Traveler::obj[g].m_swDI : -1;
  std::vector<J_String> lines;
  if (Destination::isValid(d)) {
    auto cell = [](int x, int y) {
      J_String s = TX("(");
      s += static_cast<int32_t>(x * 10);
      s += ",";
      s += static_cast<int32_t>(y * 10);
      s += ")";
      return s;
    };
    lines.push_back(cell(Destination::getFX(d), Destination::getFY(d)));
    // At most five stations fit between the start and the end.
    for (int32_t si : Destination::getStationList(d))
      if (lines.size() < 6) lines.push_back(Station::getName(si));
    // Added after the limit of 6, so the end keeps its row even when stations were left out: 1 + 5
    // + 1 = 7.
    lines.push_back(cell(Destination::getTX(d), Destination::getTY(d)));
  }
  // Rows beyond the last line are overwritten with spaces, or the stations of a longer plan shown
  // before would remain.
  for (int r = 0; r < 7; r++) setWndItem(m_iWndTravelerPrm, r, r < static_cast<int>(lines.size()) ? lines[r] : J_String(TX("                  ")));
}

// takeTrain and trainGetOff end with this call, after the passenger count has changed. Without a
// valid selected train the old number stays.
void MainCanvas::setTakeTrainInf() {
  if (!Train::isValid(m_iTrainIdx)) return;
  m_iTakeTrainNum = Train::getTakeP(m_iTrainIdx);
  clearTrainPassenger();
}

// Puts cursor and view on the group's position. A group without one ends both following and
// looking ahead, and the point cursor returns; callers that set the lock beforehand must expect it
// cleared.
void MainCanvas::setCursorTraveler() {
  const auto p = Traveler::getRYX(m_iTravelerIdx);
  if (p.size() < 2) {
    m_bTravelerLock = 0;
    m_bTravelerView = 0;
    m_bCursorR = 1;
    return;
  }
  // At least 1, as it divides below.
  const int ms = std::max(1, static_cast<int>(Map::m_ms));
  const int y = std::clamp(p[0], 0, Map::getRYMax()), x = std::clamp(p[1], 0, Map::getRXMax());
  m_sdwa[15] = m_sdwa[13] = y;
  m_sdwa[16] = m_sdwa[14] = x;
  // Thousandths of the position, widened before the product because it can exceed 32 bits.
  m_la[15] = m_la[17] = static_cast<int64_t>(y) * 1000;
  m_la[16] = m_la[18] = static_cast<int64_t>(x) * 1000;
  // The far edge belongs to the last cell: with 10 cells of 8 units, y = 80 gives 10 and is held
  // at 9. Without a map this yields −1, hence the test before getZ.
  m_swa[4] = static_cast<int16_t>(std::min(y / ms, Map::m_my - 1));
  m_swa[5] = static_cast<int16_t>(std::min(x / ms, Map::m_mx - 1));
  if (Map::m_my > 0 && Map::m_mx > 0) m_lMCZ = static_cast<int64_t>(Map::getZ(m_swa[4], m_swa[5])) * 1000;
}

/// Every group that has set out and has a position: a 5 × 5 square in #ffff66.
void MainCanvas::putTravelers2D(Graphics& g) {
  const int H = getHeight(), W = getWidth();
  g.setColor(Graphics::getColorOfRGB(0xff, 0xff, 0x66));
  for (int n = Traveler::size() - 1; n >= 0; n--) {
    if (!Traveler::isStart(n)) continue;
    const auto p = Traveler::getRYX(n);
    if (p.size() < 2) continue;
    const int x = getSXfromRX(p[1]), y = getPYfromRY(p[0]);
    // The square reaches 2 pixels from its centre, so a margin of 5 drops only squares wholly
    // outside.
    if (x < -5 || y < -5 || x > W + 5 || y > H + 5) continue;
    g.fillRect(x - 2, y - 2, 5, 5);
  }
}

// ===================================================================== driver's dump

#include "shell/state_dump.h"
#include "world/Route.h"
#include "world/Transfer.h"

namespace {
/// Every entry of every station's waiting list, whatever group it names: a list that kept a group which
/// boarded, was freed or waits elsewhere shows here.
int64_t countWaitingGroups() {
  // An entry of 0 or above counts one, a negative one nothing; a group listed at two stations
  // counts twice.
  int64_t n = 0;
  for (const WaitingRide& w : WaitingRide::obj)
    for (int16_t g : w.m_swT) n += g >= 0;
  return n;
}

// Writes the valid groups, the departure waves kept by depart and the rides kept by trainGetOff,
// changing none of them.
void writeTravel(const MainCanvas& mc, StateValue& s) {
  auto num = [](int64_t v) { return StateValue::num(v); };
  StateValue t;
  StateValue groups = StateValue::array();
  for (int g = 0; g < Traveler::size(); g++) {
    if (!Traveler::isValid(g)) continue;
    const Traveler& o = Traveler::obj[g];
    StateValue e;
    // Invalid groups are left out, so the place in the array is not the group number.
    e.set("i", num(g));
    e.set("plan", num(o.m_swDI));
    e.set("leg", num(o.m_sbDTI));
    e.set("pos", num(o.m_sbTRI));
    e.set("ft", num(Traveler::getFT(g)));
    e.set("np", num(o.m_swNP));
    StateValue ryx = StateValue::array();
    for (int32_t v : Traveler::getRYX(g)) ryx.items.push_back(num(v));
    e.set("ryx", ryx);
    groups.items.push_back(e);
  }
  t.set("groups", groups);
  StateValue waves = StateValue::array();
  for (const auto& w : mc.m_aDepartWaves) {
    StateValue e;
    e.set("time", num(w.time));
    StateValue bl = StateValue::array();
    for (const auto& r : w.blocks) {
      StateValue b;
      // hn and on stay −1 where the weight hw or ow was 100 or less and no number was drawn.
      b.set("n", num(r.n)), b.set("a", num(r.a)), b.set("hp", num(r.hp)), b.set("hOut", num(r.hOut));
      b.set("hw", num(r.hw)), b.set("hn", num(r.hn)), b.set("op", num(r.op)), b.set("oOut", num(r.oOut));
      b.set("ow", num(r.ow)), b.set("on", num(r.on));
      bl.items.push_back(b);
    }
    e.set("blocks", bl);
    waves.items.push_back(e);
  }
  t.set("waves", waves);
  StateValue rides = StateValue::array();
  for (const auto& r : mc.m_aRides) {
    StateValue e;
    e.set("time", num(r.time)), e.set("train", num(r.train)), e.set("from", num(r.from)), e.set("st", num(r.st));
    e.set("L", num(r.L1000)), e.set("dt", num(r.dt)), e.set("v", num(r.v)), e.set("P", num(r.P));
    e.set("fare", num(r.fare)), e.set("off", num(r.off)), e.set("revenue", num(r.revenue));
    rides.items.push_back(e);
  }
  t.set("rides", rides);
  // Keeps counting when old rides are dropped at 256, so it can exceed the length of the array
  // above.
  t.set("rideCount", num(mc.m_lRideCount));
  t.set("current", num(mc.m_iTravelerIdx));
  t.set("locked", num(mc.m_bTravelerLock));
  s.set("travel", t);
}

// The initialiser does the registering during static initialisation. The chain stops at the first
// call that returns false, leaving the later counts unregistered.
const bool g_travelDump = StateDump::add("travel", writeTravel, 10) &&
                          StateDump::addCount("traveler", [] { return static_cast<int64_t>(Traveler::count()); }) &&
                          StateDump::addCount("destination", [] { return static_cast<int64_t>(Destination::count()); }) &&
                          StateDump::addCount("transfer", [] { return static_cast<int64_t>(Transfer::count()); }) &&
                          StateDump::addCount("route", [] { return static_cast<int64_t>(Route::count()); }) &&
                          StateDump::addCount("waitingride", countWaitingGroups);
}  // namespace

// ===================================================================== commands

/// Opens the command and info windows of group g and moves the view to it.
void MainCanvas::openTravelerCmd(int g) {
  if (!Traveler::isValid(g)) return;
  m_iTravelerIdx = g;
  m_bTravelerCmd = 1;
  m_bCursorR = 0;
  m_bCursorM = 0;
  // A non-zero entry left from earlier use is ended and zeroed before the window starts again.
  if (m_iWndTravelerCmd >= 0 && QVWnd2::m_ia2Pos[m_iWndTravelerCmd] != 0) {
    QVWnd2::endCmd(m_iWndTravelerCmd);
    QVWnd2::m_ia2Pos[m_iWndTravelerCmd] = 0;
  }
  QVWnd2::startCmd(m_iWndTravelerCmd);
  m_sba[2] = static_cast<int8_t>(m_sba[2] | 2);
  putTravelerPrm();
  // setCursorTraveler clears the lock and brings back the point cursor for a group without a
  // position; here the lock is restored and the cursor flag reset, as the command window is open.
  const bool lock = m_bTravelerLock;
  setCursorTraveler();
  m_bTravelerLock = lock;
  m_bCursorR = 0;
}

/// ロック follows the group; 前面展望 follows it and looks from it; cancel goes back to the point cursor, snapped
/// to its cell's corner.
void MainCanvas::checkTravelerCmdKey(int /*ms*/) {
  int r = checkWndKey(m_iWndTravelerCmd);
  // Until a key decides, the window and its flags stay as they are.
  if (r == 0) return;
  m_bRepaint = true;
  m_bTravelerCmd = 0;
  m_sba[2] = static_cast<int8_t>(m_sba[2] & ~2);
  if (r == 1 || r == 2) {
    m_bTravelerLock = 1;
    setCursorTraveler();
    // The lock is tested again because setCursorTraveler clears it if the group has no position.
    if (r == 2 && m_bTravelerLock) startTravelerView();
    return;
  }
  const int ms = std::max(1, static_cast<int>(Map::m_ms));
  // Integer division drops the remainder: with 8 units per cell, 83 becomes 80.
  m_sdwa[13] = m_sdwa[13] / ms * ms;
  m_sdwa[14] = m_sdwa[14] / ms * ms;
  m_bTravelerView = 0;
  m_bCursorR = 1;
}
