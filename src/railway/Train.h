/** @file Train.h  Table of trains. */
#pragma once

/// Table of trains (structure of arrays; the train issue adds the fields and operations).
class Train {
 public:
  /// Rows of the train list.
  static inline int m_max = 1000;
  /// Time-scale factor 48 × 2^(6 − code) of the running game; speeds are multiplied by it.
  static inline int m_timesc = 48;
};
