/** @file Train_dia.cpp  Recorded train timetables: arrivals, departures, closing the loop, and the queries on them. */
#include <algorithm>
#include <bit>
#include <cassert>

#include "railway/Form.h"
#include "railway/Station.h"
#include "railway/Train.h"

namespace {

// Records a train's stops during its test run until two successive stops repeat, then keeps only
// the repeating part as a closed loop and answers timetable and trip-planning queries from it.
// arrive opens an entry and moves m_DiaIdx to it; leave must follow, since it fills in that
// entry's departure and looks for the repeat. In a closed record the first negative departure
// marks the end, and the walks over it rely on that mark. An arrival that departs from the loop
// clears the record, and recording starts again from that stop.
constexpr int32_t DAY = 86400000;
constexpr int32_t WEEK = 604800000;

size_t at(int ti, int i) { return static_cast<size_t>(ti) * Train::DIA_SIZE + i; }

}  // namespace

bool Train::arrive(int ti, int32_t ms, int fo) {
  if (!isValid(ti)) return true;
  int i = m_DiaIdx[ti] + 1;
  if (!isTestRun(ti)) {
    m_DiaIdx[ti] = static_cast<int16_t>(i);
    if (m_aDiaLe[at(ti, i)] < 0) m_DiaIdx[ti] = 0;
    const int e = m_DiaIdx[ti];
    // Back at the loop's start, or before an entry that ends the record: whether the train is in service
    // and inside its loop may change for the station index.
    if (e == 0 || e >= DIA_SIZE - 2 || m_aDiaLe[at(ti, e + 1)] < 0) touchDia(ti);
    if (m_aDiaFo[at(ti, e)] == fo && m_aDiaAr[at(ti, e)] % DAY == ms % DAY) return true;
    clearDia(ti);
    i = 0;
  }
  // A full record (its last entry written) keeps that entry.
  if (i >= DIA_SIZE) return false;
  m_aDiaFo[at(ti, i)] = static_cast<int16_t>(fo);
  m_aDiaAr[at(ti, i)] = ms;
  m_DiaIdx[ti] = static_cast<int16_t>(i);
  touchDia(ti);
  return i < DIA_SIZE - 1;
}

bool Train::leave(int ti, int32_t ms) {
  if (!isValid(ti) || !isTestRun(ti)) return true;
  const int c = m_DiaIdx[ti];
  if (c < 0 || c >= DIA_SIZE) return false;
  int64_t t64 = ms;
  if (t64 < m_aDiaLe[at(ti, 0)]) t64 += WEEK;
  const int32_t msw = static_cast<int32_t>(std::min<int64_t>(t64, INT32_MAX));
  const int32_t t = static_cast<int32_t>(t64 % DAY);
  for (int l = 0; l + 2 <= c; l++) {
    if (m_aDiaFo[at(ti, l)] != m_aDiaFo[at(ti, c - 1)] || m_aDiaFo[at(ti, l + 1)] != m_aDiaFo[at(ti, c)]) continue;
    if (m_aDiaLe[at(ti, l + 1)] % DAY != t) continue;
    // The pair just made repeats l, l + 1: entries l + 1 .. c − 1 are the loop, c its first entry again.
    const int32_t ar = m_aDiaAr[at(ti, c)];
    for (int k = 0; k <= c - l - 1; k++) {
      m_aDiaFo[at(ti, k)] = m_aDiaFo[at(ti, l + 1 + k)];
      m_aDiaAr[at(ti, k)] = m_aDiaAr[at(ti, l + 1 + k)];
      m_aDiaLe[at(ti, k)] = m_aDiaLe[at(ti, l + 1 + k)];
    }
    m_aDiaLe[at(ti, c - l)] = -1;
    m_aDiaLe[at(ti, c - l - 1)] = -1;
    m_aDiaAr[at(ti, 0)] = ar;
    m_DiaIdx[ti] = 0;
    touchDia(ti);
    return true;
  }
  m_aDiaLe[at(ti, c)] = msw;
  touchDia(ti);
  return true;
}

int Train::getDiaSize(int ti) {
  if (!isValid(ti)) return -1;
  for (int i = 0; i < DIA_SIZE; i++)
    if (m_aDiaLe[at(ti, i)] < 0) return i;
  return -1;
}

int Train::getStartDiaIdx(int ti) {
  if (!isValid(ti)) return -1;
  int e = m_DiaIdx[ti] - 1;
  // Before entry 0 comes the last entry of the loop.
  if (e < 0) e = getDiaSize(ti) - 1;
  if (e < 0) return -1;
  return static_cast<int>(at(ti, e));
}

