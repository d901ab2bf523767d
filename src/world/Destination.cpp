/** @file Destination.cpp  Trip plans: shared entries, freeing cascades, block slots. */
#include "world/Destination.h"

#include <algorithm>
#include <cassert>

#include "base/QVJLib.h"
#include "world/Block.h"
#include "world/Map.h"
#include "world/Route.h"
#include "world/Sub.h"
#include "world/Transfer.h"

// Keeps the table of trip plans so that identical plans share one entry. Adding a plan looks it up
// by hash first and takes a new entry only when none matches, raising the use count of its legs;
// freeing one clears the block slots naming it, lowers those counts and frees legs left unused.
// The hash index, slot lists, cached trips, free list and count are all derived from the two plan
// arrays and the block slots, so init_ary must run after the arrays are replaced from outside.
std::vector<int16_t> Destination::m_swaP, Destination::m_swaT;
std::unordered_multimap<uint64_t, int32_t> Destination::s_index;
std::vector<std::vector<int32_t>> Destination::s_slots;
std::vector<Destination::Trip> Destination::s_trips;
FreeSlots Destination::s_free;
int Destination::s_count = 0;

void Destination::init() {
  m_swaP.clear();
  m_swaT.clear();
  init_ary();
}

// Negative values are mixed as their 16-bit pattern, so the −1 padding counts too and rows must be
// padded alike to match.
uint64_t Destination::hashOf(const int16_t* p, const int16_t* t) {
  uint64_t h = 1469598103934665603ULL;
  auto mix = [&h](int v) { h = (h ^ static_cast<uint16_t>(v)) * 1099511628211ULL; };
  for (int i = 0; i < 4; i++) mix(p[i]);
  for (int i = 0; i < 8; i++) mix(t[i]);
  return h;
}

// Finds the entry by hashing the stored row again, so it must run before the plan's cells or legs
// are overwritten.
void Destination::unindex(int n) {
  auto range = s_index.equal_range(hashOf(&m_swaP[4 * n], &m_swaT[8 * n]));
  for (auto it = range.first; it != range.second; ++it)
    if (it->second == n) {
      s_index.erase(it);
      return;
    }
}

void Destination::init_ary() {
  s_index.clear();
  s_free.clear();
  s_slots.assign(static_cast<size_t>(size()), {});
  s_trips.assign(static_cast<size_t>(size()), Trip());
  s_count = 0;
  m_swaT.resize(static_cast<size_t>(size()) * 8, -1);
  // Adding the negated count brings each leg to zero, so the loop below counts from scratch.
  for (int n = 0; n < Transfer::size(); n++) Transfer::addUse(n, -Transfer::getUse(n));
  for (int n = 0; n < size(); n++) {
    if (!isValid(n)) {
      std::fill(&m_swaT[8 * n], &m_swaT[8 * n] + 8, static_cast<int16_t>(-1));
      s_free.push(n);
      continue;
    }
    s_count++;
    s_index.emplace(hashOf(&m_swaP[4 * n], &m_swaT[8 * n]), n);
    for (int i = 0; i < 8 && m_swaT[8 * n + i] >= 0; i++) Transfer::addUse(m_swaT[8 * n + i], 1);
  }
  for (int b = 0; b < Block::size() && Block::m_swaDH.length() >= 8 * (b + 1); b++)
    for (int i = 0; i < 8; i++) {
      const int dh = Block::m_swaDH[8 * b + i], dO = Block::m_swaDO[8 * b + i];
      // The low bit of an entry tells the kind, 0 for house and 1 for office; the rest is the
      // slot's position in the block array.
      if (isValid(dh)) s_slots[dh].push_back((8 * b + i) * 2);
      if (isValid(dO)) s_slots[dO].push_back((8 * b + i) * 2 + 1);
    }
}

void Destination::resize(int n) {
  if (n < 0 || n >= size()) return;
  m_swaP.resize(static_cast<size_t>(n) * 4);
  m_swaT.resize(static_cast<size_t>(n) * 8);
  init_ary();
}

