/** @file train_state.cpp  The panel of the selected train: state, speed, platform and fare lines, passengers and
 * timetable; the speed window of the car driving mode; the driver's view of all train and station panels. */
#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

#include "railway/Form.h"
#include "railway/Station.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "shell/state_dump.h"
#include "ui/QVW_Text.h"
#include "ui/QVWnd.h"
#include "world/Traveler.h"

namespace {

constexpr int WHITE = 0xFFFFFF;
constexpr int YELLOW = 0xFFFF00;

/// Integer part right-aligned in 3 characters, ".", tenths: items 1..3 of a speed window.
void putSpeedItems(int n, int v) {
  // The value is in tenths: 853 becomes " 85", "." and "3".
  QVWnd::setString(n, 1, MainCanvas::IntToString(v / 10, 3, ' '));
  QVWnd::setString(n, 2, J_String("."));
  QVWnd::setString(n, 3, MainCanvas::IntToString(v % 10, 1, ' '));
}

/// "name hh:mm" + mark of a timetable line.
J_String timetableLine(int fo, int minute, const char* mark) {
  J_String s = Station::getName(Form::isValid(fo) ? Form::m_st[fo] : -1);
  s += " ";
  // Minutes are split into hours and minutes, so 605 prints as 10:05.
  s += MainCanvas::IntToString(minute / 60, 2, '0');
  s += ":";
  s += MainCanvas::IntToString(minute % 60, 2, '0');
  s += TX(mark);
  return s;
}

}  // namespace

// Returns the speed in tenths for putSpeedItems: sp = 1500 with timesc = 4 gives 750, shown as
// 75.0. A negative sp means the train is waiting to depart and counts as 0. The product is formed
// in 64 bits so that doubling cannot overflow.
int MainCanvas::getTrainSpeed(int sp, int timesc) {
  if (sp < 0 || timesc <= 0) return 0;
  return static_cast<int>(static_cast<int64_t>(sp) * 2 / timesc);
}

int MainCanvas::getDriveSpeed(int speed, int code) {
  // Codes up to 1 leave the speed undivided and each further code halves it: speed 12000 with code
  // 3 gives 1200 / 4 = 300. The upper limit of 30 keeps the shifted 1 within an int.
  const int shift = std::clamp(code - 1, 0, 30);
  return (speed / 10) / (1 << shift);
}

int MainCanvas::getSpeedWindowTop() const {
  const int f = getFontSize();
  // The funds window's actual line (getFundLine: also while a command shows it on line 1).
  return getHeight() - f * (13 * getFundLine() + 6) / 6;
}

// Walks the timetable as a row of events, where 2i is the arrival and 2i + 1 the departure of
// entry i. The list begins one event before the current one and ends at the first missing time,
// the end of the table or the row limit.
std::vector<MainCanvas::PanelLine> MainCanvas::getTimetableLines(int ti, int rows) {
  std::vector<PanelLine> out;
  if (!Train::isValid(ti) || rows <= 0) return out;
  const int p = Train::getDiaIdx2(ti);
  // Starting on an odd event lists only the departure of that entry; its arrival stays -1 and gets
  // no line. From the next entry on, q is even.
  int q = std::max(0, p - 1);
  while (static_cast<int>(out.size()) < rows && q / 2 < Train::DIA_SIZE) {
    const int i = q / 2;
    int a = -1;
    if (q % 2 == 0) {
      a = Train::getDiaMin2(ti, 2 * i);
      if (a < 0) break;
    }
    const int d = Train::getDiaMin2(ti, 2 * i + 1);
    const int fo = Train::getDiaFo(ti, i);
    // An arrival gets its own line only if there is no departure or the two differ by more than a
    // minute. Times 600 and 605 give two lines; 600 and 601 give just the departure.
    const bool arrivalLine = a >= 0 && (d < 0 || std::abs(d - a) > 1);
    if (arrivalLine) out.push_back({timetableLine(fo, a, "着"), p == 2 * i ? YELLOW : WHITE, {}});
    if (d < 0) break;
    // The arrival line may have filled the last row, so the limit is checked again before the
    // departure is added.
    if (static_cast<int>(out.size()) >= rows) break;
    // A departure within a minute of its arrival stands for both.
    const bool current = p == 2 * i + 1 || (a >= 0 && !arrivalLine && p == 2 * i);
    out.push_back({timetableLine(fo, d, "発"), current ? YELLOW : WHITE, {}});
    q = 2 * i + 2;
  }
  return out;
}

