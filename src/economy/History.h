/** @file History.h  The company's history: one entry per closed game month (older years merged into one entry
 *  each once there are more than 1200), kept as one array per value. */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// Entries of closed months, oldest first. An entry covers `m_span` months from month `m_ym` (game year × 12 +
/// month − 1): flows (income, expenses, fares, passengers) are the sums over those months, levels (cash, assets,
/// trains, stations, buildings, land value) the values at the end of the last of them.
class History {
 public:
  /// The values of an entry, in file and CSV order.
  enum Field { CASH, ASSETS, INCOME, EXPENSES, FARES, PASSENGERS, TRAINS, STATIONS, BUILDINGS, LAND_VALUE, FIELDS };
  /// Most entries kept; beyond it the oldest year of single months becomes one entry.
  static constexpr int MAX_ENTRIES = 1200;
  /// Name of a field in the CSV header and in the state dump.
  static const char* fieldName(int f);
  /// Whether a field is a flow (summed when months merge) rather than a level.
  static bool isFlow(int f) { return f == INCOME || f == EXPENSES || f == FARES || f == PASSENGERS; }

  /// The values of one month end.
  using Values = std::array<int64_t, FIELDS>;

  /// Appends the month ym; merges old months when the history grows beyond MAX_ENTRIES.
  void add(int ym, const Values& v);
  /// Forgets every entry.
  void clear();
  int size() const { return static_cast<int>(m_ym.size()); }
  bool empty() const { return m_ym.empty(); }
  /// Value f of entry i.
  int64_t get(int i, int f) const { return m_val[f][static_cast<size_t>(i)]; }
  /// The whole history as CSV (UTF-8): a header row, then one row per entry.
  std::string toCsv() const;
  bool operator==(const History& o) const { return m_ym == o.m_ym && m_span == o.m_span && m_val == o.m_val; }

  std::vector<int32_t> m_ym;    ///< first month of each entry (game year × 12 + month − 1)
  std::vector<int16_t> m_span;  ///< months each entry covers (1 for a single month, up to 12 for a merged year)
  std::array<std::vector<int64_t>, FIELDS> m_val;  ///< each value of each entry

 private:
  /// Merges the single months of the oldest year that has two or more of them into one entry; false when no
  /// year does.
  bool mergeOldestYear();
};
