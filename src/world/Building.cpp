/** @file Building.cpp  The building table, the company's property list and the scenery objects of BaseBuildEx. */
#include "world/Building.h"

#include <algorithm>
#include <cmath>

#include "shell/state_dump.h"
#include "world/Map.h"

// Keeps two slot tables in step: the buildings, held as arrays parallel to obj, and the list of
// those the company owns. add picks a slot and hands it to set, which also enters an owned
// building in Property; remove undoes both. Each table has a free pool and a count derived from
// its main array, so its init_ary has to run after that array is replaced from outside. Property
// sizes its index by the building table, so renewOwner belongs after the buildings are in place.
// The scenery objects are built afresh from the map cells on request.
std::vector<std::unique_ptr<Building>> Building::obj;
std::vector<int32_t> Building::m_id;
std::vector<int8_t> Building::m_owner;
std::vector<uint32_t> Building::m_uiDL;
std::vector<uint8_t> Building::m_bDL;
int32_t Building::m_ni = 0;
std::vector<std::pair<int, int>> Building::m_aModelLv;
FreeSlots Building::s_free;
int Building::s_count = 0;

std::vector<int16_t> Property::m_bi;
FreeSlots Property::s_free;
int Property::s_count = 0;
std::vector<int32_t> Property::s_of;

static const bool g_countBuilding = StateDump::addCount("building", [] { return int64_t{Building::count()}; });
static const bool g_countProperty = StateDump::addCount("property", [] { return int64_t{Property::count()}; });

namespace {

/// Whether the cell (my, mx) lies in the R rectangle from (y, x) of size (ly, lx) and is not listed in ex.
bool inRect(int my, int mx, int y, int x, int ly, int lx, const std::vector<int32_t>& ex) {
  // Cell and rectangle are half-open ranges, so touching edges do not count: with ms = 10, cell 3
  // covers 30..39 and is out for y = 40 but in for y = 39. The 64-bit sums keep y + ly from
  // overflowing.
  const int ms = Map::m_ms;
  int64_t ry = static_cast<int64_t>(my) * ms, rx = static_cast<int64_t>(mx) * ms;
  if (ry + ms <= y || ry >= static_cast<int64_t>(y) + ly || rx + ms <= x || rx >= static_cast<int64_t>(x) + lx)
    return false;
  for (size_t i = 0; i + 1 < ex.size(); i += 2)
    if (ex[i] == my && ex[i + 1] == mx) return false;
  return true;
}

}  // namespace

int Building::getRCY() const { return m_my * Map::m_ms + Map::m_ms / 2; }
int Building::getRCX() const { return m_mx * Map::m_ms + Map::m_ms / 2; }

/// Resizes every array; dropped slots lose their property entries.
void Building::resize(int n) {
  if (n < 0) return;
  // Property entries have to go before the slots do, or the list would still name numbers that
  // later buildings reuse.
  for (int i = n; i < size(); i++)
    if (obj[i]) Property::removeBuilding(i);
  obj.resize(n);
  m_id.resize(n, 0);
  m_owner.resize(n, -1);
  m_uiDL.resize(n, 0);
  m_bDL.resize(n, 0);
  init_ary();
}

/// Rebuilds the free-slot pool and the count from obj, with fresh 3D caches.
void Building::init_ary() {
  s_free.clear();
  s_count = 0;
  const int n = size();
  m_id.resize(n, 0);
  m_owner.resize(n, -1);
  // assign instead of resize, so that old slots lose their cached lists too and not just new ones
  // start without.
  m_uiDL.assign(n, 0);
  m_bDL.assign(n, 0);
  for (int i = 0; i < n; i++) {
    if (obj[i])
      s_count++;
    else
      s_free.push(i);
  }
}

