/** @file trips.cpp  Trip planning: walking legs, train trips, road trips, renewal and the table limits. */
#include <algorithm>
#include <array>
#include <cstdlib>

#include "railway/Station.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "world/Block.h"
#include "world/Building.h"
#include "world/Crossing.h"
#include "world/Destination.h"
#include "world/Map.h"
#include "world/Route.h"
#include "world/Sub.h"
#include "world/Transfer.h"
#include "world/Traveler.h"

// Builds trip plans from linked tables: a plan lists up to eight legs, a leg other than a train's
// lists the straight route runs it follows, and -1 ends either list early. createDestination tries
// walking, then trains, then the road, and gives back the legs it has made when a later step
// fails. Plans are found through eight-slot lists per block, which the searches, the random
// renewal and the table cut all read. Cutting and reloading work from routes to legs to plans to
// travelers, since each of these refers to the one before it.
int MainCanvas::getWalkReach() const { return (7 - m_sba[17]) * 16; }

// Gives at most two straight runs, in walking order from f to t, and none when both are the same
// cell. From (2,3) to (7,5) the lengths are 5 south and 2 west, so the longer run is the last one:
// (2,3)-(2,5), then (2,5)-(7,5).
std::vector<std::array<int, 4>> MainCanvas::getWalkRuns(int fy, int fx, int ty, int tx) {
  // Traced back from t: the longest straight run toward f (south, north, west, east; the first of equal
  // length wins), then the rest.
  const int len[4] = {fy < ty ? ty - fy : 0, fy > ty ? fy - ty : 0, fx < tx ? tx - fx : 0, fx > tx ? fx - tx : 0};
  int best = 0;
  for (int d = 1; d < 4; d++)
    if (len[d] > len[best]) best = d;
  std::vector<std::array<int, 4>> runs;
  if (len[best] == 0) return runs;
  int by = ty, bx = tx;  // the bend: where the run from t ends
  if (best < 2) by = fy;
  else bx = fx;
  // When f and t share a row or column the bend falls on f itself, and this first run would have
  // no length.
  if (by != fy || bx != fx) runs.push_back({fy, fx, by, bx});
  runs.push_back({by, bx, ty, tx});
  return runs;
}

// With make false this is a pure distance test that adds nothing and leaves list empty. With make
// true it adds the routes and the leg, and list becomes eight entries with the leg first and -1
// after it. The two modes differ at the limit: a distance equal to the reach passes the test but
// yields no leg.
bool MainCanvas::createTransferW(int typ, int fy, int fx, int ty, int tx, bool make, std::vector<int32_t>& list) {
  list.clear();
  const int ms = Map::m_ms > 0 ? Map::m_ms : 1;
  const int fmy = fy / ms, fmx = fx / ms, tmy = ty / ms, tmx = tx / ms;
  // Distance is counted in map cells along both axes, not diagonally. With m_sba[17] at 2 the
  // reach is (7 - 2) * 16 = 80, so 50 down and 29 across gives 79 and can be made, while 50 and 30
  // cannot.
  const int d = std::abs(fmy - tmy) + std::abs(fmx - tmx);
  const int w = getWalkReach();
  if (d > w) return false;
  if (!make) return true;
  if (d == w) return false;
  std::vector<int32_t> routes;
  auto release = [&routes] {
    for (int32_t r : routes) Transfer::removeRoute(r);
  };
  const auto runs = getWalkRuns(fmy, fmx, tmy, tmx);
  // The sections' index slots are fetched together before the look-ups walk them one by one.
  for (const auto& r : runs) Route::prefetch(r[0], r[1], r[2], r[3]);
  for (const auto& r : runs) {
    const int rn = Route::add(r[0], r[1], r[2], r[3]);
    // A failed second run must give back the first, or that route would stay in the table with no
    // leg using it.
    if (rn < 0) {
      release();
      return false;
    }
    routes.push_back(rn);
  }
  routes.push_back(-1);
  const int tn = Transfer::add(typ, fy, fx, ty, tx, routes);
  // The end mark comes off again so that release does not pass -1 to removeRoute.
  routes.pop_back();
  if (tn < 0) {
    release();
    return false;
  }
  list.assign(8, -1);
  list[0] = tn;
  return true;
}

