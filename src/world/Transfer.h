/** @file Transfer.h  Table of trip legs: a walk, a road section or a train ride, as lists of routes or stations. */
#pragma once

#include <cstdint>
#include <vector>

#include "base/JArray.h"
#include "base/KeyIndex.h"
#include "railway/FreeSlots.h"

/// Legs (structure of arrays). m_typ −1 marks a free entry. m_swaR lists eight route numbers in travel
/// order, or for a train leg the stations passed as station + 16384; a list ends at its first negative entry.
class Transfer {
 public:
  static std::vector<int8_t> m_typ;
  /// Start y, start x, end y, end x as passed when the leg was made (four per leg).
  static std::vector<int16_t> m_swaP;
  static std::vector<int16_t> m_swaR;
  /// Run-length coded copy of m_swaR (8 per leg) while saving or loading; empty otherwise.
  static inline JArray<int16_t> m_swaC;
  /// Most entries the table may hold: 7000 on a 256-row map, 32768 otherwise (set at every game start).
  static inline int m_max = 32768;
  static constexpr int STATION = 16384;

  static int size() { return static_cast<int>(m_typ.size()); }
  static int count() { return s_count; }
  static bool isValid(int n) { return n >= 0 && n < size() && m_typ[n] >= 0; }
  static bool isWalk(int n) { return isValid(n) && m_typ[n] < 2; }
  static bool isTrain(int n) { return isValid(n) && m_typ[n] == 6; }
  static void init();
  /// Rebuilds the free slots, the count, the look-up and the route use counts (after loading).
  static void init_ary();
  /// Cuts the table to n entries.
  static void resize(int n);
  /// The identical leg if one exists, else a new one filled from list (read up to its first negative
  /// entry); −1 when the table is full or the list is longer than eight entries.
  static int add(int typ, int fy, int fx, int ty, int tx, const std::vector<int32_t>& list);
  static int add(int typ, int fy, int fx, int ty, int tx, int a, int b) { return add(typ, fy, fx, ty, tx, {a, b}); }
  /// Entry i of the list; −1 for an invalid leg or i outside 0..7.
  static int getRI(int n, int i) { return isValid(n) && i >= 0 && i < 8 ? m_swaR[8 * n + i] : -1; }
  /// Last non-negative entry, −1 none.
  static int getRIEnd(int n);
  static int countRoute(int n);
  /// Frees the leg and every route of it that no other leg uses.
  static void remove(int n);
  static void del(int n) { remove(n); }
  /// Whether a valid leg lists route rn.
  static bool isUseRoute(int rn) { return rn >= 0 && rn < static_cast<int>(s_routeUse.size()) && s_routeUse[rn] > 0; }
  /// Frees route rn when no valid leg lists it; whether it did.
  static bool removeRoute(int rn);
  /// Frees every train leg that passes station si; their numbers.
  static std::vector<int32_t> remove_Station(int si);
  /// Map type at the first route's start and at the last route's end.
  static int getTypeStart(int n);
  static int getTypeEnd(int n);
  /// Number of plans that list leg n (kept by Destination).
  static int getUse(int n) { return n >= 0 && n < static_cast<int>(s_use.size()) ? s_use[n] : 0; }
  static void addUse(int n, int d);
  /// Legs held while a plan is being made: a renewal that frees other plans keeps them.
  static std::vector<int32_t> m_aHold;
  static bool isHeld(int n);

  /// Fills the coded copy from m_swaR.
  static void compress();
  /// Replaces m_swaR by the decoded copy when it decodes to 8 per leg; then frees the copy.
  static bool decompress();
  static void freeCompressArea() { m_swaC = JArray<int16_t>(); }

 private:
  static uint64_t hashOf(int typ, const int16_t* p, const int16_t* r);
  static bool same(int n, int typ, const int16_t* p, const int16_t* r);
  static void unindex(int n);
  /// Every valid leg by hashOf; a look-up takes the newest identical one.
  static KeyIndex s_index;
  static std::vector<int32_t> s_use, s_routeUse;
  static FreeSlots s_free;
  static int s_count;
};