/// Fills slot n, which must be free.
bool Building::set(int n, int my, int mx, int t, int id, int owner) {
  if (n < 0) return false;
  if (n >= size()) {
    int old = size();
    obj.resize(n + 1);
    m_id.resize(n + 1, 0);
    m_owner.resize(n + 1, -1);
    m_uiDL.resize(n + 1, 0);
    m_bDL.resize(n + 1, 0);
    // Numbers skipped by the growth become free slots: with 3 slots, set(6, …) puts 3, 4 and 5
    // into the pool.
    for (int i = old; i < n; i++) s_free.push(i);
  }
  if (obj[n]) return false;
  obj[n] = std::make_unique<Building>(t, my, mx);
  m_id[n] = id;
  // Owner is stored as a flag: 0 for any owner ≥ 0, otherwise −1.
  m_owner[n] = static_cast<int8_t>(owner >= 0 ? 0 : -1);
  m_uiDL[n] = 0;
  m_bDL[n] = 0;
  s_count++;
  // A building the list cannot take stays standing, but as not owned, so m_owner and Property
  // agree.
  if (owner >= 0 && Property::add(n) < 0) m_owner[n] = -1;
  return true;
}

/// A building in the lowest free slot, or appended.
int Building::add(int my, int mx, int t, int id, int owner) {
  // set can fill a slot without taking its number out of the pool, so each candidate is checked
  // against obj again.
  int n = s_free.pop([](int i) { return i < size() && !obj[i]; });
  if (n < 0) n = size();
  set(n, my, mx, t, id, owner);
  return n;
}

/// Frees slot n with its property entry.
void Building::remove(int n) {
  if (!isValid(n)) return;
  // Runs while m_owner still tells whether there is an entry to free.
  if (m_owner[n] >= 0) Property::removeBuilding(n);
  obj[n].reset();
  m_owner[n] = -1;
  m_id[n] = 0;
  m_bDL[n] = 0;
  s_count--;
  s_free.push(n);
}

// An empty cell gives −1, which remove(int) ignores.
void Building::remove(int my, int mx) { remove(searchIndex(my, mx)); }

/// Lowest building number at the cell.
int Building::searchIndex(int my, int mx) {
  for (int i = 0; i < size(); i++)
    if (obj[i] && obj[i]->m_my == my && obj[i]->m_mx == mx) return i;
  return -1;
}

int Building::getType(int my, int mx) { return getType(searchIndex(my, mx)); }

/// Rotating scan after m_ni for the wanted kind.
int Building::next(bool house) {
  const int n = size();
  if (n == 0) return -1;
  // A position outside the table becomes n − 1, so the scan then begins at slot 0.
  int start = m_ni < 0 || m_ni >= n ? n - 1 : m_ni;
  // k runs up to n, so the last chosen slot is tested last and a lone house is found again. With n
  // = 5 and m_ni = 3 the order is 4, 0, 1, 2, 3. Houses and offices share m_ni, so each search
  // moves the start of the other.
  for (int k = 1; k <= n; k++) {
    int i = (start + k) % n;
    if (house ? isHouse(i) : isOffice(i)) {
      m_ni = i;
      return i;
    }
  }
  return -1;
}

int Building::nextHouse() { return next(true); }
int Building::nextOffice() { return next(false); }

std::vector<int32_t> Building::getList(int y, int x, int ly, int lx, const std::vector<int32_t>& ex, int typ) {
  std::vector<int32_t> out;
  for (int i = 0; i < size(); i++) {
    const Building* b = obj[i].get();
    if (b && b->m_type == typ && inRect(b->m_my, b->m_mx, y, x, ly, lx, ex)) out.push_back(i);
  }
  return out;
}

std::vector<int32_t> Building::getListBYX(int by, int bx, int bs, const std::vector<int32_t>& ex, int typ) {
  return getList(by * bs, bx * bs, bs, bs, ex, typ);
}

