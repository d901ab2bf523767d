// The graph window over a history of 30 months: the 24 months shown and the value axis, the keys and clicks,
// and the lines it draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "platform/PngFile.h"
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"

namespace {

/// A game object in play with its windows laid out on a 1280 × 720 frame and 30 months of history from April
/// of year 1: cash falls below zero and climbs again, the assets grow, the income and expenses wave.
class Graph : public ::testing::Test {
 protected:
  void SetUp() override {
    mc._wm_size(720, 1280);
    ASSERT_TRUE(mc.initFont());
    mc.m_iState = 17;
    mc.setScreen();
    mc.wm_size();
    for (int k = 0; k < 30; k++) {
      History::Values v{};
      v[History::CASH] = 200000 - 90000 * k + 6000 * k * k;
      v[History::ASSETS] = 800000 + 25000 * k;
      v[History::INCOME] = 50000 + 30000 * (k % 5);
      v[History::EXPENSES] = 70000 + 9000 * (k % 3);
      v[History::FARES] = 45000 + 1000 * k;
      v[History::PASSENGERS] = 1200 * k;
      v[History::TRAINS] = 1 + k / 4;
      v[History::STATIONS] = 3 + k / 3;
      v[History::BUILDINGS] = 288 + 7 * k;
      mc.m_history.add(15 + k, v);
    }
    mc.openGraphWnd();
  }
  /// A left click at (x, y) as the tick sees it at the release.
  void click(int x, int y) {
    mc.m_iMouseX = x, mc.m_iMouseY = y;
    mc.m_iMouseLX = x, mc.m_iMouseLY = y;
    mc.m_iMouseL = -1;
    mc.m_bMouseClick = 0;
    mc.checkGraphWndKey();
    mc.m_iMouseL = 0;
  }
  void press(int key) {
    for (int8_t& k : mc.m_sbaKey) k = 0;
    mc.m_sbaKey[key] = 1;
    mc.checkGraphWndKey();
    mc.m_sbaKey[key] = 0;
  }
  MainCanvas mc;
};

TEST_F(Graph, TheLast24MonthsOnAnAxisOfRoundSteps) {
  for (int c = 0; c < MainCanvas::GRAPH_CHARTS; c++) {
    SCOPED_TRACE(c);
    const MainCanvas::GraphLayout L = mc.getGraphLayout(c);
    EXPECT_EQ(L.n, 24);
    EXPECT_EQ(L.first, 6);
    EXPECT_EQ(L.xOf(0), L.px);
    EXPECT_EQ(L.xOf(23), L.px + L.pw);
    // The axis holds 0 and every value shown, in at most eight steps of 1, 2 or 5 times a power of ten.
    EXPECT_LE(L.lo, 0);
    EXPECT_GE(L.hi, 0);
    EXPECT_EQ(L.lo % L.step, 0);
    EXPECT_EQ(L.hi % L.step, 0);
    EXPECT_LE((L.hi - L.lo) / L.step, 8);
    int64_t s = L.step;
    while (s % 10 == 0) s /= 10;
    EXPECT_TRUE(s == 1 || s == 2 || s == 5) << L.step;
    for (int k = 0; k < L.n; k++)
      for (int i = 0; i < MainCanvas::getGraphSeriesCount(c); i++) {
        const int64_t v = mc.m_history.get(L.first + k, MainCanvas::getGraphField(c, i));
        EXPECT_GE(v, L.lo);
        EXPECT_LE(v, L.hi);
        EXPECT_GE(L.yOf(v), L.py);
        EXPECT_LE(L.yOf(v), L.py + L.ph);
      }
    // The plot lies inside the window.
    EXPECT_GT(L.px, L.x);
    EXPECT_LT(L.px + L.pw, L.x + L.w);
    EXPECT_GT(L.py, L.y);
    EXPECT_LT(L.py + L.ph, L.y + L.h);
  }
}

TEST_F(Graph, KeysStepThroughTheChartsAndClicksShowAMonth) {
  press(3);  // right
  EXPECT_EQ(mc.m_iGraphChart, MainCanvas::GRAPH_BALANCE);
  press(2);
  press(2);  // left, wrapping
  EXPECT_EQ(mc.m_iGraphChart, MainCanvas::GRAPH_TOWN);
  EXPECT_TRUE(mc.m_bCGraph);
  press(3);
  EXPECT_EQ(mc.m_iGraphChart, MainCanvas::GRAPH_CASH);
  // A click near month 10 shown (April of year 1 + 6 + 10 months: August of year 2) on the cash line.
  const MainCanvas::GraphLayout L = mc.getGraphLayout(MainCanvas::GRAPH_CASH);
  const int e = L.first + 10;
  click(L.xOf(10) + 3, L.yOf(mc.m_history.get(e, History::CASH)) - 2);
  EXPECT_TRUE(mc.m_bCGraph);
  EXPECT_EQ(mc.m_iGraphPoint, 10);
  EXPECT_EQ(mc.m_iGraphSeries, 0);
  EXPECT_EQ(mc.getGraphPointText().toUtf8(), "  2年 8月  現金 " + std::string(MainCanvas::LongToFundString(
                                                                      mc.m_history.get(e, History::CASH), 0)
                                                                      .toUtf8()));
  // On the assets line of the same month: that line.
  click(L.xOf(10), L.yOf(mc.m_history.get(e, History::ASSETS)));
  EXPECT_EQ(mc.m_iGraphPoint, 10);
  EXPECT_EQ(mc.m_iGraphSeries, 1);
  // Outside the plot: closed.
  click(L.x + 2, L.y + 2);
  EXPECT_FALSE(mc.m_bCGraph);
  mc.openGraphWnd();
  EXPECT_EQ(mc.m_iGraphPoint, -1);
  press(4);  // select: any other key closes
  EXPECT_FALSE(mc.m_bCGraph);
}

TEST_F(Graph, EveryChartDrawsItsLines) {
  for (int c = 0; c < MainCanvas::GRAPH_CHARTS; c++) {
    SCOPED_TRACE(c);
    Graphics g;
    g._wm_size(720, 1280);
    mc.paintGraphInto(g, c);
    const MainCanvas::GraphLayout L = mc.getGraphLayout(c);
    std::set<uint32_t> seen;
    for (int y = L.py; y <= L.py + L.ph; y++)
      for (int x = L.px; x <= L.px + L.pw; x++) seen.insert(g.getPixel(x, y) & 0xFFFFFF);
    for (int i = 0; i < MainCanvas::getGraphSeriesCount(c); i++)
      EXPECT_TRUE(seen.count(static_cast<uint32_t>(MainCanvas::getGraphColor(c, i)))) << i;
    if (const char* dir = std::getenv("ENSEN_SHOT_DIR")) {
      std::string err;
      writePngFile(std::string(dir) + "/graph_" + std::to_string(c) + ".png", g.pixels(), g.width(), g.height(),
                   false, err);
    }
  }
  // Painting alone leaves the window's own chart and month as they were.
  EXPECT_EQ(mc.m_iGraphChart, 0);
}

TEST_F(Graph, AnEmptyHistorySaysSo) {
  mc.m_history.clear();
  const MainCanvas::GraphLayout L = mc.getGraphLayout(MainCanvas::GRAPH_CASH);
  EXPECT_EQ(L.n, 0);
  EXPECT_EQ(L.lo, 0);
  EXPECT_GT(L.hi, 0);
  Graphics g;
  g._wm_size(720, 1280);
  mc.paintGraphInto(g, MainCanvas::GRAPH_CASH);
  click(L.px + L.pw / 2, L.py + L.ph / 2);  // nothing to show, the window stays
  EXPECT_TRUE(mc.m_bCGraph);
  EXPECT_EQ(mc.m_iGraphPoint, -1);
  EXPECT_EQ(mc.getGraphPointText().toUtf8(), "");
}

}  // namespace