void MainCanvas::releaseLegs(const std::vector<int32_t>& legs) {
  for (int32_t t : legs) Destination::removeTransfer(t);
}

// Returns the plan's number, or a negative value when none was made. With walk false, a pair
// within walking reach gives -1 at once instead of a train or road plan. The force flag matters
// just in the train branch, where it allows one renewal and a second try.
int MainCanvas::createDestination(int fmy, int fmx, int tmy, int tmx, bool walk, bool force) {
  const int ms = Map::m_ms;
  std::vector<int32_t> l;
  // Walking.
  if (createTransferW(0, fmy * ms, fmx * ms, tmy * ms, tmx * ms, walk, l)) {
    if (!walk) return -1;
    const int d = Destination::add(fmy, fmx, tmy, tmx, l);
    // The list holds one leg and seven fillers of -1, so the first entry is all there is to
    // release.
    if (d < 0) releaseLegs({l[0]});
    return d;
  }
  // Train: the first station pair the trains connect.
  const int R = (9 - m_sba[17]) * 5;
  const std::vector<int32_t> A = Station::getStList(fmy, fmx, R);
  const std::vector<int32_t> B = Station::getStList(tmy, tmx, R);
  for (int32_t a : A)
    for (int32_t b : B) {
      std::vector<int32_t> seq = Train::searchRoute(a, b);
      // Pairs are tried with the start's stations in the outer loop. The first connected pair
      // settles the outcome: if a leg or the plan then fails, the function returns without trying
      // another pair or the road.
      if (seq.empty()) continue;
      std::vector<int32_t> l1, l3;
      if (!createTransferW(1, fmy * ms, fmx * ms, Station::m_y[a] * ms, Station::m_x[a] * ms, true, l1)) return -1;
      if (!createTransferW(1, Station::m_y[b] * ms, Station::m_x[b] * ms, tmy * ms, tmx * ms, true, l3)) {
        releaseLegs({l1[0]});
        return -1;
      }
      const int l2 = Transfer::add(6, Station::m_y[a], Station::m_x[a], Station::m_y[b], Station::m_x[b], seq);
      if (l2 < 0) {
        releaseLegs({l1[0], l3[0]});
        return -1;
      }
      const std::vector<int32_t> legs = {l1[0], l2, l3[0]};
      int d = Destination::add(fmy, fmx, tmy, tmx, legs);
      // The result -2 is the one failure that a renewal is tried for; other negative results go
      // straight to the release below.
      if (d == -2 && force) {
        // The renewal may free plans that share these legs: they are held until the plan is made.
        Transfer::m_aHold = legs;
        renewDestination(1);
        Transfer::m_aHold.clear();
        d = Destination::add(fmy, fmx, tmy, tmx, legs);
      }
      if (d < 0) releaseLegs(legs);
      return d;
    }
  // Road: from the road cell beside the start to the one beside the end, crossing to crossing.
  const int df = searchNeiRoad4(fmy, fmx, 0), dt = searchNeiRoad4(tmy, tmx, 0);
  if (df < 0 || dt < 0) return -1;
  const int oy = fmy + Sub::getVY4(df), ox = fmx + Sub::getVX4(df);
  const int py = tmy + Sub::getVY4(dt), px = tmx + Sub::getVX4(dt);
  const std::vector<int32_t> via = Crossing::getViaList(oy, ox, py, px);
  // The list has one entry before the crossings and one after them, so fewer than three entries
  // means no crossing to drive through. The last entry is the direction in which the road leaves
  // the final crossing.
  if (via.size() < 3) return -1;
  const std::vector<int32_t> cs(via.begin() + 1, via.end() - 1);
  const int e = via.back();
  std::vector<int32_t> legs, routes;
  auto fail = [&] {
    releaseLegs(legs);
    for (int32_t r : routes) Transfer::removeRoute(r);
    return -1;
  };
  // Adds the routes of one leg and then the leg, recording both in the outer lists as it goes, so
  // that fail can undo a leg that stopped halfway.
  auto leg = [&](int typ, const std::vector<std::array<int, 4>>& rs) {
    std::vector<int32_t> list;
    for (const auto& r : rs) {
      const int rn = Route::add(r[0], r[1], r[2], r[3]);
      if (rn < 0) return false;
      routes.push_back(rn);
      list.push_back(rn);
    }
    if (list.size() > 8) return false;
    list.push_back(-1);
    // A single crossing leaves the type 5 leg without runs. Its ends are then written as zeros and
    // its list is just the end mark, which keeps the plan at five legs.
    const int tn = Transfer::add(typ, rs.empty() ? 0 : rs.front()[0], rs.empty() ? 0 : rs.front()[1], rs.empty() ? 0 : rs.back()[2],
                                 rs.empty() ? 0 : rs.back()[3], list);
    if (tn < 0) return false;
    legs.push_back(tn);
    return true;
  };
  auto cy = [](int c) { return static_cast<int>(Crossing::m_my[c]); };
  auto cx = [](int c) { return static_cast<int>(Crossing::m_mx[c]); };
  if (!leg(2, {{fmy, fmx, oy, ox}})) return fail();
  if (!leg(3, {{oy, ox, cy(cs.front()), cx(cs.front())}})) return fail();
  std::vector<std::array<int, 4>> chain;
  for (size_t i = 1; i < cs.size(); i++) chain.push_back({cy(cs[i - 1]), cx(cs[i - 1]), cy(cs[i]), cx(cs[i])});
  // Nine crossings make eight sections, the most a leg can list. The size is tested first so that
  // a longer chain adds no routes before it is refused.
  if (chain.size() > 8 || !leg(5, chain)) return fail();
  const int ky = cy(cs.back()), kx = cx(cs.back());
  const int ny = ky + Sub::getVY4(e), nx = kx + Sub::getVX4(e);
  // The last drive has two runs: one cell out of the final crossing in direction e, then on to the
  // road cell beside the end.
  if (!leg(4, {{ky, kx, ny, nx}, {ny, nx, py, px}})) return fail();
  if (!leg(2, {{py, px, tmy, tmx}})) return fail();
  const int d = Destination::add(fmy, fmx, tmy, tmx, legs);
  // The -1 from fail is dropped here so that the caller sees the code Destination::add gave, such
  // as -2.
  if (d < 0) {
    fail();
    return d;
  }
  return d;
}

