/** @file Traveler.cpp  Passenger groups: the table, moving on foot, waiting lists, riding and removal. */
#include "world/Traveler.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <climits>
#include <cmath>
#include <functional>

#include "railway/Station.h"
#include "railway/Train.h"
#include "world/Destination.h"
#include "world/Map.h"
#include "world/Route.h"
#include "world/Transfer.h"

std::vector<WaitingRide> WaitingRide::obj;
std::vector<Traveler> Traveler::obj;
std::vector<std::vector<Traveler::Due>> Traveler::s_wheel(Traveler::WHEEL_SIZE);
std::vector<Traveler::Due> Traveler::s_later;
int64_t Traveler::s_wheelBase = 0, Traveler::s_laterMin = INT64_MAX;
std::vector<Traveler::State> Traveler::s_state;
std::vector<int32_t> Traveler::s_arrive;
std::vector<int32_t> Traveler::s_use;
std::vector<std::vector<int32_t>> Traveler::s_ride;
std::vector<std::vector<Traveler::RideBucket>> Traveler::s_rideAt;
KeyIndex Traveler::s_wait;

std::vector<std::vector<Traveler::NextBucket>> Traveler::s_buckets;
FreeSlots Traveler::s_free;
int64_t Traveler::s_clock = 0;
int Traveler::s_count = 0;

namespace {
// The table answers the stations' questions and the trains' releases.
int waitingAt(int si) { return si >= 0 && si < static_cast<int>(WaitingRide::obj.size()) ? WaitingRide::obj[si].getNum() : 0; }
void releaseRiders(int t) { Traveler::setTrainNonPlacement(t); }
void stationGone(int si) { Traveler::remove_Station(si); }
const bool g_hooks = (Station::m_pfnWaiting = waitingAt, Train::m_pfnReleasePassengers = releaseRiders,
                      Station::m_pfnStationRemoved = stationGone, true);
}  // namespace

// ===================================================================== waiting lists

WaitingRide& WaitingRide::get(int si) {
  (void)g_hooks;
  if (si >= static_cast<int>(obj.size())) obj.resize(si + 1);
  return obj[si];
}

int WaitingRide::addTraveler(int g) {
  if (Traveler::isValid(g)) m_iNum += Traveler::obj[g].m_swNP;
  // The lowest free entry: the pool may also hold entries that were filled again or cut off the end.
  const int32_t i = m_free.pop([this](int32_t e) { return e < static_cast<int32_t>(m_swT.size()) && m_swT[e] < 0; });
  if (i >= 0) {
    m_swT[i] = static_cast<int16_t>(g);
    assert(std::find(m_swT.begin(), m_swT.begin() + i, int16_t{-1}) == m_swT.begin() + i);
    return i;
  }
  m_swT.push_back(static_cast<int16_t>(g));
  return static_cast<int>(m_swT.size()) - 1;
}

void WaitingRide::delTravelerAt(int i) {
  const int g = m_swT[i];
  m_swT[i] = -1;
  if (Traveler::isValid(g)) m_iNum -= Traveler::obj[g].m_swNP;
  m_free.push(i);
  while (!m_swT.empty() && m_swT.back() < 0) m_swT.pop_back();
}

void WaitingRide::delTraveler(int g) {
  for (size_t i = m_swT.size(); i-- > 0;)
    if (m_swT[i] == g) {
      delTravelerAt(static_cast<int>(i));
      return;
    }
}

bool WaitingRide::isNumKept() const {
  int n = 0;
  for (int16_t g : m_swT)
    if (Traveler::isValid(g)) n += Traveler::obj[g].m_swNP;
  return n == m_iNum;
}

// ===================================================================== table

int32_t Traveler::getFT(int g) {
  if (g < 0 || g >= size()) return 0;
  if (!s_state[g].timed) return obj[g].m_sdwFT;
  const int64_t v = obj[g].m_sdwFT + (s_clock - s_state[g].stamp);
  return static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX));
}

int Traveler::isTrain(int g) {
  if (!isValid(g) || s_state[g].timed) return -1;
  const int32_t ft = obj[g].m_sdwFT;
  return ft < 0 && ft != WAITING ? -1 - ft : -1;
}

