/** @file Train.cpp  Trains: the store, the catalogue, buying into a slot, placing, turning, taking off, selling. */
#include "railway/Train.h"

#include <algorithm>
#include <climits>

#include "railway/Heisoku.h"
#include "railway/Rail.h"
#include "railway/Train_rs.h"
#include "world/Sub.h"

namespace {

/// No platform is found: the head's segment bounds the run.
void searchFormNone(int ti) {
  Train::m_NF[ti] = -1;
  int r = Train::getRI(ti);
  // The whole length of the head's segment stands in for the stopping distance, capped to what
  // m_NP can hold; an invalid reference leaves 0, so isOnTheWay is false.
  Train::m_NP[ti] = Rail::isValid(r) ? static_cast<int32_t>(std::min<int64_t>(Rail::length_um(r), INT32_MAX)) : 0;
}

// A real function as the default lets setNonPlacement_Rail and renewHeisoku call the hook without
// a null test.
void releaseNobody(int) {}

template <class T>
void grow(std::vector<T>& a, size_t n, T v) {
  // Only appended elements receive v. Elements already there keep their values, so add can enlarge
  // the store by one slot without disturbing the other trains.
  a.resize(n, v);
}

}  // namespace

std::vector<Train> Train::obj;
std::vector<int16_t> Train::m_n, Train::m_re, Train::m_NF, Train::m_DiaIdx, Train::m_aDiaFo;
std::vector<int32_t> Train::m_NP, Train::m_SP, Train::m_Clr, Train::m_aDiaAr, Train::m_aDiaLe;
std::vector<int8_t> Train::m_di, Train::m_ac, Train::m_Typ, Train::m_sName;
std::vector<int64_t> Train::m_lLastMS, Train::m_IncomeD, Train::m_IncomeM, Train::m_IncomeY;
std::vector<int32_t> Train::m_iPassenger, Train::m_iNextCount;
const int16_t Train::m_swSpecSpeed[SPEC_TYPES] = {20, 30, 40, 60, 120, 160, 200, 250, 300, 360, 430, 500};
J_String Train::m_sSpecName[SPEC_NAMED];
int32_t Train::m_BuyColor[SPEC_TYPES];
void (*Train::m_pfnSearchForm)(int) = searchFormNone;
void (*Train::m_pfnReleasePassengers)(int) = releaseNobody;
FreeSlots Train::s_free;
int Train::s_count = 0;
std::vector<int16_t> Train::s_noIdx;

// ===================================================================== store

void Train::init() {
  static const char* const names[SPEC_NAMED] = {"超低速", "低速", "中速", "高速", "超高速"};
  for (int i = 0; i < SPEC_NAMED; i++) m_sSpecName[i] = TX(names[i]);
  for (int i = 0; i < SPEC_TYPES; i++) m_BuyColor[i] = getInitColor(i);
  resize(0);
  Train_rs::resize(0);
}

bool Train::resize(int n) {
  if (n < 0 || n > m_max) return false;
  const size_t s = static_cast<size_t>(n);
  obj.resize(s);
  grow(m_n, s, int16_t{-1});
  grow(m_re, s, int16_t{-1});
  // New slots start with −3, off the track, to agree with m_n −1.
  grow(m_NF, s, int16_t{-3});
  grow(m_NP, s, 0);
  grow(m_di, s, int8_t{0});
  grow(m_SP, s, 0);
  grow(m_ac, s, int8_t{0});
  grow(m_lLastMS, s, int64_t{0});
  grow(m_Typ, s, int8_t{0});
  grow(m_Clr, s, 0);
  grow(m_IncomeD, s, int64_t{0});
  grow(m_IncomeM, s, int64_t{0});
  grow(m_IncomeY, s, int64_t{0});
  grow(m_DiaIdx, s, int16_t{-1});
  grow(m_aDiaFo, s * DIA_SIZE, int16_t{-1});
  // −2 means no time recorded yet; isTestRun takes a −2 departure in the following entry as a
  // record still being made.
  grow(m_aDiaAr, s * DIA_SIZE, -2);
  grow(m_aDiaLe, s * DIA_SIZE, -2);
  grow(m_sName, s * NAME_SIZE, int8_t{0});
  grow(m_iPassenger, s, 0);
  grow(m_iNextCount, s, 0);
  // Growing adds free slots and shrinking may cut off numbered ones, so the pool, the count and
  // the number index are all built anew.
  init_ary();
  return true;
}

