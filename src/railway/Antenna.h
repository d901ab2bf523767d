/** @file Antenna.h  Detectors: the points that bound blocks (at most one per point). */
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "railway/FreeSlots.h"

/// Detectors as a structure of static arrays. Types: 0 buffer stop, 1 block boundary, 2 switch,
/// 3 change of speed class or a signal set by the player; −1 marks a free slot.
class Antenna {
 public:
  static std::vector<int8_t> m_t;
  static std::vector<int16_t> m_z;
  static std::vector<int32_t> m_y, m_x;
  static int32_t m_max;
  /// Counts every change of a detector's place (drawings of the detectors compare it).
  static inline int64_t s_iVersion = 0;
  static int size() { return static_cast<int>(m_t.size()); }
  static int count();
  static bool isValid(int n) { return n >= 0 && n < size() && m_t[n] != -1; }
  static bool resize(int n);
  /// Rebuilds the point index from the arrays (after loading).
  static void init_ary();
  /// A new detector; if one exists at the point nothing changes and −1 − its type is returned.
  static int add(int t, int z, int y, int x);
  static void remove(int n);
  /// Frees the detector at a point; whether there was one.
  static bool remove(int z, int y, int x);
  static int searchIndex(int z, int y, int x);
  /// Type of the detector at a point, −1 where none.
  static int getType(int z, int y, int x);
  static int getType(int n) { return isValid(n) ? m_t[n] : -1; }
  static void setType(int n, int t);
  /// Moves a buffer-stop detector from P to Q: index, or −1 none at P, −2 not type 0, −3 one at Q.
  static int move(int pz, int py, int px, int qz, int qy, int qx);

 private:
  static FreeSlots s_free;
  static std::unordered_map<uint64_t, std::vector<int32_t>> s_at;
  static uint64_t key(int y, int x) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32) | static_cast<uint32_t>(x);
  }
  static void link(int n);
  static void unlink(int n);
};