int Train::getStartForm(int ti) {
  const int k = getStartDiaIdx(ti);
  return k < 0 ? -1 : m_aDiaFo[k];
}

int Train::getStartStation(int ti) {
  const int f = getStartForm(ti);
  return f < 0 ? -1 : Train::getFormStation(f);
}

int Train::getDiaFo(int ti, int i) {
  if (!isValid(ti) || i < 0 || i >= DIA_SIZE) return -1;
  return m_aDiaFo[at(ti, i)];
}

int Train::getDiaSt(int ti, int i) {
  const int f = getDiaFo(ti, i);
  return f < 0 ? -1 : Train::getFormStation(f);
}

int32_t Train::getDiaAr(int ti, int i) {
  if (!isValid(ti) || i < 0 || i >= DIA_SIZE) return -2;
  return m_aDiaAr[at(ti, i)];
}

int32_t Train::getDiaLe(int ti, int i) {
  if (!isValid(ti) || i < 0 || i >= DIA_SIZE) return -2;
  return m_aDiaLe[at(ti, i)];
}

int Train::getDiaIdx(int ti) { return ti >= 0 && ti < size() ? m_DiaIdx[ti] : -1; }

int Train::getRotationDay(int ti) {
  const int s = getDiaSize(ti);
  if (s <= 0) return 1;
  // Whole days between first and last departure, so 10:00 to 09:00 the next day (82800000 ms)
  // gives 0 and the result is 1.
  int d = (m_aDiaLe[at(ti, s - 1)] - m_aDiaLe[at(ti, 0)]) / DAY;
  if (d < 0) d += 7;
  return d + 1;
}

int64_t Train::getArriveDT(int ti, int i) {
  const int cur = std::max<int>(0, m_DiaIdx[ti]);
  // Offset from the current stop's arrival, raised by whole days until it is not negative: from
  // 23:50 to 00:10 is −85200000 + 86400000, or 20 minutes. The caller must pass a valid ti and i.
  int64_t d = static_cast<int64_t>(m_aDiaAr[at(ti, i)]) - m_aDiaAr[at(ti, cur)];
  while (d < 0) d += DAY;
  return m_lLastMS[ti] + d;
}

int Train::getDiaIdx2(int ti) {
  if (!isValid(ti)) return -1;
  int p = 2 * m_DiaIdx[ti];
  // Under way the position moves from the arrival to the departure of the same entry, except at
  // entry 0, which stays 0.
  if (!isStopStation(ti) && p > 0) p++;
  return p;
}

int32_t Train::getDiaMin2(int ti, int d) {
  const int32_t v = (d % 2 == 0) ? getDiaAr(ti, d / 2) : getDiaLe(ti, d / 2);
  if (v < 0) return v;
  return ((v / 1000) / 60) % 1440;
}

// ------------------------------------------------------------------ queries of the trip planning

/// The entry after i on the loop: the next one, back to 0 at an entry whose departure is negative.
static int nextEntry(int ti, int i) {
  i = (i + 1) % Train::DIA_SIZE;
  if (Train::m_aDiaLe[at(ti, i)] < 0) i = 0;
  return i;
}

namespace {

/// The walk of searchArrive over a train's entries: next(i) is the entry after i, station(i) its station.
template <class Next, class StationOf>
int64_t walkArrive(int ti, int fs, int ts, Next next, StationOf station) {
  const int cur = std::max<int>(0, Train::m_DiaIdx[ti]);
  int i = cur;
  if (Train::m_SP[ti] > 0) i = next(i);
  const int start = i;
  // A loaded record may stand beyond its loop: then the walk never comes back to start, and is cut after it
  // has been all the way round.
  for (int n = 0; station(i) != fs; n++) {
    i = next(i);
    if (i == start || i == cur || n > 2 * Train::DIA_SIZE) return 0;
  }
  const int f = i;
  int64_t loop = 0;
  for (int n = 0; n < Train::DIA_SIZE + 1; n++) {
    i = next(i);
    if (i == cur) loop = static_cast<int64_t>(Train::getRotationDay(ti)) * DAY;
    if (i == f) return 0;
    const int st = station(i);
    if (st == ts) return Train::getArriveDT(ti, i) + loop;
    if (st == fs) return 0;
  }
  return 0;
}

}  // namespace

