/** @file Block.h  Statistics of the 80 m blocks of the town model: land value, building points, traffic. */
#pragma once

#include <cstdint>
#include <vector>

#include "base/JArray.h"

/// Static per-block arrays indexed by block number n = by × Sub::m_iBX + bx.
class Block {
 public:
  static JArray<int16_t> m_swLV;      // land value number per block (bit 0: waiting for a relaxation step)
  static JArray<int16_t> m_swaValue;  // [2n] house points, [2n + 1] office points
  static JArray<int16_t> m_sw;        // [4n] houses in, [4n + 1] houses out, [4n + 2] offices in, [4n + 3] offices out
  static JArray<int16_t> m_swaDH;     // [8n + i] destinations used by trips from the block's houses, −1 empty
  static JArray<int16_t> m_swaDO;     // [8n + i] the same for its offices
  static JArray<int8_t> m_sb;         // [2n] rotation position in the house list, [2n + 1] in the office list
  // Compressed copies of m_sb, m_sw and m_swLV while a game is saved or loaded; empty otherwise.
  static JArray<int8_t> m_sbC;
  static JArray<int16_t> m_swC;
  static JArray<int16_t> m_swLVC;
  static int64_t m_lLVSum;  // sum of m_swLV

  /// Largest value of a traffic counter: additions stop there.
  static constexpr int COUNTER_MAX = 32767;

  /// The per-block arrays of a block grid, allocated before they replace the live ones.
  struct Arrays {
    JArray<int16_t> lv;
    JArray<int16_t> value;
    JArray<int16_t> sw;
    JArray<int16_t> dh;
    JArray<int16_t> dO;
    JArray<int8_t> sb;
  };

  /// Bytes of the arrays of n blocks.
  static int64_t getNeedBytes(int64_t n);
  /// Allocates zeroed arrays for n blocks; false when memory runs out. The live arrays are not touched.
  static bool allocate(int64_t n, Arrays& a);
  /// Makes the given arrays the live ones and empties their destination data (init_d).
  static void init(Arrays&& a);
  /// Replaces the arrays by fresh ones for n blocks; false (old arrays kept) when memory runs out.
  static bool init(int n);
  /// Every destination slot −1, both rotation positions 0.
  static void init_d();

  /// Number of blocks.
  static int size() { return m_swLV.length(); }
  /// Number of blocks in use: every block of the grid.
  static int count() { return size(); }
  static bool isValid(int n) { return n >= 0 && n < size(); }
  /// Block number of (by, bx); −1 outside the block grid.
  static int getN(int by, int bx);

  /// House points of block n (sum of the house levels in it); 0 outside.
  static int getHP(int n) { return isValid(n) ? m_swaValue[2 * n] : 0; }
  /// Office points of block n (sum of the office levels, plus 5 per station building); 0 outside.
  static int getOP(int n) { return isValid(n) ? m_swaValue[2 * n + 1] : 0; }
  static void addHP(int n, int v) {
    if (!isValid(n)) return;
    m_swaValue[2 * n] = static_cast<int16_t>(m_swaValue[2 * n] + v);
    touch(n);
  }
  static void addOP(int n, int v) {
    if (!isValid(n)) return;
    m_swaValue[2 * n + 1] = static_cast<int16_t>(m_swaValue[2 * n + 1] + v);
    touch(n);
  }
  static int getHP(int by, int bx) { return getHP(getN(by, bx)); }
  static int getOP(int by, int bx) { return getOP(getN(by, bx)); }
  /// Whether the block is a house block: house points at least the office points.
  static bool isHouse(int n) { return getHP(n) >= getOP(n); }

  /// Land value number of block n; 0 outside.
  static int getLandValue(int n) { return isValid(n) ? m_swLV[n] : 0; }
  static void setLandValue(int n, int v) {
    if (!isValid(n)) return;
    const int16_t nv = static_cast<int16_t>(v);
    m_lLVSum += nv - m_swLV[n];
    m_swLV[n] = nv;
  }
  static void orLandValue(int n, int v) {
    if (isValid(n)) setLandValue(n, m_swLV[n] | v);
  }
  /// Sum of the land value numbers of all blocks, kept as they change (code that writes m_swLV other than
  /// through setLandValue calls renewLVSum).
  static int64_t getLVSum() { return m_lLVSum; }
  /// Adds up the land value numbers afresh.
  static void renewLVSum();

