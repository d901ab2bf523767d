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
  /// The last millisecond of game year 9999 (31 December 11968, 23:59:59.999): the latest clock that
  /// outside input (viewer records, saved games) may set.
  static constexpr int64_t MAX_CLOCK = 315537983999999LL;

  /// Whether ms lies between the epoch and the end of game year 9999.
  static constexpr bool isGameClock(int64_t ms) { return ms >= 0 && ms <= MAX_CLOCK; }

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
