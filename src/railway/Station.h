/** @file Station.h  Stations and station buildings: slots, locations, names, joining and consistency. */
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/J_String.h"
#include "railway/BaseBuild.h"
#include "railway/FreeSlots.h"
#include "railway/MultiIndex.h"

/// Stations as a structure of static arrays indexed by station number. m_y = −1 marks a free slot.
class Station {
 public:
  static constexpr int NAME_BYTES = 18;
  static std::vector<int16_t> m_y, m_x;
  static std::vector<int32_t> m_PTM, m_PLM, m_PDH, m_PDO;
  /// Name bytes, NAME_BYTES per station, zero-filled.
  static std::vector<int8_t> m_sName;
  /// Most stations.
  static int32_t m_max;
  /// Place names by region, row by row from the north (UTF-8 program texts), and the eight affixes.
  static const char* const m_sPlaceName[64];
  static const char* const m_sPlaceAdd[8];

  // ---- calls out of the tables; each defaults to "nothing there yet" ----
  /// The current month (months since the epoch) that dates and values station parts.
  static int (*m_pfnGetYM)();
  /// Number of travelers waiting at a station.
  static int (*m_pfnWaiting)(int st);
  /// A station has gone: its waiting travelers and the trips through it are dissolved.
  static void (*m_pfnStationRemoved)(int st);

  // ---- store ----
  static int size() { return static_cast<int>(m_y.size()); }
  static int count() { return s_count; }
  static bool isValid(int n) { return n >= 0 && n < size() && m_y[n] != -1; }
  /// Resizes the store (new slots free); false beyond m_max.
  static bool resize(int n);
  /// Rebuilds the free slots and the indexes from the arrays (after loading).
  static void init_ary();
  /// The station located exactly at (y, x), else a new one in the lowest free slot (named automatically);
  /// −1 when that slot would reach m_max.
  static int add(bool yard, int y, int x);
  /// Frees a slot (name " ").
  static void remove(int n);

  // ---- parts ----
  /// A station building at (my, mx) for station st (found or created at the cell when st < 0); building or −1.
  static int addStBuild(bool yard, int my, int mx, int st, int gym);
  /// A platform piece on segment ri from F to T; si < 0 joins or creates the station by the neighbour rule,
  /// fi < 0 picks the platform by the touching rule. Piece or −1.
  static int addFoBuild(bool yard, int ri, int fz, int fy, int fx, int tz, int ty, int tx, int si, int fi, int gym);
  /// Station for a new piece F–T: the first station found around its band, else a new one at its midpoint.
  static int getStIndexNeighbor(bool yard, int fy, int fx, int ty, int tx);
  /// Removes every piece on segment ri (the segment is being erased) and re-checks their stations.
  static void remove_rail(int ri);
  /// Removes or shortens the piece containing F and T; the former total length of its platform, −1 none.
  static int removeFoBuild(int fz, int fy, int fx, int tz, int ty, int tx);
  /// The same as remove_rail, for callers that name the segment.
  static void removeFoBuild_rail(int ri) { remove_rail(ri); }
  /// Removes the building at the cell and re-checks its station; the station or −1.
  static int removeStBuild(int my, int mx);
  /// A station keeps existing while it has a part; it is re-located when nothing stands at its cell.
  static void checkStation(int st);

  // ---- queries ----
  /// Name bytes up to the first zero byte; "----" for an invalid station.
  static J_String getName(int n);
  /// Stores the bytes of s, cut to at most 18 bytes without splitting a double-byte character.
  static void setName(int n, const J_String& s);
  /// Automatic name from the place name of the region of (y, x).
  static void setNameAuto(int n, int y, int x);
  /// Whether a valid station has the name (compared over 18 bytes as it would be stored).
  static bool isName(const J_String& s);
  static int searchIndex_myx(int my, int mx);
  /// Station located at the cell, else the station of the first piece whose band covers it.
  static int searchStIndex_myx(int my, int mx);
  static bool isYard(int n) { return isValid(n) && m_PLM[n] < 0; }
  static bool isYard_fi(int fo);
  /// (station, waiting) pairs of every valid station, by the number waiting, descending.
  static std::vector<int32_t> getList();
  /// Valid non-yard stations within Manhattan distance len of the cell, highest number first.
  static std::vector<int32_t> getStList(int my, int mx, int len);
  /// Earliest construction month of its parts; −1 without parts.
  static int getGYM(int n);
  /// Sum of the values at month ym of its buildings and pieces.
  static int64_t getValue(int n, int ym);
  /// Buildings (ascending) and platforms (ascending) of a station.
  static const std::vector<int32_t>& getStBuilds(int n);
  static const std::vector<int32_t>& getForms(int n);
  /// Index upkeep when a platform or building changes its station.
  static void linkForm(int st, int fo);
  static void unlinkForm(int st, int fo);
  static void linkStBuild(int st, int b);
  static void unlinkStBuild(int st, int b);
  /// Lowers the station assets (m_la[5]) by the value of a part of price cost built in month gym.
  static void loseAssets(int64_t cost, int gym);

 private:
  static int s_count;
  static FreeSlots s_free;
  static MultiIndex s_loc;
  /// The stations of each square of AREA × AREA cells (key: cellKey of the square).
  static constexpr int AREA_SHIFT = 5;
  static MultiIndex s_area;
  static uint32_t areaKey(int my, int mx) { return MultiIndex::cellKey(my >> AREA_SHIFT, mx >> AREA_SHIFT); }
  static std::vector<int32_t> scanStList(int my, int mx, int len);
  static std::vector<std::vector<int32_t>> s_builds, s_forms;
  static void locate(int n, int y, int x);
  static void ensureLists(int n);
};

/// A station building: one object per building in obj (null = free slot).
class StBuild : public BaseBuild {
 public:
  int16_t m_my = 0, m_mx = 0, m_st = -1, m_gym = 0;

  static std::vector<std::unique_ptr<StBuild>> obj;
  static int32_t m_max;

  double getAngle() const override { return 0.0; }
  int getRCY() const override;
  int getRCX() const override;

  static int size() { return static_cast<int>(obj.size()); }
  static int count() { return s_count; }
  static bool isValid(int n) { return n >= 0 && n < size() && obj[n] != nullptr; }
  static bool resize(int n);
  static void init_ary();
  /// A building in the lowest free slot; −1 when full.
  static int add(int my, int mx, int st, int gym);
  static void remove(int n);
  /// Building at the cell, −1 none.
  static int searchIndex(int my, int mx);
  static int64_t getCost() { return 300000; }
  static int64_t getValue(int n, int ym);

 private:
  static int s_count;
  static FreeSlots s_free;
  static MultiIndex s_cell;
};