int Traveler::getStation(int g) {
  if (!isValid(g)) return -1;
  const int tn = Destination::getTI(obj[g].m_swDI, obj[g].m_sbDTI);
  if (!Transfer::isTrain(tn)) return -1;
  const int r = Transfer::getRI(tn, obj[g].m_sbTRI);
  return r < 0 ? -1 : r - Transfer::STATION;
}

int Traveler::getWaitStation(int g) { return isWaiting(g) ? getStation(g) : -1; }

void Traveler::init() {
  obj.clear();
  init_ary();
}

void Traveler::init_ary() {
  s_clock = 0;
  for (std::vector<Due>& slot : s_wheel) slot.clear();
  s_later.clear();
  s_wheelBase = 0;
  s_laterMin = INT64_MAX;
  s_arrive.clear();
  s_wait.clear();
  s_free.clear();
  s_count = 0;
  s_state.assign(obj.size(), State());
  s_use.assign(static_cast<size_t>(Destination::size()), 0);
  for (int g = 0; g < size(); g++) {
    // Any negative plan is a free slot (saves of earlier builds kept a merged group's plan with the top bit
    // set); a plan that is gone frees its group.
    if (obj[g].m_swDI < 0 || !Destination::isValid(obj[g].m_swDI)) obj[g].m_swDI = -1;
    if (!isValid(g)) {
      s_free.push(g);
      continue;
    }
    s_count++;
    s_use[obj[g].m_swDI]++;
    s_state[g].timed = Transfer::isTrain(Destination::getTI(obj[g].m_swDI, obj[g].m_sbDTI)) ? 0 : 1;
  }
  renewStationWaitingRide();
  renewTrainPassenger();
  for (int g = 0; g < size(); g++)
    if (isValid(g) && (s_state[g].timed || obj[g].m_sdwFT >= 0)) schedule(g);
}

void Traveler::indexWaiting(int g) {
  if (isWaiting(g)) holdWaiting(g);
}

void Traveler::holdWaiting(int g) {
  const uint64_t k = waitKey(g);
  if (s_wait.find(k) >= 0) return;
  s_wait.insert(k, g);
  s_state[g].holder = 1;
}

void Traveler::resize(int n) {
  if (n < 0 || n >= size()) return;
  obj.resize(n);
  init_ary();
}

/// Puts a group into the structure its state belongs to: the clock of groups on foot or not yet started,
/// or the arrivals of the next pass (a group standing at the first station of a train leg).
void Traveler::schedule(int g) {
  Traveler& o = obj[g];
  const int tn = Destination::getTI(o.m_swDI, o.m_sbDTI);
  if (Transfer::isTrain(tn)) {
    s_state[g].timed = 0;
    if (o.m_sdwFT >= 0) s_arrive.push_back(g);
    return;
  }
  s_state[g].timed = 1;
  s_state[g].stamp = s_clock;
  const int rn = Transfer::getRI(tn, o.m_sbTRI);
  const int64_t th = rn < 0 ? 0 : Route::getScheduledSpeed(rn);
  pushDue({s_clock + th - o.m_sdwFT, static_cast<int32_t>(g), ++s_state[g].seq});
}

int Traveler::add(int di, int ft, int np) {
  if (!Destination::isValid(di)) return -1;
  int g = s_free.pop([](int32_t i) { return i < size() && obj[i].m_swDI < 0; });
  if (g < 0) {
    if (size() >= m_max) return -2;
    g = size();
    obj.emplace_back();
    s_state.emplace_back();
  }
  Traveler& o = obj[g];
  o.m_swDI = static_cast<int16_t>(di);
  o.m_sbDTI = 0;
  o.m_sbTRI = 0;
  o.m_sdwFT = ft;
  o.m_swNP = static_cast<int16_t>(std::clamp(np, 0, PEOPLE_MAX));
  if (di >= static_cast<int>(s_use.size())) s_use.resize(di + 1, 0);
  s_use[di]++;
  s_count++;
  schedule(g);
  return g;
}

