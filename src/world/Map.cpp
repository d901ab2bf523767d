/** @file Map.cpp  Terrain arrays: allocation, elevation queries and sea from missing data. */
#include "world/Map.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/QVJLib.h"

int Map::m_my = 0;
int Map::m_mx = 0;
int Map::m_ms = 100;
int Map::m_bms = 8;
int Map::m_puy = 0;
int Map::m_pux = 0;
int Map::m_gs = 100;
int Map::m_gy = 1;
int Map::m_gx = 1;
int Map::m_rfy = 0;
int Map::m_rfx = 0;
int Map::m_rty = 0;
int Map::m_rtx = 0;
JArray<int8_t> Map::m_aTyp;
JArray<int16_t> Map::m_aPrm;
JArray<int16_t> Map::m_aSLv;
JArray<int8_t> Map::m_aTyC;
JArray<int16_t> Map::m_aSLC;
int64_t Map::m_lMemoryLimit = -1;

namespace {

/// The first number of a one-line file, −1 when it is missing or not a number ("max").
int64_t readNumber(const char* path) {
  FILE* f = std::fopen(path, "r");
  if (!f) return -1;
  long long v = -1;
  if (std::fscanf(f, "%lld", &v) != 1) v = -1;
  std::fclose(f);
  return v;
}

/// Memory the system can still hand out without swapping (MemAvailable, and the room left under the
/// control group's limit when one is set), −1 when unknown.
int64_t systemAvailableBytes() {
  int64_t avail = -1;
  if (FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      long long kb;
      if (std::sscanf(line, "MemAvailable: %lld kB", &kb) == 1) {
        avail = kb * 1024;
        break;
      }
    }
    std::fclose(f);
  }
  int64_t max = readNumber("/sys/fs/cgroup/memory.max");
  int64_t cur = readNumber("/sys/fs/cgroup/memory.current");
  if (max >= 0 && cur >= 0) {
    int64_t room = max > cur ? max - cur : 0;
    avail = avail < 0 ? room : std::min(avail, room);
  }
  return avail;
}

}  // namespace

/// Whether `bytes` can be allocated now: within the set limit and the system's available memory.
bool Map::isAllocatable(int64_t bytes) {
  if (bytes < 0) return false;
  if (m_lMemoryLimit >= 0 && bytes > m_lMemoryLimit) return false;
  int64_t avail = systemAvailableBytes();
  return avail < 0 || bytes <= avail;
}

/// Hands memory freed by earlier arrays back to the system.
void Map::reclaimMemory() { malloc_trim(0); }

/// Bytes of the three terrain arrays of an my × mx map.
int64_t Map::getNeedBytes(int my, int mx) {
  int64_t cells = static_cast<int64_t>(my) * mx;
  int64_t nodes = (static_cast<int64_t>(my) + 1) * (static_cast<int64_t>(mx) + 1);
  return cells * 1 + cells * 2 * 2 + nodes * 2;
}

/// Allocates the terrain arrays of an my × mx map with every node at elevation 80.
bool Map::allocate(int my, int mx, Arrays& a) {
  if (my < 0 || mx < 0) return false;
  int64_t cells = static_cast<int64_t>(my) * mx;
  int64_t nodes = (static_cast<int64_t>(my) + 1) * (static_cast<int64_t>(mx) + 1);
  if (cells * 2 > INT32_MAX || nodes > INT32_MAX) return false;
  if (m_lMemoryLimit >= 0 && getNeedBytes(my, mx) > m_lMemoryLimit) return false;
  Arrays n;
  if (!allocate(n.typ, cells) || !allocate(n.prm, cells * 2) || !allocate(n.slv, nodes)) return false;
  std::fill_n(n.slv.data(), n.slv.length(), static_cast<int16_t>(80));
  a = std::move(n);
  return true;
}

/// Makes the given arrays the live map and sets the dimensions and derived values.
void Map::init(int my, int mx, int ms, int gs, Arrays&& a) {
  m_my = my;
  m_mx = mx;
  m_ms = ms;
  m_bms = ms > 0 ? 800 / ms : 0;
  m_puy = (my + 7) / 8;
  m_pux = (mx + 7) / 8;
  m_aTyp = std::move(a.typ);
  m_aPrm = std::move(a.prm);
  m_aSLv = std::move(a.slv);
  init_gs(gs);
}

/// Replaces the map by a new one; false, with the old map kept, when memory runs out.
bool Map::init(int my, int mx, int ms, int gs) {
  if (ms <= 0 || !isAllocatable(getNeedBytes(my, mx))) return false;
  reclaimMemory();
  Arrays a;
  bool ok = allocate(my, mx, a);
  if (ok) init(my, mx, ms, gs, std::move(a));
  reclaimMemory();
  return ok;
}

/// Sets the grid unit (never above the mesh size) and the grid point counts.
void Map::init_gs(int gs) {
  m_gs = std::max(1, std::min(gs, m_ms));
  m_gy = static_cast<int>(static_cast<int64_t>(m_my) * m_ms / m_gs + 1);
  m_gx = static_cast<int>(static_cast<int64_t>(m_mx) * m_ms / m_gs + 1);
}

