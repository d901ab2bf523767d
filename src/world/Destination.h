/** @file Destination.h  Table of trip plans. */
#pragma once

#include <cstdint>

#include "base/JArray.h"

/// Table of trip plans (structure of arrays; the trip issues add the fields and operations).
class Destination {
 public:
  /// Most entries the table may hold: 7000 on a 256-row map, 32768 otherwise (set at every game start).
  static inline int m_max = 32768;
  /// Run-length coded copy of m_swaT (8 per plan) while saving; empty otherwise.
  static inline JArray<int16_t> m_swaC;
  /// Fills the coded copy (the table holds no entries yet, so the code is empty).
  static void compress() { m_swaC = JArray<int16_t>(); }
  /// Empties the coded copy.
  static void freeCompressArea() { m_swaC = JArray<int16_t>(); }
};
