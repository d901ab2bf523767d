/** @file Traveler.cpp  Passenger groups: the table, moving on foot, waiting lists, riding and removal. */
#include "world/Traveler.h"

#include <algorithm>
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

// Keeps the table of passenger groups and moves them through their plans. A group on foot or not
// yet started runs against a shared clock: schedule files its due time in a wheel of time slots,
// and advance collects what is due and walks it on. A group that reaches a train leg passes
// through the arrivals list into a station's waiting list, then board and alight switch it between
// that list and a train. Side arrays parallel to the group table record where a group is listed,
// so any change of state must leave the old structure before entering the new one.
std::vector<WaitingRide> WaitingRide::obj;
std::vector<Traveler> Traveler::obj;
std::vector<std::vector<Traveler::Due>> Traveler::s_wheel(Traveler::WHEEL_SIZE);
std::vector<Traveler::Due> Traveler::s_later;
int64_t Traveler::s_wheelBase = 0, Traveler::s_laterMin = INT64_MAX;
// Clock value at which a timed group's m_sdwFT was last written; the time since then is added on
// reading.
std::vector<int64_t> Traveler::s_stamp;
// Bumped when a group is scheduled or freed. A wheel entry carrying an older number is stale and
// is dropped by takeDue, so nothing has to be searched for and removed from the wheel.
std::vector<uint32_t> Traveler::s_seq;
// 1 while m_sdwFT runs with the clock. It also tells the negative values apart: a timed negative
// value is a countdown, an untimed one means waiting or riding.
std::vector<uint8_t> Traveler::s_timed;
// Groups standing at the first station of a train leg, to be put on the waiting list by the next
// advance.
std::vector<int32_t> Traveler::s_arrive;
// Number of groups on each plan, indexed by plan number.
std::vector<int32_t> Traveler::s_use;
std::vector<std::vector<int32_t>> Traveler::s_ride;
std::vector<int32_t> Traveler::s_ridePos;
std::vector<std::vector<Traveler::RideBucket>> Traveler::s_rideAt;
std::vector<int32_t> Traveler::s_rideAtPos;
std::vector<int32_t> Traveler::s_rideSt;
std::vector<int32_t> Traveler::s_waitSt;
std::vector<int32_t> Traveler::s_waitNx;
std::vector<uint8_t> Traveler::s_holder;
std::vector<int32_t> Traveler::s_listPos;
Traveler::WaitIndex Traveler::s_wait;

// Linear probing from the key's home slot. The loop ends because emplace keeps at least half of
// the slots EMPTY. GONE slots are passed over, since a key placed after a collision may lie behind
// one.
Traveler::WaitIndex::Entry* Traveler::WaitIndex::find(uint64_t key) {
  if (m_slots.empty()) return nullptr;
  const uint32_t k = static_cast<uint32_t>(key);
  for (size_t i = home(k);; i = (i + 1) & (m_slots.size() - 1)) {
    Entry& e = m_slots[i];
    if (e.first == k) return &e;
    if (e.first == EMPTY) return nullptr;
  }
}

std::pair<Traveler::WaitIndex::Entry*, bool> Traveler::WaitIndex::emplace(uint64_t key, int32_t v) {
  if (Entry* e = find(key)) return {e, false};
  // Live and gone entries together may fill at most half the table. With 64 slots and 32 used, the
  // next insertion gives 33 * 2 = 66 > 64: if all 32 are live the table grows to 128 slots, if
  // only 10 are live it is rebuilt at 64 without the gone ones.
  if ((m_used + 1) * 2 > m_slots.size()) rehash(std::max<size_t>(64, m_size * 4));
  const uint32_t k = static_cast<uint32_t>(key);
  for (size_t i = home(k);; i = (i + 1) & (m_slots.size() - 1)) {
    Entry& e = m_slots[i];
    if (e.first != EMPTY && e.first != GONE) continue;
    // A reused GONE slot is already counted in m_used, so only a fresh slot raises it.
    if (e.first == EMPTY) m_used++;
    e = {k, v};
    m_size++;
    return {&e, true};
  }
}