// The leg list ends at its first negative value, so {5, 9, −1, 3} is stored as 5, 9 and six times
// −1. A list without legs gives −1, since a negative first leg would mark the entry as free.
int Destination::add(int fy, int fx, int ty, int tx, const std::vector<int32_t>& ta) {
  int16_t t[8];
  int k = 0;
  for (int32_t v : ta) {
    if (v < 0) break;
    if (k == 8) return -1;
    t[k++] = static_cast<int16_t>(v);
  }
  if (k == 0) return -1;
  for (int i = k; i < 8; i++) t[i] = -1;
  const int16_t p[4] = {static_cast<int16_t>(fy), static_cast<int16_t>(fx), static_cast<int16_t>(ty), static_cast<int16_t>(tx)};
  const uint64_t h = hashOf(p, t);
  auto range = s_index.equal_range(h);
  for (auto it = range.first; it != range.second; ++it) {
    const int n = it->second;
    // Different plans can share a hash, so the full row decides.
    if (std::equal(p, p + 4, &m_swaP[4 * n]) && std::equal(t, t + 8, &m_swaT[8 * n])) return n;
  }
  // Tested after the look-up, so a full table still hands out plans it already holds.
  if (s_count >= m_max) return -2;
  int n = s_free.pop([](int32_t i) { return i < size() && !isValid(i); });
  if (n < 0) {
    n = size();
    m_swaP.resize(m_swaP.size() + 4, 0);
    m_swaT.resize(m_swaT.size() + 8, -1);
    s_slots.emplace_back();
    s_trips.emplace_back();
  }
  s_trips[n] = Trip();
  std::copy(p, p + 4, &m_swaP[4 * n]);
  std::copy(t, t + 8, &m_swaT[8 * n]);
  s_index.emplace(h, n);
  s_count++;
  // A leg listed twice is counted twice; del lowers the count the same way.
  for (int i = 0; i < k; i++) Transfer::addUse(t[i], 1);
  return n;
}

void Destination::del(int n) {
  if (!isValid(n)) return;
  clearSlots(n);
  unindex(n);
  int16_t t[8];
  // The legs are copied because the row is wiped before they are released; by then the plan
  // already reads as free.
  std::copy(&m_swaT[8 * n], &m_swaT[8 * n] + 8, t);
  std::fill(&m_swaT[8 * n], &m_swaT[8 * n] + 8, static_cast<int16_t>(-1));
  s_count--;
  s_free.push(n);
  s_trips[n] = Trip();
  for (int i = 0; i < 8 && t[i] >= 0; i++) {
    // The count must drop first, because removeTransfer refuses a leg still in use.
    Transfer::addUse(t[i], -1);
    removeTransfer(t[i]);
  }
}

int Destination::getTIEnd(int n) {
  int e = -1;
  for (int i = 0; i < 8 && getTI(n, i) >= 0; i++) e = getTI(n, i);
  return e;
}

int Destination::countTI(int n) {
  int c = 0;
  while (c < 8 && getTI(n, c) >= 0) c++;
  return c;
}

bool Destination::isWalk(int n) { return Transfer::isWalk(getTI(n, 0)); }
bool Destination::isTrain(int n) { return Transfer::isTrain(getTI(n, 1)); }
bool Destination::isTrain(int n, int i) { return Transfer::isTrain(getTI(n, i)); }

// Only the first train leg is read; its entries are stored with the offset Transfer::STATION,
// which is subtracted here. Returns 0 when no leg is a train leg.
int Destination::getStationList(int n, int32_t out[7]) {
  for (int i = 0; i < 8; i++) {
    const int tn = getTI(n, i);
    if (tn < 0) break;
    if (!Transfer::isTrain(tn)) continue;
    int k = 0;
    for (int j = 0; j < 7 && Transfer::getRI(tn, j) >= 0; j++) out[k++] = Transfer::getRI(tn, j) - Transfer::STATION;
    return k;
  }
  return 0;
}

std::vector<int32_t> Destination::getStationList(int n) {
  int32_t a[7];
  return std::vector<int32_t>(a, a + getStationList(n, a));
}

// The reference points into s_trips, so it must not be kept across an add, which may grow that
// vector, or an init_ary.
const Destination::Trip& Destination::getTrip(int n) {
  static const Trip none;
  // A taken trip belongs to a valid plan: freeing the plan forgets it.
  if (n >= 0 && static_cast<size_t>(n) < s_trips.size() && s_trips[n].stations >= 0) {
    assert(isValid(n));
  } else if (!isValid(n) || static_cast<size_t>(n) >= s_trips.size()) {
    return none;
  }
  Trip& t = s_trips[n];
  if (t.stations < 0) {
    t.from = getBI(n, 0);
    t.to = getBI(n, 1);
    t.stations = getStationList(n, t.st);
  }
#ifndef NDEBUG
  int32_t st[7];
  const int k = getStationList(n, st);
  assert(t.from == getBI(n, 0) && t.to == getBI(n, 1) && t.stations == k && std::equal(st, st + k, t.st));
#endif
  return t;
}

