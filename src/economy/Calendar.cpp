/** @file Calendar.cpp  Gregorian calendar fields of a millisecond count since 1970. */
#include "economy/Calendar.h"

namespace {

/// Floor division for a positive divisor.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace

/// Stores the instant and splits it into its calendar fields (proleptic Gregorian calendar).
void Calendar::setTimeInMillis(int64_t ms) {
  m_i64MS = ms;
  const int64_t dayMs = 86400000;
  // Quotient and remainder apart, so that the ends of the 64-bit range split without overflow.
  int64_t days = ms / dayMs, rest = ms % dayMs;
  if (rest < 0) rest += dayMs, days--;
  m_iHour = static_cast<int>(rest / 3600000);
  m_iMinute = static_cast<int>(rest / 60000 % 60);
  m_iSecond = static_cast<int>(rest / 1000 % 60);
  m_iMilli = static_cast<int>(rest % 1000);
  // Civil date from the day count (eras of 400 years starting on 1 March).
  int64_t z = days + 719468;
  int64_t era = floorDiv(z, 146097);
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  int64_t m = mp < 10 ? mp + 3 : mp - 9;
  int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  m_iYear = static_cast<int>(y);
  m_iMonth = static_cast<int>(m - 1);
  m_iDay = static_cast<int>(d);
}

/// Returns one calendar field of the stored instant.
int Calendar::get(int field) const {
  switch (field) {
    case YEAR:
      return m_iYear;
    case MONTH:
      return m_iMonth;
    case DATE:
      return m_iDay;
    case HOUR_OF_DAY:
      return m_iHour;
    case MINUTE:
      return m_iMinute;
    case SECOND:
      return m_iSecond;
    case MILLISECOND:
      return m_iMilli;
    default:
      return 0;
  }
}