int MainCanvas::createDestination_b(int f, int t, bool walk, bool force) {
  if (f < 0 || t < 0 || f == t || !Building::isValid(f) || !Building::isValid(t)) return -1;
  const Building& a = *Building::obj[f];
  const Building& b = *Building::obj[t];
  return createDestination(a.m_my, a.m_mx, b.m_my, b.m_mx, walk, force);
}

// Looks through the block's eight slots of the first kind, the ones getSlot reads with true, and
// returns the first valid plan whose second end is bt.
int MainCanvas::searchDestinationH(int bf, int bt) const {
  for (int i = 0; i < 8; i++) {
    const int d = Destination::getSlot(bf, true, i);
    if (Destination::isValid(d) && Destination::getBI(d, 1) == bt) return d;
  }
  return -1;
}

int MainCanvas::searchDestinationO(int bf, int bt) const {
  for (int i = 0; i < 8; i++) {
    const int d = Destination::getSlot(bf, false, i);
    if (Destination::isValid(d) && Destination::getBI(d, 1) == bt) return d;
  }
  return -1;
}

// Unforced, a call renews with a chance that grows with the number of blocks: at 1000 blocks
// 2686321 / 1000 = 2686, so about one call in 2686. The max keeps the bound at 1 once the quotient
// falls to 0. Forced, it retries until one plan is freed or RENEW_TRIES is used up.
void MainCanvas::renewDestination(int force) {
  const int blocks = Block::size();
  if (blocks <= 0) return;
  if (!force) {
    if (RND_get(std::max(1, 2686321 / blocks)) == 0) renewDestination_main();
    return;
  }
  for (int k = 0; k < RENEW_TRIES; k++)
    if (renewDestination_main()) return;
}

