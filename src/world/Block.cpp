/** @file Block.cpp  Allocation of the per-block arrays, the traffic counters and their decay. */
#include "world/Block.h"

#include <algorithm>
#include <utility>

#include "base/QVJLib.h"
#include "shell/state_dump.h"
#include "world/Map.h"
#include "world/Sub.h"

JArray<int16_t> Block::m_swLV;
JArray<int16_t> Block::m_swaValue;
JArray<int16_t> Block::m_sw;
JArray<int16_t> Block::m_swaDH;
JArray<int16_t> Block::m_swaDO;
JArray<int8_t> Block::m_sb;
JArray<int8_t> Block::m_sbC;
JArray<int16_t> Block::m_swC;
JArray<int16_t> Block::m_swLVC;
int64_t Block::m_lLVSum = 0;

static const bool g_countBlock = StateDump::addCount("block", [] { return int64_t{Block::count()}; });

/// Bytes of the per-block arrays of n blocks: value, points, counters, two destination lists, positions.
int64_t Block::getNeedBytes(int64_t n) { return n * (2 + 2 * 2 + 4 * 2 + 8 * 2 * 2 + 2); }

/// Allocates zeroed per-block arrays for n blocks.
bool Block::allocate(int64_t n, Arrays& a) {
  if (n < 0 || n * 8 > INT32_MAX) return false;
  Arrays b;
  if (!Map::allocate(b.lv, n) || !Map::allocate(b.value, n * 2) || !Map::allocate(b.sw, n * 4) ||
      !Map::allocate(b.dh, n * 8) || !Map::allocate(b.dO, n * 8) || !Map::allocate(b.sb, n * 2))
    return false;
  a = std::move(b);
  return true;
}

/// Makes the given arrays the live per-block arrays, with empty destination lists.
void Block::init(Arrays&& a) {
  m_swLV = std::move(a.lv);
  m_swaValue = std::move(a.value);
  m_sw = std::move(a.sw);
  m_swaDH = std::move(a.dh);
  m_swaDO = std::move(a.dO);
  m_sb = std::move(a.sb);
  init_d();
  renewLVSum();
}

void Block::renewLVSum() {
  int64_t sum = 0;
  const int16_t* lv = m_swLV.data();
  for (int i = 0; i < m_swLV.length(); i++) sum += lv[i];
  m_lLVSum = sum;
}

/// Replaces the arrays by fresh ones for n blocks; the old ones stay when memory runs out.
bool Block::init(int n) {
  if (!Map::isAllocatable(getNeedBytes(n))) return false;
  Arrays a;
  if (!allocate(n, a)) return false;
  init(std::move(a));
  return true;
}

/// Empties the destination lists and resets the rotation positions.
void Block::init_d() {
  std::fill_n(m_swaDH.data(), m_swaDH.length(), static_cast<int16_t>(-1));
  std::fill_n(m_swaDO.data(), m_swaDO.length(), static_cast<int16_t>(-1));
  std::fill_n(m_sb.data(), m_sb.length(), static_cast<int8_t>(0));
}

/// Block number of (by, bx) in the block grid of Sub, −1 outside.
int Block::getN(int by, int bx) {
  if (by < 0 || bx < 0 || by >= Sub::m_iBY || bx >= Sub::m_iBX) return -1;
  int n = by * Sub::m_iBX + bx;
  return isValid(n) ? n : -1;
}

/// Adds v to counter k of block n; the result stays within −1 … COUNTER_MAX.
void Block::addCounter(int n, int k, int v) {
  if (!isValid(n)) return;
  int c = m_sw[4 * n + k] + v;
  m_sw[4 * n + k] = static_cast<int16_t>(std::clamp(c, -1, COUNTER_MAX));
}

/// Traffic decay of every block, one pass over the counters and the points.
void Block::restore() {
  const int n = size();
  int16_t* __restrict sw = m_sw.data();
  const int16_t* __restrict pts = m_swaValue.data();
  for (int i = 0; i < n; i++) {
    const int ph = pts[2 * i] >> 4, po = pts[2 * i + 1] >> 4;
    const int p[4] = {ph, ph, po, po};
    for (int k = 0; k < 4; k++) {
      int c = sw[4 * i + k];
      c = c - (c >> 4);
      c = c - p[k] - 1;
      sw[4 * i + k] = static_cast<int16_t>(c < -1 ? -1 : c);
    }
  }
}

/// Run-length codes of the saved block arrays.
void Block::compress() {
  m_sbC = QVJLib::compressSB(m_sb);
  m_swC = QVJLib::compressSW(m_sw);
  m_swLVC = QVJLib::compressSW(m_swLV);
}

/// Decodes the three copies; a copy of the wrong size leaves every live array as it was.
bool Block::decompress() {
  const int n = size();
  JArray<int8_t> sb = QVJLib::decompressSB(m_sbC, n * 2);
  JArray<int16_t> sw = QVJLib::decompressSW(m_swC, n * 4);
  JArray<int16_t> lv = QVJLib::decompressSW(m_swLVC, n);
  freeCompressArea();
  if (sb.length() != n * 2 || sw.length() != n * 4 || lv.length() != n) return false;
  m_sb = sb;
  m_sw = sw;
  m_swLV = lv;
  renewLVSum();
  return true;
}