int Destination::getBI(int n, int i) {
  if (!isValid(n) || Map::m_bms <= 0) return -1;
  const int my = i == 0 ? getFY(n) : getTY(n), mx = i == 0 ? getFX(n) : getTX(n);
  // With 8 cells per block side, the cell (19, 5) lies in block row 2, column 0.
  return Block::getN(my / Map::m_bms, mx / Map::m_bms);
}

int Destination::getTypeStart(int n) {
  const int tn = getTI(n, 0);
  return Transfer::isTrain(tn) ? -1 : Transfer::getTypeStart(tn);
}

int Destination::getTypeEnd(int n) {
  const int tn = getTIEnd(n);
  return Transfer::isTrain(tn) ? -1 : Transfer::getTypeEnd(tn);
}

std::vector<int32_t> Destination::getRYXStart(int n) {
  if (!isValid(n)) return {};
  return {getFY(n) * Map::m_ms, getFX(n) * Map::m_ms};
}

std::vector<int32_t> Destination::getRYXEnd(int n) {
  if (!isValid(n)) return {};
  return {getTY(n) * Map::m_ms, getTX(n) * Map::m_ms};
}

bool Destination::isUseTransfer(int tn) { return Transfer::getUse(tn) > 0; }

// A leg that is held stays even when its use count is zero.
bool Destination::removeTransfer(int tn) {
  if (!Transfer::isValid(tn) || isUseTransfer(tn) || Transfer::isHeld(tn)) return false;
  Transfer::del(tn);
  return true;
}

// The returned numbers are already free, so a later add may hand them out again.
std::vector<int32_t> Destination::remove_Transfer(const std::vector<int32_t>& ta) {
  std::vector<int32_t> out;
  if (ta.empty()) return out;
  for (int n = 0; n < size(); n++) {
    if (!isValid(n)) continue;
    bool hit = false;
    for (int i = 0; i < 8 && m_swaT[8 * n + i] >= 0 && !hit; i++)
      hit = std::find(ta.begin(), ta.end(), m_swaT[8 * n + i]) != ta.end();
    if (!hit) continue;
    out.push_back(n);
    del(n);
  }
  return out;
}

void Destination::renewBlockDestiantion() {
  for (int n = 0; n < size(); n++) {
    if (!isValid(n)) continue;
    const int b = getBI(n, 0);
    if (b < 0) continue;
    const bool h = Map::isHouse(Map::getTyp(getFY(n), getFX(n)));
    // The plan takes the first empty slot; when all eight are taken it gets none.
    for (int i = 0; i < 8; i++)
      if (getSlot(b, h, i) == -1) {
        setSlot(b, h, i, n);
        break;
      }
  }
}

int Destination::getSlot(int b, bool h, int i) {
  if (!Block::isValid(b) || i < 0 || i > 7) return -1;
  return (h ? Block::m_swaDH : Block::m_swaDO)[8 * b + i];
}

void Destination::setSlot(int b, bool h, int i, int v) {
  if (!Block::isValid(b) || i < 0 || i > 7) return;
  (h ? Block::m_swaDH : Block::m_swaDO)[8 * b + i] = static_cast<int16_t>(v);
  // Office slot 2 of block 3 becomes (8 × 3 + 2) × 2 + 1 = 53. The entry of a plan previously in
  // the slot stays in that plan's list.
  if (v >= 0 && v < size()) s_slots[v].push_back((8 * b + i) * 2 + (h ? 0 : 1));
}

void Destination::clearSlots(int n) {
  if (n < 0 || n >= static_cast<int>(s_slots.size())) return;
  for (int32_t e : s_slots[n]) {
    JArray<int16_t>& a = (e & 1) ? Block::m_swaDO : Block::m_swaDH;
    const int k = e >> 1;
    // The slot may have been given to another plan since, so it is cleared only if it still names
    // n. Entry 53 is odd, hence an office slot, at position 26.
    if (k < a.length() && a[k] == n) a[k] = -1;
  }
  s_slots[n].clear();
}

void Destination::compress() { m_swaC = QVJLib::compressSW(JArray<int16_t>(m_swaT.data(), static_cast<int>(m_swaT.size()))); }

// The expected length comes from m_swaP, which must be in place first. On failure m_swaT stays as
// it was, but the coded copy is freed either way.
bool Destination::decompress() {
  JArray<int16_t> a = QVJLib::decompressSW(m_swaC, size() * 8);
  // A null result is accepted only for an empty table.
  const bool ok = !a.isNull() ? a.length() == size() * 8 : size() == 0;
  if (ok) m_swaT.assign(a.begin(), a.end());
  freeCompressArea();
  return ok;
}