/// FNV-1a over the type bytes, one byte at a time.
uint32_t Map::getTypHash() {
  uint32_t h = 2166136261u;
  const int8_t* t = m_aTyp.data();
  for (int i = 0, n = m_aTyp.length(); i < n; i++) {
    h ^= static_cast<uint8_t>(t[i]);
    h *= 16777619u;
  }
  return h;
}

/// Sets the type of every pair of a cell list (cells outside the map are ignored).
void Map::setTyp(const JArray<int32_t>& list, int v) {
  for (int i = 0; i + 1 < list.length(); i += 2) setTyp(list[i], list[i + 1], v);
}

/// Weighted elevation update: a plain set when bef is 0, else the weighted mean of the node and v.
void Map::setSLvBlend(int gy, int gx, int v, double bef, double now) {
  if (bef == 0) {
    setSLv(gy, gx, v);
    return;
  }
  if (gy < 0 || gx < 0 || gy > m_my || gx > m_mx) return;
  int old = getSLv(gy, gx);
  if (old == v) return;
  setSLv(gy, gx, static_cast<int16_t>((old * bef + v * now) / (bef + now)));
}

/// Elevation along the west edge of column gx at R row y (linear between the two nodes).
float Map::getZ_RY(int y, int gx) {
  if (y % m_ms == 0) return static_cast<float>(getZ(y / m_ms, gx));
  int gy = y / m_ms;
  int z0 = getZ(gy, gx);
  return static_cast<float>(z0) +
         static_cast<float>(getZ(gy + 1, gx) - z0) * static_cast<float>(y - gy * m_ms) / static_cast<float>(m_ms);
}

/// Elevation along the south edge of row gy at R column x.
float Map::getZ_RX(int gy, int x) {
  if (x % m_ms == 0) return static_cast<float>(getZ(gy, x / m_ms));
  int gx = x / m_ms;
  int z0 = getZ(gy, gx);
  return static_cast<float>(z0) +
         static_cast<float>(getZ(gy, gx + 1) - z0) * static_cast<float>(x - gx * m_ms) / static_cast<float>(m_ms);
}

/// Elevation at an R point: z0 + (zy − z0) + (zx − z0) with the two edge elevations of its cell.
float Map::getZ_RYX(int y, int x) {
  if (y < 0 || x < 0 || y > getRYMax() || x > getRXMax() || m_aSLv.length() == 0) return NO_GROUND;
  int gy = y / m_ms, gx = x / m_ms;
  float z0 = static_cast<float>(getZ(gy, gx));
  float zy = getZ_RY(y, gx);
  float zx = getZ_RX(gy, x);
  return z0 + (zy - z0) + (zx - z0);
}

/// Integer mean of the four corners of a cell.
int Map::getAZ(int my, int mx) {
  return (getZ(my, mx) + getZ(my, mx + 1) + getZ(my + 1, mx) + getZ(my + 1, mx + 1)) / 4;
}

/// Slope along (vy, vx): dY × vy + dX × vx with dY, dX the differences of the corner pairs.
float Map::getZAngle(int my, int mx, float vy, float vx) {
  int z00 = getZ(my, mx), z01 = getZ(my, mx + 1), z10 = getZ(my + 1, mx), z11 = getZ(my + 1, mx + 1);
  int dY = (z10 + z11) - (z00 + z01);
  int dX = (z01 + z11) - (z00 + z10);
  return static_cast<float>(dY) * vy + static_cast<float>(dX) * vx;
}

/// Whether the four corners of a cell are equal.
bool Map::isHorizontal(int my, int mx) {
  int z = getZ(my, mx);
  return z == getZ(my, mx + 1) && z == getZ(my + 1, mx) && z == getZ(my + 1, mx + 1);
}

/// Turns every cell whose four corner nodes lack ground data into sea.
void Map::checkTypSea() {
  for (int my = 0; my < m_my; my++) {
    for (int mx = 0; mx < m_mx; mx++) {
      if (getZ(my, mx) == NO_DATA && getZ(my, mx + 1) == NO_DATA && getZ(my + 1, mx) == NO_DATA &&
          getZ(my + 1, mx + 1) == NO_DATA) {
        m_aTyp[my * m_mx + mx] = 0;
      }
    }
  }
}

/// Run-length codes of the type and elevation arrays into the compressed copies.
void Map::compress() {
  m_aTyC = QVJLib::compressSB(m_aTyp);
  m_aSLC = QVJLib::compressSW(m_aSLv);
}

/// Decodes the compressed copies into the live arrays when both have exactly the map's size.
bool Map::decompress() {
  const int cells = m_my * m_mx, nodes = (m_my + 1) * (m_mx + 1);
  JArray<int8_t> typ = QVJLib::decompressSB(m_aTyC, cells);
  JArray<int16_t> slv = QVJLib::decompressSW(m_aSLC, nodes);
  freeCompressArea();
  if (typ.length() != cells || slv.length() != nodes) return false;
  m_aTyp = typ;
  m_aSLv = slv;
  return true;
}
