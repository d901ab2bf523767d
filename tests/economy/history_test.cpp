// The company history: months beyond 1200 merge by year, the CSV, and the month-end entry of a running game
// against the game's own accounts at that moment.
#include <gtest/gtest.h>

#include <string>

#include "../persist/scratch_game.h"
#include "economy/History.h"
#include "railway/Station.h"
#include "world/Block.h"
#include "world/Building.h"

namespace {

/// Month k from April of year 1: flows k, levels 1000 + k.
History::Values monthValues(int k) {
  History::Values v{};
  for (int f = 0; f < History::FIELDS; f++) v[f] = History::isFlow(f) ? k : 1000 + k;
  return v;
}

constexpr int APRIL_1 = 12 + 3;  // game year 1, April

TEST(History, OldYearsMergeOnceThereAreMoreThan1200Entries) {
  struct Case {
    int months;        // months added from April of year 1
    int size;          // entries kept
    int firstSpan;     // months of the oldest entry
    int secondSpan;    // months of the next one
  } cases[] = {
      {1200, 1200, 1, 1},   // at the bound nothing merges
      {1201, 1193, 9, 1},   // year 1 (April to December) becomes one entry
      {1205, 1197, 9, 1},
      {1213, 1194, 9, 12},  // then year 2
      {2400, 1193, 9, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.months);
    History h;
    int64_t flows = 0;
    for (int k = 0; k < c.months; k++) {
      h.add(APRIL_1 + k, monthValues(k));
      flows += k;
    }
    EXPECT_EQ(h.size(), c.size);
    EXPECT_EQ(h.m_span[0], c.firstSpan);
    EXPECT_EQ(h.m_span[1], c.secondSpan);
    EXPECT_EQ(h.m_ym[0], APRIL_1);
    // The entries still cover every month once, flows keep their sum, levels are those of an entry's last month.
    int64_t sum = 0;
    for (int i = 0; i < h.size(); i++) {
      if (i + 1 < h.size()) EXPECT_EQ(h.m_ym[i] + h.m_span[i], h.m_ym[i + 1]) << i;
      sum += h.get(i, History::FARES);
      EXPECT_EQ(h.get(i, History::CASH), 1000 + (h.m_ym[i] + h.m_span[i] - 1 - APRIL_1)) << i;
      EXPECT_EQ(h.get(i, History::INCOME), h.get(i, History::FARES));
    }
    EXPECT_EQ(sum, flows);
    EXPECT_EQ(h.m_ym.back(), APRIL_1 + c.months - 1);
    // The last 24 months, which the charts show, stay single months.
    for (int i = h.size() - 24; i < h.size(); i++) EXPECT_EQ(h.m_span[i], 1);
  }
}

TEST(History, CenturiesOfMergedYearsDropTheOldest) {
  History h;
  for (int k = 0; k < 12 * 1300; k++) h.add(APRIL_1 + k, monthValues(k));
  EXPECT_EQ(h.size(), 1200);
  EXPECT_EQ(h.m_ym.back(), APRIL_1 + 12 * 1300 - 1);
  for (int i = 0; i + 1 < h.size(); i++) ASSERT_EQ(h.m_ym[i] + h.m_span[i], h.m_ym[i + 1]);
}

TEST(History, CsvHasAHeaderAndOneRowAnEntry) {
  History h;
  h.add(APRIL_1, monthValues(0));
  History::Values v = monthValues(1);
  v[History::CASH] = -1234;
  h.add(APRIL_1 + 1, v);
  EXPECT_EQ(h.toCsv(),
            "year,month,months,cash,assets,income,expenses,fares,passengers,trains,stations,buildings,land_value\n"
            "1,4,1,1000,1000,0,0,0,0,1000,1000,1000,1000\n"
            "1,5,1,-1234,1001,1,1,1,1,1001,1001,1001,1001\n");
  EXPECT_EQ(History().toCsv().find('\n') + 1, History().toCsv().size());  // an empty history: the header alone
}

/// The scratch game with the clock set to 27 February of year 2, 22:00: a month end and a fiscal year end come
/// within days.
class HistoryRecord : public ScratchGame {
 protected:
  void SetUp() override {
    ScratchGame::SetUp();
    mc->m_la[0] = FEB_27;
    mc->resetBeforeDate();
    mc->putDT();
    mc->resetHistory();
  }
  static constexpr int64_t FEB_27 = 36460800000LL + 22 * 3600000LL;  // year 2, 27 February, 22:00
  static constexpr int64_t MAR_1 = 36633600000LL;                     // 1 March, 00:00
  static constexpr int64_t APR_1 = 39312000000LL;                     // 1 April, 00:00: the fiscal year end
};

TEST_F(HistoryRecord, EachMonthEndIsTheGameAtThatMoment) {
  // The fares of each month are 777 (booked as revenue by hand; the train is in its test run and carries
  // nobody): the March entry counts only March's, although the period's revenue holds February's too and the
  // fiscal year end clears it.
  for (int64_t end : {MAR_1, APR_1}) {
    const int before = mc->m_history.size();
    mc->m_la[11] += 777;
    runTo(end);
    ASSERT_EQ(mc->m_history.size(), before + 1);
    const int i = before;
    const History& h = mc->m_history;
    EXPECT_EQ(h.m_ym[i], mc->getYM() - 1);  // the month that closed
    EXPECT_EQ(h.m_span[i], 1);
    EXPECT_EQ(h.get(i, History::CASH), mc->m_la[1]);
    EXPECT_EQ(h.get(i, History::ASSETS), mc->getAssets());
    EXPECT_EQ(h.get(i, History::INCOME), mc->m_sdwa[4]);
    EXPECT_EQ(h.get(i, History::EXPENSES), mc->m_sdwa[10]);
    EXPECT_EQ(h.get(i, History::FARES), 777);
    int64_t people = 0;
    for (int s = 0; s < Station::size(); s++)
      if (Station::isValid(s) && !Station::isYard(s)) people += Station::m_PLM[s];
    EXPECT_EQ(h.get(i, History::PASSENGERS), people);
    EXPECT_EQ(h.get(i, History::TRAINS), 1);
    EXPECT_EQ(h.get(i, History::STATIONS), Station::count());
    EXPECT_EQ(h.get(i, History::BUILDINGS), Building::count());
    int64_t lv = 0;
    for (int b = 0; b < Block::size(); b++) lv += Block::m_swLV[b];
    EXPECT_EQ(h.get(i, History::LAND_VALUE), lv);
  }
  EXPECT_EQ(mc->m_lRideCount, 0);
  // Before boot has read the settings there are no autosaves.
  EXPECT_FALSE(std::filesystem::exists("autosave_1.bin"));
  EXPECT_EQ(mc->m_la[11], 0);  // the fiscal year closed; the next month counts its fares from 0
  EXPECT_EQ(mc->m_lFareBase, 0);
}

TEST_F(HistoryRecord, OutsidePlayNoMonthIsRecorded) {
  mc->m_iState = 15;  // the scenario pre-run
  runTo(MAR_1);
  EXPECT_TRUE(mc->m_history.empty());
}

}  // namespace
