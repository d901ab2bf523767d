/** @file Train_rs.h  Table of cars: the chain of each train and the two wheel points of every car. */
#pragma once

#include <cstdint>
#include <vector>

#include "railway/FreeSlots.h"

/// Cars as a structure of static arrays indexed by car c. Wheel point 0 (front) of car c is stored at
/// 2c, wheel point 1 (rear) at 2c + 1.
class Train_rs {
 public:
  /// [2c] the car in front (−1 for the first car), [2c + 1] the car behind (−1 for the last);
  /// [2c] = −2 marks a free slot.
  static std::vector<int16_t> m_ac;
  /// Segment of each wheel point as a directed reference pointing against the direction of travel.
  static std::vector<int32_t> m_ari;
  /// Distance of each wheel point from the start of its reference, fine units; travel decreases it.
  static std::vector<int32_t> m_arp;
  /// Year and month (getYM) the car was bought.
  static std::vector<int16_t> m_gym;
  /// Cached R positions of the wheel points (renewRZYX).
  static std::vector<int32_t> m_az, m_ay, m_ax;
  /// Picking outline of each car: four (y, x) corners, −1 when not shown; not saved.
  static std::vector<int32_t> m_as4;

  /// Car slots (2^15 − 1: the links are 16-bit).
  static inline int32_t m_max = 32767;
  /// Distance from a car's front wheel point to its rear one: 198 R units.
  static constexpr int32_t WHEEL_UM = 14256000;
  /// Distance from a car's front wheel point to the next car's: 200 R units.
  static constexpr int32_t CAR_UM = 14400000;

  static int size() { return static_cast<int>(m_gym.size()); }
  static int count() { return s_count; }
  static bool isValid(int c) { return c >= 0 && c < size() && m_ac[2 * c] != -2; }
  static bool resize(int n);
  /// Rebuilds the free-slot pool from the arrays (after loading).
  static void init_ary();
  /// Free car slots left before the store is full.
  static int available() { return m_max - s_count; }
  /// Creates a chain of rc cars, the first linked behind car fr (−1 none), bought in month gym; the first
  /// car, or −1 when the store cannot hold them (nothing is created then).
  static int add(int rc, int fr, int gym);
  /// Frees the chain from car c to its end.
  static void remove(int c);
  /// The next car behind c, −1 at the end.
  static int next(int c) { return m_ac[2 * c + 1]; }

  /// Puts every car from rs on reference r, the first centred at distance p0 (fine units) of it and the
  /// others behind it.
  static void setTrain(int rs, int r, int64_t p0);
  /// Whether neither block under car c holds a train other than ti; with set, writes ti into both.
  static bool setHeisoku_rs(int ti, int c, bool set);
  /// setHeisoku_rs car by car from rs; stops at the first failure.
  static bool setHeisoku(int ti, int rs, bool set);
  /// Passes of advance_main that one move may take. A wheel point is never more than the 32-bit distance
  /// behind its segment's end and a segment is at least 1 R unit long, so the cars of a train that follow
  /// their head settle within 2^15 passes; cars still moving after this many do not follow their head.
  static constexpr int MAX_PASSES = 65536;
  /// Moves every wheel point of the train whose last car is ed by l fine units; the cars follow the head.
  /// True when the head distance is 0 or less. stalled becomes true (and the moving stops) when the cars
  /// still move after MAX_PASSES passes.
  static bool advance(int ed, int64_t l, int ti, bool& stalled);
  /// One pass over the cars from ed to the first: wheel points past their segment's end move on; whether
  /// any moved.
  static bool advance_main(int ed);
  /// Puts the first car st's front wheel point onto reference rb when every car's blocks allow it.
  static bool moveRail(int ti, int st, int rb);
  /// Caches the R positions of both wheel points of car c; false when a segment is gone.
  static bool renewRZYX(int c);
  /// renewRZYX for every car of the chain from rs; false when a segment is gone.
  static bool renewRZYX_chain(int rs);
  /// Clears the picking outline of car c.
  static void clearAS4(int c);
  /// The picking outline of a placed car in R units: 384 R units long, 28 wide, centred between its
  /// wheel points.
  static void setAS4R_main(int c);
  /// Whether (y, x) lies in the outline of car c.
  static bool isInAS4(int c, int y, int x);
  /// Cars whose outline contains (y, x), ascending.
  static std::vector<int32_t> searchIndex_syx(int y, int x);

 private:
  static FreeSlots s_free;
  static int s_count;
};