void Train::init_ary() {
  // The records may have been written as a whole (loading).
  touchDia(-1);
  s_free.clear();
  s_count = 0;
  // Sized by m_max and not by the number of slots, because train numbers run from 0 to m_max − 1
  // whatever slot they occupy.
  s_noIdx.assign(static_cast<size_t>(m_max), -1);
  for (int ti = 0; ti < size(); ti++) {
    if (m_n[ti] < 0) {
      s_free.push(ti);
      continue;
    }
    s_count++;
    // A number at or above m_max would lie outside the index; such a train is counted but cannot
    // be reached through toIndex.
    if (m_n[ti] < m_max) s_noIdx[m_n[ti]] = static_cast<int16_t>(ti);
  }
}

int Train::add(int tn, int tp, int rc, int gym) {
  // A number already in use is refused, since s_noIdx holds one slot per number.
  if (tn < 0 || tn >= m_max || toIndex(tn) >= 0 || tp < 0 || tp >= SPEC_TYPES || rc < 1 || rc > 99) return -1;
  if (rc > Train_rs::available()) return -1;
  // 1. the lowest free slot, else one more
  int ti = s_free.pop([](int i) { return i < size() && m_n[i] < 0; });
  if (ti < 0) {
    if (size() >= m_max) return -1;
    ti = size();
    // resize runs init_ary, which puts the new slot into the pool as free. The pop that follows
    // takes it out again, as this purchase is about to occupy it.
    resize(ti + 1);
    s_free.pop([](int i) { return i < size() && m_n[i] < 0; });
  }
  // 2. the consist
  int rs = Train_rs::add(rc, -1, gym);
  if (rs < 0) {
    // Nothing has been written to the slot yet and m_n is still −1, so returning it to the pool
    // undoes the purchase.
    s_free.push(ti);
    return -1;
  }
  obj[ti].m_rc = static_cast<int8_t>(rc);
  obj[ti].m_rs = static_cast<int16_t>(rs);
  // The chain is followed to its end because m_re must name the last car: reverse makes that car
  // the new front.
  int last = rs;
  while (Train_rs::next(last) >= 0) last = Train_rs::next(last);
  // 3. number, type, colour, counters, name, timetable, last car
  m_n[ti] = static_cast<int16_t>(tn);
  s_noIdx[tn] = static_cast<int16_t>(ti);
  s_count++;
  m_Typ[ti] = static_cast<int8_t>(tp);
  m_Clr[ti] = m_BuyColor[tp];
  m_IncomeD[ti] = m_IncomeM[ti] = m_IncomeY[ti] = 0;
  // Types from SPEC_NAMED upward have a speed figure but no catalogue name, so they start with an
  // empty one.
  setName(ti, tp < SPEC_NAMED ? m_sSpecName[tp] : J_String());
  clearDia(ti);
  m_re[ti] = static_cast<int16_t>(last);
  m_SP[ti] = 0;
  m_ac[ti] = 0;
  m_di[ti] = 0;
  m_lLastMS[ti] = 0;
  m_iNextCount[ti] = 0;
  // 4. off the track
  setNonPlacement(ti);
  return ti;
}

// The order matters: the car chain is reached only through m_rs, and the index entry only through
// m_n, so both are used before they are reset.
void Train::sell(int ti) {
  if (!isValid(ti)) return;
  Heisoku::delTrain(ti);
  Train_rs::remove(obj[ti].m_rs);
  if (m_n[ti] < m_max) s_noIdx[m_n[ti]] = -1;
  m_n[ti] = -1;
  // A default object has no cars and m_rs −1, so getRI and the car loops find nothing in the freed
  // slot.
  obj[ti] = Train();
  m_re[ti] = -1;
  m_NF[ti] = -3;
  m_iPassenger[ti] = 0;
  s_count--;
  s_free.push(ti);
  touchDia(ti);
}

int Train::toIndex(int no) {
  if (no < 0 || no >= static_cast<int>(s_noIdx.size())) return -1;
  return s_noIdx[no];
}

// ===================================================================== placement

