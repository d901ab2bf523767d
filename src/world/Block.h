/** @file Block.h  Statistics of the 80 m blocks of the town model: land value and building points. */
#pragma once

#include <cstdint>

#include "base/JArray.h"

/// Static per-block arrays indexed by block number n = by × Sub::m_iBX + bx.
class Block {
 public:
  static JArray<int16_t> m_swLV;      // land value number per block
  static JArray<int16_t> m_swaValue;  // [2n] house points, [2n + 1] office points
  // Run-length coded copies of the saved per-block arrays while saving: m_sb (2 per block), m_sw (4 per block)
  // and m_swLV. The rotation positions and traffic counters come with the town's trips and are saved as
  // zeros until then.
  static JArray<int8_t> m_sbC;
  static JArray<int16_t> m_swC;
  static JArray<int16_t> m_swLVC;

  /// The per-block arrays of a block grid, allocated before they replace the live ones.
  struct Arrays {
    JArray<int16_t> lv;
    JArray<int16_t> value;
  };

  /// Bytes of the arrays of n blocks.
  static int64_t getNeedBytes(int64_t n);
  /// Allocates zeroed arrays for n blocks; false when memory runs out. The live arrays are not touched.
  static bool allocate(int64_t n, Arrays& a);
  /// Makes the given arrays the live ones.
  static void init(Arrays&& a);
  /// Replaces the arrays by zeroed ones for n blocks; false (old arrays kept) when memory runs out.
  static bool init(int n);

  /// Fills the coded copies from the live arrays (for saving).
  static void compress();
  /// Replaces the land values by the decoded copy, then frees the copies; false (arrays kept) when the copy
  /// does not decode to exactly one value per block.
  static bool decompress();
  /// Empties the coded copies.
  static void freeCompressArea() {
    m_sbC = JArray<int8_t>();
    m_swC = JArray<int16_t>();
    m_swLVC = JArray<int16_t>();
  }

  /// Number of blocks.
  static int size() { return m_swLV.length(); }
  /// Number of blocks in use: every block of the grid.
  static int count() { return size(); }
  static bool isValid(int n) { return n >= 0 && n < size(); }

  /// House points of block n (sum of the house levels in it); 0 outside.
  static int getHP(int n) { return isValid(n) ? m_swaValue[2 * n] : 0; }
  /// Office points of block n (sum of the office levels, plus 5 per station building); 0 outside.
  static int getOP(int n) { return isValid(n) ? m_swaValue[2 * n + 1] : 0; }
  static void addHP(int n, int v) {
    if (isValid(n)) m_swaValue[2 * n] = static_cast<int16_t>(m_swaValue[2 * n] + v);
  }
  static void addOP(int n, int v) {
    if (isValid(n)) m_swaValue[2 * n + 1] = static_cast<int16_t>(m_swaValue[2 * n + 1] + v);
  }
  /// Land value number of block n; 0 outside.
  static int getLandValue(int n) { return isValid(n) ? m_swLV[n] : 0; }
  static void setLandValue(int n, int v) {
    if (isValid(n)) m_swLV[n] = static_cast<int16_t>(v);
  }
};
