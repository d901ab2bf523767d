/** @file travelers.cpp  Departures of the two-hour step, boarding, alighting and fares. */
#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_map>

#include "economy/Money.h"
#include "base/J_String.h"
#include "railway/Station.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "world/Block.h"
#include "world/Building.h"
#include "world/Destination.h"
#include "world/Map.h"
#include "world/Sub.h"
#include "world/Transfer.h"
#include "world/Traveler.h"

// Moves people between blocks: each wave works out how many leave every block's houses and
// offices, puts them on stored trip plans, and trains later load and unload the resulting groups
// for a fare. depart() feeds departMain(), which finds or creates a plan in the block's ring of
// eight slots, and createTraveler() books the people on the counters of both blocks. At a stop,
// trainGetOff() charges for the hop and unloads, while takeTrain() loads the waiters whose first
// arriving train is this one. The passenger count of the train and the totals of the station are
// shared by both.
const int16_t MainCanvas::HOUSE_PROFILE[24] = {1, 1, 1, 1, 5, 10, 30, 50, 40, 20, 10, 5, 5, 5, 5, 5, 5, 5, 5, 5, 4, 3, 2, 1};
// Weights per hour of the day, indexed by the even hour plus a random 0 or 1. Houses peak in the
// morning and offices in the evening, which makes the flow turn round during the day.
const int16_t MainCanvas::OFFICE_PROFILE[24] = {5, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 5, 10, 15, 15, 20, 30, 45, 50, 50, 40, 30, 25, 10};

// ===================================================================== departures

namespace {

/// Whether no block from `from` up to `to` − 1 sends anybody out at any hour (50 is the largest profile
/// value) or enters the wave: the plain test of the kept set.
[[maybe_unused]] bool blocksSendNobody(int from, int to) {
  for (int n = from; n < to; n++)
    if ((Block::getHP(n) * 16 - Block::getHOut(n)) * 50 > 100 || (Block::getOP(n) * 16 - Block::getOOut(n)) * 50 > 100 ||
        Block::getHP(n) > 0 || Block::getOP(n) > 0)
      return false;
  return true;
}

}  // namespace

void MainCanvas::depart() {
  // Departures plan trips but change no train record or placement.
  const Train::DiaBatch batch;
  const int h = static_cast<int>((m_la[0] / 3600000) % 24) & ~1;
  DepartWave wave{m_la[0], {}};
  // A block without points and with its out counters at −2 or above sends nobody (its departure figures
  // stay at 100 or below) and adds nothing to the wave: it only draws a. Such runs of blocks only move
  // the generator on.
  int next = Block::size();
  for (int n = Block::prevDeparting(next); n >= 0 || next > 0; n = Block::prevDeparting(n)) {
    assert(blocksSendNobody(n + 1, next));
    RND_skip(next - 1 - n, 2);
    next = n;
    if (n < 0) break;
    const int a = RND_get(2);
    DepartRec r{n, a, Block::getHP(n), Block::getHOut(n), 0, -1, Block::getOP(n), Block::getOOut(n), 0, -1};
    int w = (Block::getHP(n) * 16 - Block::getHOut(n)) * HOUSE_PROFILE[(h + a) % 24];
    r.hw = w;
    if (w > 100) {
      r.hn = (RND_get(w / 2) + w / 2) / 50;
      departH(n, r.hn, a);
    }
    w = (Block::getOP(n) * 16 - Block::getOOut(n)) * OFFICE_PROFILE[(h + a) % 24];
    r.ow = w;
    if (w > 100) {
      r.on = (RND_get(w / 2) + w / 2) / 50;
      departO(n, r.on, a);
    }
    if (r.hp > 0 || r.op > 0) wave.blocks.push_back(r);
  }
  m_aDepartWaves.push_back(std::move(wave));
  if (m_aDepartWaves.size() > 12) m_aDepartWaves.pop_front();
}

void MainCanvas::departH(int n, int p, int ha) { departMain(n, p, ha, true); }
void MainCanvas::departO(int n, int p, int ha) { departMain(n, p, ha, false); }

