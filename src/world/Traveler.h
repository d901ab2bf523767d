/** @file Traveler.h  Table of passenger groups. */
#pragma once

/// Table of passenger groups (structure of arrays; the trip issues add the fields and operations).
class Traveler {
 public:
  /// Most entries the table may hold: 7000 on a 256-row map, 32768 otherwise (set at every game start).
  static inline int m_max = 32768;
  /// Time-scale factor 48 × 2^(6 − code) of the running game; speeds are multiplied by it.
  static inline int m_timesc = 48;
  /// Moves the walking groups on by n frames (interim declaration).
  static void advance(int n);
  /// Releases the passengers riding train ti, which leaves the track (interim declaration).
  static void setTrainNonPlacement(int ti);
};
