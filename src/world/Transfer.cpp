/** @file Transfer.cpp  Trip legs: shared entries, route use counts, removal through a station. */
#include "world/Transfer.h"

#include <algorithm>

#include "base/QVJLib.h"
#include "world/Route.h"

// Stores trip legs in parallel arrays: a type, four end coordinates and up to eight list values
// per leg, the list ending at the first −1. Equal legs share one entry, found by hash and
// confirmed by comparison. Legs other than trains count the sections they list in s_routeUse, and
// removing the last leg that counts a section removes it from Route too. Train legs list station
// numbers instead and stay out of those counts. Because the counts are sized and checked against
// the Route table, that table must be in place before the derived data is rebuilt.
std::vector<int8_t> Transfer::m_typ;
std::vector<int16_t> Transfer::m_swaP, Transfer::m_swaR;
std::vector<int32_t> Transfer::m_aHold;
KeyIndex Transfer::s_index;
std::vector<int32_t> Transfer::s_use, Transfer::s_routeUse;
FreeSlots Transfer::s_free;
int Transfer::s_count = 0;

void Transfer::init() {
  m_typ.clear();
  m_swaP.clear();
  m_swaR.clear();
  m_aHold.clear();
  init_ary();
}

uint64_t Transfer::hashOf(int typ, const int16_t* p, const int16_t* r) {
  uint64_t h = 1469598103934665603ULL ^ static_cast<uint64_t>(typ + 1);
  // Values are mixed as 16 bits, so the −1 fill enters as 65535. Different legs may still share a
  // hash, which is why same compares the contents.
  auto mix = [&h](int v) { h = (h ^ static_cast<uint16_t>(v)) * 1099511628211ULL; };
  for (int i = 0; i < 4; i++) mix(p[i]);
  for (int i = 0; i < 8; i++) mix(r[i]);
  return h;
}

bool Transfer::same(int n, int typ, const int16_t* p, const int16_t* r) {
  if (m_typ[n] != typ) return false;
  return std::equal(p, p + 4, &m_swaP[4 * n]) && std::equal(r, r + 8, &m_swaR[8 * n]);
}

void Transfer::unindex(int n) {
  // The hash is recomputed from the stored values, so this must run before the type or the lists
  // of the entry change.
  s_index.erase(hashOf(m_typ[n], &m_swaP[4 * n], &m_swaR[8 * n]), n);
}

void Transfer::init_ary() {
  s_index.clear();
  s_free.clear();
  s_count = 0;
  // Use counts restart at zero and are not derived from the legs; holders have to report again
  // through addUse.
  s_use.assign(m_typ.size(), 0);
  s_routeUse.assign(static_cast<size_t>(Route::size()), 0);
  m_swaP.resize(m_typ.size() * 4, -1);
  m_swaR.resize(m_typ.size() * 8, -1);
  for (int n = 0; n < size(); n++) {
    if (!isValid(n)) {
      m_typ[n] = -1;
      s_free.push(n);
      continue;
    }
    s_count++;
    s_index.insert(hashOf(m_typ[n], &m_swaP[4 * n], &m_swaR[8 * n]), n);
    if (!isTrain(n))
      for (int i = 0; i < 8 && m_swaR[8 * n + i] >= 0; i++)
        if (m_swaR[8 * n + i] < Route::size()) s_routeUse[m_swaR[8 * n + i]]++;
  }
}

void Transfer::resize(int n) {
  if (n < 0 || n >= size()) return;
  m_typ.resize(n);
  m_swaP.resize(static_cast<size_t>(n) * 4);
  m_swaR.resize(static_cast<size_t>(n) * 8);
  init_ary();
}

