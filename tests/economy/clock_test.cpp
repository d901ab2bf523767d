/** @file clock_test.cpp  Calendar, clock texts, time scale and the date tick's boundaries. */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "economy/Calendar.h"
#include "shell/MainCanvas.h"

namespace {

constexpr int64_t DAY = 86400000;
constexpr int64_t HOUR = 3600000;

/// Milliseconds since 1 January of year 1 (1970) of a date of game year y.
int64_t at(int y, int month, int day, int hour = 0) {
  // Days before each month in a common year.
  static const int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  int64_t days = 0;
  for (int cy = 1970; cy < 1969 + y; cy++) days += (cy % 4 == 0 && (cy % 100 != 0 || cy % 400 == 0)) ? 366 : 365;
  int cyear = 1969 + y;
  bool leap = cyear % 4 == 0 && (cyear % 100 != 0 || cyear % 400 == 0);
  days += kBefore[month - 1] + (leap && month > 2 ? 1 : 0) + day - 1;
  return days * DAY + hour * HOUR;
}

TEST(Calendar, SplitsGameDates) {
  struct Case {
    int64_t ms;
    int year, month, date, hour, minute, second, milli;
  };
  const Case cases[] = {
      {0, 1970, 0, 1, 0, 0, 0, 0},
      {7808400000LL, 1970, 3, 1, 9, 0, 0, 0},
      {165542400000LL, 1975, 3, 1, 0, 0, 0, 0},
      {at(3, 2, 29, 12) + 61234, 1972, 1, 29, 12, 1, 1, 234},  // year 3 is a leap year
      {at(3, 3, 1) - 1, 1972, 1, 29, 23, 59, 59, 999},
      {at(2, 3, 1) - 1, 1971, 1, 28, 23, 59, 59, 999},  // year 2 is not
      {at(1, 12, 31, 23) + 59 * 60000, 1970, 11, 31, 23, 59, 0, 0},
      {Calendar::LAST_CLOCK, 11968, 11, 31, 23, 59, 0, 0},  // the last minute of game year 9999
      {Calendar::LAST_CLOCK + 60000, 11969, 0, 1, 0, 0, 0, 0},
      {INT64_MAX, 292278994, 7, 17, 7, 12, 55, 807},  // the ends of the 64-bit range split without overflow
      {INT64_MIN, -292275055, 4, 16, 16, 47, 4, 192},
  };
  for (const Case& c : cases) {
    Calendar cal = Calendar::getInstance();
    cal.setTimeInMillis(c.ms);
    EXPECT_EQ(cal.get(Calendar::YEAR), c.year) << c.ms;
    EXPECT_EQ(cal.get(Calendar::MONTH), c.month) << c.ms;
    EXPECT_EQ(cal.get(Calendar::DATE), c.date) << c.ms;
    EXPECT_EQ(cal.get(Calendar::HOUR_OF_DAY), c.hour) << c.ms;
    EXPECT_EQ(cal.get(Calendar::MINUTE), c.minute) << c.ms;
    EXPECT_EQ(cal.get(Calendar::SECOND), c.second) << c.ms;
    EXPECT_EQ(cal.get(Calendar::MILLISECOND), c.milli) << c.ms;
    EXPECT_EQ(cal.get(99), 0);
  }
  EXPECT_EQ(at(4, 1, 1) - at(3, 1, 1), 366 * DAY);
  EXPECT_TRUE(Calendar::isGameClock(0));
  EXPECT_TRUE(Calendar::isGameClock(Calendar::LAST_CLOCK));
  EXPECT_FALSE(Calendar::isGameClock(-1));
  EXPECT_FALSE(Calendar::isGameClock(Calendar::LAST_CLOCK + 1));
}

class Clock : public ::testing::Test {
 protected:
  std::unique_ptr<MainCanvas> mc = std::make_unique<MainCanvas>();
  int yearEnds = 0;

  /// Advances the clock to target the way the simulation does: in chunks ending at two-hour boundaries,
  /// with a date tick after each chunk.
  void runTo(int64_t target) {
    while (mc->m_la[0] < target) {
      int64_t next = (mc->m_la[0] / 7200000 + 1) * 7200000;
      mc->m_la[0] = next < target ? next : target;
      if (mc->putDT()) yearEnds++;
    }
  }

