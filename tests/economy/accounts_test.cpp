/** @file accounts_test.cpp  Bookings, cost checks, equity states, taxes and the stage goal. */
#include <gtest/gtest.h>

#include <memory>

#include "shell/MainCanvas.h"

namespace {

// googletest builds a new fixture object for each test, so the bookings and company state held in
// mc do not carry over from one test to the next.
class Accounts : public ::testing::Test {
 protected:
  std::unique_ptr<MainCanvas> mc = std::make_unique<MainCanvas>();

  /// Cash and assets (as the month-end snapshot of the trains).
  void set(int64_t cash, int64_t assets) {
    // Writing the fields directly neither rates the company nor announces anything, so tests that
    // need m_iCapitalState call setFund() afterwards. Both asset fields get the same amount
    // because a month end copies m_lAssetsT into m_la[4].
    mc->m_la[4] = assets;
    mc->m_lAssetsT = assets;
    mc->m_la[1] = cash;
  }
};

TEST_F(Accounts, AddFundBooksIncomeAndExpenses) {
  set(1000, 0);
  mc->addFund(250);
  mc->addFund(-100);
  mc->addFund(0);
  EXPECT_EQ(mc->m_la[1], 1150);
  // The sign picks the group: income goes to slots 0 to 2 (day, month, period), expenses go as
  // positive amounts to 6 to 8. Cash takes both: 1000 + 250 - 100 = 1150.
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(mc->m_sdwa[i], 250);
    EXPECT_EQ(mc->m_sdwa[6 + i], 100);
  }
  // Raises the expense totals but leaves the cash alone.
  mc->appropriateExpense(7);
  EXPECT_EQ(mc->m_sdwa[6], 107);
  EXPECT_EQ(mc->m_la[1], 1150);
  // With an argument, setFund() replaces the cash and books nothing, so the income stays at 250.
  mc->setFund(5);
  EXPECT_EQ(mc->m_la[1], 5);
  EXPECT_EQ(mc->m_sdwa[0], 250);
  // A purchase may push the cash below zero (5 - 400 = -395) and counts as an expense (107 + 400 =
  // 507).
  mc->buyAssetsL(400);
  EXPECT_EQ(mc->m_la[7], 400);
  EXPECT_EQ(mc->m_la[1], -395);
  EXPECT_EQ(mc->m_sdwa[6], 507);
}

TEST_F(Accounts, PeriodTotalsWrapAt32Bits) {
  set(0, 0);
  mc->m_sdwa[0] = 0x7FFFFFF0;
  mc->addFund(0x20);
  EXPECT_EQ(mc->m_sdwa[0], static_cast<int32_t>(0x80000010u));
  EXPECT_EQ(mc->m_la[1], 0x20);  // the cash is 64-bit
}

TEST_F(Accounts, CheckCostCoversCashPlusAssets) {
  set(500, 1000);
  // The limit itself is affordable: 500 + 1000 = 1500. One more is refused with a message.
  EXPECT_TRUE(mc->checkCost(1500));
  EXPECT_EQ(mc->m_iMsgWait, 0);
  EXPECT_FALSE(mc->checkCost(1501));
  EXPECT_EQ(mc->m_iMsgWait, 2000);
  EXPECT_FALSE(mc->checkCost(1501, true));
  EXPECT_EQ(mc->m_la[1], 500);  // nothing booked
}

TEST_F(Accounts, EquityRatioAndCompanyState) {
  struct Case {
    int64_t cash, assets;
    int ratio, state;
  };
  // With negative cash the ratio is (cash + assets) * 100 / assets, cut to a whole number: -4001
  // and 5000 give 999 / 5000, so 19. It bottoms out at 0, so the ratio alone cannot tell state 3
  // (nothing left) from state 4 (debts above the assets).
  const Case cases[] = {
      {0, 0, 100, 0},       {123, 0, 100, 0},     {-1000, 5000, 80, 0}, {-3500, 5000, 30, 0},
      {-3600, 5000, 28, 1}, {-4000, 5000, 20, 1}, {-4001, 5000, 19, 2}, {-4500, 5000, 10, 2},
      {-4600, 5000, 8, 3},  {-5000, 5000, 0, 3},  {-5001, 5000, 0, 4},  {-1, 0, 0, 4},
      // Products beyond 64 bits: the ratio is taken in 128 bits.
      {-48721770441716059, 97443540883432118, 50, 0}, {-INT64_MAX, INT64_MAX, 0, 3}, {-INT64_MAX, INT64_MAX - 1, 0, 4},
      {-1, INT64_MAX, 99, 0},
  };
  for (const Case& c : cases) {
    set(c.cash, c.assets);
    EXPECT_EQ(mc->getEquityRatio(), c.ratio) << c.cash << " " << c.assets;
    EXPECT_EQ(mc->getCapitalState(), c.state) << c.cash << " " << c.assets;
  }
}

TEST_F(Accounts, StateChangeIsStoredAndAnnounced) {
  set(-4600, 5000);
  mc->setFund();
  EXPECT_EQ(mc->m_iCapitalState, 3);
  EXPECT_EQ(mc->m_iMsgWait, 3000);
  mc->m_iMsgWait = 0;
  mc->setFund();  // no change, no message
  EXPECT_EQ(mc->m_iMsgWait, 0);
  // addFund() rates the company too: -5100 + 5000 is below zero, hence state 4.
  mc->addFund(-500);
  EXPECT_EQ(mc->m_iCapitalState, 4);
}

