/** @file Calendar.h  Gregorian date and time of a game clock value (milliseconds since 1 January 1970). */
#pragma once

#include <cstdint>

/// Splits a millisecond count since 1 January 1970 00:00 into Gregorian calendar fields.
/// The game clock uses calendar year 1970 as game year 1.
class Calendar {
 public:
  static constexpr int YEAR = 1;
  static constexpr int MONTH = 2;
  static constexpr int DATE = 3;
  static constexpr int HOUR_OF_DAY = 4;
  static constexpr int MINUTE = 5;
  static constexpr int SECOND = 6;
  static constexpr int MILLISECOND = 7;
  /// The last minute of game year 9999 (31 December 11968, 23:59:00.000): the end of the game clock's
  /// range. The running clock stops there; saved games and viewer records may set any clock up to it.
  static constexpr int64_t LAST_CLOCK = 315537983940000LL;

  /// Whether ms lies in the game clock's range, from the epoch to the last minute of game year 9999.
  static constexpr bool isGameClock(int64_t ms) { return ms >= 0 && ms <= LAST_CLOCK; }

  /// A new calendar at the epoch.
  static Calendar getInstance() { return Calendar(); }
  /// Sets the instant in milliseconds since the epoch.
  void setTimeInMillis(int64_t ms);
  /// The calendar year (1970 …), month 0–11, day 1–31, hour, minute, second or millisecond of the instant;
  /// 0 for any other field number.
  int get(int field) const;

  int64_t m_i64MS = 0;

 private:
  int m_iYear = 1970, m_iMonth = 0, m_iDay = 1, m_iHour = 0, m_iMinute = 0, m_iSecond = 0, m_iMilli = 0;
};