// Turns each (station, people) pair into a line with the people as text and the station as name.
// The order of the pairs is kept, and a last value without a partner is skipped.
std::vector<MainCanvas::PanelLine> MainCanvas::getPassengerLines(const std::vector<int32_t>& pairs) {
  std::vector<PanelLine> out;
  for (size_t k = 0; k + 1 < pairs.size(); k += 2) {
    J_String people;
    people += static_cast<int32_t>(pairs[k + 1]);
    out.push_back({people, WHITE, Station::getName(pairs[k])});
  }
  return out;
}

/// (station, people) pairs of the riders of train ti by the station they ride to, by people.
std::vector<int32_t> MainCanvas::getTrainPassengerList(int ti) const { return Traveler::getPassengerListSort(ti); }

// Only the flag is dropped; the next putTrainState that shows passengers fetches the list again.
void MainCanvas::clearTrainPassenger() { m_bTrainPassenger = false; }

// Shows platform fo for the selected train; calls for other trains or with an invalid platform
// change nothing. Repeating the platform already shown returns early, so it asks for no repaint.
void MainCanvas::setTrainStateC(int ti, int fo) {
  if (ti != m_iTrainIdx || !Form::isValid(fo)) return;
  if (m_bPutTrainStC && m_iPutTrainStC == fo) return;
  m_bPutTrainStC = 1;
  m_iPutTrainStC = fo;
  QVWnd::setString(m_iWndTrainStateC, 0, Station::getName(Form::m_st[fo]));
  m_bRepaint = true;
}

void MainCanvas::setTrainStateC(int fo) { setTrainStateC(m_iTrainIdx, fo); }

void MainCanvas::hideTrainStateC() {
  // The flag must be tested before it is cleared, so that a repaint is requested only if the line
  // was visible.
  if (m_bPutTrainStC) m_bRepaint = true;
  m_bPutTrainStC = 0;
  m_iPutTrainStC = -1;
}

// Switches the panel to another train and drops the platform line, passenger list and timetable of
// the previous one. putTrainState fills them again for the new train.
void MainCanvas::selectTrainPanel(int ti) {
  m_iTrainIdx = ti;
  m_bPutTrainStC = 0;
  m_iPutTrainStC = -1;
  clearTrainPassenger();
  m_vTimetableLines.clear();
  m_vPassengerLines.clear();
}