bool Train::setRail(int ti, int z, int y, int x, int w, int v) {
  if (!isValid(ti)) return false;
  // 1. the segment through the point along the direction, pointing against it
  int r = Rail::getRB_rzyxwv(z, y, x, w, v);
  if (r < 0) return false;
  int t = Heisoku::getTI_ri(r);
  // The train's own block does not count as occupied, so a placed train can be set down again
  // within it.
  if (t >= 0 && t != ti) return false;
  // 2. the block
  Heisoku::delTrain(ti);
  Heisoku::setTI_Rail(r, ti);
  // 3. the cars: the first centred on the point, the others behind it along the same reference
  int64_t p = static_cast<int64_t>(Rail::getPos_cm(r, z, y, x)) * 72000 - 7128000;
  // The last wheel point must stay within the 32-bit distance of its reference.
  if (p + static_cast<int64_t>(obj[ti].m_rc - 1) * Train_rs::CAR_UM + Train_rs::WHEEL_UM > INT32_MAX) return false;
  Train_rs::setTrain(obj[ti].m_rs, r, p);
  // 4. standing, empty, looking for the platform ahead; positions cached
  m_SP[ti] = 0;
  m_ac[ti] = 0;
  m_iPassenger[ti] = 0;
  m_iNextCount[ti] = 0;
  // Leaving −3 is what makes isArrange true, so it comes before the platform search. The search
  // may then replace both this and m_NP.
  m_NF[ti] = -1;
  m_NP[ti] = 0;
  touchDia(ti);
  m_pfnSearchForm(ti);
  for (int c = obj[ti].m_rs; c >= 0; c = Train_rs::next(c)) Train_rs::renewRZYX(c);
  return true;
}

// The timetable record, name and cars stay, so the train can be placed again. The load is only
// zeroed here; callers that must let the riders go call m_pfnReleasePassengers first.
void Train::setNonPlacement(int ti) {
  if (!isValid(ti)) return;
  Heisoku::delTrain(ti);
  m_NP[ti] = 0;
  m_NF[ti] = -3;
  touchDia(ti);
  m_iPassenger[ti] = 0;
  m_iNextCount[ti] = 0;
  for (int c = obj[ti].m_rs; c >= 0; c = Train_rs::next(c)) Train_rs::clearAS4(c);
}

void Train::setNonPlacement_Rail(const std::vector<int32_t>& list) {
  if (list.empty()) return;
  std::vector<int32_t> segs;
  // Both sides of the comparison are masked, so the direction in which a wheel's reference runs
  // makes no difference.
  for (size_t i = 0; i < list.size(); i += 5) segs.push_back(list[i] & RAIL_MASK);
  // binary_search below needs sorted segments.
  std::sort(segs.begin(), segs.end());
  for (int ti = 0; ti < size(); ti++) {
    if (!isArrange(ti)) continue;
    bool on = false;
    for (int c = obj[ti].m_rs; c >= 0 && !on; c = Train_rs::next(c))
      for (int k = 0; k < 2 && !on; k++)
        on = std::binary_search(segs.begin(), segs.end(), Train_rs::m_ari[2 * c + k] & RAIL_MASK);
    if (on) {
      m_pfnReleasePassengers(ti);
      setNonPlacement(ti);
    }
  }
}

bool Train::reverse(int ti, bool search) {
  if (!isArrange(ti)) return false;
  std::vector<int32_t>& ari = Train_rs::m_ari;
  std::vector<int32_t>& arp = Train_rs::m_arp;
  const int rs = obj[ti].m_rs;
  std::vector<int> cars;
  // The chain is listed before its links are swapped; the later steps go through this list and do
  // not depend on the direction of next.
  for (int c = rs; c >= 0; c = Train_rs::next(c)) cars.push_back(c);
  // 1. a head that ran past the start of its reference comes back first, and every point with it
  const int32_t d = arp[2 * rs];
  auto clamp32 = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  if (d < 0)
    for (int c : cars) arp[2 * c] = clamp32(static_cast<int64_t>(arp[2 * c]) - d), arp[2 * c + 1] = clamp32(static_cast<int64_t>(arp[2 * c + 1]) - d);
  // 2. the last car becomes the first
  for (int c : cars) std::swap(Train_rs::m_ac[2 * c], Train_rs::m_ac[2 * c + 1]);
  obj[ti].m_rs = m_re[ti];
  m_re[ti] = static_cast<int16_t>(rs);
  // 3. every wheel point on the reversed reference; front and rear change places
  for (int c : cars) {
    for (int k = 2 * c; k <= 2 * c + 1; k++) {
      // The same point measured from the other end: on a segment 1000000 long, 300000 becomes
      // 700000.
      int64_t len = Rail::isValid(ari[k]) ? Rail::length_um(ari[k]) : 0;
      ari[k] ^= RAIL_REV;
      arp[k] = clamp32(len - arp[k]);
    }
    std::swap(ari[2 * c], ari[2 * c + 1]);
    std::swap(arp[2 * c], arp[2 * c + 1]);
  }
  // 4. the new front must lie on its segment
  if (arp[2 * obj[ti].m_rs] < 0) return false;
  // 5. a waiting train keeps its wait
  if (m_SP[ti] >= 0) {
    m_ac[ti] = 0;
    m_SP[ti] = 0;
    m_iNextCount[ti] = 0;
    // The search keeps its own guard: a train leaving a platform (m_NF -2, m_NP still ahead) runs on to
    // its clearing point, so that turning at a buffer stop beside that platform does not find it again.
    if (search) m_pfnSearchForm(ti);
  }
  return true;
}

