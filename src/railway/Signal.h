/** @file Signal.h  Signal lamps at block boundaries: 5 green, 0 red, −1 a free slot. */
#pragma once

#include <cstdint>
#include <vector>

#include "railway/FreeSlots.h"

/// Signals as a structure of static arrays.
class Signal {
 public:
  static std::vector<int8_t> m_st;
  static int32_t m_max;
  static int size() { return static_cast<int>(m_st.size()); }
  static int count();
  static bool isValid(int n) { return n >= 0 && n < size() && m_st[n] != -1; }
  static bool resize(int n);
  /// A new green signal in the lowest free slot (growing by one); −1 when the store is full.
  static int add();
  static void remove(int n);
  /// Sets the colour; ignores invalid n.
  static void setSt(int n, int v);
  static int getSt(int n) { return isValid(n) ? m_st[n] : -1; }
  /// Rebuilds the free-slot pool from the arrays (after loading).
  static void init_ary();

 private:
  static FreeSlots s_free;
};