TEST_F(Accounts, Taxes) {
  EXPECT_EQ(MainCanvas::getFixedAssetTax(500000), 7000);
  EXPECT_EQ(MainCanvas::getCorporateTax(100000, 40000), 24000);
  EXPECT_EQ(MainCanvas::getCorporateTax(10000, 40000), 0);  // a loss year
  set(0, 500000);
  mc->m_la[11] = 100000;
  mc->m_la[12] = 40000;
  // Fixed asset tax on 500000 (7000) plus corporate tax on the profit of 60000 (24000). A loss
  // drops the second part but not the first.
  EXPECT_EQ(mc->putAccount(), 31000);
  EXPECT_EQ(mc->putStatus(), 60000);
  mc->m_la[11] = 10000;
  EXPECT_EQ(mc->putAccount(), 7000);
  EXPECT_EQ(mc->putStatus(), -30000);
}

TEST_F(Accounts, MonthEndInterestOnNegativeCash) {
  set(-12345, 100000);
  mc->closeMonth();
  // Interest is one percent, cut to whole units: 12345 / 100 gives 123. It is booked as an expense
  // and also enters the fiscal year's costs in m_la[12].
  EXPECT_EQ(mc->m_la[1], -12345 - 123);
  EXPECT_EQ(mc->m_sdwa[6], 123);
  EXPECT_EQ(mc->m_la[12], 123);
  set(-99, 100000);
  mc->m_la[12] = 0;
  mc->closeMonth();  // less than one unit of interest
  EXPECT_EQ(mc->m_la[1], -99);
  EXPECT_EQ(mc->m_la[12], 0);
}

TEST_F(Accounts, BankruptcyNeedsDebtAndALoss) {
  set(-10000, 5000);
  mc->setFund();
  ASSERT_EQ(mc->m_iCapitalState, 4);
  mc->m_la[11] = 50000;
  mc->m_la[12] = 10000;
  mc->closeFiscalYear();
  EXPECT_EQ(mc->m_iCapitalState, 4);
  mc->m_la[11] = 0;
  mc->m_la[12] = 100;
  mc->closeFiscalYear();
  EXPECT_EQ(mc->m_iCapitalState, 5);
}

TEST_F(Accounts, BankruptcyAtTheLimitsOfTheAmounts) {
  set(-INT64_MAX, INT64_MAX - 1);
  // Equity is exactly -1 here, and the year's loss is -INT64_MAX, so both still fit in 64 bits.
  mc->setFund();
  ASSERT_EQ(mc->m_iCapitalState, 4);
  mc->m_la[11] = 0;
  mc->m_la[12] = INT64_MAX;
  mc->closeFiscalYear();
  EXPECT_EQ(mc->m_iCapitalState, 5);
  EXPECT_EQ(mc->m_la[1], -INT64_MAX);
}

TEST_F(Accounts, BankruptcyIsFinal) {
  set(-10000, 5000);
  mc->setFund();
  mc->m_la[12] = 100;
  mc->closeFiscalYear();
  ASSERT_EQ(mc->m_iCapitalState, 5);
  // Cash of 990000 would otherwise rate as state 0.
  mc->addFund(1000000);  // a fare after the year end does not save the company
  EXPECT_EQ(mc->m_iCapitalState, 5);
  mc->m_iCapitalState = 6;
  mc->addFund(1);
  EXPECT_EQ(mc->m_iCapitalState, 6);
}

TEST_F(Accounts, StageGoal) {
  mc->m_iState = 17;
  mc->m_sba[6] = 2;
  mc->m_sba[20] = 0;
  set(999999, 0);
  mc->setFund();
  EXPECT_EQ(mc->m_iState, 17);
  // m_la[10] is one of the asset snapshots, so it counts towards the goal.
  mc->m_la[10] = 1;  // cash + assets reach one million
  mc->setFund();
  EXPECT_EQ(mc->m_iState, 18);
  EXPECT_EQ(mc->m_sba[20], 2);
  EXPECT_EQ(mc->m_iMsgWait, -1);

  mc->m_iState = 17;
  mc->m_sba[6] = 1;  // a lower stage leaves the record
  mc->setFund();
  EXPECT_EQ(mc->m_sba[20], 2);

  mc->m_iState = 15;  // the pre-run never clears a stage
  mc->setFund();
  EXPECT_EQ(mc->m_iState, 15);
  mc->m_iState = 17;
  mc->m_sba[6] = 0;  // free mode has no goal
  mc->setFund();
  EXPECT_EQ(mc->m_iState, 17);
}

TEST_F(Accounts, ConstructionCostsAndCostText) {
  const int64_t levels[] = {1000, 3000, 8000, 20000, 48000, 112000, 256000, 576000};
  for (int k = 0; k < 8; k++) {
    EXPECT_EQ(MainCanvas::getConstructionCost(25 + k), levels[k]);
    EXPECT_EQ(MainCanvas::getConstructionCost(37 + k), levels[k]);
  }
  // The levels follow 500 * (k + 2) * 2^k. Code 36 continues the first series at k = 11, while 37
  // starts again at k = 0.
  EXPECT_EQ(MainCanvas::getConstructionCost(36), 500LL * 13 * 2048);
  EXPECT_EQ(MainCanvas::getConstructionCost(24), -1);
  EXPECT_EQ(MainCanvas::getConstructionCost(49), -1);
  EXPECT_EQ(mc->getCostString(1234567).toUtf8(), "     1,234,567-");
  // A negative cost, such as the -1 for an unknown code, prints as asterisks in the same 15
  // columns.
  EXPECT_EQ(mc->getCostString(-1).toUtf8(), " *,***,***,***-");
}

}  // namespace
