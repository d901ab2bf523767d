/** @file Traveler.h  Passenger groups and the waiting lists of the stations. */
#pragma once

#include <cassert>
#include <cstdint>
#include <utility>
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
  /// Fills the first free entry or appends; the entry.
  int addTraveler(int g);
  /// Frees the matching entry (the last one if several).
  void delTraveler(int g);
  /// Frees entry i.
  void delTravelerAt(int i);
  /// People of the listed groups.
  int getNum() const {
    assert(isNumKept());
    return m_iNum;
  }
  /// Whether the kept count is the sum over the listed groups.
  bool isNumKept() const;
  /// People waiting at station si (0 for a station without a list yet).
  static int getNumAt(int si) { return si >= 0 && si < static_cast<int>(obj.size()) ? obj[si].getNum() : 0; }
  /// A listed group of this list grows or shrinks by delta people.
  void changePeople(int delta) { m_iNum += delta; }
  void clearTraveler() {
    m_swT.clear();
    m_free.clear();
    m_iNum = 0;
  }

 private:
  /// Entries that may be free, lowest first (a heap).
  std::vector<int32_t> m_free;

 public:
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
  /// The groups waiting at one station whose train leg goes on to the same entry nx (a station number
  /// + Transfer::STATION, or negative when the leg ends there), in descending order.
  struct NextBucket {
    int32_t nx;
    std::vector<int32_t> groups;
  };
  /// The waiting groups of station si by the entry after their station, kept as groups start and stop
  /// waiting.
  static const std::vector<NextBucket>& getWaitBuckets(int si);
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
  /// Group g joins (leaves) the waiting list of station si and its bucket there.
  static void listWaiting(int g, int si);
  static void unlistWaiting(int g, int si);
  static int32_t nextEntry(int g);
  static std::vector<std::vector<NextBucket>> s_buckets;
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
  };
  /// The times at which timed groups are due, by slots of 2^WHEEL_SHIFT ticks: the wheel holds the
  /// slots from s_wheelBase for WHEEL_SIZE slots, s_later the entries beyond (s_laterMin the first slot
  /// among them). An entry already due goes into the current slot.
  static constexpr int WHEEL_SHIFT = 12, WHEEL_SIZE = 1024;
  static std::vector<std::vector<Due>> s_wheel;
  static std::vector<Due> s_later;
  static int64_t s_wheelBase, s_laterMin;
  static void pushDue(const Due& d);
  static void takeDue(std::vector<Due>& slot, std::vector<int32_t>& due, bool all);
  static std::vector<int64_t> s_stamp;
  static std::vector<uint32_t> s_seq;
  static std::vector<uint8_t> s_timed;
  static std::vector<int32_t> s_arrive;
  static std::vector<int32_t> s_use;
  static std::vector<std::vector<int32_t>> s_ride;
  static std::vector<int32_t> s_ridePos;
  /// Riders of each train by the station they ride to, with each rider's place there and that station.
  struct RideBucket {
    int32_t st;
    std::vector<int32_t> groups;
  };
  static std::vector<std::vector<RideBucket>> s_rideAt;
  static std::vector<int32_t> s_rideAtPos, s_rideSt;
  /// The station and next entry of each listed waiting group (−1 not listed), and whether a group was
  /// made the one later arrivals join (it may since have been replaced).
  static std::vector<int32_t> s_waitSt, s_waitNx;
  static std::vector<uint8_t> s_holder;
  /// Entry of each waiting group in its station's list.
  static std::vector<int32_t> s_listPos;
  static void addRider(int g, int t);
  /// Waiting groups by plan, leg and place (waitKey, below 2^31): an open-addressed table with the
  /// operations of a map that the code uses; find's pointer holds until the next insertion.
  class WaitIndex {
   public:
    struct Entry {
      uint32_t first;
      int32_t second;
    };
    Entry* end() const { return nullptr; }
    Entry* find(uint64_t key);
    std::pair<Entry*, bool> emplace(uint64_t key, int32_t v);
    int32_t& operator[](uint64_t key) { return emplace(key, -1).first->second; }
    void erase(Entry* e) {
      e->first = GONE;
      m_size--;
    }
    void clear() {
      m_slots.clear();
      m_size = m_used = 0;
    }

   private:
    static constexpr uint32_t EMPTY = 0xFFFFFFFF, GONE = 0xFFFFFFFE;
    /// Fibonacci hashing: the top bits of the product.
    size_t home(uint32_t key) const { return (key * 0x9E3779B1u) >> m_shift; }
    void rehash(size_t slots);
    std::vector<Entry> m_slots;
    size_t m_size = 0, m_used = 0;  ///< live entries; live and gone ones
    int m_shift = 32;               ///< 32 − log2(slots)
  };
  static WaitIndex s_wait;
  static FreeSlots s_free;
  static int64_t s_clock;
  static int s_count;
};