int64_t Train::searchArrive(int ti, int fs, int ts) {
  if (!isValid(ti) || !isService(ti)) return 0;
  return walkArrive(
      ti, fs, ts, [ti](int i) { return nextEntry(ti, i); },
      [ti](int i) { return Train::getFormStation(m_aDiaFo[at(ti, i)]); });
}

bool Train::isConnect(int n, int st0, int st1) {
  if (!isService(n)) return false;
  if (Station::isYard(st0) || Station::isYard(st1)) return false;
  bool a = false, b = false;
  // Order of the two stops is ignored, as a closed loop leads from either to the other.
  for (int i = 0; i < DIA_SIZE && m_aDiaLe[at(n, i)] >= 0; i++) {
    const int st = Train::getFormStation(m_aDiaFo[at(n, i)]);
    a = a || st == st0;
    b = b || st == st1;
    if (a && b) return true;
  }
  return false;
}

// ------------------------------------------------------------------ the same queries by plain scans

int Train::scanFirstArrive(int fs, int ts) {
  int best = -1;
  int64_t bt = 0;
  for (int ti = size() - 1; ti >= 0; ti--) {
    const int64_t t = searchArrive(ti, fs, ts);
    if (t > 0 && (best < 0 || t < bt)) best = ti, bt = t;
  }
  return best;
}

bool Train::scanConnect(int st0, int st1) {
  if (st0 == st1) return false;
  for (int ti = 0; ti < size(); ti++)
    if (isConnect(ti, st0, st1)) return true;
  return false;
}