/// The state window (number, departure time, test run or people on board, income of the period shown in the
/// funds window, name) and the speed window at the bottom, both on the train's colour in their lowest quarter;
/// then the platform and fare lines, the passenger details and the timetable list by the display switches.
void MainCanvas::putTrainState() {
  const int ti = m_iTrainIdx;
  m_vTimetableLines.clear();
  m_vPassengerLines.clear();
  if (!Train::isValid(ti) || m_iWndTrainState < 0 || m_iWndTrainStateB < 0) return;
  const int back = QVWnd::QUARTER | Train::m_Clr[ti];
  QVWnd::m_iaC[m_iWndTrainState] = back;
  QVWnd::m_iaC[m_iWndTrainStateB] = back;
  setWndItem(m_iWndTrainState, 0, IntToString(Train::m_n[ti], 3, '0'));
  J_String state;
  if (Train::m_SP[ti] < 0) {
    state = getTimeString(m_la[0] - 40LL * Train::m_SP[ti], 0).substring(0, 5);
    state += TX("発");
  } else if (Train::isTestRun(ti)) {
    state = TX("試運転");
  } else {
    state = IntToString(m_iTakeTrainNum, 4, ' ');
    state += TX("名");
  }
  setWndItem(m_iWndTrainState, 1, state);
  const int64_t income = (m_sba[15] == 0   ? Train::m_IncomeD[ti]
                          : m_sba[15] == 1 ? Train::m_IncomeM[ti]
                                           : Train::m_IncomeY[ti]) /
                         COST_UNIT;
  setWndItem(m_iWndTrainState, 2, LongToFundString(income, 9), income < 0 ? 0xFF0000 : WHITE);
  setWndItem(m_iWndTrainState, 3, Train::getName(ti, Train::NAME_SIZE));
  putSpeedItems(m_iWndTrainStateB, getTrainSpeed(Train::m_SP[ti], Train::m_timesc));
  const int f = getFontSize();
  const int top = getSpeedWindowTop();
  QVWnd::setY(m_iWndTrainStateB, top);
  QVWnd2::put(m_iWndTrainState);
  QVWnd2::put(m_iWndTrainStateB);
  if (m_bPutTrainStC && m_iWndTrainStateC >= 0) {
    if (Form::isValid(m_iPutTrainStC) && Train::isArrange(ti)) {
      const J_String name = Station::getName(Form::m_st[m_iPutTrainStC]);
      QVWnd::setString(m_iWndTrainStateC, 0, name);
      QVWnd::setY(m_iWndTrainStateC, top);
      // Right-aligned, on the train's colour like the state and speed windows, as wide as the name.
      const int w = f * name.byteCount() / 2;
      QVWnd::m_iaX[m_iWndTrainStateC] = getWidth() - 2 - w;
      QVWnd::m_iaV[m_iWndTrainStateC] = w + 2;
      QVWnd::m_iaC[m_iWndTrainStateC] = back;
      QVWnd2::put(m_iWndTrainStateC);
    } else {
      hideTrainStateC();
    }
  }
  if (Train::getDiaIdx(ti) < 0) return;
  // Passenger details and the timetable list in the small font, right of the left edge / at the right edge.
  const int h = std::max(1, getFontSizeSmall());
  const int y0 = 3 * f / 2 + h;
  if (m_sba[13] == 1) {
    if (!m_bTrainPassenger) {
      m_iaTrainPassenger = getTrainPassengerList(ti);
      m_bTrainPassenger = true;
    }
    m_vPassengerLines = getPassengerLines(m_iaTrainPassenger);
  }
  // Both lists end above the panel's bottom line (speed, platform name), which they would cover otherwise.
  const int bottom = std::min(getHeight(), top);
  if (m_sba[10] != 0)
    m_vTimetableLines =
        getTimetableLines(ti, std::min((getHeight() - 3 * getFontSizeBig()) / h, std::max(0, bottom - y0) / h));
  if (m_vPassengerLines.empty() && m_vTimetableLines.empty()) return;
  setFontSmall();
  // Only the rows that fit.
  const size_t fit = static_cast<size_t>(std::max(0, (bottom - y0) * 12 / (13 * h)));
  if (m_vPassengerLines.size() > fit) m_vPassengerLines.resize(fit);
  for (size_t k = 0; k < m_vPassengerLines.size(); k++) {
    const int y = y0 + static_cast<int>(k) * 13 * h / 12;
    m_tug.drawStringEx(m_vPassengerLines[k].text, 0, y, 0, 0, WHITE, QVW_Text::SHADOW);
    m_tug.drawStringEx(m_vPassengerLines[k].name, 2 * h, y, 0, 0, WHITE, QVW_Text::SHADOW);
  }
  const int W = getWidth();
  for (size_t k = 0; k < m_vTimetableLines.size(); k++) {
    const PanelLine& l = m_vTimetableLines[k];
    m_tug.drawStringEx(l.text, W - h * l.text.byteCount() / 2, y0 + static_cast<int>(k) * h, 0, 0, l.fc,
                       QVW_Text::SHADOW);
  }
  setFontStandard();
}

/// The car's speed at the train panel's speed height.
void MainCanvas::putDriveState() {
  const int n = m_iWndDriveStateA;
  if (n < 0) return;
  putSpeedItems(n, getDriveSpeed(m_iDriveSpeed, m_sba[17]));
  QVWnd::setY(n, getSpeedWindowTop());
  QVWnd2::put(n);
}

// ---------------------------------------------------------------- driver view

