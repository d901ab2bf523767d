/** @file Block.cpp  Allocation of the per-block arrays. */
#include "world/Block.h"

#include <utility>

#include "base/QVJLib.h"
#include "shell/state_dump.h"
#include "world/Map.h"

JArray<int16_t> Block::m_swLV;
JArray<int16_t> Block::m_swaValue;
JArray<int8_t> Block::m_sbC;
JArray<int16_t> Block::m_swC;
JArray<int16_t> Block::m_swLVC;

static const bool g_countBlock = StateDump::addCount("block", [] { return int64_t{Block::count()}; });

/// Bytes of the per-block arrays of n blocks.
int64_t Block::getNeedBytes(int64_t n) { return n * 2 + n * 2 * 2; }

/// Allocates zeroed per-block arrays for n blocks.
bool Block::allocate(int64_t n, Arrays& a) {
  if (n < 0 || n * 2 > INT32_MAX) return false;
  Arrays b;
  if (!Map::allocate(b.lv, n) || !Map::allocate(b.value, n * 2)) return false;
  a = std::move(b);
  return true;
}

/// Makes the given arrays the live per-block arrays.
void Block::init(Arrays&& a) {
  m_swLV = std::move(a.lv);
  m_swaValue = std::move(a.value);
}

/// Replaces the arrays by zeroed ones for n blocks; the old ones stay when memory runs out.
bool Block::init(int n) {
  if (!Map::isAllocatable(getNeedBytes(n))) return false;
  Arrays a;
  if (!allocate(n, a)) return false;
  init(std::move(a));
  return true;
}

/// Codes the saved per-block arrays; the rotation positions and traffic counters are all zero so far.
void Block::compress() {
  m_sbC = QVJLib::compressSB(JArray<int8_t>(2 * size()));
  m_swC = QVJLib::compressSW(JArray<int16_t>(4 * size()));
  m_swLVC = QVJLib::compressSW(m_swLV);
}

/// Decodes the land values into the live array when they have exactly one value per block.
bool Block::decompress() {
  JArray<int16_t> lv = QVJLib::decompressSW(m_swLVC, size());
  bool ok = lv.length() == size();
  freeCompressArea();
  if (ok) m_swLV = lv;
  return ok;
}