int Traveler::createClone(int g, int p) {
  if (!isValid(g)) return -1;
  const Traveler src = obj[g];
  const int32_t ft = getFT(g);
  const int c = add(src.m_swDI, 0, p);
  if (c < 0) return c;
  Traveler& o = obj[c];
  o.m_sbDTI = src.m_sbDTI;
  o.m_sbTRI = src.m_sbTRI;
  o.m_sdwFT = ft;
  s_state[c].seq++;
  s_arrive.erase(std::remove(s_arrive.begin(), s_arrive.end(), c), s_arrive.end());
  if (src.m_sdwFT == WAITING && !s_state[g].timed) {
    s_state[c].timed = 0;
    listWaiting(c, getStation(c));
  } else {
    schedule(c);
  }
  return c;
}

int32_t Traveler::nextEntry(int g) {
  const Traveler& o = obj[g];
  return Transfer::getRI(Destination::getTI(o.m_swDI, o.m_sbDTI), o.m_sbTRI + 1);
}

void Traveler::listWaiting(int g, int si) {
  s_state[g].listPos = WaitingRide::get(si).addTraveler(g);
  if (si < 0) return;
  if (si >= static_cast<int>(s_buckets.size())) s_buckets.resize(si + 1);
  const int32_t nx = nextEntry(g);
  // A waiting group keeps its leg and place: its station and next entry are kept for leaving the list.
  s_state[g].waitSt = si;
  s_state[g].waitNx = nx;
  std::vector<NextBucket>& bs = s_buckets[si];
  auto b = std::find_if(bs.begin(), bs.end(), [nx](const NextBucket& k) { return k.nx == nx; });
  if (b == bs.end()) b = bs.insert(bs.end(), NextBucket{nx, {}});
  b->groups.insert(std::lower_bound(b->groups.begin(), b->groups.end(), g, std::greater<int32_t>()), g);
}

void Traveler::unlistWaiting(int g, int si) {
  if (si < 0) return;
  WaitingRide& w = WaitingRide::get(si);
  const int p = s_state[g].listPos;
  // The entry the group was given; a list rebuilt meanwhile is searched.
  if (p >= 0 && p < static_cast<int>(w.m_swT.size()) && w.m_swT[p] == g) w.delTravelerAt(p);
  else w.delTraveler(g);
  s_state[g].listPos = -1;
  const int32_t nx = s_state[g].waitSt == si ? s_state[g].waitNx : nextEntry(g);
  assert(nx == nextEntry(g) || getStation(g) < 0);
  s_state[g].waitSt = -1;
  if (si >= static_cast<int>(s_buckets.size())) return;
  std::vector<NextBucket>& bs = s_buckets[si];
  auto b = std::find_if(bs.begin(), bs.end(), [nx](const NextBucket& k) { return k.nx == nx; });
  if (b == bs.end()) return;
  auto it = std::lower_bound(b->groups.begin(), b->groups.end(), g, std::greater<int32_t>());
  if (it != b->groups.end() && *it == g) b->groups.erase(it);
}

const std::vector<Traveler::NextBucket>& Traveler::getWaitBuckets(int si) {
  static const std::vector<NextBucket> none;
  return si >= 0 && si < static_cast<int>(s_buckets.size()) ? s_buckets[si] : none;
}

void Traveler::unwait(int g) {
  // The station the group was listed at; its leg reads as no station only while a station's removal
  // frees legs before their groups, and the lists are rebuilt right after that.
  const int si = s_state[g].waitSt >= 0 ? s_state[g].waitSt : getStation(g);
  assert(si == getStation(g) || getStation(g) < 0);
  unlistWaiting(g, si);
  // Only a group that was made the one later arrivals join can stand in the index.
  if (!s_state[g].holder) return;
  s_state[g].holder = 0;
  s_wait.erase(waitKey(g), g);
}