// Walks the block's slot ring from a stored cursor until p people are placed or the tries run out.
// A slot holds a plan number, -1 for empty, or a lower number that counts visits to wait after a
// failed creation. What createTraveler() could not place stays in p and is offered to the next
// slot.
void MainCanvas::departMain(int n, int p, int ha, bool house) {
  if (!Block::isValid(n)) return;
  const int tries = house ? 4 : 8;
  int8_t& pos = Block::m_sb[2 * n + (house ? 0 : 1)];
  for (int k = 0; k < tries && p > 0; k++) {
    const int at = pos & 7;
    int d = Destination::getSlot(n, house, at);
    if (Destination::isValid(d)) pos = static_cast<int8_t>((at + 1) & 7);
    // A failed slot was set to -8, so seven visits raise it to -1 and the eighth may try a new
    // plan. Each waiting visit also ends this call, which keeps costly route searches rare.
    if (d < -1) {
      Destination::setSlot(n, house, at, d + 1);
      pos = static_cast<int8_t>((at + 1) & 7);
      return;
    }
    if (d == -1) {
      // After the first try, only slots 0 to 2 may still be filled; a later empty slot ends the
      // call.
      if (k >= 1 && at > 2) return;
      int target;
      // Slot 3 is the one that links like with like, house to house or office to office, with
      // about half the people.
      if (at == 3) {
        target = house ? rndHouse() : rndOffice();
        p = p / 2 + 1;
      } else {
        target = house ? rndOffice() : rndHouse();
      }
      const int tb = toBl_Bu(target);
      // A plan of this block that already leads to the target's block is reused. The slot then
      // stays empty and the cursor stays put, so the next visit draws another target here.
      const int e = tb < 0 ? -1 : (house ? searchDestinationH(n, tb) : searchDestinationO(n, tb));
      if (e >= 0) {
        d = e;
      } else {
        const bool hb = Block::getHP(n) >= Block::getOP(n);
        // Only slot 0 of the block's larger side may push out an old plan when the plan table is
        // full.
        const bool force = at == 0 && (house ? hb : !hb);
        d = createDestination_b(house ? rndHouse(n) : rndOffice(n), target, at == 1, force);
        if (d < 0) {
          Destination::setSlot(n, house, at, -8);
          pos = static_cast<int8_t>((at + 1) & 7);
          return;
        }
        Destination::setSlot(n, house, at, d);
        pos = static_cast<int8_t>((at + 2) & 7);
      }
    }
    // Trips without a train carry about half the group: 10 becomes 6.
    if (!Destination::isTrain(d)) p = p / 2 + 1;
    p -= createTraveler(d, p, ha);
  }
}

int MainCanvas::createTraveler(int d, int p, int ha) {
  const Destination::Trip& trip = Destination::getTrip(d);
  const int tb = trip.to, fb = trip.from;
  if (trip.stations < 0 || tb < 0 || fb < 0) return 0;  // an invalid plan has no trip
  // The limits are minima: the stations' room first, which needs no look at the map.
  for (int i = 0; i < trip.stations; i++) p = std::min(p, 9999 - WaitingRide::getNumAt(trip.st[i]));
  if (p <= 0) return 0;
  const bool toHouse = Map::isHouse(Map::getTyp(Destination::getTY(d), Destination::getTX(d)));
  p = std::min(p, toHouse ? Block::resHInRest(tb) : Block::resOInRest(tb));
  if (p <= 0) return 0;
  if (toHouse) Block::addHIn(tb, p);
  else Block::addOIn(tb, p);
  if (Map::isHouse(Map::getTyp(Destination::getFY(d), Destination::getFX(d)))) Block::addHOut(fb, p);
  else Block::addOOut(fb, p);
  if (!Destination::isWalk(d)) return p;
  if (!Destination::isTrain(d)) p = 1;
  const int ft = -RND_get(180000) - ha * 180000;
  if (Traveler::add(d, ft, p) == -2) putMsg(TX("旅人ユニット数上限！"), 1000);
  return p;
}

