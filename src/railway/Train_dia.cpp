/** @file Train_dia.cpp  Recorded train timetables: arrivals, departures, closing the loop, and the queries on them. */
#include <algorithm>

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
    // In service the index moves on one entry; a negative departure there means the loop has
    // ended, so the train is back at entry 0.
    m_DiaIdx[ti] = static_cast<int16_t>(i);
    if (m_aDiaLe[at(ti, i)] < 0) m_DiaIdx[ti] = 0;
    const int e = m_DiaIdx[ti];
    // Only the time of day counts, because the loop comes round on later days: 30600000 and
    // 117000000 are both 08:30.
    if (m_aDiaFo[at(ti, e)] == fo && m_aDiaAr[at(ti, e)] % DAY == ms % DAY) return true;
    clearDia(ti);
    // The arrival that broke the timetable becomes entry 0 of the new record.
    i = 0;
  }
  // A full record (its last entry written) keeps that entry.
  if (i >= DIA_SIZE) return false;
  m_aDiaFo[at(ti, i)] = static_cast<int16_t>(fo);
  m_aDiaAr[at(ti, i)] = ms;
  m_DiaIdx[ti] = static_cast<int16_t>(i);
  return i < DIA_SIZE - 1;
}

bool Train::leave(int ti, int32_t ms) {
  if (!isValid(ti) || !isTestRun(ti)) return true;
  const int c = m_DiaIdx[ti];
  if (c < 0 || c >= DIA_SIZE) return false;
  int64_t t64 = ms;
  // A departure earlier than the first one has passed the end of the record week, so a week is
  // added to keep departures ascending. While entry 0 has no departure yet its value is negative
  // and nothing is added.
  if (t64 < m_aDiaLe[at(ti, 0)]) t64 += WEEK;
  const int32_t msw = static_cast<int32_t>(std::min<int64_t>(t64, INT32_MAX));
  const int32_t t = static_cast<int32_t>(t64 % DAY);
  // Looks for an earlier pair with the platforms of the last two stops. With platforms A B C A B,
  // c = 4 and l = 0 match if both departures from B share a time of day; B C A then moves to
  // entries 0..2.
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
    // This is the end mark that getDiaSize finds: in the example above entry 3, giving a size of
    // 3.
    m_aDiaLe[at(ti, c - l - 1)] = -1;
    // Entry 0 takes the arrival of the repeated stop, the one reached by running the loop, as
    // arrive will compare against it next time round.
    m_aDiaAr[at(ti, 0)] = ar;
    m_DiaIdx[ti] = 0;
    return true;
  }
  m_aDiaLe[at(ti, c)] = msw;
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

int64_t Train::searchArrive(int ti, int fs, int ts) {
  if (!isValid(ti) || !isService(ti)) return 0;
  const int cur = std::max<int>(0, m_DiaIdx[ti]);
  int i = cur;
  // A moving train has already left its current stop, so boarding is possible from the next entry
  // at the earliest.
  if (m_SP[ti] > 0) i = nextEntry(ti, i);
  const int start = i;
  while (Train::getFormStation(m_aDiaFo[at(ti, i)]) != fs) {
    i = nextEntry(ti, i);
    if (i == start || i == cur) return 0;
  }
  const int f = i;
  int64_t loop = 0;
  for (int n = 0; n < DIA_SIZE + 1; n++) {
    i = nextEntry(ti, i);
    // Passing the current entry means the next round, which getArriveDT cannot see. Standing at Q
    // on a one-day loop P Q R, a trip from R to Q arrives one day after the last stop.
    if (i == cur) loop = static_cast<int64_t>(getRotationDay(ti)) * DAY;
    if (i == f) return 0;
    const int st = Train::getFormStation(m_aDiaFo[at(ti, i)]);
    if (st == ts) return getArriveDT(ti, i) + loop;
    // The train calls at fs again before ts, so boarding at this entry does not count.
    if (st == fs) return 0;
  }
  return 0;
}

int Train::searchFirstArrive(int fs, int ts) {
  int best = -1;
  int64_t bt = 0;
  for (int ti = size() - 1; ti >= 0; ti--) {
    const int64_t t = searchArrive(ti, fs, ts);
    // The strict comparison with slots running downwards keeps the higher slot on equal times.
    if (t > 0 && (best < 0 || t < bt)) best = ti, bt = t;
  }
  return best;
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

bool Train::isConnect(int st0, int st1) {
  if (st0 == st1) return false;
  for (int ti = 0; ti < size(); ti++)
    if (isConnect(ti, st0, st1)) return true;
  return false;
}

std::vector<int32_t> Train::searchRoute(int f, int t) {
  const int ns = Station::size();
  if (f < 0 || t < 0 || f >= ns || t >= ns || f == t) return {};
  // Breadth-first search: level is 1 at f, one more per train taken, and 0 for stations not
  // reached. The first time t is reached therefore uses the fewest trains.
  std::vector<int> level(ns, 0);
  level[f] = 1;
  for (int L = 1; L <= 7; L++) {
    bool added = false;
    for (int s = 0; s < ns; s++) {
      if (level[s] != L) continue;
      for (int u = 0; u < ns; u++) {
        if (level[u] != 0 || !isConnect(s, u)) continue;
        level[u] = L + 1;
        added = true;
        if (u != t) continue;
        // Walking back from t: the lowest-numbered station of each level connected to the one after it.
        std::vector<int32_t> out(L + 1);
        out[L] = t | 16384;
        int after = t;
        for (int k = L; k >= 1; k--) {
          for (int v = 0; v < ns; v++)
            if (level[v] == k && (k > 1 || v == f) && isConnect(v, after)) {
              out[k - 1] = v | 16384;
              after = v;
              break;
            }
        }
        return out;
      }
    }
    // No new station at this level means no later level can reach t either.
    if (!added) break;
  }
  return {};
}
