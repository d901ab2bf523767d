/** @file Traveler.h  Passenger groups and the waiting lists of the stations. */
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "railway/FreeSlots.h"

/// Groups waiting at one station: m_swT holds group numbers, −1 a free entry.
class WaitingRide {
 public:
  std::vector<int16_t> m_swT;
  /// People of the listed groups, kept as groups join and leave the list and as a listed group's size
  /// changes (changePeople).
  int32_t m_iNum = 0;
  /// The list of station si (grown on demand).
  static WaitingRide& get(int si);
  static std::vector<WaitingRide> obj;
  /// Fills the first free entry or appends.
  void addTraveler(int g);
  /// Frees the matching entry (the last one if several).
  void delTraveler(int g);
  /// People of the listed groups.
  int getNum() const;
  /// A listed group of this list grows or shrinks by delta people.
  void changePeople(int delta) { m_iNum += delta; }
  void clearTraveler() {
    m_swT.clear();
    m_iNum = 0;
  }
};

/// One passenger group (object table obj; a free slot has m_swDI < 0).
///
/// m_sdwFT: ≥ 0 on foot, ticks since the start of the current route; −2147483648 waiting at a station;
/// −1 − t riding train t; other negative values not yet started, counting up to 0.
///
/// Groups on foot and groups not yet started keep their time against a shared tick clock, so that a pass
/// of advance touches only the groups whose state changes; getFT gives the current value and sync
/// writes it back into m_sdwFT.
class Traveler {
 public:
  int16_t m_swDI = -1;  ///< plan; −1 free (also the slot of a group that joined another)
  int8_t m_sbDTI = 0;   ///< current leg 0..7
  int8_t m_sbTRI = 0;   ///< route index on a walking or road leg; station index on a train leg
  int32_t m_sdwFT = 0;  ///< state and time (see above)
  int16_t m_swNP = 0;   ///< people

  static std::vector<Traveler> obj;
  /// Most groups: 7000 on a 256-row map, 32768 otherwise (set at every game start).
  static inline int m_max = 32768;
  /// Time-scale factor 48 × 2^(6 − code) of the running game.
  static inline int m_timesc = 48;
  static constexpr int32_t WAITING = INT32_MIN;
  /// Largest group and merged total.
  static constexpr int PEOPLE_MAX = 32767;

  static int size() { return static_cast<int>(obj.size()); }
  static int count() { return s_count; }
  static bool isMax() { return s_count >= m_max; }
  static bool isValid(int g) { return g >= 0 && g < size() && obj[g].m_swDI >= 0; }
  /// The current state and time of group g.
  static int32_t getFT(int g);
  static bool isStart(int g) { return isValid(g) && getFT(g) >= 0; }
  static bool isLeave(int g) { return isStart(g); }
  static bool isPrepare(int g) { return isValid(g) && getFT(g) < 0; }
  static bool isWaiting(int g) { return isValid(g) && obj[g].m_sdwFT == WAITING && !s_timed[g]; }
  /// Train the group rides, −1 none.
  static int isTrain(int g);
  /// Station the group waits at, −1 none.
  static int getWaitStation(int g);
  /// Station index m_sbTRI on its train leg, −1 none.
  static int getStation(int g);