  /// A game at 1 April of year 1, 09:00 with the date reset, as a game start leaves it.
  void start(int64_t cash) {
    mc->m_la[0] = MainCanvas::START_TIME;
    mc->m_la[1] = cash;
    mc->resetBeforeDate();
    mc->putDT();
  }
};

TEST_F(Clock, Texts) {
  EXPECT_EQ(mc->getDateString(7808400000LL).toUtf8(), " 1年 4月 1日");
  EXPECT_EQ(mc->getDateString(at(12, 12, 25)).toUtf8(), "12年12月25日");
  int64_t t = 7808400000LL + 5 * 60000 + 7 * 1000 + 300;
  EXPECT_EQ(mc->getTimeString(t, 48).toUtf8(), "09:05:07.3");
  EXPECT_EQ(mc->getTimeString(t, 25).toUtf8(), "09:05:07.3");
  EXPECT_EQ(mc->getTimeString(t, 24).toUtf8(), "09:05:07");
  EXPECT_EQ(mc->getTimeString(t, 23).toUtf8(), "09:05:07");
  EXPECT_EQ(mc->getTimeString(t, 22).toUtf8(), "09:05");
  EXPECT_EQ(mc->getStringYM(12 * 3 + 9).toUtf8(), "  3年10月");
  EXPECT_EQ(mc->getStringYM(12 * 1 + 3).toUtf8(), "  1年 4月");
  EXPECT_EQ(mc->getStringYM(12 * 123 + 0).toUtf8(), "123年 1月");

  mc->m_la[0] = at(2, 6, 3, 14) + 25 * 60000 + 9000;
  EXPECT_EQ(mc->getDateTime().toUtf8(), "00020603142509");
  EXPECT_EQ(mc->getYMDHM().toUtf8(), "000206031425");
  EXPECT_EQ(mc->getYM(), 2 * 12 + 5);
}

TEST_F(Clock, HelpersAndTimeScale) {
  mc->m_la[0] = 7808400000LL;
  EXPECT_EQ(mc->getHour(), 7808400000LL / HOUR);
  EXPECT_EQ(mc->getHour(HOUR), 7808400000LL / HOUR + 1);
  EXPECT_EQ(mc->getDiaTime(), 54);  // 09:00
  mc->m_la[0] = 7 * DAY + 23 * HOUR + 59 * 60000;
  EXPECT_EQ(mc->getDiaTime(), 143);
  EXPECT_EQ(mc->getDiaTime7(), 143);
  EXPECT_EQ(mc->getDiaRecordTime(), 23 * HOUR + 59 * 60000);
  const int expected[] = {0, 1536, 768, 384, 192, 96, 48};
  for (int code = 1; code <= 6; code++) {
    mc->m_sba[17] = static_cast<int8_t>(code);
    mc->initTimeScale();
    EXPECT_EQ(mc->m_timesc, expected[code]);
  }
}

TEST_F(Clock, SpeedAndPause) {
  mc->m_sba[3] = 8;
  mc->upSpeed();
  EXPECT_EQ(mc->m_sba[3], 9);
  mc->m_sba[3] = 22;
  mc->upSpeed();
  EXPECT_EQ(mc->m_sba[3], 22);
  mc->m_sba[3] = 1;
  mc->downSpeed();
  EXPECT_EQ(mc->m_sba[3], 1);
  mc->m_sba[2] = 0;
  mc->changeStop();
  EXPECT_EQ(mc->m_sba[2], 1);
  EXPECT_EQ(mc->m_iMsgWait, 500);
  mc->changeStop();
  EXPECT_EQ(mc->m_sba[2], 0);
  mc->m_sba[2] = 2;  // a window holds the pause
  mc->changeStop();
  EXPECT_EQ(mc->m_sba[2], 2);
  mc->m_sba[2] = 3;
  mc->changeStop();
  EXPECT_EQ(mc->m_sba[2], 3);
}

TEST_F(Clock, FirstTickOfAGameClosesNothing) {
  // A previous game left a date of another day and month behind.
  mc->m_la[0] = at(3, 7, 15, 10);
  mc->putDT();
  mc->m_sdwa[0] = 111;
  mc->m_sdwa[1] = 222;
  start(1000);
  EXPECT_EQ(mc->m_sdwa[3], 0);
  EXPECT_EQ(mc->m_sdwa[4], 0);
  EXPECT_EQ(mc->m_sdwa[0], 111);
  EXPECT_EQ(mc->m_sdwa[1], 222);
}

TEST_F(Clock, DayAndMonthBoundaries) {
  start(1000000);
  mc->addFund(300);
  mc->addFund(-120);
  runTo(at(1, 4, 1, 22));
  EXPECT_EQ(mc->m_sdwa[0], 300);
  runTo(at(1, 4, 2));  // midnight closes the day with the clock exactly at 00:00
  EXPECT_EQ(mc->m_sdwa[3], 300);
  EXPECT_EQ(mc->m_sdwa[9], 120);
  EXPECT_EQ(mc->m_sdwa[0], 0);
  EXPECT_EQ(mc->m_sdwa[6], 0);
  EXPECT_EQ(mc->m_sdwa[1], 300);  // the month runs on

  mc->m_lAssetsT = 11;
  mc->m_la[5] = 22;
  mc->m_la[7] = 33;
  mc->m_la[9] = 44;
  runTo(at(1, 4, 30, 22));
  EXPECT_EQ(mc->m_la[4], 0);
  runTo(at(1, 5, 1));
  EXPECT_EQ(mc->m_sdwa[4], 300);
  EXPECT_EQ(mc->m_sdwa[10], 120);
  EXPECT_EQ(mc->m_sdwa[1], 0);
  EXPECT_EQ(mc->m_sdwa[2], 300);  // the period runs on
  EXPECT_EQ(mc->m_la[4], 11);
  EXPECT_EQ(mc->m_la[6], 22);
  EXPECT_EQ(mc->m_la[8], 33);
  EXPECT_EQ(mc->m_la[10], 44);
  EXPECT_EQ(mc->getAssets(), 110);
  EXPECT_EQ(mc->getYM(), 12 + 4);
  EXPECT_EQ(yearEnds, 0);
}

TEST_F(Clock, FiscalYearEndAndMayTax) {
  start(1000000);
  mc->m_lAssetsT = 500000;
  runTo(at(2, 3, 31, 22));
  mc->m_la[11] = 100000;
  mc->m_la[12] = 40000;
  mc->m_sdwa[2] = 100000;
  mc->m_sdwa[8] = 40000;
  EXPECT_EQ(yearEnds, 0);
  runTo(at(2, 4, 1));
  EXPECT_EQ(yearEnds, 1);
  EXPECT_EQ(mc->m_la[13], 7000 + 24000);
  EXPECT_EQ(mc->m_la[11], 0);
  EXPECT_EQ(mc->m_la[12], 0);
  EXPECT_EQ(mc->m_sdwa[5], 100000);
  EXPECT_EQ(mc->m_sdwa[11], 40000);
  EXPECT_EQ(mc->m_sdwa[2], 0);
  EXPECT_EQ(mc->m_sdwa[8], 0);
  EXPECT_EQ(mc->m_iAccountWait, MainCanvas::ACCOUNT_WAIT);
  EXPECT_EQ(mc->m_bCStatus, 1);
  EXPECT_EQ(mc->m_bAccount, 0);

  int64_t cash = mc->m_la[1];
  runTo(at(2, 5, 31, 22));
  EXPECT_EQ(mc->m_la[1], cash);
  runTo(at(2, 6, 1));
  EXPECT_EQ(mc->m_la[1], cash - 31000);
  EXPECT_EQ(mc->m_sdwa[6], 31000);  // an expense of the new day, month and period
  EXPECT_EQ(mc->m_sdwa[8], 31000);
  EXPECT_EQ(mc->m_la[12], 0);  // not deductible
  runTo(at(3, 4, 1));
  EXPECT_EQ(yearEnds, 2);
}

}  // namespace
