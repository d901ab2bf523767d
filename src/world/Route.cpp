/** @file Route.cpp  Straight route sections: shared entries, timing and walking positions. */
#include "world/Route.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "world/Map.h"

// Keeps straight sections as five 16-bit values each in one flat table, and answers how long a
// section takes and where a walker on it stands. Adding looks the four ends up in the index first,
// then reuses a freed slot, and lengthens the table last, so entry numbers stay put while sections
// come and go. The index, free slots and count are derived from the table and must be rebuilt
// whenever it is replaced or cut.
std::vector<int16_t> Route::m_sw;
std::unordered_map<uint64_t, int32_t> Route::s_index;
FreeSlots Route::s_free;
int Route::s_count = 0;

void Route::init() {
  m_sw.clear();
  init_ary();
}

void Route::init_ary() {
  s_index.clear();
  s_free.clear();
  s_count = 0;
  for (int n = 0; n < size(); n++) {
    if (isValid(n)) {
      s_count++;
      // emplace keeps the first entry of a key, so of two equal sections in a loaded table the
      // lower number is the one add returns.
      s_index.emplace(key(getFY(n), getFX(n), getTY(n), getTX(n)), n);
    } else {
      m_sw[5 * n + 4] = FREE;
      s_free.push(n);
    }
  }
}

void Route::resize(int n) {
  if (n < 0 || n >= size()) return;
  // Cutting can leave free slots and index entries that point past the new end, hence the full
  // rebuild.
  m_sw.resize(static_cast<size_t>(n) * 5);
  init_ary();
}

int Route::add(int fy, int fx, int ty, int tx) {
  auto it = s_index.find(key(fy, fx, ty, tx));
  if (it != s_index.end()) return it->second;
  int n = s_free.pop([](int32_t i) { return i < size() && !isValid(i); });
  if (n < 0) {
    if (size() >= m_max) return -1;
    n = size();
    m_sw.resize(m_sw.size() + 5);
  }
  // Taken after the resize above, which may move the storage.
  int16_t* p = &m_sw[5 * static_cast<size_t>(n)];
  p[0] = static_cast<int16_t>(fy), p[1] = static_cast<int16_t>(fx), p[2] = static_cast<int16_t>(ty), p[3] = static_cast<int16_t>(tx);
  p[4] = 0;
  s_index.emplace(key(fy, fx, ty, tx), n);
  s_count++;
  return n;
}

void Route::remove(int n) {
  if (!isValid(n)) return;
  auto it = s_index.find(key(getFY(n), getFX(n), getTY(n), getTX(n)));
  // A duplicate may be removed while the index names its twin; that entry has to stay.
  if (it != s_index.end() && it->second == n) s_index.erase(it);
  m_sw[5 * static_cast<size_t>(n) + 4] = FREE;
  s_count--;
  s_free.push(n);
}

int Route::getType(int n, int i) {
  if (!isValid(n)) return -1;
  return i == 0 ? Map::getTyp(getFY(n), getFX(n)) : Map::getTyp(getTY(n), getTX(n));
}

int Route::getAngle(int n) {
  const int vy = getVY(n), vx = getVX(n);
  if (vy == 0 && vx == 0) return 0;
  // atan2 gives −180 to 180 degrees, so vy = −1, vx = 1 yields −45 and is returned as 315.
  int a = static_cast<int>(std::lround(std::atan2(static_cast<double>(vy), static_cast<double>(vx)) * 180.0 / M_PI));
  return a < 0 ? a + 360 : a;
}

int Route::getScheduledSpeed(int n) {
  if (!isValid(n) || m_timesc <= 0) return 0;
  const int64_t d = std::abs(getVY(n)) + std::abs(getVX(n));
  // The time depends on the length and the time scale only: kept by length for the time scale in force.
  static std::vector<int32_t> byLength;
  static int timesc = 0;
  if (timesc != m_timesc) {
    byLength.clear();
    timesc = m_timesc;
  }
  // Very long sections bypass the kept times, which bounds the vector at 65536 entries. Three
  // cells at scale 48 take 3 × 15360000 / 40 / 48 = 24000 ticks.
  if (d >= 1 << 16) return static_cast<int>(d * 15360000 / 40 / m_timesc);
  if (d >= static_cast<int64_t>(byLength.size())) byLength.resize(static_cast<size_t>(d) + 1, -1);
  int32_t& t = byLength[static_cast<size_t>(d)];
  if (t < 0) t = static_cast<int32_t>(d * 15360000 / 40 / m_timesc);
  return t;
}

namespace {
/// Offset along one axis after ft ticks, held within the axis length |v| × ms.
int64_t offset(int v, int ft) {
  if (v == 0) return 0;
  const int64_t len = static_cast<int64_t>(std::abs(v)) * Map::m_ms;
  // At scale 48, 100 ticks give 192000 / 153600 = 1 unit. Truncating before the sign is applied
  // makes both directions advance alike.
  const int64_t o = std::min<int64_t>(static_cast<int64_t>(std::max(ft, 0)) * 40 * Route::m_timesc / 153600, len);
  return v > 0 ? o : -o;
}
// Same formula without truncation: 100 ticks at scale 48 give 1.25 units.
double offsetF(int v, int ft) {
  if (v == 0) return 0;
  const double len = static_cast<double>(std::abs(v)) * Map::m_ms;
  const double o = std::min(static_cast<double>(std::max(ft, 0)) * 40.0 * Route::m_timesc / 153600.0, len);
  return v > 0 ? o : -o;
}
}  // namespace

std::vector<int32_t> Route::getRYX(int n, int ft) {
  if (!isValid(n)) return {};
  return {static_cast<int32_t>(getFY(n) * Map::m_ms + offset(getVY(n), ft)),
          static_cast<int32_t>(getFX(n) * Map::m_ms + offset(getVX(n), ft))};
}

std::vector<float> Route::getRYXf(int n, int ft) {
  if (!isValid(n)) return {};
  return {static_cast<float>(getFY(n) * Map::m_ms + offsetF(getVY(n), ft)),
          static_cast<float>(getFX(n) * Map::m_ms + offsetF(getVX(n), ft))};
}

std::vector<int32_t> Route::getRYXEnd(int n) {
  if (!isValid(n)) return {};
  return {getTY(n) * Map::m_ms, getTX(n) * Map::m_ms};
}
