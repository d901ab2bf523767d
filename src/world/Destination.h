/** @file Destination.h  Table of trip plans: start and end cells and up to eight legs, shared by every group. */
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/JArray.h"
#include "railway/FreeSlots.h"

/// Trip plans (structure of arrays). m_swaT entry 0 negative marks a free plan.
class Destination {
 public:
  /// Start cell (y, x) and end cell (y, x), four per plan.
  static std::vector<int16_t> m_swaP;
  /// Leg numbers in travel order, eight per plan, ending at the first negative entry.
  static std::vector<int16_t> m_swaT;
  /// Most entries the table may hold: 7000 on a 256-row map, 32768 otherwise (set at every game start).
  static inline int m_max = 32768;
  /// Run-length coded copy of m_swaT (8 per plan) while saving or loading; empty otherwise.
  static inline JArray<int16_t> m_swaC;

  static int size() { return static_cast<int>(m_swaP.size() / 4); }
  static int count() { return s_count; }
  static bool isValid(int n) { return n >= 0 && n < size() && m_swaT[8 * static_cast<size_t>(n)] >= 0; }
  static void init();
  /// Rebuilds the free slots, the count, the look-up and the legs' use counts (after loading).
  static void init_ary();
  /// Cuts the table to n entries.
  static void resize(int n);
  /// The identical plan if one exists, else a new one in the first free entry; −2 when m_max plans are
  /// in use, −1 for a list longer than eight legs.
  static int add(int fy, int fx, int ty, int tx, const std::vector<int32_t>& ta);
  /// Frees the plan and every leg of it that no other plan uses; the block slots naming it are cleared.
  static void del(int n);
  static int getTI(int n, int i) { return isValid(n) && i >= 0 && i < 8 ? m_swaT[8 * n + i] : -1; }
  static int getTIEnd(int n);
  static int countTI(int n);
  /// The first leg walks (walking trips and train trips).
  static bool isWalk(int n);
  /// The second leg is a train leg.
  static bool isTrain(int n);
  static bool isTrain(int n, int i);
  /// Stations of the train leg (at most seven read).
  static std::vector<int32_t> getStationList(int n);
  /// The same into out; the number of stations.
  static int getStationList(int n, int32_t out[7]);
  /// Block of the start cell (i = 0) or end cell (i = 1); −1 for an invalid plan.
  static int getBI(int n, int i);
  /// What a departure reads of a valid plan, which does not change while the plan exists: the blocks of
  /// its start and end cells (getBI) and the stations of its train leg (getStationList). Kept per plan
  /// from its first use until it is freed; an invalid plan gives a trip whose stations count is −1.
  struct Trip {
    int32_t from = -1, to = -1;
    int32_t stations = -1;  ///< −1: not taken yet
    int32_t st[7] = {};
  };
  static const Trip& getTrip(int n);
  static int getTypeStart(int n);
  static int getTypeEnd(int n);
  static int getFY(int n) { return m_swaP[4 * n]; }
  static int getFX(int n) { return m_swaP[4 * n + 1]; }
  static int getTY(int n) { return m_swaP[4 * n + 2]; }
  static int getTX(int n) { return m_swaP[4 * n + 3]; }
  /// R corner of the start and end cells; empty for an invalid plan.
  static std::vector<int32_t> getRYXStart(int n);
  static std::vector<int32_t> getRYXEnd(int n);
  static bool isUseTransfer(int tn);
  /// Frees leg tn unless some plan uses it; whether it did.
  static bool removeTransfer(int tn);
  /// Frees every plan that uses one of the legs; their numbers.
  static std::vector<int32_t> remove_Transfer(const std::vector<int32_t>& ta);
  /// Enters every valid plan into the house slots of its start block when its start cell is a house, else
  /// into the office slots (after loading).
  static void renewBlockDestiantion();

  // ---- block slots: eight house and eight office slots per block name plans ----
  /// Writes slot i (0..7) of kind h (true: house slots) of block b and keeps the plan-to-slot index.
  static void setSlot(int b, bool h, int i, int v);
  static int getSlot(int b, bool h, int i);
  /// Clears (−1) every slot of every block that names plan n.
  static void clearSlots(int n);

  /// Fills the coded copy from m_swaT.
  static void compress();
  /// Replaces m_swaT by the decoded copy when it decodes to 8 per plan; then frees the copy.
  static bool decompress();
  static void freeCompressArea() { m_swaC = JArray<int16_t>(); }

 private:
  static uint64_t hashOf(const int16_t* p, const int16_t* t);
  static void unindex(int n);
  static std::unordered_multimap<uint64_t, int32_t> s_index;
  /// Block slots that were set to each plan (checked against the slot when used).
  static std::vector<std::vector<int32_t>> s_slots;
  static std::vector<Trip> s_trips;
  static FreeSlots s_free;
  static int s_count;
};