int MainCanvas::rndHouse() { return Building::nextHouse(); }
int MainCanvas::rndOffice() { return Building::nextOffice(); }
int MainCanvas::rndHouse(int n) { return rndBuilding(n, true); }
int MainCanvas::rndOffice(int n) { return rndBuilding(n, false); }

// Tries the block's cells in random order and takes the building on the first cell of the wanted
// kind, or returns -1. With m_bms 4 and m_iBX 10, block 23 is row 2, column 3, and an order value
// of 6 means cell (9, 14).
int MainCanvas::rndBuilding(int n, bool house) {
  const int bms = Map::m_bms;
  if (!Block::isValid(n) || bms <= 0 || Sub::m_iBX <= 0) return -1;
  const int by = n / Sub::m_iBX, bx = n % Sub::m_iBX;
  const JArray<int32_t> order = Sub::RND_getAry(bms * bms);
  for (int i = 0; i < order.length(); i++) {
    const int my = by * bms + order[i] / bms, mx = bx * bms + order[i] % bms;
    const int t = Map::getTyp(my, mx);
    if (house ? Map::isHouse(t) : Map::isOffice(t)) return searchBuilding(my, mx);
  }
  return -1;
}

int MainCanvas::toBl_Bu(int b) const {
  if (!Building::isValid(b) || Map::m_bms <= 0) return -1;
  return Block::getN(Building::obj[b]->m_my / Map::m_bms, Building::obj[b]->m_mx / Map::m_bms);
}

// ===================================================================== boarding

namespace {

/// Whether `order` is the list of the plain scan: every group waiting at s, from the highest number down,
/// whose next station train ti reaches first.
[[maybe_unused]] bool boardingOrderIsPlain(int ti, int s, const std::vector<int32_t>& order) {
  std::vector<int32_t> plain;
  std::unordered_map<int, int> first;
  for (int32_t g : Traveler::getWaiters(s)) {
    const Traveler& o = Traveler::obj[g];
    const int nx = Transfer::getRI(Destination::getTI(o.m_swDI, o.m_sbDTI), o.m_sbTRI + 1);
    if (nx < 0) continue;
    auto it = first.find(nx);
    if (it == first.end()) it = first.emplace(nx, Train::searchFirstArrive(s, nx - Transfer::STATION)).first;
    if (it->second == ti) plain.push_back(g);
  }
  // Every waiting group sits in the bucket of its next entry, and only there.
  size_t listed = 0;
  for (const Traveler::NextBucket& b : Traveler::getWaitBuckets(s)) {
    listed += b.groups.size();
    for (int32_t g : b.groups) {
      const Traveler& o = Traveler::obj[g];
      if (!Traveler::isWaiting(g) || Transfer::getRI(Destination::getTI(o.m_swDI, o.m_sbDTI), o.m_sbTRI + 1) != b.nx)
        return false;
    }
  }
  return plain == order && listed == Traveler::getWaiters(s).size();
}

}  // namespace

