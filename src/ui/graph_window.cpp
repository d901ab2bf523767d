/** @file graph_window.cpp  情報 → グラフ: line charts of the last 24 months of the company history. */
#include <algorithm>
#include <cstdlib>

#include "shell/MainCanvas.h"
#include "shell/state_dump.h"
#include "ui/QVWnd.h"

namespace {

/// One chart: its name, the names the scripts may use, and up to two lines.
struct Chart {
  const char* name;
  const char* alias;
  int lines;
  int field[2];
  const char* label[2];
  int32_t color[2];
};

const Chart kCharts[MainCanvas::GRAPH_CHARTS] = {
    {"資金", "cash", 2, {History::CASH, History::ASSETS}, {"現金", "資産"}, {0x66FF66, 0xFFFF66}},
    {"収支", "balance", 2, {History::INCOME, History::EXPENSES}, {"収益", "費用"}, {0x66CCFF, 0xFF6666}},
    {"運賃収入", "fares", 1, {History::FARES, 0}, {"運賃", ""}, {0xFFCC33, 0}},
    {"乗客数", "passengers", 1, {History::PASSENGERS, 0}, {"乗降", ""}, {0x66FFFF, 0}},
    {"列車数", "trains", 2, {History::TRAINS, History::STATIONS}, {"列車", " 駅 "}, {0xFF99FF, 0xFFFFFF}},
    {"町の規模", "town", 1, {History::BUILDINGS, 0}, {"建物", ""}, {0xCC99FF, 0}},
};

constexpr int32_t kGridColor = 0x334466;
constexpr int32_t kZeroColor = 0x8899AA;
constexpr int32_t kTextColor = 0xFFFFFF;
constexpr int64_t kValueLimit = int64_t{1} << 61;  // values drawn are kept within ± this

const Chart& chartOf(int c) { return kCharts[std::clamp(c, 0, MainCanvas::GRAPH_CHARTS - 1)]; }

/// A value as the chart draws it.
int64_t plotted(int64_t v) { return std::clamp(v, -kValueLimit, kValueLimit); }

/// Half-width cells of a text.
int cells(const J_String& s) { return s.byteCount(); }

/// The smallest of 1, 2, 5 × 10^k that is at least v (v ≥ 1).
int64_t niceStep(int64_t v) {
  int64_t mag = 1;
  while (mag <= v / 10) mag *= 10;
  for (int64_t m : {1, 2, 5, 10})
    if (m * mag >= v) return m * mag;
  return 10 * mag;
}

/// Rounds v down (up) to a multiple of step.
int64_t floorTo(int64_t v, int64_t step) { return (v >= 0 ? v / step : -((-v + step - 1) / step)) * step; }
int64_t ceilTo(int64_t v, int64_t step) { return -floorTo(-v, step); }

bool anyKeyPressed(const MainCanvas& mc) {
  for (int i = 0; i < 20; i++)
    if (mc.m_sbaKey[i] == 1) return true;
  return false;
}

}  // namespace

const char* MainCanvas::getGraphName(int chart) { return chartOf(chart).name; }
int MainCanvas::getGraphSeriesCount(int chart) { return chartOf(chart).lines; }
int MainCanvas::getGraphField(int chart, int i) { return chartOf(chart).field[i & 1]; }
const char* MainCanvas::getGraphSeriesLabel(int chart, int i) { return chartOf(chart).label[i & 1]; }
int32_t MainCanvas::getGraphColor(int chart, int i) { return chartOf(chart).color[i & 1]; }

int MainCanvas::findGraphChart(const std::string& name) {
  for (int c = 0; c < GRAPH_CHARTS; c++)
    if (name == kCharts[c].alias || name == TX(kCharts[c].name).toUtf8()) return c;
  return -1;
}

