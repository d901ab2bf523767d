/** @file Bunki.h  Switches: the branching points with a route for each 10-minute slot of the day. */
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

/// Switches as a structure of static arrays; m_y = −1 marks a free slot.
class Bunki {
 public:
  static constexpr int SLOTS = 144;
  static std::vector<int16_t> m_z, m_my, m_mx;
  static std::vector<int32_t> m_y, m_x;
  static std::vector<int8_t> m_sbaDia;
  static int32_t m_max;
  static int32_t m_dtSignal;

  /// Empties the store and sets the most switches.
  static void init(int max);
  static int size() { return static_cast<int>(m_y.size()); }
  static int count();
  static bool isValid(int n) { return n >= 0 && n < size() && m_y[n] != -1; }
  static bool resize(int n);
  static bool isSet(int z, int y, int x, int d, int w, int v);
  static int addIndex();
  static int add(int z, int y, int x, int d);
  static void remove(int z, int y, int x);
  static void remove_rail(int ri);
  static int searchIndex(int z, int y, int x);
  static int searchIndexRZYX(const std::vector<int32_t>& zyx) { return searchIndex(zyx[0], zyx[1], zyx[2]); }
  static std::vector<int32_t> searchIndex(int y, int x);
  static int getDia(int n, int slot);
  static void setDia(int n, int slot, int v);
  static bool isStraight(int n, int slot) { return (getDia(n, slot) & 1) == 0; }
  static void copyDia(int n, std::vector<int8_t>& buf);
  static void pasteDia(int n, const std::vector<int8_t>& buf);
  /// Rebuilds the point index from the arrays (after loading).
  static void init_ary();

 private:
  static std::unordered_map<uint64_t, std::vector<int32_t>> s_at;
  static uint64_t key(int y, int x) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32) | static_cast<uint32_t>(x);
  }
};