// Slot counts are powers of two, because probing wraps with a mask and home takes the top bits: 64
// slots go with a shift of 26, 128 with 25. The new size is at least four times the live entries,
// so the emplace calls below cannot trigger another rehash.
void Traveler::WaitIndex::rehash(size_t slots) {
  size_t n = 64;
  m_shift = 26;
  while (n < slots) n *= 2, m_shift--;
  std::vector<Entry> old;
  old.swap(m_slots);
  m_slots.assign(n, Entry{EMPTY, -1});
  m_size = m_used = 0;
  for (const Entry& e : old)
    if (e.first != EMPTY && e.first != GONE) *emplace(e.first, e.second).first = e;
}
std::vector<std::vector<Traveler::NextBucket>> Traveler::s_buckets;
FreeSlots Traveler::s_free;
int64_t Traveler::s_clock = 0;
int Traveler::s_count = 0;

namespace {
// The table answers the stations' questions and the trains' releases.
int waitingAt(int si) { return si >= 0 && si < static_cast<int>(WaitingRide::obj.size()) ? WaitingRide::obj[si].getNum() : 0; }
void releaseRiders(int t) { Traveler::setTrainNonPlacement(t); }
void stationGone(int si) { Traveler::remove_Station(si); }
// The comma expression runs during static initialization and installs the three functions as
// callbacks, so Station and Train can reach this table through plain function pointers.
const bool g_hooks = (Station::m_pfnWaiting = waitingAt, Train::m_pfnReleasePassengers = releaseRiders,
                      Station::m_pfnStationRemoved = stationGone, true);
}  // namespace

// ===================================================================== waiting lists

WaitingRide& WaitingRide::get(int si) {
  (void)g_hooks;
  // Growing moves the lists, so a reference obtained from an earlier call must not be kept across
  // a call for a higher station.
  if (si >= static_cast<int>(obj.size())) obj.resize(si + 1);
  return obj[si];
}

// Returns the entry taken, which listWaiting stores in s_listPos so that leaving needs no search.
// The group's people are added here, so m_swNP must be set before.
int WaitingRide::addTraveler(int g) {
  if (Traveler::isValid(g)) m_iNum += Traveler::obj[g].m_swNP;
  // The lowest free entry: the heap may also hold entries that were filled again or cut off the end.
  while (!m_free.empty()) {
    std::pop_heap(m_free.begin(), m_free.end(), std::greater<int32_t>());
    const int32_t i = m_free.back();
    m_free.pop_back();
    // Trimming can leave cut-off numbers in the heap. With the list {4, 9}, freeing entry 1 puts 1
    // on the heap and shortens the list to {4}; the next call pops 1, finds it outside the list
    // and appends instead.
    if (i < static_cast<int32_t>(m_swT.size()) && m_swT[i] < 0) {
      m_swT[i] = static_cast<int16_t>(g);
      assert(std::find(m_swT.begin(), m_swT.begin() + i, int16_t{-1}) == m_swT.begin() + i);
      return i;
    }
  }
  m_swT.push_back(static_cast<int16_t>(g));
  return static_cast<int>(m_swT.size()) - 1;
}

// Entry i must exist, and its group must still be valid, or its people would stay in m_iNum. Only
// free entries at the end are cut off, so the positions stored for other groups stay right.
void WaitingRide::delTravelerAt(int i) {
  const int g = m_swT[i];
  m_swT[i] = -1;
  if (Traveler::isValid(g)) m_iNum -= Traveler::obj[g].m_swNP;
  m_free.push_back(i);
  std::push_heap(m_free.begin(), m_free.end(), std::greater<int32_t>());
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
  // A timed group stored with -30 at stamp 100 reads 20 when the clock is at 150. Untimed values
  // are codes for waiting or riding and must not be shifted by the clock, so they are returned as
  // stored.
  if (g < 0 || g >= size()) return 0;
  if (!s_timed[g]) return obj[g].m_sdwFT;
  const int64_t v = obj[g].m_sdwFT + (s_clock - s_stamp[g]);
  return static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX));
}