  // Traffic counters k = 0 houses in, 1 houses out, 2 offices in, 3 offices out; 0 outside.
  static int getCounter(int n, int k) { return isValid(n) ? m_sw[4 * n + k] : 0; }
  static void setCounter(int n, int k, int v) {
    if (!isValid(n)) return;
    m_sw[4 * n + k] = static_cast<int16_t>(v);
    touch(n);
  }
  /// Adds v to a counter, staying within −1 … COUNTER_MAX.
  static void addCounter(int n, int k, int v);
  static int getHIn(int n) { return getCounter(n, 0); }
  static int getHOut(int n) { return getCounter(n, 1); }
  static int getOIn(int n) { return getCounter(n, 2); }
  static int getOOut(int n) { return getCounter(n, 3); }
  static int getHIn(int by, int bx) { return getHIn(getN(by, bx)); }
  static int getHOut(int by, int bx) { return getHOut(getN(by, bx)); }
  static int getOIn(int by, int bx) { return getOIn(getN(by, bx)); }
  static int getOOut(int by, int bx) { return getOOut(getN(by, bx)); }
  static void addHIn(int n, int v) { addCounter(n, 0, v); }
  static void addHOut(int n, int v) { addCounter(n, 1, v); }
  static void addOIn(int n, int v) { addCounter(n, 2, v); }
  static void addOOut(int n, int v) { addCounter(n, 3, v); }
  static void setHIn(int n, int v) { setCounter(n, 0, v); }
  static void setHOut(int n, int v) { setCounter(n, 1, v); }
  static void setOIn(int n, int v) { setCounter(n, 2, v); }
  static void setOOut(int n, int v) { setCounter(n, 3, v); }

  // Capacity left: points × 16 − counter (house points for the house counters, office points for the others).
  static int resHInRest(int n) { return getHP(n) * 16 - getHIn(n); }
  static int resHOutRest(int n) { return getHP(n) * 16 - getHOut(n); }
  static int resOInRest(int n) { return getOP(n) * 16 - getOIn(n); }
  static int resOOutRest(int n) { return getOP(n) * 16 - getOOut(n); }

  /// Traffic decay of every block: c − (c >> 4), then − (points >> 4) − 1, at least −1. A block whose four
  /// counters are −1 stays so, whatever its points: only the others are visited.
  static void restore();

  // The blocks kept for the two-hourly steps. Code that writes m_sw or m_swaValue other than through the
  // operations above calls touch(n) for the block, or touchAll() after replacing the arrays.
  /// Whether block n may send anybody out (departures): points, or an out counter below −2.
  static bool mayDepart(int n) {
    return m_swaValue[2 * n] != 0 || m_swaValue[2 * n + 1] != 0 || m_sw[4 * n + 1] < -2 || m_sw[4 * n + 3] < -2;
  }
  /// The highest block below `below` that may send anybody out; −1 none.
  static int prevDeparting(int below);
  /// Brings block n's place in the kept sets up to date.
  static void touch(int n);
  /// Rebuilds the kept sets from the arrays.
  static void touchAll();

  /// Fills the compressed copies of m_sb, m_sw and m_swLV (for saving).
  static void compress();
  /// Replaces m_sb, m_sw and m_swLV by the decoded copies when each decodes to exactly the size of the
  /// block grid, then frees the copies; false (live arrays kept) otherwise.
  static bool decompress();
  /// Blocks whose counters are not all −1 (s_live, with a flag per block), and a bit per block that may send
  /// anybody out, with a bit per word of those bits.
  static std::vector<int32_t> s_live;
  static std::vector<uint8_t> s_inLive;
  static std::vector<uint64_t> s_depart, s_departWords;
  /// Empties the compressed copies.
  static void freeCompressArea() {
    m_sbC = JArray<int8_t>();
    m_swC = JArray<int16_t>();
    m_swLVC = JArray<int16_t>();
  }
};
