/** @file windows_test.cpp  What the clock and the accounts write into their windows. */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"

namespace {

// Drives the canvas without painting and reads back what its put, set and check calls left in the
// window texts. SetUp builds the windows and gives them a 768 by 432 frame, height first. The
// helpers then ask QVWnd::getText for an index by window and row, and look it up in the static
// arrays of QVW_Text. Those arrays outlive a test, while the canvas is new for each one.
class Windows : public ::testing::Test {
 protected:
  void SetUp() override {
    mc->setScreen();
    QVWnd2::_wm_size(432, 768, 32);
  }
  std::string text(int w, int i) { return QVW_Text::m_sa[QVWnd::getText(w, i)].toUtf8(); }
  int colour(int w, int i) { return QVW_Text::m_iaFC[QVWnd::getText(w, i)]; }
  std::string msg() { return text(mc->m_iWndMsg, 0); }
  std::unique_ptr<MainCanvas> mc = std::make_unique<MainCanvas>();
};

TEST_F(Windows, DateAndTime) {
  // The base is 90 days and 9 hours in milliseconds, which is 1 April at 09:00 counted from 1
  // January. The 123,400 ms added are 2 min 3.4 s, hence 09:02.
  mc->m_la[0] = 7808400000LL + 123400;
  mc->putDT();
  EXPECT_EQ(text(mc->m_iWndDate, 0), " 1年 4月 1日");
  EXPECT_EQ(text(mc->m_iWndTime, 0).substr(0, 5), "09:02");
}

TEST_F(Windows, FundsRowsLabelsAndColours) {
  mc->m_sba[15] = 1;
  mc->putBalanceName();
  EXPECT_EQ(text(mc->m_iWndFund, 4), "前月利益           ");  // 8 bytes and 11 spaces
  EXPECT_EQ(text(mc->m_iWndFund, 10), "今月費用           ");
  mc->m_la[4] = 5000;
  mc->m_sdwa[4] = 300;   // last month's income
  mc->m_sdwa[10] = 500;  // and expenses
  mc->setFund(1234567);
  // The payment counts as this month's expense, so row 11 becomes 2,000 and row 7 becomes 0 -
  // 2,000. The setFund before it leaves the income in row 9 at zero.
  mc->addFund(-2000);
  EXPECT_EQ(text(mc->m_iWndFund, 1), "     1,232,567");
  EXPECT_EQ(colour(mc->m_iWndFund, 1), 0xFFFFFF | 0x2000000);
  EXPECT_EQ(text(mc->m_iWndFund, 3), "         5,000");
  EXPECT_EQ(text(mc->m_iWndFund, 5), "          -200");
  EXPECT_EQ(colour(mc->m_iWndFund, 5), 0xFF3333 | 0x2000000);
  EXPECT_EQ(text(mc->m_iWndFund, 7), "        -2,000");
  EXPECT_EQ(text(mc->m_iWndFund, 9), "             0");
  EXPECT_EQ(text(mc->m_iWndFund, 11), "         2,000");
  mc->setFund(-1);
  EXPECT_EQ(colour(mc->m_iWndFund, 1), 0xFF3333 | 0x2000000);
}

TEST_F(Windows, StatusAndTax) {
  mc->m_la[4] = 400000;
  mc->m_la[6] = 60000;
  mc->m_la[8] = 30000;
  mc->m_la[10] = 10000;
  mc->m_la[11] = 100000;
  mc->m_la[12] = 140000;
  // The result is 100,000 - 140,000, from m_la[11] and m_la[12]. Row 9 of the assets adds 400,000,
  // 60,000, 30,000 and 10,000.
  EXPECT_EQ(mc->putStatus(), -40000);
  EXPECT_EQ(text(mc->m_iWndAssets, 1), "        400,000");
  EXPECT_EQ(text(mc->m_iWndAssets, 3), "     60,000");
  EXPECT_EQ(text(mc->m_iWndAssets, 9), "        500,000");
  EXPECT_EQ(text(mc->m_iWndIncome, 5), "        -40,000");
  EXPECT_EQ(colour(mc->m_iWndIncome, 5), 0xFF3333);
  EXPECT_EQ(mc->putAccount(), 7000);  // a loss year: the fixed-asset tax only
  EXPECT_EQ(text(mc->m_iWndAccount, 3), "     7,000");
  EXPECT_EQ(text(mc->m_iWndAccount, 5), "             0");
  EXPECT_EQ(text(mc->m_iWndAccount, 7), "         0");
  EXPECT_EQ(text(mc->m_iWndAccount, 9), "         7,000");
}

TEST_F(Windows, Messages) {
  struct Case {
    int64_t cash;
    const char* text;
  };
  mc->m_la[4] = 5000;
  // The ratio is (5000 + cash) / 5000. So -4600 gives 8%, -4500 exactly 10%, which already belongs
  // to the next band, and -3600 gives 28%. At -5001 the sum is negative.
  const Case cases[] = {{-4600, "自己資本比率10%未満"},
                        {-4500, "自己資本比率20%未満"},
                        {-3600, "自己資本比率30%未満"},
                        {-5001, "債務超過！！！"},
                        {0, "自己資本比率30%以上"}};
  for (const Case& c : cases) {
    mc->setFund(c.cash);
    EXPECT_EQ(msg(), c.text);
    EXPECT_EQ(mc->m_iMsgWait, 3000);
  }
  mc->m_la[4] = 0;
  mc->m_la[1] = 500;
  EXPECT_FALSE(mc->checkCost(501));
  EXPECT_EQ(msg(), "資金が足りません");
  EXPECT_FALSE(mc->checkCost(501, true));
  EXPECT_EQ(msg(), "資金不足です");
  mc->m_iState = 17;
  mc->m_sba[6] = 3;
  // 500 + 999,500 brings the funds to 1,000,000, enough here to clear the stage. Its message has a
  // wait of -1 instead of 3000.
  mc->addFund(999500);
  EXPECT_EQ(msg(), "ステージ3クリア！");
  EXPECT_EQ(mc->m_iMsgWait, -1);
  mc->m_sba[3] = 22;
  mc->upSpeed();
  EXPECT_EQ(msg(), "ステージ3クリア！");  // nothing above the top speed
  // A real speed change does replace the stage message, despite its wait of -1.
  mc->downSpeed();
  EXPECT_EQ(msg(), "ゲームスピード:21");
  mc->setWndCost(1500);
  EXPECT_EQ(text(mc->m_iWndCost, 1), "         1,500-");
}

}  // namespace
