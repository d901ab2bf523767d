/** @file Route.h  Table of walking and riding routes. */
#pragma once

/// Table of walking and riding routes (structure of arrays; the trip issues add the fields and operations).
class Route {
 public:
  /// Most entries the table may hold: 7000 on a 256-row map, 32768 otherwise (set at every game start).
  static inline int m_max = 32768;
  /// Time-scale factor 48 × 2^(6 − code) of the running game; speeds are multiplied by it.
  static inline int m_timesc = 48;
};