void MainCanvas::takeTrain(int ti) {
  if (m_iTravelerIdx >= 0 && m_iTravelerIdx == Traveler::m_iMergedFrom && !Traveler::isValid(m_iTravelerIdx)) {
    m_iTravelerIdx = Traveler::m_iMergedTo;
    Traveler::m_iMergedFrom = Traveler::m_iMergedTo = -1;
  }
  if (!Train::isService(ti) || Train::m_NF[ti] < 0) return;
  const int s = Train::getFormStation(Train::m_NF[ti]);
  if (!Station::isValid(s)) return;
  int boarded = 0, hp = 0, op = 0;
  // Boarding changes no train record or placement: one station index update serves the whole stop.
  const Train::DiaBatch batch;
  // The groups that take this train: those waiting for a station where it is the first to arrive, in
  // descending order. Their buckets are merged; a bucket whose station the train's loop does not reach
  // is never asked about.
  struct Cursor {
    size_t bucket;
    int32_t last;
  };
  // Scratch lists kept between stops (a stop never runs inside another).
  static std::vector<Cursor> take;
  static std::vector<int32_t> nexts;
  static std::vector<uint8_t> first;
  take.clear();
  nexts.clear();
  // A full train takes nobody: the first group it would take finds no room and ends the boarding.
  const bool room = Train::getRoom(ti) > 0;
  const std::vector<Traveler::NextBucket>& buckets = Traveler::getWaitBuckets(s);
  for (size_t k = 0; room && k < buckets.size(); k++) {
    const Traveler::NextBucket& b = buckets[k];
    if (b.nx < 0 || b.groups.empty()) continue;
    const int next = b.nx - Transfer::STATION;
    if (!Train::mayArrive(ti, s, next)) continue;
    take.push_back({k, INT32_MAX});
    nexts.push_back(next);
  }
  first.assign(nexts.size(), 0);
  if (!nexts.empty()) Train::firstArrivals(ti, s, nexts.data(), static_cast<int>(nexts.size()), first.data());
  size_t kept = 0;
  for (size_t k = 0; k < take.size(); k++)
    if (first[k]) take[kept++] = take[k];
  take.resize(kept);
  assert(!room || boardingOrderIsPlain(ti, s, [&] {
    std::vector<int32_t> all;
    for (const Cursor& c : take) all.insert(all.end(), buckets[c.bucket].groups.begin(), buckets[c.bucket].groups.end());
    std::sort(all.begin(), all.end(), std::greater<int32_t>());
    return all;
  }()));
  for (;;) {
    // The highest group left in the chosen buckets (each kept in descending order). Boarding takes
    // groups out of them, and a clone left waiting joins its group's bucket.
    int32_t g = -1;
    Cursor* from = nullptr;
    for (Cursor& c : take) {
      const std::vector<int32_t>& gs = Traveler::getWaitBuckets(s)[c.bucket].groups;
      auto it = std::upper_bound(gs.begin(), gs.end(), c.last, std::greater<int32_t>());
      if (it != gs.end() && *it > g) g = *it, from = &c;
    }
    if (!from) break;
    from->last = g;
    if (!Traveler::isWaiting(g)) continue;
    if (!boardGroup(g, ti)) break;
    const Traveler& b = Traveler::obj[g];
    boarded += b.m_swNP;
    if (b.m_sbTRI == 1) {
      if (Map::isHouse(Map::getTyp(Destination::getFY(b.m_swDI), Destination::getFX(b.m_swDI)))) hp += b.m_swNP;
      else op += b.m_swNP;
    }
  }
  Station::m_PTM[s] = money::add32(Station::m_PTM[s], boarded);
  Station::m_PDH[s] = money::add32(Station::m_PDH[s], hp);
  Station::m_PDO[s] = money::add32(Station::m_PDO[s], op);
  checkOvercrowd(s, ti);
  setTakeTrainInf();
}

bool MainCanvas::boardGroup(int g, int ti) {
  Traveler& o = Traveler::obj[g];
  const int added = Train::addPassenger(ti, o.m_swNP);
  if (added == 0) return false;
  if (added < o.m_swNP) {
    const int c = Traveler::createClone(g, o.m_swNP - added);
    if (c < 0) {
      Train::m_iPassenger[ti] -= added;
      return false;
    }
    WaitingRide::get(Traveler::getStation(g)).changePeople(added - Traveler::obj[g].m_swNP);
    Traveler::obj[g].m_swNP = static_cast<int16_t>(added);
    Traveler::board(g, ti);
    Traveler::indexWaiting(c);
  } else {
    Traveler::board(g, ti);
  }
  return true;
}

// More than 128 people per car turns m_PDH negative by the excess: 900 people in 6 cars are 150
// each, giving -22. Otherwise negative values are reset to 0.
void MainCanvas::checkOvercrowd(int s, int ti) {
  const int cars = Train::obj[ti].m_rc > 0 ? Train::obj[ti].m_rc : 1;
  const int per = Train::m_iPassenger[ti] / cars;
  if (per > 128) {
    Station::m_PDH[s] = 128 - per;
  } else {
    Station::m_PDH[s] = std::max(0, Station::m_PDH[s]);
    Station::m_PDO[s] = std::max(0, Station::m_PDO[s]);
  }
}