namespace {

/// A pixel box as [top, left, height, width].
StateValue box(int y, int x, int h, int w) {
  int v[4] = {y, x, h, w};
  return StateValue::numbers(v, v + 4);
}

/// What the driver shows of the panels: texts, colours, painted boxes and cut items, by window key.
struct PanelView {
  StateValue texts, colors, boxes, cut;
  int font;  ///< font height the items are drawn in
};

/// A window's item texts (UTF-8) and text colours (0xRRGGBB) in item order, the box it paints and the
/// number of its items whose text (less blanks at its end) is wider than the item (the toolkit wraps or cuts
/// those).
void addWindow(PanelView& v, const char* key, int n) {
  if (!QVWnd2::isUsed(n)) return;
  StateValue t = StateValue::array(), c = StateValue::array();
  int cut = 0;
  for (int k = 0; k < QVWnd::getTextCount(n); k++) {
    const int i = QVWnd::getText(n, k);
    if (i < 0) break;
    t.items.push_back(StateValue::str(QVW_Text::m_sa[i].toUtf8()));
    c.items.push_back(StateValue::num(QVW_Text::m_iaFC[i] & 0xFFFFFF));
    // Blanks at the end pad a text to its width: only the rest has to fit.
    const ByteArray& b = QVW_Text::m_sa[i].getBytes();
    int bytes = QVW_Text::m_sa[i].byteLength();
    while (bytes > 0 && b[bytes - 1] == ' ') bytes--;
    if (QVW_Text::m_iaV[i] > 0 && v.font * bytes / 2 > QVW_Text::m_iaV[i]) cut++;
  }
  v.texts.set(key, t);
  v.colors.set(key, c);
  const std::array<int, 4> b = QVWnd2::getPaintedBox(n, v.font);
  v.boxes.set(key, box(b[0], b[1], b[2], b[3]));
  v.cut.set(key, StateValue::num(cut));
}

/// The boxes of the chart's hour labels and of its time text (small font).
void addChart(PanelView& v, int chart, int time, int h) {
  if (!QVWnd2::isUsed(chart) || !QVWnd2::isUsed(time)) return;
  StateValue labels = StateValue::array();
  for (int k = 0; k < QVWnd::getTextCount(chart); k++) {
    const int i = QVWnd::getText(chart, k);
    if (i < 0) break;
    labels.items.push_back(box(QVWnd::m_iaY[chart] + QVW_Text::m_iaY[i], QVWnd::m_iaX[chart] + QVW_Text::m_iaX[i], h,
                               h * QVW_Text::m_sa[i].byteLength() / 2));
  }
  v.boxes.set("diaLabels", labels);
  // The time text alone: its window is only a few pixels high.
  int y0 = INT32_MAX, x0 = INT32_MAX, y1 = INT32_MIN, x1 = INT32_MIN;
  for (int k = 0; k < QVWnd::getTextCount(time); k++) {
    const int i = QVWnd::getText(time, k);
    if (i < 0) break;
    const int bytes = QVW_Text::m_sa[i].byteLength();
    if (bytes == 0) continue;
    const int ty = QVWnd::m_iaY[time] + QVW_Text::m_iaY[i], tx = QVWnd::m_iaX[time] + QVW_Text::m_iaX[i];
    y0 = std::min(y0, ty), x0 = std::min(x0, tx), y1 = std::max(y1, ty + h), x1 = std::max(x1, tx + h * bytes / 2);
  }
  if (y0 <= y1) v.boxes.set("diaTime", box(y0, x0, y1 - y0, x1 - x0));
}

/// Lines of a panel list: texts (a passenger row as [people, station]) and colours.
void addLines(StateValue& texts, StateValue& colors, const char* key, const std::vector<MainCanvas::PanelLine>& lines,
              bool pairs) {
  StateValue t = StateValue::array(), c = StateValue::array();
  for (const MainCanvas::PanelLine& l : lines) {
    if (pairs) {
      StateValue row = StateValue::array();
      row.items.push_back(StateValue::str(l.text.toUtf8()));
      row.items.push_back(StateValue::str(l.name.toUtf8()));
      t.items.push_back(row);
    } else {
      t.items.push_back(StateValue::str(l.text.toUtf8()));
    }
    // There is one colour per line, also for passenger rows with two texts, so both arrays keep
    // matching indices.
    c.items.push_back(StateValue::num(l.fc & 0xFFFFFF));
  }
  texts.set(key, t);
  colors.set(key, c);
}

void writePanels(const MainCanvas& mc, StateValue& s) {
  PanelView v{StateValue(), StateValue(), StateValue(), StateValue(), mc.getFontSize()};
  StateValue& p = v.texts;
  p.set("train", StateValue::num(mc.m_iTrainIdx));
  const bool overlay = mc.m_iPutChar < 2;
  StateValue& c = v.colors;
  // The date and time line and the funds window, which the panels must keep clear of.
  if (mc.m_iState == 17 && overlay) {
    if (mc.m_bPutDate) {
      addWindow(v, "date", mc.m_iWndDate);
      addWindow(v, "time", mc.m_iWndTime);
    }
    if (mc.m_sba[4] != 0) addWindow(v, "funds", mc.m_iWndFund);
  }
  if (Train::isValid(mc.m_iTrainIdx) && overlay) {
    addWindow(v, "trainState", mc.m_iWndTrainState);
    addWindow(v, "trainSpeed", mc.m_iWndTrainStateB);
    if (mc.m_bPutTrainStC) addWindow(v, "trainPlatform", mc.m_iWndTrainStateC);
    if (mc.m_iWaitPassenger > 0) addWindow(v, "trainFare", mc.m_iWndTrainPassenger);
    if (Train::getDiaIdx(mc.m_iTrainIdx) >= 0) {
      if (mc.m_sba[10] != 0) addLines(p, c, "timetable", mc.m_vTimetableLines, false);
      if (mc.m_sba[13] == 1) addLines(p, c, "passengers", mc.m_vPassengerLines, true);
    }
  }
  if (mc.m_bTrainCmd) {
    addWindow(v, "trainCmd", mc.m_iWndTrainCmd);
    addWindow(v, "trainPrm", mc.m_iWndTrainPrm);
    addWindow(v, "trainName", mc.m_iWndTrainNameA);
  }
  if (mc.m_bTrain) addWindow(v, "trainList", mc.m_iWndTrainList);
  if (mc.m_iCmdNow == 3000 || mc.m_iCmdNow == 3001) addWindow(v, "buyList", mc.m_iWndBuyTrainList);
  if (mc.m_iCmdNow == 3001) addWindow(v, "buyPrm", mc.m_iWndBuyTrainPrm);
  if (mc.m_bStation && Station::isValid(mc.m_iStationIdx)) {
    addWindow(v, "stationName", mc.m_iWndStationName);
    addWindow(v, "stationCmd", mc.m_iWndStationCmd);
    if (mc.m_iWndStation_p == 1)
      addWindow(v, "stationState", mc.m_iWndStationState);
    else
      addWindow(v, "stationWait", mc.m_iWndStationWait);
  }
  if ((mc.m_bFormCmd || mc.m_bFormDia) && Form::isValid(mc.m_iIdx)) {
    addWindow(v, "formStation", mc.m_iWndStationNameS);
    addWindow(v, mc.m_iWndForm_p == 1 ? "formAssets" : "formState",
              mc.m_iWndForm_p == 1 ? mc.m_iWndFormAssets : mc.m_iWndFormState);
  }
  if (mc.m_bTravelerCmd) {
    addWindow(v, "travelerCmd", mc.m_iWndTravelerCmd);
    addWindow(v, "travelerPrm", mc.m_iWndTravelerPrm);
  }
  if (mc.m_bDrive) addWindow(v, "drive", mc.m_iWndDriveStateA);
  if (mc.m_bFormCmd || mc.m_bFormDia || mc.m_bBunkiCmd || mc.m_bBunkiDia)
    addChart(v, mc.m_iWndDiaM, mc.m_iWndDiaTime, mc.getFontSizeSmall());
  s.set("panels", p);
  s.set("panelColors", c);
  s.set("panelBoxes", v.boxes);
  s.set("panelCut", v.cut);
}

}  // namespace

// The variable exists for its initialiser, which registers writePanels during static
// initialisation, so no other code here has to call it.
static const bool g_dumpPanels = StateDump::add("panels", writePanels, 3);