// Undoes the coding -1 - t: a stored -4 means train 3. Timed groups are ruled out first, since
// their -4 would mean four ticks before the start.
int Traveler::isTrain(int g) {
  if (!isValid(g) || s_timed[g]) return -1;
  const int32_t ft = obj[g].m_sdwFT;
  return ft < 0 && ft != WAITING ? -1 - ft : -1;
}

// On a train leg the entry at m_sbTRI is the station number plus 16384, so 16389 gives station 5.
// For a waiting group this is where it stands; for a rider it is the station it rides to, because
// board has already moved m_sbTRI on.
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

// Takes obj as the truth and derives everything else from it. The plans, legs and trains must be
// in place before, because groups whose plan or train is invalid are freed here. The clock
// restarts at 0 and timed groups go on from their stored m_sdwFT, the value syncAll writes.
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
  s_stamp.assign(obj.size(), 0);
  s_seq.assign(obj.size(), 0);
  s_timed.assign(obj.size(), 0);
  s_ridePos.assign(obj.size(), -1);
  s_rideAtPos.assign(obj.size(), -1);
  s_rideSt.assign(obj.size(), -1);
  s_listPos.assign(obj.size(), -1);
  s_waitSt.assign(obj.size(), -1);
  s_waitNx.assign(obj.size(), -1);
  s_holder.assign(obj.size(), 0);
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
    // Must be settled before the lists are rebuilt below, because isWaiting and isTrain both read
    // s_timed.
    s_timed[g] = Transfer::isTrain(Destination::getTI(obj[g].m_swDI, obj[g].m_sbDTI)) ? 0 : 1;
  }
  renewStationWaitingRide();
  renewTrainPassenger();
  // Waiting groups and riders were placed by the two calls above; what remains is timed or stands
  // at the start of a train leg.
  for (int g = 0; g < size(); g++)
    if (isValid(g) && (s_timed[g] || obj[g].m_sdwFT >= 0)) schedule(g);
}

void Traveler::indexWaiting(int g) {
  if (isWaiting(g) && s_wait.emplace(waitKey(g), g).second) s_holder[g] = 1;
}

// Rebuilds everything, since the lists, indexes and wheel may still hold numbers of groups that
// were cut off.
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
    s_timed[g] = 0;
    if (o.m_sdwFT >= 0) s_arrive.push_back(g);
    return;
  }
  s_timed[g] = 1;
  // The stamp is set to now, so the caller must have written the group's current time into m_sdwFT
  // first.
  s_stamp[g] = s_clock;
  const int rn = Transfer::getRI(tn, o.m_sbTRI);
  const int64_t th = rn < 0 ? 0 : Route::getScheduledSpeed(rn);
  // The due time is when the current route runs out. At clock 1000 with a route of 300 ticks, a
  // group 40 ticks along is due at 1260, and one that starts in 50 ticks at 1350; the start itself
  // is no event. Past the last route the threshold is 0. The new sequence number makes earlier
  // entries of this group stale.
  pushDue({s_clock + th - o.m_sdwFT, static_cast<int32_t>(g), ++s_seq[g]});
}

