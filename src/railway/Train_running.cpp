/** @file Train_running.cpp  Train kinematics: line speed, braking, the next event, moving the cars, the platform ahead.
 */
#include <algorithm>
#include <cassert>
#include <climits>

#include "base/QVJLib.h"
#include "railway/Form.h"
#include "railway/Heisoku.h"
#include "railway/Rail.h"
#include "railway/Signal.h"
#include "railway/Station.h"
#include "railway/Train.h"
#include "railway/Train_rs.h"
#include "world/Sub.h"

namespace {

// Ten-minute slots in a day: 144 × 600000 ms = 86400000 ms, the day length getDepartureWait uses.
constexpr int SLOTS = 144;
/// Fine units per R unit.
constexpr int64_t UM = 72000;

// Rounds towards plus infinity for positive d: 7 / 2 gives 4, −7 / 2 gives −3.
int64_t ceilDiv(int64_t n, int64_t d) { return n >= 0 ? (n + d - 1) / d : -((-n) / d); }

int32_t clampNP(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

/// Placing and turning trains look for the platform ahead through the running's search.
static const bool g_searchFormInstalled = (Train::m_pfnSearchForm = Train::searchForm, true);

bool Rail::isStopForm(int fo) {
  for (int p = 0; p < 2; p++) {
    const int ri = Form::getRI(fo, p);
    if (ri >= 0 && (getConnect(ri, 0) < 0 || getConnect(ri ^ RAIL_REV, 0) < 0)) return true;
  }
  return false;
}

// The division truncates before squaring, so the result moves in steps: m_timesc 96 gives 8, 95
// gives 2. Below 48 it is 0, which researchNextCount cannot divide by.
int Train::getAcceleration() {
  int64_t s = m_timesc / 48;
  return static_cast<int>(s * s * 2);
}

int Train::getMaxSP_um(int ti) {
  if (!isArrange(ti)) return 0;
  if (m_ac[ti] == 3) return 150 * m_timesc;
  int ri = getRI(ti);
  if (!Rail::isValid(ri)) return 0;
  return std::min(getMaxSP_km(ti), Rail::getMaxSP_km(ri)) * m_timesc;
}

// A negative m_SP is a wait, not a speed, so it counts as standing still.
int64_t Train::getBrakingDistance(int ti, int ts) {
  return Sub::getBrakingDistance(getAcceleration(), std::max(0, m_SP[ti]), ts);
}

bool Train::isYard(int ti) { return isStopStation(ti) && Station::isYard_fi(m_NF[ti]); }

// ------------------------------------------------------------------ next event

int Train::researchNextCount(int ms) {
  const int64_t acc = getAcceleration();
  for (int ti = 0; ti < size(); ti++) {
    if (!isArrange(ti)) continue;
    // A running count was worked out earlier and still holds, so it only bounds ms.
    if (m_iNextCount[ti] > 0) {
      ms = std::min(ms, m_iNextCount[ti]);
      continue;
    }
    const int32_t sp = m_SP[ti];
    if (sp < 0) {
      ms = std::min(ms, -sp);
      continue;
    }
    const int L = getMaxSP_um(ti);
    int64_t d = static_cast<int64_t>(L) - m_SP[ti];
    // The limit fell below the current speed. The speed is cut at once, and the braking distance
    // derived from it must be renewed; clearing m_NF and m_NP gets state 4 past the early return
    // of searchForm.
    if (d < 0) {
      d = 0;
      m_SP[ti] = L;
      if (m_ac[ti] == 4) {
        m_NF[ti] = -1;
        m_NP[ti] = 0;
        searchForm(ti);
      } else if (m_ac[ti] == 5) {
        searchForm_checkBD(ti, true);
      }
    }
    // The next event is whichever comes first: the end of the head's reference or the point m_NP
    // counts down to.
    const int64_t D = std::min<int64_t>(getRP(ti), m_NP[ti]);
    if (D <= 0) return 0;
    const int64_t v = m_SP[ti];
    int64_t a = acc;
    // A train running towards its braking point below line speed holds its speed; held at 0 (after a
    // wait at a block) its event is now, so that it creeps on.
    const bool holds = m_ac[ti] == 4 && d > 0;
    if (holds && v == 0) return 0;
    if (m_ac[ti] == 5) {
      // Time to a standstill, rounded up so that a train slower than one frame's braking still stops.
      ms = static_cast<int>(std::min<int64_t>(ms, ceilDiv(v, a)));
      a = -a;
    } else if (d == 0 || holds) {
      if (v <= 0) continue;
      int64_t k = ceilDiv(D, v);
      ms = static_cast<int>(std::min<int64_t>(ms, k));
      if (k < INT32_MAX) m_iNextCount[ti] = static_cast<int32_t>(k);
      continue;
    } else {
      ms = static_cast<int>(std::min<int64_t>(ms, ceilDiv(d, a)));
    }
    // q is the squared speed after distance D, m the speed after ms frames; comparing their
    // squares tells whether D is reached within ms. From v = 0 with a = 2 and D = 100, q = 400 and
    // r = 20, so k = 10 frames. While braking, a negative q means the train stops short of D, and
    // the standstill time stays the bound.
    const int64_t q = 2 * a * D + v * v;
    const int64_t m = ms * a + v;
    const int64_t w = m * m;
    if ((a >= 0 && w > q) || (a < 0 && w <= q)) {
      const int64_t r = QVJLib::sqrti_sqw_up(q);
      const int64_t k = a > 0 ? ceilDiv(r - v, a) : ceilDiv(v - r, -a);
      ms = static_cast<int>(std::max<int64_t>(1, std::min<int64_t>(ms, k)));
      m_iNextCount[ti] = static_cast<int32_t>(std::min<int64_t>(k, INT32_MAX));
    }
  }
  return ms;
}

// Mirrors the cases in which researchNextCount yields 0, without changing anything; keep the two
// in step.
bool Train::isEventNow(int ti) {
  if (!isArrange(ti) || m_SP[ti] < 0 || m_iNextCount[ti] > 0) return false;
  if (std::min<int64_t>(getRP(ti), m_NP[ti]) <= 0) return true;
  // Held at speed 0 short of the braking point, or braking at speed 0.
  return m_SP[ti] == 0 && (m_ac[ti] == 5 || (m_ac[ti] == 4 && getMaxSP_um(ti) > 0));
}

// ------------------------------------------------------------------ moving

bool Train::advance(int ti, int64_t l) {
  if (l <= 0) return true;
  // A move never overshoots m_NP. If m_NP is already negative, l takes that value, m_NP lands on 0
  // and the cars stay put.
  l = std::min<int64_t>(l, m_NP[ti]);
  m_NP[ti] = clampNP(m_NP[ti] - l);
  bool stalled = false;
  if (l > 0) Train_rs::advance(m_re[ti], l, ti, stalled);
  if (stalled) {
    // Cars that do not follow their head cannot run: the train leaves the track with its passengers.
    m_lStalls++;
    m_pfnReleasePassengers(ti);
    setNonPlacement(ti);
    return true;
  }
  return getRP(ti) <= 0 || m_NP[ti] <= 0;
}

bool Train_rs::advance(int ed, int64_t l, int ti, bool& stalled) {
  for (int c = ed; c >= 0; c = m_ac[2 * c])
    for (int k = 2 * c; k <= 2 * c + 1; k++) m_arp[k] = clampNP(m_arp[k] - l);
  bool changed = false;
  // Passes run from the last car forward, so a car may copy a wheel point that itself moves on
  // later in the same pass; only a pass without changes means all have settled.
  for (int passes = 0; advance_main(ed); passes++) {
    changed = true;
    if (passes >= MAX_PASSES) {
      stalled = true;
      return false;
    }
  }
  if (changed) Train::renewBlocks(ti);
  int rs = Train::obj[ti].m_rs;
  return m_arp[2 * rs] <= 0;
}

bool Train_rs::advance_main(int ed) {
  bool moved = false;
  for (int c = ed; c >= 0; c = m_ac[2 * c]) {
    const int rear = 2 * c + 1, front = 2 * c;
    // Where the track behind this reference offers a second connection, the rear wheel takes the
    // front wheel's reference, 198 R units further back, and so follows the branch already taken.
    // Otherwise it steps onto the sole connection and keeps its overshoot: −500 on a segment of
    // 72000 becomes 71500.
    if (m_arp[rear] <= 0) {
      const int32_t r = m_ari[rear] ^ RAIL_REV;
      if (Rail::getConnect(r, 1) >= 0) {
        m_ari[rear] = m_ari[front];
        m_arp[rear] = clampNP(static_cast<int64_t>(m_arp[front]) + WHEEL_UM);
        moved = true;
      } else {
        const int32_t s = Rail::getConnect(r, 0);
        if (s >= 0) {
          m_ari[rear] = s ^ RAIL_REV;
          m_arp[rear] = clampNP(m_arp[rear] + Rail::length_um(s));
          moved = true;
        }
      }
    }
    const int fc = m_ac[front];
    // A front wheel copies the rear wheel of the car ahead plus 2 R units. The first car has none
    // ahead, so its front wheel stays at or below 0 until moveRail places it.
    if (m_arp[front] <= 0 && fc >= 0) {
      m_ari[front] = m_ari[2 * fc + 1];
      m_arp[front] = clampNP(static_cast<int64_t>(m_arp[2 * fc + 1]) + (CAR_UM - WHEEL_UM));
      moved = true;
    }
  }
  return moved;
}

bool Train_rs::moveRail(int ti, int st, int rb) {
  const int32_t ri = m_ari[2 * st], rp = m_arp[2 * st];
  m_ari[2 * st] = rb;
  m_arp[2 * st] = clampNP(rp + Rail::length_um(rb));
  // This call only tests, and it reads the references just written, so the head must be placed
  // first and put back on refusal.
  if (!setHeisoku(ti, st, false)) {
    m_ari[2 * st] = ri;
    m_arp[2 * st] = rp;
    return false;
  }
  Train::renewBlocks(ti);
  return true;
}

bool Train::moveRail(int ti, int rb) {
  if (!Train_rs::moveRail(ti, obj[ti].m_rs, rb)) {
    // A refused train waits: researchNextCount reads −1000 as 1000 frames.
    m_SP[ti] = -1000;
    return false;
  }
  searchForm(ti);
  return true;
}

void Train::renewBlocks(int ti) {
  // Two references for each of at most 32 cars; c still at or above 0 after the loop means a
  // longer chain.
  int32_t refs[64];
  int cars = 0, c = obj[ti].m_rs;
  for (; c >= 0 && cars < 32; c = Train_rs::next(c), cars++) {
    refs[2 * cars] = Train_rs::m_ari[2 * c];
    refs[2 * cars + 1] = Train_rs::m_ari[2 * c + 1];
  }
#ifndef NDEBUG
  // The plain way first, on the live tables, then back: free every block of the train, then set them car
  // by car.
  const std::vector<int16_t> ti0 = Heisoku::m_ti;
  const std::vector<int8_t> st0 = Signal::m_st;
  const std::vector<int32_t> held0 = Heisoku::held(ti);
  Heisoku::delTrain(ti);
  Train_rs::setHeisoku(ti, obj[ti].m_rs, true);
  const std::vector<int16_t> ti1 = Heisoku::m_ti;
  const std::vector<int8_t> st1 = Signal::m_st;
  Heisoku::m_ti = ti0;
  Signal::m_st = st0;
  Heisoku::held(ti) = held0;
#endif
  // Over 32 cars or 64 blocks: the plain way.
  if (c >= 0 || !Heisoku::renewTrain(ti, refs, cars)) {
    Heisoku::delTrain(ti);
    Train_rs::setHeisoku(ti, obj[ti].m_rs, true);
  }
  // With NDEBUG the assert expands to nothing, so ti1 and st1 are needed only in debug builds.
  assert(Heisoku::m_ti == ti1 && Signal::m_st == st1);
}

// ------------------------------------------------------------------ platform ahead

void Train::searchForm(int ti) {
  if (!isArrange(ti)) return;
  if (m_NF[ti] != -1 && m_NP[ti] > 0) return;
  const int ri = getRI(ti);
  const int f = Form::searchIndex_rib(ri, m_NF[ti]);
  m_NF[ti] = static_cast<int16_t>(f);
  if (f < 0) {
    // Without a platform, m_NP covers just the current reference, so the search runs again once
    // that is used up.
    m_NF[ti] = -1;
    m_NP[ti] = clampNP(Rail::isValid(ri) ? Rail::length_um(ri) : 0);
    return;
  }
  const int slot = Sub::getDiaIndex();
  m_di[ti] = static_cast<int8_t>(slot - 16);
  searchForm_setNP(ti, f);
  if ((Form::getDD(f, slot) & 31) != 0 && Form::getLength(f) >= length_cm(ti)) searchForm_checkBD(ti, true);
}

void Train::searchForm_setNP(int ti, int fi) {
  const int ri = getRI(ti);
  const int64_t lp = static_cast<int64_t>(Form::getLength(fi)) * UM;
  const int64_t lt = static_cast<int64_t>(obj[ti].m_rc) * Train_rs::CAR_UM;
  // Stops the train centred on the platform, measured from the end where it entered the current
  // reference. A platform of 2000 R units and 5 cars (1000) put the head at 1500; with 200 of the
  // reference already run, 1300 remain.
  m_NP[ti] = clampNP((lp + lt) / 2 + getRP(ti) - (Rail::isValid(ri) ? Rail::length_um(ri) : 0));
}

// In states 3 and 5 m_NP is the distance to the stop, in state 4 the distance to the braking
// point. A repeat call in state 4 would subtract b twice, hence the fresh search in
// researchNextCount.
void Train::searchForm_checkBD(int ti, bool ac) {
  const int64_t b = getBrakingDistance(ti, 0);
  if (b < m_NP[ti]) {
    if (ac && m_SP[ti] < 150 * m_timesc) {
      m_ac[ti] = 3;
    } else {
      m_ac[ti] = 4;
      m_NP[ti] = clampNP(m_NP[ti] - b);
    }
  } else {
    m_ac[ti] = 5;
  }
  // The old count was computed for the previous state and distance.
  m_iNextCount[ti] = 0;
}

// ------------------------------------------------------------------ departures

int Train::getDepartureWait(const int8_t* dd, int slot, int64_t ms) {
  int s = slot;
  bool first = true;
  int v = dd[((s % SLOTS) + SLOTS) % SLOTS];
  s++;
  int scanned = 1;
  while (v == 1 || v == 2) {
    // A day of only waiting rules has no departure: the train leaves after the shortest wait.
    if (scanned >= SLOTS) return -360;
    first = false;
    v = dd[s % SLOTS];
    s++;
    scanned++;
  }
  // s is already one past the slot read. Rule 0 leaves at that slot's start, so s steps back;
  // rules 3 to 7 count back from its end.
  if (v == 0) s--;
  if (first) s %= SLOTS;
  // Frames of 40 ms, negative while the departure lies ahead. At the start of slot 48 with rule 5,
  // s = 49 gives −15000, and adding 10080 gives −4920.
  int64_t w = ((ms % 86400000) - static_cast<int64_t>(s) * 600000) / 40;
  w %= 2160000;
  static constexpr int kTimed[5] = {14040, 12960, 10080, 7200, 4320};
  if (v >= 3 && v <= 7) w += kTimed[v - 3];
  // A departure already past, or nearer than 360 frames, becomes the shortest wait.
  return static_cast<int>(std::min<int64_t>(w, -360));
}