int Transfer::add(int typ, int fy, int fx, int ty, int tx, const std::vector<int32_t>& list) {
  int16_t r[8];
  int k = 0;
  for (int32_t v : list) {
    // A negative value ends the list: 5, 9, −1, 7 stores 5 and 9 followed by six −1. A ninth value
    // before any negative one rejects the leg.
    if (v < 0) break;
    if (k == 8) return -1;
    r[k++] = static_cast<int16_t>(v);
  }
  for (int i = k; i < 8; i++) r[i] = -1;
  const int16_t p[4] = {static_cast<int16_t>(fy), static_cast<int16_t>(fx), static_cast<int16_t>(ty), static_cast<int16_t>(tx)};
  const uint64_t h = hashOf(typ, p, r);
  // An existing leg is returned without raising the section counts, which therefore count stored
  // legs and not their users.
  if (const int e = s_index.findNewest(h, [&](int32_t n) { return same(n, typ, p, r); }); e >= 0) return e;
  int n = s_free.pop([](int32_t i) { return i < size() && !isValid(i); });
  if (n < 0) {
    if (size() >= m_max) return -1;
    n = size();
    m_typ.push_back(-1);
    m_swaP.resize(m_swaP.size() + 4, -1);
    m_swaR.resize(m_swaR.size() + 8, -1);
    s_use.push_back(0);
  }
  if (static_cast<int>(s_use.size()) <= n) s_use.resize(n + 1, 0);
  m_typ[n] = static_cast<int8_t>(typ);
  std::copy(p, p + 4, &m_swaP[4 * n]);
  std::copy(r, r + 8, &m_swaR[8 * n]);
  s_use[n] = 0;
  s_index.insert(h, n);
  s_count++;
  if (typ != 6)
    for (int i = 0; i < k; i++) {
      // Sections added to Route since the last rebuild can lie beyond the end of the counts.
      if (r[i] >= static_cast<int>(s_routeUse.size())) s_routeUse.resize(r[i] + 1, 0);
      s_routeUse[r[i]]++;
    }
  return n;
}

int Transfer::getRIEnd(int n) {
  int e = -1;
  for (int i = 0; i < 8 && getRI(n, i) >= 0; i++) e = getRI(n, i);
  return e;
}

int Transfer::countRoute(int n) {
  int c = 0;
  while (c < 8 && getRI(n, c) >= 0) c++;
  return c;
}

void Transfer::remove(int n) {
  if (!isValid(n)) return;
  unindex(n);
  // Read before the type is overwritten, as the answer decides whether sections are released
  // below.
  const bool train = isTrain(n);
  m_typ[n] = -1;
  s_use[n] = 0;
  s_count--;
  s_free.push(n);
  if (train) return;
  // Freeing the entry left its list in place, so it can still be walked here. A section listed
  // twice was counted twice and is lowered twice.
  for (int i = 0; i < 8 && m_swaR[8 * n + i] >= 0; i++) {
    const int rn = m_swaR[8 * n + i];
    if (rn < static_cast<int>(s_routeUse.size()) && --s_routeUse[rn] <= 0) {
      s_routeUse[rn] = 0;
      Route::remove(rn);
    }
  }
}

bool Transfer::removeRoute(int rn) {
  if (!Route::isValid(rn) || isUseRoute(rn)) return false;
  Route::remove(rn);
  return true;
}

std::vector<int32_t> Transfer::remove_Station(int si) {
  std::vector<int32_t> out;
  for (int n = 0; n < size(); n++) {
    if (!isTrain(n)) continue;
    for (int i = 0; i < 8 && m_swaR[8 * n + i] >= 0; i++)
      if (m_swaR[8 * n + i] - STATION == si) {
        out.push_back(n);
        // Removal only marks the slot free, so the numbers of the remaining legs do not shift
        // during the loop. The returned numbers may be handed out again by the next add.
        remove(n);
        break;
      }
  }
  return out;
}

int Transfer::getTypeStart(int n) {
  // A train's list holds station numbers, which must not be used as section indexes.
  if (!isValid(n) || isTrain(n)) return -1;
  return Route::getType(getRI(n, 0), 0);
}

int Transfer::getTypeEnd(int n) {
  if (!isValid(n) || isTrain(n)) return -1;
  return Route::getType(getRIEnd(n), 1);
}

void Transfer::addUse(int n, int d) {
  if (n < 0) return;
  if (n >= static_cast<int>(s_use.size())) s_use.resize(n + 1, 0);
  // Held at zero: a count of 1 changed by −3 becomes 0. Reaching zero does not remove the leg
  // here.
  s_use[n] = std::max(0, s_use[n] + d);
}

bool Transfer::isHeld(int n) { return std::find(m_aHold.begin(), m_aHold.end(), n) != m_aHold.end(); }

void Transfer::compress() { m_swaC = QVJLib::compressSW(JArray<int16_t>(m_swaR.data(), static_cast<int>(m_swaR.size()))); }

bool Transfer::decompress() {
  JArray<int16_t> a = QVJLib::decompressSW(m_swaC, size() * 8);
  // The length must match eight values per leg, so the types have to be restored first. A null
  // result is accepted for an empty table only; on a mismatch m_swaR keeps its former contents.
  const bool ok = !a.isNull() ? a.length() == size() * 8 : size() == 0;
  if (ok) m_swaR.assign(a.begin(), a.end());
  freeCompressArea();
  return ok;
}