namespace {

// ------------------------------------------------------------------ station index of the records

size_t words(int n) { return (static_cast<size_t>(n) + 63) / 64; }
bool bit(const uint64_t* b, int i) { return (b[i >> 6] >> (i & 63)) & 1; }
void setBit(uint64_t* b, int i) { b[i >> 6] |= uint64_t{1} << (i & 63); }
void clearBit(uint64_t* b, int i) { b[i >> 6] &= ~(uint64_t{1} << (i & 63)); }

/// What the queries keep between record changes.
///
/// A train's part is its cycle: entries 0 .. cycEnd − 1, where cycEnd is the first entry from 1 on with a
/// negative departure (DIA_SIZE when none). From any entry inside it the next-entry walk of searchArrive
/// stays inside it, so a train in service standing inside its cycle can only answer a pair of stations its
/// cycle holds; one standing beyond it (possible only in a loaded record) is always asked. isConnect's
/// loop is the same cycle unless entry 0's departure is negative (then it is empty).
///
/// The part depends on the platforms and departures of the record only: it is rebuilt when the train was
/// marked (touchDia) and is in service. Whether a train is in service is derived on every query from
/// m_n, m_NF and m_DiaIdx, which are read live, and the cycle's end. The platforms' stations and the yards
/// are compared with the copies taken at the last rebuild; any difference rebuilds everything.
struct DiaIndex {
  int trains = -1, stations = -1;
  size_t tw = 0, sw = 0;          ///< words of a set over trains, over stations
  std::vector<int16_t> formSt;    ///< Form::m_st at the last rebuild
  std::vector<uint8_t> yard;      ///< Station::isYard at the last rebuild
  bool allDirty = true;
  std::vector<uint8_t> dirty;     ///< per train: record marked since its part was taken
  std::vector<int16_t> cycEnd;    ///< per train
  std::vector<int32_t> endLe;     ///< per train: departure of entry cycEnd (when below DIA_SIZE)
  std::vector<uint8_t> loopOk;    ///< per train: entry 0's departure is not negative
  std::vector<int16_t> rotation;  ///< per train: Train::getRotationDay
  std::vector<std::vector<int32_t>> sts;  ///< per train: the cycle's stations (0 .. stations − 1), ascending
  std::vector<std::vector<int16_t>> entrySt;  ///< per train: getFormStation of each cycle entry, in order
  /// Per train, the cycle's entries by station: those of station st are callEntry[callStart[st]] ..
  /// callEntry[callStart[st + 1] − 1], ascending.
  std::vector<std::vector<int16_t>> callStart, callEntry;
  std::vector<uint64_t> at;       ///< per station, a set over trains: the cycles holding the station
  std::vector<uint64_t> inside;   ///< trains in service standing inside their cycle
  std::vector<uint64_t> beyond;   ///< trains in service standing beyond their cycle
  std::vector<uint64_t> conn;     ///< trains in service with a loop
  std::vector<uint64_t> adjFrom;  ///< conn when the adjacency was built
  bool withCalls = true;          ///< whether rebuildTrain fills callStart and callEntry
  bool adjOk = false;
  /// Per station f, the levels 1 .. 8 of stations reached from f over the adjacency (9 × sw words; empty
  /// until asked for), kept until the adjacency changes.
  std::vector<std::vector<uint64_t>> levels;
  std::vector<uint64_t> adj;      ///< per station, a set over stations: isConnect
  std::vector<int32_t> seen;      ///< scratch: stamp per station
  int32_t stamp = 0;
};

DiaIndex g_ix;

/// isService of a train whose part is up to date, without reading the record.
bool cachedService(const DiaIndex& x, int ti) {
  if (!Train::isArrange(ti)) return false;
  const int i = Train::m_DiaIdx[ti];
  if (i < 0 || i >= Train::DIA_SIZE - 1) return false;
  if (i + 1 < x.cycEnd[ti]) return true;
  if (i + 1 == x.cycEnd[ti]) return x.endLe[ti] != -2;
  return Train::m_aDiaLe[at(ti, i + 1)] != -2;
}

/// Takes train ti's part from its record.
void rebuildTrain(DiaIndex& x, int ti) {
  for (int32_t s : x.sts[ti]) clearBit(&x.at[s * x.tw], ti);
  int k = 1;
  while (k < Train::DIA_SIZE && Train::m_aDiaLe[at(ti, k)] >= 0) k++;
  x.cycEnd[ti] = static_cast<int16_t>(k);
  x.endLe[ti] = k < Train::DIA_SIZE ? Train::m_aDiaLe[at(ti, k)] : 0;
  x.loopOk[ti] = Train::m_aDiaLe[at(ti, 0)] >= 0;
  x.rotation[ti] = static_cast<int16_t>(Train::getRotationDay(ti));
  std::vector<int32_t>& out = x.sts[ti];
  out.clear();
  std::vector<int16_t>& es = x.entrySt[ti];
  es.resize(k);
  if (++x.stamp == INT32_MAX) std::fill(x.seen.begin(), x.seen.end(), 0), x.stamp = 1;
  for (int e = 0; e < k; e++) {
    const int st = Train::getFormStation(Train::m_aDiaFo[at(ti, e)]);
    es[e] = static_cast<int16_t>(st);
    if (st < 0 || st >= x.stations || x.seen[st] == x.stamp) continue;
    x.seen[st] = x.stamp;
    out.push_back(st);
  }
  std::sort(out.begin(), out.end());
  for (int32_t s : out) setBit(&x.at[s * x.tw], ti);
  x.dirty[ti] = 0;
  if (!x.withCalls) return;
  // The entries by station: a count, then each entry in ascending order at its station's next place.
  std::vector<int16_t>& start = x.callStart[ti];
  std::vector<int16_t>& entry = x.callEntry[ti];
  start.assign(x.stations + 1, 0);
  for (int e = 0; e < k; e++)
    if (es[e] >= 0 && es[e] < x.stations) start[es[e] + 1]++;
  for (int st = 0; st < x.stations; st++) start[st + 1] = static_cast<int16_t>(start[st + 1] + start[st]);
  entry.resize(start[x.stations]);
  std::vector<int16_t> fill(start.begin(), start.end() - 1);
  for (int e = 0; e < k; e++)
    if (es[e] >= 0 && es[e] < x.stations) entry[fill[es[e]]++] = static_cast<int16_t>(e);
}

/// Brings the index up to date with the tables; the platforms' stations and the yards are compared with
/// the copies when `tables` is set.
void sync(DiaIndex& x, bool tables = true) {
  const int T = Train::size(), S = Station::size();
  bool reset = T != x.trains || S != x.stations || (tables && Form::m_st != x.formSt);
  for (int n = 0; n < S && !reset && tables; n++) reset = x.yard[n] != static_cast<uint8_t>(Station::isYard(n));
  if (reset) {
    x.trains = T, x.stations = S;
    x.tw = words(T), x.sw = words(S);
    x.formSt = Form::m_st;
    x.yard.resize(S);
    for (int n = 0; n < S; n++) x.yard[n] = Station::isYard(n);
    x.dirty.assign(T, 1);
    x.cycEnd.assign(T, 0);
    x.endLe.assign(T, 0);
    x.loopOk.assign(T, 0);
    x.rotation.assign(T, 1);
    x.sts.assign(T, {});
    x.entrySt.assign(T, {});
    x.callStart.assign(T, {});
    x.callEntry.assign(T, {});
    x.at.assign(S * x.tw, 0);
    x.seen.assign(S, 0);
    x.stamp = 0;
    x.adjOk = false;
    x.allDirty = false;
  } else if (x.allDirty) {
    std::fill(x.dirty.begin(), x.dirty.end(), 1);
    x.allDirty = false;
  }
  x.inside.assign(x.tw, 0);
  x.beyond.assign(x.tw, 0);
  x.conn.assign(x.tw, 0);
  for (int ti = 0; ti < T; ti++) {
    bool service;
    if (x.dirty[ti]) {
      service = Train::isService(ti);
      if (!service) continue;
      // The adjacency changes only with a cycle's stations or loop (or the trains in service, below).
      static std::vector<int32_t> before;
      before = x.sts[ti];
      const uint8_t loop = x.loopOk[ti];
      rebuildTrain(x, ti);
      if (x.sts[ti] != before || x.loopOk[ti] != loop) x.adjOk = false;
    } else {
      service = cachedService(x, ti);
      if (!service) continue;
    }
    setBit(std::max<int>(0, Train::m_DiaIdx[ti]) < x.cycEnd[ti] ? x.inside.data() : x.beyond.data(), ti);
    if (x.loopOk[ti]) setBit(x.conn.data(), ti);
  }
  if (x.conn != x.adjFrom) x.adjOk = false;
}

/// isConnect(a, b) for every pair, from the loops of the trains in service.
void buildAdjacency(DiaIndex& x) {
  x.adj.assign(x.stations * x.sw, 0);
  std::vector<int32_t> list;
  for (int ti = 0; ti < x.trains; ti++) {
    if (!bit(x.conn.data(), ti)) continue;
    list.clear();
    for (int32_t s : x.sts[ti])
      if (!x.yard[s]) list.push_back(s);
    for (int32_t a : list)
      for (int32_t b : list)
        if (a != b) setBit(&x.adj[a * x.sw], b);
  }
  x.adjFrom = x.conn;
  x.adjOk = true;
  x.levels.assign(x.stations, {});
}

#ifndef NDEBUG
/// Whether everything the queries read equals an index built afresh: a record written without touchDia
/// shows here.
bool sameAsFresh(const DiaIndex& x) {
  // The calls by station are not compared: cycleArrive checks each answer against the walk.
  DiaIndex f;
  f.withCalls = false;
  sync(f);
  if (f.inside != x.inside || f.beyond != x.beyond || f.conn != x.conn) return false;
  for (int ti = 0; ti < f.trains; ti++)
    if ((bit(f.inside.data(), ti) || bit(f.conn.data(), ti)) && (f.cycEnd[ti] != x.cycEnd[ti] || f.sts[ti] != x.sts[ti] || f.entrySt[ti] != x.entrySt[ti]))
      return false;
  for (int s = 0; s < f.stations; s++)
    for (size_t w = 0; w < f.tw; w++)
      if ((f.at[s * f.tw + w] & f.inside[w]) != (x.at[s * x.tw + w] & x.inside[w])) return false;
  if (!x.adjOk) return true;
  buildAdjacency(f);
  return f.adj == x.adj;
}
#endif

/// Open runs of queries (Train::DiaBatch) and whether the index was brought up to date inside them.
int g_batch = 0;
bool g_batchSynced = false;
/// Open simulation steps (Train::DiaStep) and whether the platforms' stations and yards were compared in
/// the outermost one.
int g_step = 0;
bool g_stepTables = false;

/// sync, once a run of queries.
void syncOnce() {
  if (g_batch > 0 && g_batchSynced) return;
  sync(g_ix, !(g_step > 0 && g_stepTables));
  g_batchSynced = g_batch > 0;
  g_stepTables = g_step > 0;
}

/// Whether the index was compared with a fresh one in the innermost open run of queries since its last
/// change (debug builds): nothing in a run changes what the queries read without a touchDia.
bool g_checked = false;

#ifndef NDEBUG
bool checkedOrFresh() {
  if (g_batch > 0 && g_checked) return true;
  g_checked = g_batch > 0;
  return sameAsFresh(g_ix);
}
#endif

void syncIndex() {
  syncOnce();
  assert(checkedOrFresh());
}

void syncAdjacency() {
  syncOnce();
  if (!g_ix.adjOk) buildAdjacency(g_ix);
  assert(checkedOrFresh());
}

/// Train::searchArrive of a train in service standing inside its cycle, by the walk over the kept
/// stations of the cycle's entries: inside the cycle the next entry after i is i + 1, and 0 after the
/// cycle's last.
[[maybe_unused]] int64_t cycleWalkArrive(const DiaIndex& x, int ti, int fs, int ts) {
  const int16_t* st = x.entrySt[ti].data();
  const int n = x.cycEnd[ti];
  return walkArrive(
      ti, fs, ts, [n](int i) { return i + 1 == n ? 0 : i + 1; }, [st](int i) { return st[i]; });
}

/// The same answers from the kept calls of the cycle, without walking it, for n stations at once:
/// t[k] for ts[k]. With c entries and d(a, b) the steps from entry a forward to b: the walk starts at the
/// train's entry (the one after it while moving, and then never looks at the train's own entry again);
/// its first call at fs after that start is f; the answer is the first call at ts after f unless a call at
/// fs comes first, a loop later when the way from f passes the train's entry. Only the stations of the
/// bits of `want` are answered (the others get 0).
void cycleArrivals(const DiaIndex& x, int ti, int fs, const int32_t* ts, int n, int64_t* t, uint64_t want = ~uint64_t{0}) {
  std::fill(t, t + n, 0);
  const int c = x.cycEnd[ti];
  const int cur = std::max<int>(0, Train::m_DiaIdx[ti]);
  const int start = Train::m_SP[ti] > 0 ? (cur + 1 == c ? 0 : cur + 1) : cur;
  auto d = [c](int a, int b) { return b >= a ? b - a : b - a + c; };
  const int16_t* entry = x.callEntry[ti].data();
  const int16_t* from = x.callStart[ti].data();
  const int16_t *f0 = entry + from[fs], *f1 = entry + from[fs + 1];
  int f = -1, fd = c;
  for (const int16_t* e = f0; e != f1; ++e) {
    if (*e == cur && start != cur) continue;
    if (d(start, *e) < fd) fd = d(start, *e), f = *e;
  }
  if (f < 0) return;
  int back = c;  // steps from f to the next call at fs
  for (const int16_t* e = f0; e != f1; ++e) {
    const int k = d(f, *e);
    if (k >= 1 && k < back) back = k;
  }
  assert(x.rotation[ti] == Train::getRotationDay(ti));
  const int past = d(f, cur);  // steps from f to the train's entry
  for (int k = 0; k < n; k++) {
    if (!((want >> k) & 1)) continue;
    int to = -1, td = c;
    for (const int16_t *e = entry + from[ts[k]], *t1 = entry + from[ts[k] + 1]; e != t1; ++e)
      if (d(f, *e) >= 1 && d(f, *e) < td) td = d(f, *e), to = *e;
    if (to < 0 || td > back) continue;
    const int64_t loop = past >= 1 && past <= td ? static_cast<int64_t>(x.rotation[ti]) * DAY : 0;
    t[k] = Train::getArriveDT(ti, to) + loop;
    assert(t[k] == cycleWalkArrive(x, ti, fs, ts[k]));
  }
}

int64_t cycleArrive(const DiaIndex& x, int ti, int fs, int ts) {
  int64_t t;
  cycleArrivals(x, ti, fs, &ts, 1, &t);
  return t;
}

int indexedFirstArrive(int fs, int ts) {
  syncIndex();
  const DiaIndex& x = g_ix;
  const uint64_t* a = x.at.data() + fs * x.tw;
  const uint64_t* b = x.at.data() + ts * x.tw;
  int best = -1;
  int64_t bt = 0;
  for (size_t w = x.tw; w-- > 0;) {
    const uint64_t in = a[w] & b[w] & x.inside[w];
    uint64_t m = in | x.beyond[w];
    while (m != 0) {
      const int k = 63 - std::countl_zero(m);
      m &= ~(uint64_t{1} << k);
      const int ti = static_cast<int>(w * 64) + k;
      const int64_t t = (in >> k) & 1 ? cycleArrive(x, ti, fs, ts) : Train::searchArrive(ti, fs, ts);
      assert(t == Train::searchArrive(ti, fs, ts));
      if (t > 0 && (best < 0 || t < bt)) best = ti, bt = t;
    }
  }
  return best;
}

/// Lowest station of set `in` connected to station s; −1 none.
int firstConnected(const uint64_t* in, int s) {
  const DiaIndex& x = g_ix;
  const uint64_t* r = &x.adj[s * x.sw];
  for (size_t w = 0; w < x.sw; w++)
    if (const uint64_t m = in[w] & r[w]) return static_cast<int>(w * 64) + std::countr_zero(m);
  return -1;
}

/// The route to t found at level L + 1 of the levels (sw words each) from its source: walking back from t,
/// the lowest-numbered station of each level connected to the one after it.
std::vector<int32_t> walkBack(const uint64_t* level, size_t sw, int L, int t) {
  std::vector<int32_t> out(L + 1);
  out[L] = t | 16384;
  int after = t;
  for (int k = L; k >= 1; k--) {
    const int v = firstConnected(&level[k * sw], after);
    if (v < 0) continue;
    out[k - 1] = v | 16384;
    after = v;
  }
  return out;
}

/// The route from f to t over the adjacency, by levels of stations (the plain search).
[[maybe_unused]] std::vector<int32_t> levelRoute(const DiaIndex& x, int f, int t) {
  const size_t sw = x.sw;
  // Stations still without a level, and the stations of each level 1 .. 8.
  std::vector<uint64_t> unset(sw, ~uint64_t{0});
  if (x.stations % 64 != 0) unset[sw - 1] = (uint64_t{1} << (x.stations % 64)) - 1;
  clearBit(unset.data(), f);
  std::vector<uint64_t> level(9 * sw, 0);
  setBit(&level[1 * sw], f);
  for (int L = 1; L <= 7; L++) {
    bool added = false;
    const uint64_t* cur = &level[L * sw];
    uint64_t* next = &level[(L + 1) * sw];
    for (size_t ws = 0; ws < sw; ws++)
      for (uint64_t ms = cur[ws]; ms != 0; ms &= ms - 1) {
        const int s = static_cast<int>(ws * 64) + std::countr_zero(ms);
        const uint64_t* r = &x.adj[s * sw];
        for (size_t wu = 0; wu < sw; wu++)
          for (uint64_t mu = r[wu] & unset[wu]; mu != 0; mu &= mu - 1) {
            const int u = static_cast<int>(wu * 64) + std::countr_zero(mu);
            clearBit(unset.data(), u);
            setBit(next, u);
            added = true;
            if (u != t) continue;
            return walkBack(level.data(), sw, L, t);
          }
      }
    if (!added) break;
  }
  return {};
}

}  // namespace

