/** @file Transfer.h  Table of trip legs. */
#pragma once

/// Table of trip legs (structure of arrays; the trip issues add the fields and operations).
class Transfer {
 public:
  /// Most entries the table may hold: 7000 on a 256-row map, 32768 otherwise (set at every game start).
  static inline int m_max = 32768;
};