void Train::renewHeisoku() {
  // Every occupied block is freed in one pass over the blocks.
  for (int b = 0; b < Heisoku::size(); b++)
    if (Heisoku::m_ti[b] >= 0) {
      Heisoku::m_ti[b] = -1;
      Heisoku::renewSignal(b);
    }
  // Trains claim blocks in ascending slot order, so when two need the same block the lower slot is
  // served first.
  for (int ti = 0; ti < size(); ti++) {
    if (!isArrange(ti)) continue;
    bool ok = true;
    for (int c = obj[ti].m_rs; c >= 0 && ok; c = Train_rs::next(c))
      for (int k = 0; k < 2 && ok; k++) ok = Rail::isValid(Train_rs::m_ari[2 * c + k]);
    // The call with false decides whether the train can have its blocks; the call with true
    // follows only when it succeeds. Invalid references have been ruled out before either.
    if (ok) ok = Train_rs::setHeisoku(ti, obj[ti].m_rs, false);
    if (ok) {
      Train_rs::setHeisoku(ti, obj[ti].m_rs, true);
    } else {
      m_pfnReleasePassengers(ti);
      setNonPlacement(ti);
    }
  }
}

// ===================================================================== state

void Train::clearDia(int ti) {
  if (ti < 0 || ti >= size()) return;
  // With index −1 isTestRun is true and isService false until a new record has been made. The
  // platforms in m_aDiaFo are left as they are, since the times show which entries count.
  m_DiaIdx[ti] = -1;
  const size_t b = static_cast<size_t>(ti) * DIA_SIZE;
  std::fill_n(m_aDiaAr.begin() + b, DIA_SIZE, -2);
  std::fill_n(m_aDiaLe.begin() + b, DIA_SIZE, -2);
  touchDia(ti);
}

bool Train::isOnTheRail(int ti) { return isArrange(ti) && getRP(ti) > 0; }
bool Train::isOnTheWay(int ti) { return isOnTheRail(ti) && m_NP[ti] > 0; }
// All three must hold: frames still to wait, no distance left, and a real platform. A train
// waiting on the open line fails the last two or one of them.
bool Train::isStopStation(int ti) { return isArrange(ti) && m_SP[ti] < 0 && m_NP[ti] == 0 && m_NF[ti] >= 0; }
bool Train::isElevated(int ti) { return isArrange(ti) && Rail::isValid(getRI(ti)) && Rail::isElevated(getRI(ti)); }

// ===================================================================== name

J_String Train::getName(int ti) {
  if (!isValid(ti)) return J_String();
  // A name of the full 18 bytes has no zero byte after it, so the scan is bounded by NAME_SIZE as
  // well.
  const int8_t* p = &m_sName[static_cast<size_t>(ti) * NAME_SIZE];
  int n = 0;
  while (n < NAME_SIZE && p[n] != 0) n++;
  return J_String(p, n, 0, n);
}

