/** @file Destination.h  Table of trip plans. */
#pragma once

/// Table of trip plans (structure of arrays; the trip issues add the fields and operations).
class Destination {
 public:
  /// Most entries the table may hold: 7000 on a 256-row map, 32768 otherwise (set at every game start).
  static inline int m_max = 32768;
};