int64_t MainCanvas::getFare(double L, int64_t dt, int64_t P, int s, int64_t* v) {
  *v = 0;
  if (dt <= 0 || L <= 0) return 0;
  const int64_t pw = int64_t{1} << std::clamp(s - 1, 0, 30);
  // Both are held within the 64-bit range (a wild interval or load would leave it).
  auto toInt = [](double d) { return d >= 9.2e18 ? money::MAX : d <= -9.2e18 ? -money::MAX : static_cast<int64_t>(d); };
  *v = toInt(L * static_cast<double>(pw) * 360000.0 / static_cast<double>(dt));
  return toInt(static_cast<double>(*v) * L * static_cast<double>(P) * 2.0 / 40000.0);
}

void MainCanvas::trainGetOff(int ti, int st) {
  if (!Train::isValid(ti)) return;
  const int64_t dt = m_la[0] - Train::m_lLastMS[ti];
  Train::m_lLastMS[ti] = m_la[0];
  if (!Train::isService(ti)) return;
  const int from = Train::getStartStation(ti);
  float L = 0;
  if (Station::isValid(from) && Station::isValid(st)) {
    const float dy = static_cast<float>(Station::m_y[st] - Station::m_y[from]);
    const float dx = static_cast<float>(Station::m_x[st] - Station::m_x[from]);
    L = std::sqrt(dy * dy + dx * dx);
  }
  const int64_t P = Train::m_iPassenger[ti];
  int64_t v = 0;
  const int64_t fare = getFare(L, dt, P, m_sba[17], &v);
  if (fare != 0) {
    addFund(fare);
    money::addTo(m_la[11], fare);
    const int64_t units = money::mul(fare, COST_UNIT);
    for (auto* income : {&Train::m_IncomeD, &Train::m_IncomeM, &Train::m_IncomeY}) money::addTo((*income)[ti], units);
  }
  if (ti == m_iTrainIdx && P > 0) {
    const J_String t = getFareText(L, v, P, fare);
    setWndItem(m_iWndTrainPassenger, 0, t);
    m_iWaitPassenger = 2000;
  }
  int off = 0, hp = 0, op = 0;
  if (Station::isValid(st)) {
    for (int32_t g : Traveler::getRiders(ti, st)) {
      const int np = Traveler::obj[g].m_swNP;
      const int d = Traveler::obj[g].m_swDI;
      off += np;
      Train::m_iPassenger[ti] = std::max(0, Train::m_iPassenger[ti] - np);
      if (Traveler::alight(g, ti)) {
        if (Map::isHouse(Map::getTyp(Destination::getTY(d), Destination::getTX(d)))) hp += np;
        else op += np;
      }
    }
    Station::m_PTM[st] = money::add32(Station::m_PTM[st], off);
    Station::m_PDH[st] = money::add32(Station::m_PDH[st], hp);
    Station::m_PDO[st] = money::add32(Station::m_PDO[st], op);
  }
  if (P > 0) {
    m_aRides.push_back({m_la[0], ti, from, st, static_cast<int64_t>(L * 1000.0f), dt, v, P, fare, off, m_la[11]});
    if (m_aRides.size() > 256) m_aRides.pop_front();
    m_lRideCount++;
  }
  setTakeTrainInf();
}

// Builds distance x speed x people = fare. L 40, v 240, P 100 and fare 48 read "0.010x24x100=48",
// with the fraction padded to three digits.
J_String MainCanvas::getFareText(double L, int64_t v, int64_t P, int64_t fare) {
  const int k = static_cast<int>(L / 4);
  J_String t;
  t += static_cast<int32_t>(k / 1000);
  t += ".";
  t += IntToString(k % 1000, 3, '0');
  t += "x";
  t += static_cast<int64_t>(v / 10);
  t += "x";
  t += static_cast<int64_t>(P);
  t += "=";
  t += static_cast<int64_t>(fare);
  return t;
}