  /// No groups; every waiting list and train load cleared.
  static void init();
  /// Rebuilds the free slots, counts, waiting lists, train loads and clocks from obj (after loading).
  static void init_ary();
  /// Cuts the table to n slots.
  static void resize(int n);
  /// A new group on plan di with time ft and np people; −1 for an invalid plan, −2 when the table is full.
  static int add(int di, int ft, int np);
  /// A new group of p people with the same plan, leg, position and time as g (waiting where g waits).
  static int createClone(int g, int p);
  static void remove(int g);
  /// Moves every group on by aft ticks.
  static void advance(int aft);
  /// Writes the current time of every group on foot or not yet started back into m_sdwFT.
  static void syncAll();
  /// Whether a group uses plan d.
  static bool isUseDestination(int d) { return d >= 0 && d < static_cast<int>(s_use.size()) && s_use[d] > 0; }
  /// Frees every group on one of the plans.
  static void remove_Destination(const std::vector<int32_t>& da);
  /// Frees every train leg through station si, every plan using one and every group on such a plan; then
  /// rebuilds the waiting lists and train loads.
  static void remove_Station(int si);
  /// Frees every group riding train t and clears its load.
  static void setTrainNonPlacement(int t);
  static void setTrainNonPlacement_Rail(int rn);
  static void setTrainNonPlacement_RZYX(int z, int y, int x);
  static void renewStationWaitingRide();
  static void renewTrainPassenger();
  /// Groups riding train t, descending.
  static std::vector<int32_t> getRiders(int t);
  /// Groups riding train t to station st, descending.
  static std::vector<int32_t> getRiders(int t, int st);
  /// Groups waiting at station si, descending.
  static std::vector<int32_t> getWaiters(int si);
  /// Pairs (destination station of the ride, people) for train t, by people descending.
  static std::vector<int32_t> getPassengerListSort(int t);
  static std::vector<int32_t> getPassengerList(int t);
  /// Pairs (next station, people) waiting at station si, by people descending.
  static std::vector<int32_t> getStationWaitingList(int si);
  /// Groups that have set out within s R units of (y, x), descending.
  static std::vector<int32_t> searchIndex(int y, int x, int s);
  /// R position [y, x]: the train's first car while riding, the station while waiting, the route
  /// position on foot; empty when not started.
  static std::vector<int32_t> getRYX(int g);
  static std::vector<float> getRYXf(int g);
  static int getAngle(int g);

  // ---- operations of boarding (called by the game object) ----
  /// Group g boards train t (it leaves the waiting list; its position moves to the next station).
  static void board(int g, int t);
  /// Group g leaves train t at its current station: waits there or starts its next leg on foot.
  /// Returns true when it set out on foot.
  static bool alight(int g, int t);
  /// Makes waiting group g the one later arrivals with its plan and position join, unless one is set.
  static void indexWaiting(int g);
  /// The group merged into another most recently and the group it joined (for following).
  static inline int m_iMergedFrom = -1, m_iMergedTo = -1;
  /// Ticks advanced since the table was built.
  static int64_t getClock() { return s_clock; }
  /// Number of state changes handled by advance (for measurements).
  static inline int64_t m_lHandled = 0;

 private:
  static void free(int g);
  static void schedule(int g);
  static void handleTimed(int g);
  static void handleArrival(int g);
  static void putWaiting(int g, bool merge);
  static void unwait(int g);
  static void unride(int g);
  static uint64_t waitKey(int g) {
    return (static_cast<uint64_t>(static_cast<uint16_t>(obj[g].m_swDI)) << 16) |
           (static_cast<uint64_t>(static_cast<uint8_t>(obj[g].m_sbDTI)) << 8) | static_cast<uint8_t>(obj[g].m_sbTRI);
  }
  struct Due {
    int64_t at;
    int32_t g;
    uint32_t seq;
    bool operator>(const Due& o) const { return at != o.at ? at > o.at : g < o.g; }
  };
  static std::vector<Due> s_heap;
  static std::vector<int64_t> s_stamp;
  static std::vector<uint32_t> s_seq;
  static std::vector<uint8_t> s_timed;
  static std::vector<int32_t> s_arrive;
  static std::vector<int32_t> s_use;
  static std::vector<std::vector<int32_t>> s_ride;
  static std::vector<int32_t> s_ridePos;
  /// Riders by train and station they ride to (key t × 65536 + station), with each rider's place there.
  static std::unordered_map<uint32_t, std::vector<int32_t>> s_rideAt;
  static std::vector<int32_t> s_rideAtPos;
  static uint32_t rideKey(int t, int st) { return static_cast<uint32_t>(t) * 65536u + static_cast<uint16_t>(st); }
  static void addRider(int g, int t);
  static std::unordered_map<uint64_t, int32_t> s_wait;
  static FreeSlots s_free;
  static int64_t s_clock;
  static int s_count;
};
