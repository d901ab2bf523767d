/** @file Block.cpp  Allocation of the per-block arrays, the traffic counters and their decay. */
#include "world/Block.h"

#include <algorithm>
#include <bit>
#include <cassert>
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
std::vector<int32_t> Block::s_live;
std::vector<uint8_t> Block::s_inLive;
std::vector<uint64_t> Block::s_depart, Block::s_departWords;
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
  touchAll();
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
  touch(n);
}

namespace {
bool allRest(const int16_t* c) { return c[0] == -1 && c[1] == -1 && c[2] == -1 && c[3] == -1; }
}  // namespace

void Block::touch(int n) {
  if (static_cast<size_t>(n) >= s_inLive.size()) return;
  if (!s_inLive[n] && !allRest(&m_sw[4 * n])) {
    s_inLive[n] = 1;
    s_live.push_back(n);
  }
  const uint64_t bit = uint64_t{1} << (n & 63);
  uint64_t& w = s_depart[n >> 6];
  w = mayDepart(n) ? w | bit : w & ~bit;
  const uint64_t wbit = uint64_t{1} << ((n >> 6) & 63);
  uint64_t& s = s_departWords[n >> 12];
  s = w != 0 ? s | wbit : s & ~wbit;
}

void Block::touchAll() {
  const int n = size();
  s_live.clear();
  s_inLive.assign(n, 0);
  s_depart.assign((static_cast<size_t>(n) + 63) / 64, 0);
  s_departWords.assign((s_depart.size() + 63) / 64, 0);
  for (int i = 0; i < n; i++) touch(i);
}

int Block::prevDeparting(int below) {
  if (s_inLive.size() != static_cast<size_t>(size())) touchAll();
  below = std::min(below, size());
  if (below <= 0) return -1;
  // Within the word of block below − 1, then through the summary, a word of words at a time.
  const int n = below - 1;
  const uint64_t w = s_depart[n >> 6] & (~uint64_t{0} >> (63 - (n & 63)));
  if (w != 0) return (n & ~63) + 63 - std::countl_zero(w);
  for (int word = (n >> 6) - 1; word >= 0;) {
    const uint64_t s = s_departWords[word >> 6] & (~uint64_t{0} >> (63 - (word & 63)));
    if (s == 0) {
      word = (word & ~63) - 1;
      continue;
    }
    word = (word & ~63) + 63 - std::countl_zero(s);
    return word * 64 + 63 - std::countl_zero(s_depart[word]);
  }
  return -1;
}

/// Traffic decay of the blocks whose counters are not all −1; a block that reaches −1 everywhere leaves
/// the list (−1 decays to −1).
void Block::restore() {
  if (s_inLive.size() != static_cast<size_t>(size())) touchAll();
#ifndef NDEBUG
  for (int i = 0; i < size(); i++) assert(s_inLive[i] || allRest(&m_sw[4 * i]));
#endif
  int16_t* __restrict sw = m_sw.data();
  const int16_t* __restrict pts = m_swaValue.data();
  for (size_t j = 0; j < s_live.size();) {
    const int i = s_live[j];
    const int ph = pts[2 * i] >> 4, po = pts[2 * i + 1] >> 4;
    const int p[4] = {ph, ph, po, po};
    for (int k = 0; k < 4; k++) {
      int c = sw[4 * i + k];
      c = c - (c >> 4);
      c = c - p[k] - 1;
      sw[4 * i + k] = static_cast<int16_t>(c < -1 ? -1 : c);
    }
    touch(i);
    if (allRest(&sw[4 * i])) {
      s_inLive[i] = 0;
      s_live[j] = s_live.back();
      s_live.pop_back();
    } else {
      j++;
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
  touchAll();
  renewLVSum();
  return true;
}