MainCanvas::GraphLayout MainCanvas::getGraphLayout(int chart) const {
  GraphLayout L;
  const int n = m_iWndGraph;
  if (!QVWnd2::isUsed(n)) return L;
  L.x = QVWnd2::m_iaX[n], L.y = QVWnd2::m_iaY[n], L.w = QVWnd2::m_iaV[n], L.h = QVWnd2::m_iaW[n];
  L.fs = std::max(2, getFontSizeSmall());
  const int big = std::max(2, getFontSize());
  L.n = std::min(GRAPH_MONTHS, m_history.size());
  L.first = m_history.size() - L.n;
  // The value axis spans the months shown and 0, in four to eight steps of 1, 2 or 5 × 10^k.
  int64_t lo = 0, hi = 0;
  const Chart& c = chartOf(chart);
  for (int k = 0; k < L.n; k++)
    for (int i = 0; i < c.lines; i++) {
      const int64_t v = plotted(m_history.get(L.first + k, c.field[i]));
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  L.step = niceStep(std::max<int64_t>(1, (hi - lo + 3) / 4));
  L.lo = floorTo(lo, L.step);
  L.hi = std::max(ceilTo(hi, L.step), L.lo + L.step);
  // Title and legend above, month and year labels and the clicked month's line below; values to the left.
  const int labelCells = std::max(cells(LongToFundString(L.lo, 0)), cells(LongToFundString(L.hi, 0)));
  L.px = L.x + L.fs / 2 + (labelCells + 1) * L.fs / 2;
  L.py = L.y + big + L.fs * 2;
  L.pw = std::max(GRAPH_MONTHS - 1, L.x + L.w - L.fs - L.px);
  L.ph = std::max(1, L.y + L.h - L.py - L.fs * 4);
  return L;
}

void MainCanvas::openGraphWnd() {
  m_bCGraph = 1;
  m_iGraphChart = 0;
  m_iGraphPoint = -1;
  m_bRepaint = true;
}

void MainCanvas::checkGraphWndKey() {
  const int step = (m_sbaKey[3] & 3) ? 1 : (m_sbaKey[2] & 3) ? GRAPH_CHARTS - 1 : 0;
  if (step != 0) {
    m_iGraphChart = (m_iGraphChart + step) % GRAPH_CHARTS;
    m_iGraphPoint = -1;
    m_bRepaint = true;
    return;
  }
  if (isMouseClickL()) {
    m_bMouseClick = 1;
    m_bRepaint = true;
    const GraphLayout L = getGraphLayout(m_iGraphChart);
    const int mx = m_iMouseX, my = m_iMouseY, slack = L.fs;
    const bool inPlot = mx >= L.px - slack && mx <= L.px + L.pw + slack && my >= L.py - slack &&
                        my <= L.py + L.ph + slack;
    if (inPlot) {
      if (L.n == 0) return;
      // The nearest month, then the nearest of its lines.
      int best = 0;
      for (int k = 1; k < L.n; k++)
        if (std::abs(L.xOf(k) - mx) < std::abs(L.xOf(best) - mx)) best = k;
      int line = 0;
      for (int i = 1; i < getGraphSeriesCount(m_iGraphChart); i++) {
        const int yi = L.yOf(plotted(m_history.get(L.first + best, getGraphField(m_iGraphChart, i))));
        const int y0 = L.yOf(plotted(m_history.get(L.first + best, getGraphField(m_iGraphChart, line))));
        if (std::abs(yi - my) < std::abs(y0 - my)) line = i;
      }
      m_iGraphPoint = best;
      m_iGraphSeries = line;
      return;
    }
    m_bCGraph = 0;
    return;
  }
  if (anyKeyPressed(*this) || m_iMouseR == 1) {
    m_bCGraph = 0;
    m_bMouseClick = 1;
    m_bRepaint = true;
  }
}

J_String MainCanvas::getGraphPointText() const {
  const int n = std::min(GRAPH_MONTHS, m_history.size());
  if (m_iGraphPoint < 0 || m_iGraphPoint >= n) return J_String();
  const int e = m_history.size() - n + m_iGraphPoint;
  J_String s = getStringYM(m_history.m_ym[static_cast<size_t>(e)]);
  s += "  ";
  s += TX(getGraphSeriesLabel(m_iGraphChart, m_iGraphSeries));
  s += " ";
  s += LongToFundString(m_history.get(e, getGraphField(m_iGraphChart, m_iGraphSeries)), 0);
  return s;
}

void MainCanvas::putGraph() {
  if (!QVWnd2::isUsed(m_iWndGraph)) return;
  QVWnd2::put(m_iWndGraph);
  const GraphLayout L = getGraphLayout(m_iGraphChart);
  const Chart& c = chartOf(m_iGraphChart);
  const int big = std::max(2, getFontSize()), fs = L.fs;
  // Title: the chart between the arrows that change it, its number at the right.
  setFontStandard();
  m_tug.setColor(kTextColor);
  J_String title = TX("← ");
  title += TX(c.name);
  title += TX(" →");
  m_tug.drawString(title, L.x + (L.w - cells(title) * big / 2) / 2, L.y + fs / 2);
  setFontSmall();
  J_String page;
  page += static_cast<int32_t>(m_iGraphChart + 1);
  page += "/";
  page += static_cast<int32_t>(GRAPH_CHARTS);
  m_tug.drawString(page, L.x + L.w - (cells(page) + 1) * fs / 2, L.y + fs / 2);
  // Legend: a short line in each colour and its label.
  int lx = L.px;
  const int ly = L.y + big + fs / 2;
  for (int i = 0; i < c.lines; i++) {
    m_tug.setColor(c.color[i]);
    m_tug.fillRect(lx, ly + fs / 2 - 1, fs * 2, 3);
    const J_String label = TX(c.label[i]);
    m_tug.drawString(label, lx + fs * 2 + fs / 2, ly);
    lx += fs * 3 + cells(label) * fs / 2 + fs;
  }
  // Value grid and its labels.
  for (int64_t v = L.lo; v <= L.hi; v += L.step) {
    const int y = L.yOf(v);
    m_tug.setColor(v == 0 ? kZeroColor : kGridColor);
    m_tug.drawLine(L.px, y, L.px + L.pw, y);
    const J_String t = LongToFundString(v, 0);
    m_tug.setColor(kTextColor);
    m_tug.drawString(t, L.px - fs / 2 - cells(t) * fs / 2, y - fs / 2);
    if (L.hi - v < L.step) break;  // no overflow past the top line
  }
  if (L.n == 0) {
    const J_String t = TX("データがありません");
    m_tug.setColor(kTextColor);
    m_tug.drawString(t, L.px + (L.pw - cells(t) * fs / 2) / 2, L.py + L.ph / 2 - fs / 2);
    return;
  }
  // Month labels (as many as fit), the year under the first month shown and under each January.
  const int every = [&] {
    const int gap = std::max(1, L.pw / (GRAPH_MONTHS - 1));
    for (int e : {1, 2, 3, 4, 6, 12})
      if (gap * e >= fs * 3 / 2) return e;
    return 12;
  }();
  for (int k = 0; k < L.n; k++) {
    const int ym = m_history.m_ym[static_cast<size_t>(L.first + k)];
    const int x = L.xOf(k);
    m_tug.setColor(kGridColor);
    m_tug.drawLine(x, L.py + L.ph, x, L.py + L.ph + fs / 4);
    m_tug.setColor(kTextColor);
    if ((L.n - 1 - k) % every == 0) {  // counted from the newest month, which is always labelled
      J_String t;
      t += static_cast<int32_t>(ym % 12 + 1);
      m_tug.drawString(t, x - cells(t) * fs / 4, L.py + L.ph + fs / 4);
    }
    if (k == 0 || ym % 12 == 0) {
      J_String t;
      t += static_cast<int32_t>(ym / 12);
      t += TX("年");
      m_tug.drawString(t, std::max(L.x + fs / 2, x - cells(t) * fs / 4), L.py + L.ph + fs * 5 / 4);
    }
  }
  // The lines, a dot on every month.
  for (int i = 0; i < c.lines; i++) {
    m_tug.setColor(c.color[i]);
    int x0 = 0, y0 = 0;
    for (int k = 0; k < L.n; k++) {
      const int x = L.xOf(k), y = L.yOf(plotted(m_history.get(L.first + k, c.field[i])));
      if (k > 0) m_tug.drawLine(x0, y0, x, y);
      m_tug.fillRect(x - 1, y - 1, 3, 3);
      x0 = x, y0 = y;
    }
  }
  // The month clicked: a frame round its dot and its line of text at the bottom.
  if (m_iGraphPoint >= 0 && m_iGraphPoint < L.n) {
    const int x = L.xOf(m_iGraphPoint);
    const int y = L.yOf(plotted(m_history.get(L.first + m_iGraphPoint, c.field[m_iGraphSeries & 1])));
    m_tug.setColor(kTextColor);
    m_tug.drawRect(x - 3, y - 3, 6, 6);
    m_tug.drawString(getGraphPointText(), L.x + fs / 2, L.y + L.h - fs * 5 / 4);
  }
  setFontStandard();
}

void MainCanvas::paintGraphInto(Graphics& g, int chart) {
  Graphics* before = m_tug.m_g;
  const int chartBefore = m_iGraphChart, pointBefore = m_iGraphPoint;
  m_iGraphChart = std::clamp(chart, 0, GRAPH_CHARTS - 1);
  m_iGraphPoint = -1;
  g.lock();
  m_tug.setGraphics(&g);
  QVWnd2::m_tug = &m_tug;
  setFontStandard();
  putGraph();
  g.unlock();
  g.flush();
  m_tug.setGraphics(before);
  m_iGraphChart = chartBefore;
  m_iGraphPoint = pointBefore;
}

namespace {

/// `graph`: `open` (the window is shown), `chart` (0–5) and `name` (UTF-8) of the chart shown, `point` (the
/// month clicked, 0 the oldest shown, −1 none) and `text` (its line, UTF-8, "" when none).
void writeGraph(const MainCanvas& mc, StateValue& s) {
  StateValue g;
  g.set("open", StateValue::num(mc.m_bCGraph));
  g.set("chart", StateValue::num(mc.m_iGraphChart));
  g.set("name", StateValue::str(TX(MainCanvas::getGraphName(mc.m_iGraphChart)).toUtf8()));
  g.set("point", StateValue::num(mc.m_iGraphPoint));
  g.set("text", StateValue::str(mc.getGraphPointText().toUtf8()));
  s.set("graph", g);
}

const bool g_graphRegistered = StateDump::add("graph", writeGraph);

}  // namespace