void Train::touchDia(int ti) {
  if (ti >= 0 && ti < static_cast<int>(g_ix.dirty.size())) g_ix.dirty[ti] = 1;
  else g_ix.allDirty = true;
  g_batchSynced = false;
  g_checked = false;
}

Train::DiaBatch::DiaBatch() {
  if (g_batch++ == 0) g_batchSynced = false;
  g_checked = false;
}

Train::DiaBatch::~DiaBatch() {
  if (--g_batch == 0) g_batchSynced = false;
  g_checked = false;
}

Train::DiaStep::DiaStep() {
  if (g_step++ == 0) g_stepTables = false;
}

Train::DiaStep::~DiaStep() {
  if (--g_step == 0) g_stepTables = false;
}

int Train::searchFirstArrive(int fs, int ts) {
  if (fs < 0 || ts < 0 || fs >= Station::size() || ts >= Station::size()) return scanFirstArrive(fs, ts);
  return indexedFirstArrive(fs, ts);
}

void Train::firstArrivals(int ti, int fs, const int32_t* ts, int n, uint8_t* first) {
  bool plain = n > 64 || fs < 0 || fs >= Station::size();
  for (int k = 0; k < n && !plain; k++) plain = ts[k] < 0 || ts[k] >= Station::size();
  if (plain) {
    for (int k = 0; k < n; k++) first[k] = searchFirstArrive(fs, ts[k]) == ti;
    return;
  }
  syncIndex();
  const DiaIndex& x = g_ix;
  // A train's answers for the stations of `want`: through the kept cycle, or the walk for one beyond it.
  auto arrivals = [&](int t, int64_t* out, uint64_t want) {
    if (bit(x.inside.data(), t)) {
      cycleArrivals(x, t, fs, ts, n, out, want);
    } else {
      for (int k = 0; k < n; k++) out[k] = (want >> k) & 1 ? Train::searchArrive(t, fs, ts[k]) : 0;
    }
  };
  int64_t mine[64], theirs[64];
  if (ti >= 0 && ti < x.trains && (bit(x.inside.data(), ti) || bit(x.beyond.data(), ti))) arrivals(ti, mine, ~uint64_t{0});
  else std::fill(mine, mine + n, 0);
  // Only a train whose cycle holds fs and one of the stations ti still wins, or one standing beyond its
  // cycle, can arrive there first instead (the higher-numbered train on equal times).
  static std::vector<uint64_t> reach;
  reach.assign(x.tw, 0);
  for (int k = 0; k < n; k++) {
    first[k] = mine[k] > 0;
    if (first[k])
      for (size_t w = 0; w < x.tw; w++) reach[w] |= x.at[ts[k] * x.tw + w];
  }
  for (size_t w = 0; w < x.tw; w++)
    for (uint64_t m = (reach[w] & x.at[fs * x.tw + w] & x.inside[w]) | x.beyond[w]; m != 0; m &= m - 1) {
      const int other = static_cast<int>(w * 64) + std::countr_zero(m);
      if (other == ti) continue;
      // The stations ti still wins that this train's cycle holds (all of them for one beyond its cycle).
      const bool beyond = bit(x.beyond.data(), other);
      uint64_t want = 0;
      for (int k = 0; k < n; k++)
        if (first[k] && (beyond || bit(&x.at[ts[k] * x.tw], other))) want |= uint64_t{1} << k;
      if (want == 0) continue;
      arrivals(other, theirs, want);
      for (int k = 0; k < n; k++)
        if (first[k] && theirs[k] > 0 && (theirs[k] < mine[k] || (theirs[k] == mine[k] && other > ti))) first[k] = false;
    }
#ifndef NDEBUG
  for (int k = 0; k < n; k++) assert((first[k] != 0) == (indexedFirstArrive(fs, ts[k]) == ti));
#endif
}