// Draws a block and one of its two slot lists, and frees the plan in the slot that the block's
// counter points to. The mask keeps the slot within 0 to 7, so a counter of 13 means slot 5. An
// empty slot or a plan some traveler is using gives false and changes nothing.
bool MainCanvas::renewDestination_main() {
  const int n = RND_get(Block::size());
  checkMapVal(n);
  const bool h = RND_get(2) == 0;
  const int d = Destination::getSlot(n, h, Block::m_sb[2 * n + (h ? 0 : 1)] & 7);
  if (!Destination::isValid(d) || Traveler::isUseDestination(d)) return false;
  Destination::del(d);
  return true;
}

void MainCanvas::cutTripTables() {
  // All four sizes are compared before anything is resized, because the later steps still need to
  // know which tables were too long.
  const bool cutR = Route::size() > Route::m_max, cutT = Transfer::size() > Transfer::m_max;
  const bool cutD = Destination::size() > Destination::m_max, cutG = Traveler::size() > Traveler::m_max;
  if (!cutR && !cutT && !cutD && !cutG) return;
  // Legs listing a cut route, plans listing a cut leg and groups on a cut plan go with them.
  if (cutR) {
    Route::resize(Route::m_max);
    for (int n = 0; n < Transfer::size(); n++) {
      // Train legs are passed over because their list holds the result of Train::searchRoute, not
      // route numbers.
      if (!Transfer::isValid(n) || Transfer::isTrain(n)) continue;
      for (int i = 0; i < 8 && Transfer::getRI(n, i) >= 0; i++)
        if (!Route::isValid(Transfer::getRI(n, i))) {
          Transfer::m_typ[n] = -1;
          break;
        }
    }
  }
  if (cutT) Transfer::resize(Transfer::m_max);
  // This runs whichever table was cut, as a leg can be lost either by its own table's cut or
  // through a lost route. Writing -1 into the first of a plan's eight leg entries empties the
  // plan.
  for (int n = 0; n < Destination::size(); n++) {
    if (!Destination::isValid(n)) continue;
    for (int i = 0; i < 8 && Destination::getTI(n, i) >= 0; i++)
      if (!Transfer::isValid(Destination::getTI(n, i))) {
        Destination::m_swaT[8 * n] = -1;
        break;
      }
  }
  if (cutD) Destination::resize(Destination::m_max);
  Transfer::init_ary();
  Destination::init_ary();
  if (cutG) Traveler::obj.resize(Traveler::m_max);
  Traveler::init_ary();
  for (int b = 0; b < Block::size(); b++)
    for (int i = 0; i < 8; i++)
      for (bool h : {true, false}) {
        const int d = Destination::getSlot(b, h, i);
        // Block slots hold plan numbers, so those of dropped plans are cleared last, once it is
        // settled which plans remain.
        if (d >= 0 && !Destination::isValid(d)) Destination::setSlot(b, h, i, -1);
      }
}

void MainCanvas::initTrips() {
  Traveler::init();
  Destination::init();
  Transfer::init();
  Route::init();
  Block::init_d();
  for (int t = 0; t < Train::size(); t++) Train::clearPassenger(t);
}

// Brings the tables to a usable state after loading. A leg or route list that cannot be decoded is
// cleared, which makes its size wrong, and the size test then refills it with -1: the result is
// empty entries instead of a failed load.
void MainCanvas::renewLoadedTrips() {
  // The leg lists come decoded with the other arrays (or coded, from a caller that only filled the codes).
  if (!Destination::m_swaC.isNull() && !Destination::decompress()) Destination::m_swaT.clear();
  if (!Transfer::m_swaC.isNull() && !Transfer::decompress()) Transfer::m_swaR.clear();
  if (Destination::m_swaT.size() != static_cast<size_t>(Destination::size()) * 8)
    Destination::m_swaT.assign(static_cast<size_t>(Destination::size()) * 8, -1);
  if (Transfer::m_swaR.size() != static_cast<size_t>(Transfer::size()) * 8) {
    Transfer::m_swaR.assign(static_cast<size_t>(Transfer::size()) * 8, -1);
    Transfer::m_typ.assign(static_cast<size_t>(Transfer::size()), -1);
  }
  // A route takes five values, so a length that is not a multiple of five cannot be split into
  // routes and the table starts empty.
  if (Route::m_sw.size() % 5 != 0) Route::m_sw.clear();
  Route::init_ary();
  Transfer::init_ary();
  Destination::init_ary();
  Traveler::init_ary();
  Destination::renewBlockDestiantion();
}