void Traveler::unride(int g) {
  const int t = -1 - obj[g].m_sdwFT;
  const int p = s_state[g].ridePos;
  if (t >= 0 && t < static_cast<int>(s_ride.size()) && p >= 0 && p < static_cast<int>(s_ride[t].size()) && s_ride[t][p] == g) {
    const int last = s_ride[t].back();
    s_ride[t][p] = last;
    s_state[last].ridePos = p;
    s_ride[t].pop_back();
  }
  s_state[g].ridePos = -1;
  // The rider's place among those riding t to its station.
  const int q = s_state[g].rideAtPos;
  if (t >= 0 && t < static_cast<int>(s_rideAt.size()) && q >= 0) {
    for (RideBucket& b : s_rideAt[t]) {
      if (b.st != s_state[g].rideSt) continue;
      if (q < static_cast<int>(b.groups.size()) && b.groups[q] == g) {
        const int last = b.groups.back();
        b.groups[q] = last;
        s_state[last].rideAtPos = q;
        b.groups.pop_back();
      }
      break;
    }
  }
  s_state[g].rideAtPos = -1;
  s_state[g].rideSt = -1;
}

void Traveler::addRider(int g, int t) {
  if (t >= static_cast<int>(s_ride.size())) s_ride.resize(t + 1);
  if (t >= static_cast<int>(s_rideAt.size())) s_rideAt.resize(t + 1);
  s_state[g].ridePos = static_cast<int32_t>(s_ride[t].size());
  s_ride[t].push_back(g);
  const int st = getStation(g);
  std::vector<RideBucket>& bs = s_rideAt[t];
  auto b = std::find_if(bs.begin(), bs.end(), [st](const RideBucket& k) { return k.st == st; });
  if (b == bs.end()) b = bs.insert(bs.end(), RideBucket{st, {}});
  s_state[g].rideAtPos = static_cast<int32_t>(b->groups.size());
  s_state[g].rideSt = st;
  b->groups.push_back(g);
}

std::vector<int32_t> Traveler::getRiders(int t, int st) {
  if (t < 0 || t >= static_cast<int>(s_rideAt.size())) return {};
  for (const RideBucket& b : s_rideAt[t])
    if (b.st == st) {
      std::vector<int32_t> v = b.groups;
      std::sort(v.begin(), v.end(), std::greater<int32_t>());
      return v;
    }
  return {};
}

/// Frees slot g (which must be valid), leaving the waiting list or the train it is on.
void Traveler::free(int g) {
  if (!s_state[g].timed) {
    if (obj[g].m_sdwFT == WAITING) unwait(g);
    else if (obj[g].m_sdwFT < 0) unride(g);
  }
  const int di = obj[g].m_swDI;
  if (di >= 0 && di < static_cast<int>(s_use.size())) s_use[di]--;
  obj[g].m_swDI = -1;
  s_state[g].timed = 0;
  s_state[g].seq++;
  s_count--;
  s_free.push(g);
}

void Traveler::remove(int g) {
  if (!isValid(g)) return;
  const int t = isTrain(g);
  if (t >= 0 && Train::isValid(t)) Train::m_iPassenger[t] = std::max(0, Train::m_iPassenger[t] - obj[g].m_swNP);
  free(g);
}

// ===================================================================== moving

void Traveler::handleTimed(int g) {
  m_lHandled++;
  Traveler& o = obj[g];
  int64_t ft = o.m_sdwFT + (s_clock - s_state[g].stamp);
  const int di = o.m_swDI;
  const int tn = Destination::getTI(di, o.m_sbDTI);
  while (ft >= 0) {
    const int rn = Transfer::getRI(tn, o.m_sbTRI);
    if (rn < 0) {
      o.m_sbDTI++;
      o.m_sbTRI = 0;
      if (o.m_sbDTI >= 8 || Destination::getTI(di, o.m_sbDTI) < 0) {
        free(g);
        return;
      }
      o.m_sdwFT = static_cast<int32_t>(ft);
      schedule(g);
      return;
    }
    const int t = Route::getScheduledSpeed(rn);
    if (ft < t) break;
    ft -= t;
    o.m_sbTRI++;
  }
  o.m_sdwFT = static_cast<int32_t>(ft);
  schedule(g);
}

void Traveler::putWaiting(int g, bool merge) {
  Traveler& o = obj[g];
  const uint64_t k = waitKey(g);
  const int w = s_wait.find(k);
  if (merge && w >= 0 && isWaiting(w) && obj[w].m_swNP + o.m_swNP <= PEOPLE_MAX) {
    obj[w].m_swNP = static_cast<int16_t>(obj[w].m_swNP + o.m_swNP);
    WaitingRide::get(getStation(w)).changePeople(o.m_swNP);
    free(g);
    m_iMergedFrom = g;
    m_iMergedTo = w;
    return;
  }
  o.m_sdwFT = WAITING;
  s_state[g].timed = 0;
  listWaiting(g, getStation(g));
  if (w < 0 || !isWaiting(w)) {
    if (w >= 0) s_wait.erase(k, w);
    s_wait.insert(k, g);
    s_state[g].holder = 1;
  }
}