/// Owner 0 for the listed buildings, −1 for all others.
void Building::renewOwner() {
  m_owner.assign(size(), -1);
  for (int16_t bi : Property::m_bi)
    if (bi >= 0 && bi < size()) m_owner[bi] = 0;
  // Needs the final building table, because the index gets one element per building slot.
  Property::init_ary();
}

void Building::clearDL() { std::fill(m_bDL.begin(), m_bDL.end(), 0); }

// ---- Property ----

void Property::resize(int n) {
  if (n < 0) return;
  m_bi.resize(n, -1);
  init_ary();
}

void Property::init_ary() {
  s_free.clear();
  s_count = 0;
  s_of.assign(Building::size(), -1);
  for (int i = 0; i < size(); i++) {
    int bi = m_bi[i];
    if (bi < 0) {
      s_free.push(i);
      continue;
    }
    s_count++;
    // If a building is listed twice, the lowest entry is the one indexed; both count.
    if (bi < static_cast<int>(s_of.size()) && s_of[bi] < 0) s_of[bi] = i;
  }
}

/// Building numbers above the int16 range cannot be listed.
int Property::add(int bi) {
  if (bi < 0 || bi > INT16_MAX) return -1;
  int n = s_free.pop([](int i) { return i < size() && m_bi[i] < 0; });
  if (n < 0) {
    m_bi.push_back(-1);
    n = size() - 1;
  }
  m_bi[n] = static_cast<int16_t>(bi);
  s_count++;
  // The index can be shorter than the building table, which grows in Building::set without
  // resizing it.
  if (bi >= static_cast<int>(s_of.size())) s_of.resize(bi + 1, -1);
  s_of[bi] = n;
  return n;
}

void Property::remove(int n) {
  if (!isValid(n)) return;
  int bi = m_bi[n];
  // The index is cleared only if it points at this entry, so freeing a duplicate leaves the
  // indexed one findable.
  if (bi < static_cast<int>(s_of.size()) && s_of[bi] == n) s_of[bi] = -1;
  m_bi[n] = -1;
  s_count--;
  s_free.push(n);
}

int Property::searchBuilding(int bi) {
  if (bi < 0 || bi >= static_cast<int>(s_of.size())) return -1;
  int n = s_of[bi];
  // The entry must still name bi; −1 from here makes removeBuilding do nothing.
  return isValid(n) && m_bi[n] == bi ? n : -1;
}

void Property::removeBuilding(int bi) { remove(searchBuilding(bi)); }

// ---- BaseBuildEx ----

std::vector<BaseBuildEx> BaseBuildEx::getList(int y, int x, int ly, int lx, const std::vector<int32_t>& ex, int typ) {
  std::vector<BaseBuildEx> out;
  const int ms = Map::m_ms;
  if (ms <= 0) return out;
  int y0 = std::max(0, y / ms), x0 = std::max(0, x / ms);
  // Last row touched, inclusive: with ms = 10, y = 25 and ly = 10 the rows are 25 / 10 = 2 to 34 /
  // 10 = 3. Clamping to the map keeps the loops on existing cells.
  int y1 = std::min(Map::m_my - 1, static_cast<int>((static_cast<int64_t>(y) + ly - 1) / ms));
  int x1 = std::min(Map::m_mx - 1, static_cast<int>((static_cast<int64_t>(x) + lx - 1) / ms));
  for (int my = y0; my <= y1; my++) {
    for (int mx = x0; mx <= x1; mx++) {
      if (Map::getTyp(my, mx) != typ || !inRect(my, mx, y, x, ly, lx, ex)) continue;
      int an = (mx % 2 == 1) ? 90 : 0;
      // Gives four headings by parity of (my, mx): even/even 0, even/odd 90, odd/even 270, odd/odd
      // 180 degrees, stored in radians.
      if (my % 2 == 1) an = 270 - an;
      out.emplace_back(my * ms + ms / 2, mx * ms + ms / 2, an * 3.141592653589793 / 180.0);
    }
  }
  return out;
}