J_String Train::getName(int ti, int m) {
  if (!isValid(ti)) return J_String(" ");
  const int8_t* p = &m_sName[static_cast<size_t>(ti) * NAME_SIZE];
  int n = 0;
  while (n < NAME_SIZE && n < m && p[n] != 0) {
    int step = QVL::isZen(p[n]) ? 2 : 1;
    // A double-byte character that does not fit whole is left out and replaced by blanks: for m =
    // 5, three such characters give two of them, 4 bytes, and one blank.
    if (n + step > m || n + step > NAME_SIZE) break;
    n += step;
  }
  std::string b(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
  if (m > n) b.append(static_cast<size_t>(m - n), ' ');
  return J_String(b.c_str());
}

void Train::setName(int ti, const J_String& s) {
  if (ti < 0 || ti >= size()) return;
  int8_t* p = &m_sName[static_cast<size_t>(ti) * NAME_SIZE];
  // Clearing first keeps the tail of a longer old name from showing behind a shorter new one.
  std::fill_n(p, NAME_SIZE, int8_t{0});
  const ByteArray& b = s.getBytes();
  int n = 0;
  while (n < b.length() && b[n] != 0) {
    int step = QVL::isZen(b[n]) ? 2 : 1;
    // After 17 single-byte characters a double-byte one would need 19 bytes, so the name ends at
    // 17.
    if (n + step > NAME_SIZE || n + step > b.length()) break;
    for (int k = 0; k < step; k++) p[n + k] = b[n + k];
    n += step;
  }
}

// ===================================================================== catalogue and value

int64_t Train::getPrice(int tp) {
  if (tp < 0 || tp >= SPEC_TYPES) return 0;
  // Multiplication comes before the truncating division to keep precision; the last factor makes
  // each price a multiple of 2500.
  return (static_cast<int64_t>(Sub::pow_2_8(m_swSpecSpeed[tp] / 5)) * 10000 / 256000) * 2500;
}

int32_t Train::getInitColor(int i) {
  // For i from 0 to 11 the parts stay within 0 to 255. For i = 5, r = 255 / 2 = 127, g = 153 and b
  // = 255 − 85 = 170, which gives 0x7F99AA.
  int r = (i / 4) * 255 / 2, g = ((i / 2) & 1) * 102 + 153, b = ((i & 1) * 85 + 170) - (i / 4) * 85;
  return (r & 255) << 16 | (g & 255) << 8 | (b & 255);
}

int Train::getMaxSP_km(int ti) { return isValid(ti) ? m_swSpecSpeed[m_Typ[ti]] * 10 : 0; }

int64_t Train::getValue(int ti, int ym) {
  if (!isValid(ti)) return 0;
  // Each car is depreciated by its own age in months and the results are added; a month before the
  // purchase counts as age 0.
  int64_t price = getPrice(m_Typ[ti]), v = 0;
  for (int c = obj[ti].m_rs; c >= 0; c = Train_rs::next(c))
    v += Sub::getAssets(price, LIFE, std::max(0, ym - Train_rs::m_gym[c]));
  return v;
}

int Train::getGYM(int ti) { return isValid(ti) ? Train_rs::m_gym[obj[ti].m_rs] : 0; }

// ===================================================================== load

int Train::getCapacity(int ti) { return isValid(ti) ? obj[ti].m_rc * 100 : 0; }

// Three cars have capacity 300 and take up to 300 × 255 / 100 = 765 people.
int Train::getRoom(int ti) { return isValid(ti) ? std::max(0, getCapacity(ti) * 255 / 100 - m_iPassenger[ti]) : 0; }

int Train::addPassenger(int ti, int n) {
  if (!isValid(ti) || n <= 0) return 0;
  // With 700 of 765 aboard and 100 waiting, 65 are taken; the caller must deal with the other 35.
  int k = std::min(n, getRoom(ti));
  m_iPassenger[ti] += k;
  return k;
}

int Train::getTakeRate(int ti) { return isValid(ti) && obj[ti].m_rc > 0 ? m_iPassenger[ti] / obj[ti].m_rc : 0; }

// ===================================================================== positions

int Train::getRI(int ti) { return isValid(ti) && obj[ti].m_rs >= 0 ? Train_rs::m_ari[2 * obj[ti].m_rs] : -1; }
// Wheel arrays hold two entries per car, 2c for the front and 2c + 1 for the rear point.
int Train::getRP(int ti) { return isValid(ti) && obj[ti].m_rs >= 0 ? Train_rs::m_arp[2 * obj[ti].m_rs] : 0; }

std::vector<int32_t> Train::getHeadRZYX(int ti) {
  if (!isArrange(ti)) return {};
  int c = obj[ti].m_rs;
  return {Train_rs::m_az[2 * c], Train_rs::m_ay[2 * c], Train_rs::m_ax[2 * c]};
}
int Train::getRZ(int ti) { return isArrange(ti) ? Train_rs::m_az[2 * obj[ti].m_rs] : -1; }
int Train::getRY(int ti) { return isArrange(ti) ? Train_rs::m_ay[2 * obj[ti].m_rs] : -1; }
int Train::getRX(int ti) { return isArrange(ti) ? Train_rs::m_ax[2 * obj[ti].m_rs] : -1; }

std::vector<int32_t> Train::searchIndex_syx(int y, int x) {
  std::vector<int32_t> out;
  for (int ti = size() - 1; ti >= 0; ti--) {
    if (!isArrange(ti)) continue;
    for (int c = obj[ti].m_rs; c >= 0; c = Train_rs::next(c))
      if (Train_rs::isInAS4(c, y, x)) {
        out.push_back(ti);
        // One matching car is enough, so a train is listed once even where outlines of its cars
        // overlap.
        break;
      }
  }
  return out;
}