void Traveler::handleArrival(int g) {
  if (!isValid(g) || s_state[g].timed || obj[g].m_sdwFT < 0) return;
  if (!Transfer::isTrain(Destination::getTI(obj[g].m_swDI, obj[g].m_sbDTI))) return;
  m_lHandled++;
  putWaiting(g, true);
}

void Traveler::pushDue(const Due& d) {
  const int64_t slot = std::max(d.at >> WHEEL_SHIFT, s_wheelBase);
  if (slot - s_wheelBase < WHEEL_SIZE) {
    s_wheel[slot % WHEEL_SIZE].push_back(d);
  } else {
    s_later.push_back(d);
    s_laterMin = std::min(s_laterMin, slot);
  }
}

/// Moves the entries of a slot that are due (all of them, or those due by the clock) and still current
/// into `due`; stale entries (of a group freed or scheduled again) go too.
void Traveler::takeDue(std::vector<Due>& slot, std::vector<int32_t>& due, bool all) {
  size_t keep = 0;
  for (const Due& d : slot) {
    if (!all && d.at > s_clock) {
      slot[keep++] = d;
      continue;
    }
    if (d.g < size() && s_state[d.g].seq == d.seq && isValid(d.g) && s_state[d.g].timed) due.push_back(d.g);
  }
  slot.resize(keep);
}

namespace {

/// Starts fetching into the cache what handling groups[i + k] reads, a stage further down its chain of
/// tables the nearer it comes: its record and state, its waiting index slot and its plan's leg, the leg's
/// entries, its routes. Each stage reads only what the stage before fetched; nothing is written.
void prefetchAhead(const std::vector<int32_t>& groups, size_t i) {
  auto group = [&](size_t k) -> const Traveler* {
    const int g = i + k < groups.size() ? groups[i + k] : -1;
    return g >= 0 && g < Traveler::size() ? &Traveler::obj[g] : nullptr;
  };
  if (const Traveler* o = group(8)) {
    __builtin_prefetch(o);
    Traveler::prefetchState(groups[i + 8]);
  }
  if (group(6)) Traveler::prefetchWait(groups[i + 6]);
  if (const Traveler* o = group(6); o && o->m_swDI >= 0 && static_cast<size_t>(o->m_swDI) * 8 < Destination::m_swaT.size())
    __builtin_prefetch(&Destination::m_swaT[8 * static_cast<size_t>(o->m_swDI)]);
  if (const Traveler* o = group(4)) {
    const int tn = Destination::getTI(o->m_swDI, o->m_sbDTI);
    if (tn >= 0 && tn < Transfer::size()) {
      __builtin_prefetch(&Transfer::m_swaR[8 * static_cast<size_t>(tn)]);
      __builtin_prefetch(&Transfer::m_typ[tn]);
    }
  }
  if (const Traveler* o = group(2)) {
    // Its route and the one after it, which a group on foot whose time ran out goes on to.
    const int tn = Destination::getTI(o->m_swDI, o->m_sbDTI);
    for (const int rn : {Transfer::getRI(tn, o->m_sbTRI), Transfer::getRI(tn, o->m_sbTRI + 1)})
      if (rn >= 0 && static_cast<size_t>(rn) * 5 < Route::m_sw.size()) __builtin_prefetch(&Route::m_sw[5 * static_cast<size_t>(rn)]);
  }
}

/// Sorts v in descending order without repeated values. A long list of values in 0 .. limit − 1 goes
/// through a bit set over that range (no comparisons to mispredict); any other by sorting.
void sortDescendingUnique(std::vector<int32_t>& v, int32_t limit) {
  static std::vector<uint64_t> bits;  // all zero between calls
  bool bitwise = v.size() >= 32 && limit > 0;
  for (size_t i = 0; i < v.size() && bitwise; i++) bitwise = v[i] >= 0 && v[i] < limit;
  if (!bitwise) {
    std::sort(v.begin(), v.end(), std::greater<int32_t>());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return;
  }
  const size_t words = (static_cast<size_t>(limit) + 63) / 64;
  if (bits.size() < words) bits.resize(words, 0);
  for (int32_t g : v) bits[static_cast<size_t>(g) >> 6] |= uint64_t{1} << (g & 63);
  v.clear();
  for (size_t w = words; w-- > 0;) {
    for (uint64_t m = bits[w]; m != 0;) {
      const int b = 63 - std::countl_zero(m);
      v.push_back(static_cast<int32_t>(w * 64 + static_cast<size_t>(b)));
      m &= ~(uint64_t{1} << b);
    }
    bits[w] = 0;
  }
}

}  // namespace