int Traveler::add(int di, int ft, int np) {
  if (!Destination::isValid(di)) return -1;
  // The condition rejects numbers that lie outside the table or are in use again.
  int g = s_free.pop([](int32_t i) { return i < size() && obj[i].m_swDI < 0; });
  if (g < 0) {
    if (size() >= m_max) return -2;
    // All arrays indexed by group number must grow together with obj.
    g = size();
    obj.emplace_back();
    s_stamp.push_back(0);
    s_seq.push_back(0);
    s_timed.push_back(0);
    s_ridePos.push_back(-1);
    s_rideAtPos.push_back(-1);
    s_rideSt.push_back(-1);
    s_listPos.push_back(-1);
    s_waitSt.push_back(-1);
    s_waitNx.push_back(-1);
    s_holder.push_back(0);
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
  // Comes last because schedule reads the plan, leg, place and time set above.
  schedule(g);
  return g;
}

int Traveler::createClone(int g, int p) {
  if (!isValid(g)) return -1;
  // A copy, not a reference: add may enlarge obj and move its elements.
  const Traveler src = obj[g];
  const int32_t ft = getFT(g);
  const int c = add(src.m_swDI, 0, p);
  if (c < 0) return c;
  Traveler& o = obj[c];
  o.m_sbDTI = src.m_sbDTI;
  o.m_sbTRI = src.m_sbTRI;
  o.m_sdwFT = ft;
  // add has scheduled the clone for the start of the plan. The new sequence number voids a wheel
  // entry made there and the next line takes it off the arrivals, so that it can be entered again
  // at the place of g.
  s_seq[c]++;
  s_arrive.erase(std::remove(s_arrive.begin(), s_arrive.end(), c), s_arrive.end());
  if (src.m_sdwFT == WAITING && !s_timed[g]) {
    s_timed[c] = 0;
    // Listed directly, without putWaiting: the clone must neither merge back into g nor replace
    // the group that later arrivals join.
    listWaiting(c, getStation(c));
  } else {
    schedule(c);
  }
  return c;
}

// Negative when the leg ends at the current entry, also after the eighth one, where getRI answers
// -1.
int32_t Traveler::nextEntry(int g) {
  const Traveler& o = obj[g];
  return Transfer::getRI(Destination::getTI(o.m_swDI, o.m_sbDTI), o.m_sbTRI + 1);
}

void Traveler::listWaiting(int g, int si) {
  s_listPos[g] = WaitingRide::get(si).addTraveler(g);
  if (si < 0) return;
  if (si >= static_cast<int>(s_buckets.size())) s_buckets.resize(si + 1);
  const int32_t nx = nextEntry(g);
  // A waiting group keeps its leg and place: its station and next entry are kept for leaving the list.
  s_waitSt[g] = si;
  s_waitNx[g] = nx;
  std::vector<NextBucket>& bs = s_buckets[si];
  auto b = std::find_if(bs.begin(), bs.end(), [nx](const NextBucket& k) { return k.nx == nx; });
  if (b == bs.end()) b = bs.insert(bs.end(), NextBucket{nx, {}});
  // Keeps the bucket in descending order: 6 goes into {9, 4} between the two. unlistWaiting relies
  // on this order for its binary search.
  b->groups.insert(std::lower_bound(b->groups.begin(), b->groups.end(), g, std::greater<int32_t>()), g);
}

void Traveler::unlistWaiting(int g, int si) {
  if (si < 0) return;
  WaitingRide& w = WaitingRide::get(si);
  const int p = s_listPos[g];
  // The entry the group was given; a list rebuilt meanwhile is searched.
  if (p >= 0 && p < static_cast<int>(w.m_swT.size()) && w.m_swT[p] == g) w.delTravelerAt(p);
  else w.delTraveler(g);
  s_listPos[g] = -1;
  // The stored next entry is preferred because the leg may already be freed, and nextEntry would
  // then point to the wrong bucket.
  const int32_t nx = s_waitSt[g] == si ? s_waitNx[g] : nextEntry(g);
  assert(nx == nextEntry(g) || getStation(g) < 0);
  s_waitSt[g] = -1;
  if (si >= static_cast<int>(s_buckets.size())) return;
  std::vector<NextBucket>& bs = s_buckets[si];
  auto b = std::find_if(bs.begin(), bs.end(), [nx](const NextBucket& k) { return k.nx == nx; });
  if (b == bs.end()) return;
  auto it = std::lower_bound(b->groups.begin(), b->groups.end(), g, std::greater<int32_t>());
  if (it != b->groups.end() && *it == g) b->groups.erase(it);
}

// Gives a reference to the live buckets. Boarding, freeing or listing a group changes them, so a
// loop that does so needs its own copy. A bucket stays in place when its last group leaves, so
// groups may be empty.
const std::vector<Traveler::NextBucket>& Traveler::getWaitBuckets(int si) {
  static const std::vector<NextBucket> none;
  return si >= 0 && si < static_cast<int>(s_buckets.size()) ? s_buckets[si] : none;
}

void Traveler::unwait(int g) {
  // The station the group was listed at; its leg reads as no station only while a station's removal
  // frees legs before their groups, and the lists are rebuilt right after that.
  const int si = s_waitSt[g] >= 0 ? s_waitSt[g] : getStation(g);
  assert(si == getStation(g) || getStation(g) < 0);
  unlistWaiting(g, si);
  // Only a group that was made the one later arrivals join can stand in the index.
  if (!s_holder[g]) return;
  s_holder[g] = 0;
  auto it = s_wait.find(waitKey(g));
  // The entry may have passed to another group meanwhile and is erased only if it still names g.
  // No other waiting group takes its place; the next one that putWaiting lists under this key
  // becomes the new target.
  if (it != s_wait.end() && it->second == g) s_wait.erase(it);
}

// Needs m_sdwFT still holding the train code, so it must run before the state is overwritten.
// Removal moves the last rider into the gap: taking 3 out of {3, 8, 5} leaves {5, 8}. The order in
// these lists therefore means nothing, and getRiders sorts.
void Traveler::unride(int g) {
  const int t = -1 - obj[g].m_sdwFT;
  const int p = s_ridePos[g];
  if (t >= 0 && t < static_cast<int>(s_ride.size()) && p >= 0 && p < static_cast<int>(s_ride[t].size()) && s_ride[t][p] == g) {
    const int last = s_ride[t].back();
    s_ride[t][p] = last;
    s_ridePos[last] = p;
    s_ride[t].pop_back();
  }
  // Must follow the swap, which writes a position for g itself when g is the last rider.
  s_ridePos[g] = -1;
  // The rider's place among those riding t to its station.
  const int q = s_rideAtPos[g];
  if (t >= 0 && t < static_cast<int>(s_rideAt.size()) && q >= 0) {
    for (RideBucket& b : s_rideAt[t]) {
      // The bucket is found by the station stored on boarding, as the leg may no longer give it.
      if (b.st != s_rideSt[g]) continue;
      if (q < static_cast<int>(b.groups.size()) && b.groups[q] == g) {
        const int last = b.groups.back();
        b.groups[q] = last;
        s_rideAtPos[last] = q;
        b.groups.pop_back();
      }
      break;
    }
  }
  s_rideAtPos[g] = -1;
  s_rideSt[g] = -1;
}

void Traveler::addRider(int g, int t) {
  if (t >= static_cast<int>(s_ride.size())) s_ride.resize(t + 1);
  if (t >= static_cast<int>(s_rideAt.size())) s_rideAt.resize(t + 1);
  s_ridePos[g] = static_cast<int32_t>(s_ride[t].size());
  s_ride[t].push_back(g);
  // The group's place must already point to the station it rides to, as board and the saved state
  // have it.
  const int st = getStation(g);
  std::vector<RideBucket>& bs = s_rideAt[t];
  auto b = std::find_if(bs.begin(), bs.end(), [st](const RideBucket& k) { return k.st == st; });
  if (b == bs.end()) b = bs.insert(bs.end(), RideBucket{st, {}});
  s_rideAtPos[g] = static_cast<int32_t>(b->groups.size());
  s_rideSt[g] = st;
  b->groups.push_back(g);
}

std::vector<int32_t> Traveler::getRiders(int t, int st) {
  if (t < 0 || t >= static_cast<int>(s_rideAt.size())) return {};
  for (const RideBucket& b : s_rideAt[t])
    if (b.st == st) {
      // A sorted copy, so the caller may let riders alight while it loops.
      std::vector<int32_t> v = b.groups;
      std::sort(v.begin(), v.end(), std::greater<int32_t>());
      return v;
    }
  return {};
}

/// Frees slot g (which must be valid), leaving the waiting list or the train it is on.
void Traveler::free(int g) {
  // Leaving the list or train comes before m_swDI is cleared: the waiting list subtracts people
  // only for a valid group, and the index key contains the plan.
  if (!s_timed[g]) {
    if (obj[g].m_sdwFT == WAITING) unwait(g);
    else if (obj[g].m_sdwFT < 0) unride(g);
  }
  const int di = obj[g].m_swDI;
  if (di >= 0 && di < static_cast<int>(s_use.size())) s_use[di]--;
  obj[g].m_swDI = -1;
  s_timed[g] = 0;
  // Voids the wheel entries of this group, also for whoever gets the slot next.
  s_seq[g]++;
  s_count--;
  s_free.push(g);
}

void Traveler::remove(int g) {
  if (!isValid(g)) return;
  const int t = isTrain(g);
  // free leaves the train's load alone, so it is lowered here, while the group still shows its
  // train and people.
  if (t >= 0 && Train::isValid(t)) Train::m_iPassenger[t] = std::max(0, Train::m_iPassenger[t] - obj[g].m_swNP);
  free(g);
}

// ===================================================================== moving

void Traveler::handleTimed(int g) {
  m_lHandled++;
  Traveler& o = obj[g];
  int64_t ft = o.m_sdwFT + (s_clock - s_stamp[g]);
  const int di = o.m_swDI;
  const int tn = Destination::getTI(di, o.m_sbDTI);
  // Uses up the elapsed time route by route and carries the rest over. With 700 ticks and routes
  // of 300, 250 and 400, two routes are passed and the group is 150 ticks into the third.
  while (ft >= 0) {
    const int rn = Transfer::getRI(tn, o.m_sbTRI);
    if (rn < 0) {
      o.m_sbDTI++;
      o.m_sbTRI = 0;
      // A plan has at most eight legs; after the last one the group has arrived and its slot is
      // freed.
      if (o.m_sbDTI >= 8 || Destination::getTI(di, o.m_sbDTI) < 0) {
        free(g);
        return;
      }
      o.m_sdwFT = static_cast<int32_t>(ft);
      // The time left over goes into the next leg. If that is already due, it is handled in the
      // next pass, since this pass has collected its groups before.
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
  auto it = s_wait.find(k);
  // Merging needs the same plan, leg and place, and a total that fits m_swNP: 30000 and 3000
  // people stay two groups.
  if (merge && it != s_wait.end() && isWaiting(it->second) && obj[it->second].m_swNP + o.m_swNP <= PEOPLE_MAX) {
    const int w = it->second;
    obj[w].m_swNP = static_cast<int16_t>(obj[w].m_swNP + o.m_swNP);
    // The joined group is already listed, so its list's total has to be raised by hand to match
    // the sum that getNum asserts.
    WaitingRide::get(getStation(w)).changePeople(o.m_swNP);
    free(g);
    m_iMergedFrom = g;
    m_iMergedTo = w;
    return;
  }
  o.m_sdwFT = WAITING;
  s_timed[g] = 0;
  listWaiting(g, getStation(g));
  // A valid holder is kept even if it was too full to join; otherwise g becomes the group that
  // later arrivals join.
  if (it == s_wait.end() || !isWaiting(it->second)) {
    s_wait[k] = g;
    s_holder[g] = 1;
  }
}

void Traveler::handleArrival(int g) {
  // The arrivals list is not cleaned when a group is freed or its slot reused, so the state is
  // tested again.
  if (!isValid(g) || s_timed[g] || obj[g].m_sdwFT < 0) return;
  if (!Transfer::isTrain(Destination::getTI(obj[g].m_swDI, obj[g].m_sbDTI))) return;
  m_lHandled++;
  putWaiting(g, true);
}

void Traveler::pushDue(const Due& d) {
  // A slot spans 4096 ticks, so time 10000 falls in slot 2. A time already past is put into the
  // current slot, as earlier slots will not be visited again.
  const int64_t slot = std::max(d.at >> WHEEL_SHIFT, s_wheelBase);
  // Within a window of 1024 slots the remainder is unique, so entries of different slots never
  // share a list.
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
    // The sequence number must match the latest scheduling, so a group is collected at most once
    // per pass.
    if (d.g < size() && s_seq[d.g] == d.seq && isValid(d.g) && s_timed[d.g]) due.push_back(d.g);
  }
  slot.resize(keep);
}

void Traveler::advance(int aft) {
  // A negative step counts as 0; arrivals are still handled then.
  s_clock += std::max(aft, 0);
  // Scratch lists kept between passes: the arrivals' list goes back to collect the next ones.
  static std::vector<int32_t> arrivals, due;
  arrivals.clear();
  // Emptied before handling, so groups that reach a train leg during this pass wait for the next
  // one.
  arrivals.swap(s_arrive);
  std::sort(arrivals.begin(), arrivals.end(), std::greater<int32_t>());
  // A slot that was freed and reused before the pass can be listed twice.
  arrivals.erase(std::unique(arrivals.begin(), arrivals.end()), arrivals.end());
  for (int32_t g : arrivals) handleArrival(g);
  // Every entry due by the clock: whole slots before the clock's, then the entries beyond the wheel that
  // it now reaches, then the due part of the clock's slot.
  due.clear();
  const int64_t now = s_clock >> WHEEL_SHIFT;
  // With the clock at 9000 the current slot is 2, so slots 0 and 1 are taken whole; slot 2 also
  // holds later times and is filtered below.
  for (; s_wheelBase < now; s_wheelBase++) takeDue(s_wheel[s_wheelBase % WHEEL_SIZE], due, true);
  if (s_laterMin < s_wheelBase + WHEEL_SIZE) {
    std::vector<Due> later;
    // Swapped out first, because pushDue puts entries that are still too far off back into s_later
    // and finds the new s_laterMin.
    later.swap(s_later);
    s_laterMin = INT64_MAX;
    for (const Due& d : later) pushDue(d);
  }
  takeDue(s_wheel[s_wheelBase % WHEEL_SIZE], due, false);
#ifndef NDEBUG
  // The plain test: exactly the groups on foot or not yet started whose route time has run out are due.
  std::vector<int32_t> plain;
  for (int g = 0; g < size(); g++) {
    if (!isValid(g) || !s_timed[g]) continue;
    const int rn = Transfer::getRI(Destination::getTI(obj[g].m_swDI, obj[g].m_sbDTI), obj[g].m_sbTRI);
    if (getFT(g) >= (rn < 0 ? 0 : Route::getScheduledSpeed(rn))) plain.push_back(g);
  }
  std::vector<int32_t> sorted = due;
  std::sort(sorted.begin(), sorted.end());
  assert(sorted == plain);
#endif
  // Makes the order of handling independent of how the entries lay in the wheel.
  std::sort(due.begin(), due.end(), std::greater<int32_t>());
  for (int32_t g : due) handleTimed(g);
}

void Traveler::syncAll() {
  for (int g = 0; g < size(); g++)
    if (isValid(g) && s_timed[g]) {
      // The time is read with the old stamp, then the stamp is moved. Both shift by the same
      // amount, so the due times in the wheel stay right.
      obj[g].m_sdwFT = getFT(g);
      s_stamp[g] = s_clock;
    }
}

// ===================================================================== riding

void Traveler::board(int g, int t) {
  // Must come before m_sbTRI moves, since the index key and the bucket are those of the station
  // being left.
  unwait(g);
  Traveler& o = obj[g];
  o.m_sdwFT = -1 - t;
  o.m_sbTRI++;
  s_timed[g] = 0;
  addRider(g, t);
}

bool Traveler::alight(int g, int t) {
  (void)t;
  unride(g);
  Traveler& o = obj[g];
  const int tn = Destination::getTI(o.m_swDI, o.m_sbDTI);
  // With the entries 16386, 16389, 16393 a group getting off at place 1 still has 16393 ahead and
  // waits at station 5 for another train; at place 2 the leg is done. It does not merge here, so g
  // remains valid when false is returned.
  if (Transfer::getRI(tn, o.m_sbTRI + 1) >= 0) {
    putWaiting(g, false);
    return false;
  }
  o.m_sbDTI++;
  o.m_sbTRI = 0;
  o.m_sdwFT = 0;
  if (o.m_sbDTI >= 8 || Destination::getTI(o.m_swDI, o.m_sbDTI) < 0) {
    // The plan is finished and the slot is free, though the result is true as well; the caller
    // must not go on using g.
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
    // The last station of the train leg, not the next stop; two groups with the same goal give two
    // pairs.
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
  // Frees the groups without lowering train loads, which remove_Station recounts afterwards.
  if (da.empty()) return;
  std::vector<int32_t> sorted = da;
  std::sort(sorted.begin(), sorted.end());
  for (int g = size() - 1; g >= 0; g--)
    if (isValid(g) && std::binary_search(sorted.begin(), sorted.end(), static_cast<int32_t>(obj[g].m_swDI))) free(g);
}

void Traveler::remove_Station(int si) {
  std::vector<int32_t> legs = Transfer::remove_Station(si);
  if (legs.empty()) {
    // Even when no leg used the station, its waiting list is rebuilt from the groups.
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
  // getRiders returns a copy, so freeing may alter the train's own list during the loop.
  for (int32_t g : getRiders(t)) free(g);
  Train::clearPassenger(t);
}

void Traveler::setTrainNonPlacement_Rail(int rn) { Train::setNonPlacement_Rail({rn, 0, 0, 0, 0}); }

void Traveler::setTrainNonPlacement_RZYX(int z, int y, int x) {
  (void)z;
  for (int t = 0; t < Train::size(); t++) {
    if (!Train::isArrange(t)) continue;
    const auto h = Train::getHeadRZYX(t);
    // Compares only the y and x of the train's head; z plays no part.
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
  // Going upwards makes the lowest group number under a key the one later arrivals join.
  for (int g = 0; g < size(); g++)
    if (isWaiting(g)) {
      const int si = getStation(g);
      if (si < 0) continue;
      listWaiting(g, si);
      if (s_wait.emplace(waitKey(g), g).second) s_holder[g] = 1;
    }
}

void Traveler::renewTrainPassenger() {
  s_ride.assign(static_cast<size_t>(Train::size()), {});
  s_rideAt.assign(static_cast<size_t>(Train::size()), {});
  s_ridePos.assign(obj.size(), -1);
  s_rideAtPos.assign(obj.size(), -1);
  s_rideSt.assign(obj.size(), -1);
  // Loads are zeroed for all trains first, then summed up again from the riders.
  for (int t = 0; t < Train::size(); t++) Train::clearPassenger(t);
  for (int g = 0; g < size(); g++) {
    const int t = isTrain(g);
    if (t < 0) continue;
    if (!Train::isValid(t)) {
      // Riders of a train that is gone are freed before being listed, so their positions are still
      // -1 and unride finds nothing to remove.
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
  // A countdown is still running, so the group is nowhere on the map yet.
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
  // All routes are behind the group, so it stands at the end of the last one.
  if (o.m_sbTRI > 0) return Route::getRYXEnd(Transfer::getRI(tn, o.m_sbTRI - 1));
  if (!Transfer::isValid(tn)) return {};
  return {Transfer::m_swaP[4 * tn], Transfer::m_swaP[4 * tn + 1]};
}

std::vector<float> Traveler::getRYXf(int g) {
  if (isValid(g) && !s_timed[g]) {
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
  if (!isValid(g) || !s_timed[g]) return 0;
  const int tn = Destination::getTI(obj[g].m_swDI, obj[g].m_sbDTI);
  return Route::getAngle(Transfer::getRI(tn, obj[g].m_sbTRI));
}

std::vector<int32_t> Traveler::searchIndex(int y, int x, int s) {
  std::vector<int32_t> out;
  for (int g = size() - 1; g >= 0; g--) {
    // Riders and waiting groups have negative times and drop out here. The test below is a square
    // of half side s around the point, not a circle.
    if (!isStart(g)) continue;
    const auto p = getRYX(g);
    if (p.size() < 2) continue;
    if (std::abs(p[0] - y) <= s && std::abs(p[1] - x) <= s) out.push_back(g);
  }
  return out;
}