bool Train::mayArrive(int ti, int fs, int ts) {
  if (fs < 0 || ts < 0 || fs >= Station::size() || ts >= Station::size()) return true;
  syncIndex();
  const DiaIndex& x = g_ix;
  if (ti < 0 || ti >= x.trains || bit(x.beyond.data(), ti)) return true;
  // Only a train in service arrives anywhere, and inside its cycle only at the stations the cycle holds.
  const bool may = bit(x.inside.data(), ti) && bit(&x.at[fs * x.tw], ti) && bit(&x.at[ts * x.tw], ti);
  assert(may || searchArrive(ti, fs, ts) == 0);
  return may;
}

bool Train::isConnect(int st0, int st1) {
  if (st0 == st1) return false;
  if (st0 < 0 || st1 < 0 || st0 >= Station::size() || st1 >= Station::size()) return scanConnect(st0, st1);
  syncAdjacency();
  return bit(&g_ix.adj[st0 * g_ix.sw], st1);
}

/// levelRoute from the kept levels of f: levelRoute stops at the level where it meets t, and the levels up
/// to it are those of the whole search from f.
std::vector<int32_t> indexedRoute(int f, int t) {
  syncAdjacency();
  DiaIndex& x = g_ix;
  const size_t sw = x.sw;
  std::vector<uint64_t>& level = x.levels[f];
  if (level.empty()) {
    level.assign(9 * sw, 0);
    std::vector<uint64_t> unset(sw, ~uint64_t{0});
    if (x.stations % 64 != 0) unset[sw - 1] = (uint64_t{1} << (x.stations % 64)) - 1;
    clearBit(unset.data(), f);
    setBit(&level[1 * sw], f);
    for (int L = 1; L <= 7; L++) {
      bool added = false;
      for (size_t ws = 0; ws < sw; ws++)
        for (uint64_t ms = level[L * sw + ws]; ms != 0; ms &= ms - 1) {
          const uint64_t* r = &x.adj[(ws * 64 + std::countr_zero(ms)) * sw];
          for (size_t wu = 0; wu < sw; wu++) {
            const uint64_t m = r[wu] & unset[wu];
            unset[wu] &= ~m;
            level[(L + 1) * sw + wu] |= m;
            added = added || m != 0;
          }
        }
      if (!added) break;
    }
  }
  std::vector<int32_t> out;
  for (int L = 1; L <= 7 && out.empty(); L++)
    if (bit(&level[(L + 1) * sw], t)) out = walkBack(level.data(), sw, L, t);
  assert(out == levelRoute(x, f, t));
  return out;
}

std::vector<int32_t> Train::searchRoute(int f, int t) {
  const int ns = Station::size();
  if (f < 0 || t < 0 || f >= ns || t >= ns || f == t) return {};
  return indexedRoute(f, t);
}