void Traveler::advance(int aft) {
  s_clock += std::max(aft, 0);
  // Scratch lists kept between passes: the arrivals' list goes back to collect the next ones.
  static std::vector<int32_t> arrivals, due;
  arrivals.clear();
  arrivals.swap(s_arrive);
  sortDescendingUnique(arrivals, size());
  for (size_t i = 0; i < arrivals.size(); i++) {
    prefetchAhead(arrivals, i);
    handleArrival(arrivals[i]);
  }
  // Every entry due by the clock: whole slots before the clock's, then the entries beyond the wheel that
  // it now reaches, then the due part of the clock's slot.
  due.clear();
  const int64_t now = s_clock >> WHEEL_SHIFT;
  for (; s_wheelBase < now; s_wheelBase++) takeDue(s_wheel[s_wheelBase % WHEEL_SIZE], due, true);
  if (s_laterMin < s_wheelBase + WHEEL_SIZE) {
    std::vector<Due> later;
    later.swap(s_later);
    s_laterMin = INT64_MAX;
    for (const Due& d : later) pushDue(d);
  }
  takeDue(s_wheel[s_wheelBase % WHEEL_SIZE], due, false);
#ifndef NDEBUG
  // The plain test: exactly the groups on foot or not yet started whose route time has run out are due.
  std::vector<int32_t> plain;
  for (int g = 0; g < size(); g++) {
    if (!isValid(g) || !s_state[g].timed) continue;
    const int rn = Transfer::getRI(Destination::getTI(obj[g].m_swDI, obj[g].m_sbDTI), obj[g].m_sbTRI);
    if (getFT(g) >= (rn < 0 ? 0 : Route::getScheduledSpeed(rn))) plain.push_back(g);
  }
  std::vector<int32_t> sorted = due;
  std::sort(sorted.begin(), sorted.end());
  assert(sorted == plain);
#endif
  // A group has one current entry: due holds each group once.
  sortDescendingUnique(due, size());
  for (size_t i = 0; i < due.size(); i++) {
    prefetchAhead(due, i);
    handleTimed(due[i]);
  }
}

void Traveler::syncAll() {
  for (int g = 0; g < size(); g++)
    if (isValid(g) && s_state[g].timed) {
      obj[g].m_sdwFT = getFT(g);
      s_state[g].stamp = s_clock;
    }
}

// ===================================================================== riding

void Traveler::board(int g, int t) {
  unwait(g);
  Traveler& o = obj[g];
  o.m_sdwFT = -1 - t;
  o.m_sbTRI++;
  s_state[g].timed = 0;
  addRider(g, t);
}

bool Traveler::alight(int g, int t) {
  (void)t;
  unride(g);
  Traveler& o = obj[g];
  const int tn = Destination::getTI(o.m_swDI, o.m_sbDTI);
  if (Transfer::getRI(tn, o.m_sbTRI + 1) >= 0) {
    putWaiting(g, false);
    return false;
  }
  o.m_sbDTI++;
  o.m_sbTRI = 0;
  o.m_sdwFT = 0;
  if (o.m_sbDTI >= 8 || Destination::getTI(o.m_swDI, o.m_sbDTI) < 0) {
    free(g);
    return true;
  }
  schedule(g);
  return true;
}

