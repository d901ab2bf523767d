/** @file Route.h  Table of straight route sections between two cells, shared by every leg that uses them. */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/KeyIndex.h"
#include "railway/FreeSlots.h"

/// Straight sections (structure of arrays): m_sw holds five values per entry, start cell (my, mx), end cell
/// (my, mx) and 0 in use / 32767 free. Identical sections are stored once.
class Route {
 public:
  static std::vector<int16_t> m_sw;
  /// Most entries the table may hold: 7000 on a 256-row map, 32768 otherwise (set at every game start).
  static inline int m_max = 32768;
  /// Time-scale factor 48 × 2^(6 − code) of the running game; speeds are multiplied by it.
  static inline int m_timesc = 48;
  static constexpr int16_t FREE = 32767;

  static int size() { return static_cast<int>(m_sw.size() / 5); }
  static int count() { return s_count; }
  static bool isValid(int n) { return n >= 0 && n < size() && m_sw[5 * n + 4] == 0; }
  /// Empties the table.
  static void init();
  /// Rebuilds the free slots, the count and the look-up of identical sections from m_sw (after loading).
  static void init_ary();
  /// Cuts the table to n entries (entries beyond are dropped).
  static void resize(int n);
  /// The existing section with the same ends, else a new one; −1 when the table is full.
  static int add(int fy, int fx, int ty, int tx);
  static void remove(int n);

  static int getFY(int n) { return m_sw[5 * n]; }
  static int getFX(int n) { return m_sw[5 * n + 1]; }
  static int getTY(int n) { return m_sw[5 * n + 2]; }
  static int getTX(int n) { return m_sw[5 * n + 3]; }
  /// Map type of the start cell (i = 0) or of the end cell (i = 1).
  static int getType(int n, int i);
  /// End − start in cells.
  static int getVY(int n) { return isValid(n) ? getTY(n) - getFY(n) : 0; }
  static int getVX(int n) { return isValid(n) ? getTX(n) - getFX(n) : 0; }
  /// Angle in whole degrees of the vector (getVX, getVY), counter-clockwise from east.
  static int getAngle(int n);
  /// Ticks of 40 ms the section takes: Manhattan length × 15360000 / 40 / m_timesc.
  /// Starts fetching the index slot of the section (fy, fx)–(ty, tx) (no effect on any result).
  static void prefetch(int fy, int fx, int ty, int tx) { s_index.prefetch(key(fy, fx, ty, tx)); }
  static int getScheduledSpeed(int n) {
    if (isValid(n) && m_timesc > 0 && m_timesc == s_byLengthScale) {
      const size_t d = static_cast<size_t>(std::abs(getVY(n)) + std::abs(getVX(n)));
      if (d < s_byLength.size() && s_byLength[d] >= 0) return s_byLength[d];
    }
    return takeScheduledSpeed(n);
  }
  /// R position after ft ticks, truncated per axis and held on the section: [y, x].
  static std::vector<int32_t> getRYX(int n, int ft);
  static std::vector<float> getRYXf(int n, int ft);
  /// R position of the end cell's corner: [y, x].
  static std::vector<int32_t> getRYXEnd(int n);

 private:
  static uint64_t key(int fy, int fx, int ty, int tx) {
    return (static_cast<uint64_t>(static_cast<uint16_t>(fy)) << 48) | (static_cast<uint64_t>(static_cast<uint16_t>(fx)) << 32) |
           (static_cast<uint64_t>(static_cast<uint16_t>(ty)) << 16) | static_cast<uint16_t>(tx);
  }
  /// getScheduledSpeed, filling the times kept by length: the time depends on the length and the time
  /// scale only, and the kept times are those of the scale s_byLengthScale (−1 not taken yet).
  static int takeScheduledSpeed(int n);
  static std::vector<int32_t> s_byLength;
  static int s_byLengthScale;
  /// The indexed section of each key (a section filed again by a saved file stays out of it).
  static KeyIndex s_index;
  static FreeSlots s_free;
  static int s_count;
};