std::vector<int32_t> Traveler::getRiders(int t) {
  if (t < 0 || t >= static_cast<int>(s_ride.size())) return {};
  std::vector<int32_t> v = s_ride[t];
  std::sort(v.begin(), v.end(), std::greater<int32_t>());
  return v;
}

std::vector<int32_t> Traveler::getWaiters(int si) {
  if (si < 0 || si >= static_cast<int>(WaitingRide::obj.size())) return {};
  std::vector<int32_t> v;
  for (int16_t g : WaitingRide::obj[si].m_swT)
    if (isWaiting(g)) v.push_back(g);
  std::sort(v.begin(), v.end(), std::greater<int32_t>());
  return v;
}

namespace {
/// Pairs (key, people) summed per key, by people descending (the lower key first on equal people).
std::vector<int32_t> sumSorted(const std::vector<std::pair<int32_t, int32_t>>& in) {
  std::vector<std::pair<int32_t, int32_t>> acc;
  for (const auto& [k, p] : in) {
    auto it = std::find_if(acc.begin(), acc.end(), [k = k](const auto& a) { return a.first == k; });
    if (it == acc.end()) acc.emplace_back(k, p);
    else it->second += p;
  }
  std::stable_sort(acc.begin(), acc.end(), [](const auto& a, const auto& b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
  std::vector<int32_t> out;
  for (const auto& [k, p] : acc) out.push_back(k), out.push_back(p);
  return out;
}
}  // namespace

std::vector<int32_t> Traveler::getPassengerList(int t) {
  std::vector<int32_t> out;
  for (int32_t g : getRiders(t)) {
    const int tn = Destination::getTI(obj[g].m_swDI, obj[g].m_sbDTI);
    out.push_back(Transfer::getRIEnd(tn) - Transfer::STATION);
    out.push_back(obj[g].m_swNP);
  }
  return out;
}

std::vector<int32_t> Traveler::getPassengerListSort(int t) {
  std::vector<std::pair<int32_t, int32_t>> in;
  std::vector<int32_t> l = getPassengerList(t);
  for (size_t i = 0; i + 1 < l.size(); i += 2) in.emplace_back(l[i], l[i + 1]);
  return sumSorted(in);
}

std::vector<int32_t> Traveler::getStationWaitingList(int si) {
  std::vector<std::pair<int32_t, int32_t>> in;
  for (int32_t g : getWaiters(si)) {
    const int tn = Destination::getTI(obj[g].m_swDI, obj[g].m_sbDTI);
    in.emplace_back(Transfer::getRI(tn, obj[g].m_sbTRI + 1) - Transfer::STATION, obj[g].m_swNP);
  }
  return sumSorted(in);
}

// ===================================================================== removal and rebuilding

void Traveler::remove_Destination(const std::vector<int32_t>& da) {
  if (da.empty()) return;
  std::vector<int32_t> sorted = da;
  std::sort(sorted.begin(), sorted.end());
  for (int g = size() - 1; g >= 0; g--)
    if (isValid(g) && std::binary_search(sorted.begin(), sorted.end(), static_cast<int32_t>(obj[g].m_swDI))) free(g);
}

void Traveler::remove_Station(int si) {
  std::vector<int32_t> legs = Transfer::remove_Station(si);
  if (legs.empty()) {
    if (si >= 0 && si < static_cast<int>(WaitingRide::obj.size())) renewStationWaitingRide();
    return;
  }
  // Groups are looked up by plan before the plans go: a freed plan reads as invalid.
  std::vector<int32_t> plans;
  for (int n = 0; n < Destination::size(); n++) {
    if (!Destination::isValid(n)) continue;
    for (int i = 0; i < 8 && Destination::getTI(n, i) >= 0; i++)
      if (std::find(legs.begin(), legs.end(), Destination::getTI(n, i)) != legs.end()) {
        plans.push_back(n);
        break;
      }
  }
  remove_Destination(plans);
  for (int32_t n : plans) Destination::del(n);
  renewStationWaitingRide();
  renewTrainPassenger();
}

void Traveler::setTrainNonPlacement(int t) {
  for (int32_t g : getRiders(t)) free(g);
  Train::clearPassenger(t);
}

void Traveler::setTrainNonPlacement_Rail(int rn) { Train::setNonPlacement_Rail({rn, 0, 0, 0, 0}); }

void Traveler::setTrainNonPlacement_RZYX(int z, int y, int x) {
  (void)z;
  for (int t = 0; t < Train::size(); t++) {
    if (!Train::isArrange(t)) continue;
    const auto h = Train::getHeadRZYX(t);
    if (h.size() >= 3 && h[1] == y && h[2] == x) {
      setTrainNonPlacement(t);
      Train::setNonPlacement(t);
    }
  }
}

void Traveler::renewStationWaitingRide() {
  for (WaitingRide& w : WaitingRide::obj) w.clearTraveler();
  s_buckets.clear();
  s_wait.clear();
  for (int g = 0; g < size(); g++)
    if (isWaiting(g)) {
      const int si = getStation(g);
      if (si < 0) continue;
      listWaiting(g, si);
      holdWaiting(g);
    }
}

void Traveler::renewTrainPassenger() {
  s_ride.assign(static_cast<size_t>(Train::size()), {});
  s_rideAt.assign(static_cast<size_t>(Train::size()), {});
  s_state.resize(obj.size());
  for (State& st : s_state) st.ridePos = st.rideAtPos = st.rideSt = -1;
  for (int t = 0; t < Train::size(); t++) Train::clearPassenger(t);
  for (int g = 0; g < size(); g++) {
    const int t = isTrain(g);
    if (t < 0) continue;
    if (!Train::isValid(t)) {
      free(g);
      continue;
    }
    addRider(g, t);
    Train::m_iPassenger[t] += obj[g].m_swNP;
  }
}

// ===================================================================== positions

std::vector<int32_t> Traveler::getRYX(int g) {
  if (!isValid(g)) return {};
  const int t = isTrain(g);
  if (t >= 0) {
    const auto h = Train::getHeadRZYX(t);
    if (h.size() >= 3) return {h[1], h[2]};
    return {};
  }
  const int ft = getFT(g);
  if (ft < 0 && ft != WAITING) return {};
  const Traveler& o = obj[g];
  const int tn = Destination::getTI(o.m_swDI, o.m_sbDTI);
  if (Transfer::isTrain(tn)) {
    const int si = getStation(g);
    if (!Station::isValid(si)) return {};
    return {Station::m_y[si] * Map::m_ms, Station::m_x[si] * Map::m_ms};
  }
  const int rn = Transfer::getRI(tn, o.m_sbTRI);
  if (rn >= 0) return Route::getRYX(rn, ft);
  if (o.m_sbTRI > 0) return Route::getRYXEnd(Transfer::getRI(tn, o.m_sbTRI - 1));
  if (!Transfer::isValid(tn)) return {};
  return {Transfer::m_swaP[4 * tn], Transfer::m_swaP[4 * tn + 1]};
}

std::vector<float> Traveler::getRYXf(int g) {
  if (isValid(g) && !s_state[g].timed) {
    auto p = getRYX(g);
    if (p.empty()) return {};
    return {static_cast<float>(p[0]), static_cast<float>(p[1])};
  }
  if (!isValid(g) || getFT(g) < 0) return {};
  const int tn = Destination::getTI(obj[g].m_swDI, obj[g].m_sbDTI);
  const int rn = Transfer::getRI(tn, obj[g].m_sbTRI);
  if (rn >= 0) return Route::getRYXf(rn, getFT(g));
  auto p = getRYX(g);
  if (p.empty()) return {};
  return {static_cast<float>(p[0]), static_cast<float>(p[1])};
}

int Traveler::getAngle(int g) {
  if (!isValid(g) || !s_state[g].timed) return 0;
  const int tn = Destination::getTI(obj[g].m_swDI, obj[g].m_sbDTI);
  return Route::getAngle(Transfer::getRI(tn, obj[g].m_sbTRI));
}

std::vector<int32_t> Traveler::searchIndex(int y, int x, int s) {
  std::vector<int32_t> out;
  for (int g = size() - 1; g >= 0; g--) {
    if (!isStart(g)) continue;
    const auto p = getRYX(g);
    if (p.size() < 2) continue;
    if (std::abs(p[0] - y) <= s && std::abs(p[1] - x) <= s) out.push_back(g);
  }
  return out;
}
