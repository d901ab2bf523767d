/** @file panels_test.cpp  Train and station panels: month texts, speeds, the timetable list, passenger rows, the
 * platform line, the train list's size and rows. */
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "railway/Form.h"
#include "railway/Rail.h"
#include "railway/Station.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "shell/state_dump.h"
#include "../world/trip_world.h"
#include "ui/QVW_Text.h"
#include "ui/QVWnd.h"
#include "world/Destination.h"
#include "world/Map.h"
#include "world/Sub.h"
#include "world/Transfer.h"
#include "world/Traveler.h"

namespace {

// Builds a small railway by hand and compares the texts, colours, sizes and window keys that
// MainCanvas derives from it with fixed values. The simulation tables are static arrays, so each
// fixture sets them up again before a test, and the tests often write them directly instead of
// running trains. Window texts are read back through QVWnd::getText, which gives an index into
// QVW_Text::m_sa, so a put call has to come before the text it should change is read. The Panels
// tests use one train that never stands on a track and two stations with a platform each; the
// PanelsTravelers tests add a walking and riding plan on top of TripWorld.
constexpr int32_t H = 3600000;
constexpr int32_t M = 60000;

class Panels : public ::testing::Test {
 protected:
  void SetUp() override {
    mc = std::make_unique<MainCanvas>();
    Map::m_my = Map::m_mx = 256;
    Map::m_ms = 100;
    Sub::init(256, 256, 100);
    // Comes before Train::add, and the map size is set before both, because the train and the
    // stations are entered into these shared tables.
    Train::init();
    ti = Train::add(0, 2, 2, 0);
    ASSERT_GE(ti, 0);
    const char* names[2] = {"東駅", "西駅"};
    for (int k = 0; k < 2; k++) {
      st[k] = Station::add(false, 100, 20 + 40 * k);
      ASSERT_GE(st[k], 0);
      Station::setName(st[k], TX(names[k]));
      // The platform belongs to station k, so fo[k] leads to the name of st[k]; the tests rely on
      // this pairing.
      fo[k] = Form::add(st[k]);
      ASSERT_GE(fo[k], 0);
    }
  }
  /// Writes the record: (platform index 0/1, arrival, departure) per entry, then an unset entry; position idx.
  void record(std::initializer_list<std::array<int32_t, 3>> entries, int idx) {
    int i = 0;
    for (const auto& e : entries) {
      // Each train owns DIA_SIZE consecutive entries, so entry i of train ti lies at ti * DIA_SIZE
      // + i.
      const size_t k = static_cast<size_t>(ti) * Train::DIA_SIZE + i++;
      Train::m_aDiaFo[k] = static_cast<int16_t>(fo[e[0]]);
      Train::m_aDiaAr[k] = e[1];
      Train::m_aDiaLe[k] = e[2];
    }
    const size_t k = static_cast<size_t>(ti) * Train::DIA_SIZE + i;
    // −2 marks an unset entry and ends the record. With an empty list it lands on entry 0, so the
    // train has no stops at all.
    Train::m_aDiaAr[k] = Train::m_aDiaLe[k] = -2;
    Train::m_DiaIdx[ti] = static_cast<int16_t>(idx);
    // The arrays were written past Train's own methods, so the train is told that its record
    // changed.
    Train::touchDia(ti);
  }
  // Returns the timetable lines as UTF-8 for comparison with the literals. Colours are appended to
  // the caller's vector, which must therefore start empty.
  std::vector<std::string> lines(int rows, std::vector<int>* colors = nullptr) const {
    std::vector<std::string> out;
    for (const auto& l : MainCanvas::getTimetableLines(ti, rows)) {
      out.push_back(l.text.toUtf8());
      if (colors) colors->push_back(l.fc);
    }
    return out;
  }
  std::unique_ptr<MainCanvas> mc;
  int ti = -1;
  int st[2] = {-1, -1}, fo[2] = {-1, -1};
};

TEST_F(Panels, MonthTexts) {
  struct Case {
    int ym;
    // A month number is 12 × year + month − 1: 45 = 12 × 3 + 9 gives year 3, month 10. The year is
    // padded to three places and the month to two.
    const char* text;
  } cases[] = {{0, "  0年 1月"}, {15, "  1年 4月"}, {45, "  3年10月"}, {12 * 123 + 11, "123年12月"}};
  for (const Case& c : cases) EXPECT_EQ(mc->getStringYM(c.ym).toUtf8(), c.text) << c.ym;
}

TEST_F(Panels, SpeedsInTenthsOfKilometresAnHour) {
  struct Case {
    // Tenths are sp × 2 / timesc, cut down: 614400 × 2 / 1536 = 800 and 1000 × 2 / 48 = 41. A
    // negative sp, which a standing train holds as its waiting time, gives 0, and so does a time
    // scale of 0.
    int sp, timesc, tenths;
  } cases[] = {{614400, 1536, 800}, {0, 1536, 0}, {-360, 1536, 0}, {1000, 48, 41}, {5, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(MainCanvas::getTrainSpeed(c.sp, c.timesc), c.tenths) << c.sp;
  EXPECT_EQ(MainCanvas::IntToString(800 / 10, 3, ' ').toUtf8(), " 80");
  EXPECT_EQ(MainCanvas::IntToString(800 % 10, 1, ' ').toUtf8(), "0");
  struct Drive {
    // The expected values are a tenth of the speed, halved for each code above 1: code 6 gives
    // 8000 / 10 / 32 = 25. Code 0 counts like code 1, and a speed of 9 is cut to 0.
    int speed, code, tenths;
  } drives[] = {{8000, 1, 800}, {8000, 2, 400}, {8000, 6, 25}, {8000, 0, 800}, {9, 1, 0}};
  for (const Drive& d : drives) EXPECT_EQ(MainCanvas::getDriveSpeed(d.speed, d.code), d.tenths) << d.code;
}

TEST_F(Panels, DriveWindowShowsTheCarsSpeedAtTheSpeedHeight) {
  // Height comes first, then width.
  mc->_wm_size(432, 768);
  ASSERT_TRUE(mc->initFont());
  mc->setScreen();
  mc->wm_size();
  mc->m_iDriveSpeed = 6125;
  mc->m_sba[3] = 1;
  mc->m_sba[4] = 2;
  mc->putDriveState();
  const int n = mc->m_iWndDriveStateA;
  auto text = [n](int i) { return QVW_Text::m_sa[QVWnd::getText(n, i)].toUtf8(); };
  EXPECT_EQ(text(0), "km/h");
  // 6125 / 10 is cut to 612 tenths, shown as 612 / 10 = 61 in three places, a point, and 612 % 10
  // = 2.
  EXPECT_EQ(text(1), " 61");
  EXPECT_EQ(text(2), ".");
  EXPECT_EQ(text(3), "2");
  const int f = mc->getFontSize();
  EXPECT_EQ(QVWnd::m_iaY[n], 432 - f * (13 * 2 + 6) / 6);
}

TEST_F(Panels, TimetableListMergesAMinuteAndStartsBeforeThePosition) {
  const int32_t e0a = 8 * H, e1a = 9 * H, e2a = 10 * H;
  struct Case {
    const char* what;
    int idx, rows;
    std::vector<std::string> want;
    std::vector<int> colors;
  } cases[] = {
      // Position 0 (entry 0's arrival): 08:00/08:01 is one line, and it is the current one.
      {"merged",
       0,
       10,
       {"東駅 08:01発", "西駅 09:00着", "西駅 09:02発", "東駅 10:00着", "東駅 10:05発"},
       {0xFFFF00, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
      // Position 3 (entry 1's departure): from position 2, entry 1's arrival.
      {"p-1",
       1,
       10,
       {"西駅 09:00着", "西駅 09:02発", "東駅 10:00着", "東駅 10:05発"},
       {0xFFFFFF, 0xFFFF00, 0xFFFFFF, 0xFFFFFF}},
      // Position 5 from 4; only the rows that fit.
      {"rows", 2, 1, {"東駅 10:00着"}, {0xFFFFFF}},
  };
  // Entry 0 stands one minute and gives a single line with its departure; entries 1 and 2 stand
  // two and five minutes and give an arrival and a departure line each. The cases then move only
  // the index.
  record({{0, e0a, e0a + M}, {1, e1a, e1a + 2 * M}, {0, e2a, e2a + 5 * M}}, 0);
  for (const Case& c : cases) {
    Train::m_DiaIdx[ti] = static_cast<int16_t>(c.idx);
    std::vector<int> colors;
    EXPECT_EQ(lines(c.rows, &colors), c.want) << c.what;
    EXPECT_EQ(colors, c.colors) << c.what;
  }
}

TEST_F(Panels, TimetableListStopsAtTheLoopEndAndShowsAVanishedStationAsDashes) {
  // The end of the loop (departure −1) shows its arrival and stops.
  record({{0, 8 * H, 8 * H + 2 * M}, {1, 9 * H, -1}, {0, 10 * H, 10 * H + M}}, 0);
  // The −1 departure cuts the list off, so the third entry does not appear although it is filled
  // in.
  EXPECT_EQ(lines(10), (std::vector<std::string>{"東駅 08:00着", "東駅 08:02発", "西駅 09:00着"}));
  // Days beyond the first wrap to the time of day; a station removed shows "----".
  record({{1, 30 * H + 5 * M, 30 * H + 6 * M}}, 0);
  Station::remove(st[1]);
  // 30:06 less 24 hours is 06:06, and the one-minute stop leaves only the departure line.
  EXPECT_EQ(lines(10), (std::vector<std::string>{"---- 06:06発"}));
  record({}, -1);
  EXPECT_TRUE(lines(10).empty());
}

TEST_F(Panels, PassengerRowsArePeopleThenStation) {
  // The flat list holds pairs of station index and number of people. 999 is no station, so its row
  // is named with dashes.
  auto rows = MainCanvas::getPassengerLines({st[1], 12, st[0], 3456, 999, 1});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].text.toUtf8(), "12");
  EXPECT_EQ(rows[0].name.toUtf8(), "西駅");
  EXPECT_EQ(rows[1].text.toUtf8(), "3456");
  EXPECT_EQ(rows[2].name.toUtf8(), "----");
  // A lone value without its partner makes no row.
  EXPECT_TRUE(MainCanvas::getPassengerLines({7}).empty());
}

TEST_F(Panels, PlatformLineFollowsTheShownTrainOnly) {
  mc->setScreen();
  mc->selectTrainPanel(ti);
  auto text = [&] { return QVW_Text::m_sa[QVWnd::getText(mc->m_iWndTrainStateC, 0)].toUtf8(); };
  // Another train than the selected one must not switch the line on.
  mc->setTrainStateC(ti + 1, fo[0]);
  EXPECT_EQ(mc->m_bPutTrainStC, 0);
  mc->setTrainStateC(ti, fo[1]);
  EXPECT_EQ(mc->m_bPutTrainStC, 1);
  EXPECT_EQ(mc->m_iPutTrainStC, fo[1]);
  EXPECT_EQ(text(), "西駅");
  mc->setTrainStateC(ti, -5);
  // A platform index that is not valid leaves the line as it was.
  EXPECT_EQ(mc->m_iPutTrainStC, fo[1]);
  mc->hideTrainStateC();
  EXPECT_EQ(mc->m_bPutTrainStC, 0);
  mc->setTrainStateC(ti, fo[0]);
  EXPECT_EQ(text(), "東駅");
  // The paint hides it while the train stands off the track.
  mc->putTrainState();
  EXPECT_EQ(mc->m_bPutTrainStC, 0);
  mc->setTrainStateC(ti, fo[0]);
  // A new selection hides it.
  mc->selectTrainPanel(-1);
  EXPECT_EQ(mc->m_bPutTrainStC, 0);
}

TEST_F(Panels, PlatformPagesAndAVanishedStation) {
  mc->setScreen();
  // For the platform window m_iIdx is a platform index, not a station index.
  mc->m_iIdx = fo[1];
  auto item = [&](int n, int i) { return QVW_Text::m_sa[QVWnd::getText(n, i)].toUtf8(); };
  mc->m_iWndForm_p = 0;
  mc->putFormState();
  EXPECT_EQ(item(mc->m_iWndStationNameS, 0), "西駅");
  EXPECT_EQ(item(mc->m_iWndFormState, 0), std::to_string(Form::m_no[fo[1]]) + "番線");
  EXPECT_EQ(item(mc->m_iWndFormState, 1), "   0.0m");
  // The platform outlives its station: its window names it "----".
  Station::remove(st[1]);
  ASSERT_TRUE(Form::isValid(fo[1]));
  mc->putFormState();
  EXPECT_EQ(item(mc->m_iWndStationNameS, 0), "----");
  // A negative platform index must not reach the tables; the window falls back to dashes.
  mc->m_iIdx = -3;
  mc->putFormState();
  EXPECT_EQ(item(mc->m_iWndStationNameS, 0), "----");
}

TEST_F(Panels, TrainListSizeAndRows) {
  // Rows: empty number, bought off the track, name padded to c − 16 bytes.
  Train::setName(ti, TX("快速"));
  const int no = Train::m_n[ti];
  // The fixed part takes 16 bytes: 3 digits, a space, 11 bytes of state and a space, with two
  // bytes to each Japanese character. That leaves 34 − 16 = 18 for the name: 4 bytes of text and
  // 14 spaces.
  EXPECT_EQ(mc->getTrainListRow(no, 34).toUtf8(),
            MainCanvas::IntToString(no, 3, '0').toUtf8() + " " + "  未配置   " + " " + "快速" + std::string(14, ' '));
  // No train has this number, so dashes replace the state and the name is 20 − 16 = 4 spaces.
  EXPECT_EQ(mc->getTrainListRow(no + 1, 20).toUtf8(),
            MainCanvas::IntToString(no + 1, 3, '0').toUtf8() + "  ---------  " + "    ");
  struct Case {
    int h, w;
  } cases[] = {{432, 768}, {720, 1280}, {480, 480}, {1080, 1920}};
  for (const Case& c : cases) {
    MainCanvas m;
    m._wm_size(c.h, c.w);
    ASSERT_TRUE(m.initFont());
    m.setScreen();
    m.wm_size();
    m.createTrainList();
    const int f = m.getFontSize();
    // Sizes are in twelfths of the font size: 13 a row, 6 a column and 4 for the border. With a
    // font size of 12 and a height of 432, (432 − 4) / 13 gives 32 rows, unless Train::m_max is
    // lower.
    const int r = std::min((12 * c.h / f - 4) / 13, Train::m_max);
    const int cols = std::min(34, (12 * c.w / f - 4) / 6);
    EXPECT_EQ(m.m_iTrainListR, r) << c.h;
    EXPECT_EQ(m.m_iTrainListC, cols) << c.w;
    const int n = m.m_iWndTrainList;
    // Centres the window: with 32 rows in 432 units, (432 − 416) / 2 − 2 = 6 above, 420 of window
    // and 6 below.
    EXPECT_EQ(QVWnd2::m_iaVY[n], QVWnd2::FONT | ((12 * c.h / f - 13 * r) / 2 - 2)) << c.h;
    EXPECT_EQ(QVWnd2::m_iaVX[n], QVWnd2::FONT | ((12 * c.w / f - 6 * cols) / 2 - 2)) << c.w;
    EXPECT_EQ(QVWnd2::m_iaVW[n], QVWnd2::FONT | (13 * r + 4));
    EXPECT_EQ(QVWnd2::m_iaVV[n], QVWnd2::FONT | (6 * cols + 4));
  }
}

TEST_F(Panels, NamesOfEighteenBytesWithoutAZeroStopAtEighteen) {
  for (int k = 0; k < Train::NAME_SIZE; k++) Train::m_sName[static_cast<size_t>(ti) * Train::NAME_SIZE + k] = 'A';
  // A reader that runs past the 18 bytes would pick up this Z. The last train slot has no
  // neighbour to mark.
  if (ti + 1 < Train::size()) Train::m_sName[static_cast<size_t>(ti + 1) * Train::NAME_SIZE] = 'Z';
  EXPECT_EQ(Train::getName(ti, Train::NAME_SIZE).toUtf8(), std::string(18, 'A'));
  for (int k = 0; k < Station::NAME_BYTES; k++)
    Station::m_sName[static_cast<size_t>(st[0]) * Station::NAME_BYTES + k] = 'B';
  EXPECT_EQ(Station::getName(st[0]).toUtf8(), std::string(18, 'B'));
}

}  // namespace

namespace {

TEST_F(Panels, DumpHasOnlyTheShownWindows) {
  mc->setScreen();
  // Builds a new dump at each call and returns its panel names in order. One panel has no entry in
  // panelColors, hence the + 1.
  auto keys = [&] {
    StateValue s = StateDump::build(*mc);
    std::vector<std::string> k;
    for (const auto& f : s.get("panels")->fields) k.push_back(f.first);
    EXPECT_EQ(s.get("panelColors")->fields.size() + 1, k.size());
    return k;
  };
  using Keys = std::vector<std::string>;
  EXPECT_EQ(keys(), Keys{"train"});
  mc->selectTrainPanel(ti);
  mc->m_sba[10] = 1;
  EXPECT_EQ(keys(), (Keys{"train", "trainState", "trainSpeed"}));
  Train::m_DiaIdx[ti] = 0;
  mc->setTrainStateC(ti, fo[0]);
  mc->m_iWaitPassenger = 2000;
  EXPECT_EQ(keys(), (Keys{"train", "trainState", "trainSpeed", "trainPlatform", "trainFare", "timetable"}));
  // Above overlay level 1 the panel is not drawn.
  mc->m_iPutChar = 2;
  // The train list stays in the dump; only the selected train's panels go.
  EXPECT_EQ(keys(), Keys{"train"});
  mc->m_iPutChar = 0;
  mc->selectTrainPanel(-1);
  mc->m_bStation = 1;
  mc->m_iStationIdx = st[0];
  mc->m_iWndStation_p = 1;
  EXPECT_EQ(keys(), (Keys{"train", "stationName", "stationCmd", "stationState"}));
  // A station removed while its window is open: the window is not shown.
  Station::remove(st[0]);
  // m_bStation is still 1 here, so it is the validity of the station that decides.
  EXPECT_EQ(keys(), Keys{"train"});
  mc->m_bFormCmd = 1;
  mc->m_iIdx = fo[1];
  EXPECT_EQ(keys(), (Keys{"train", "formStation", "formState"}));
  mc->m_bDrive = 1;
  EXPECT_EQ(keys().back(), "drive");
}

}  // namespace

namespace {

/// The trips' small world with two named stations: walk to station 0's cell, ride stations 0 → 1, walk on.
class PanelsTravelers : public TripWorld {
 protected:
  // TripWorld::SetUp has to run first, since it provides mc and the world that the stations go
  // into.
  void SetUp() override {
    TripWorld::SetUp();
    mc->setScreen();
    for (int k = 0; k < 2; k++) {
      // The indices must be exactly 0 and 1, because the ride below names its stations by them.
      ASSERT_EQ(Station::add(false, 2, 50 * k), k);
      Station::setName(k, TX(k ? "終点" : "始点"));
    }
    std::vector<int32_t> a, b;
    // Walks are given in units of 100 to a cell, so 200 is row 2, the cell of station 0. The
    // second walk goes from column 50, station 1, to column 53.
    ASSERT_TRUE(mc->createTransferW(1, 0, 0, 200, 0, true, a));
    ASSERT_TRUE(mc->createTransferW(1, 200, 5000, 200, 5300, true, b));
    const int t = Transfer::add(6, 2, 0, 2, 50, {Transfer::STATION, Transfer::STATION + 1});
    // The legs are listed in travel order: walk, ride, walk.
    plan = Destination::add(0, 0, 2, 53, {a[0], t, b[0]});
  }
  /// A group of np people that has walked to station 0 and waits there.
  int waiting(int np) {
    const int g = Traveler::add(plan, 0, np);
    Traveler::advance(500);
    // Adds no time; the group is only checked for waiting after this second call.
    Traveler::advance(0);
    return g;
  }
  std::string waitRow(int r) const { return QVW_Text::m_sa[QVWnd::getText(mc->m_iWndStationWait, r)].toUtf8(); }
  int plan = -1;
};

TEST_F(PanelsTravelers, WaitingPageAndPassengerRows) {
  mc->putStationState(mc->m_iWndStationName, 0);
  EXPECT_EQ(waitRow(0), "");
  const int g = waiting(12);
  ASSERT_TRUE(Traveler::isWaiting(g));
  mc->putStationState(mc->m_iWndStationName, 0);
  EXPECT_EQ(QVW_Text::m_sa[QVWnd::getText(mc->m_iWndStationName, 0)].toUtf8(), "始点");
  // A row names the station where the ride ends, not the one where the group waits.
  EXPECT_EQ(waitRow(0), "12 終点");
  EXPECT_EQ(waitRow(1), "");
  // On board the shown train: the passenger rows; the cache is dropped by the next boarding.
  const int t = Train::add(0, 0, 2, 0);
  // Selected before the boarding, because the passenger cache checked below concerns the shown
  // train.
  mc->selectTrainPanel(t);
  ASSERT_TRUE(mc->boardGroup(g, t));
  mc->setTakeTrainInf();
  EXPECT_FALSE(mc->m_bTrainPassenger);
  auto rows = MainCanvas::getPassengerLines(mc->getTrainPassengerList(t));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].text.toUtf8(), "12");
  EXPECT_EQ(rows[0].name.toUtf8(), "終点");
  mc->putStationState(mc->m_iWndStationName, 0);
  EXPECT_EQ(waitRow(0), "");
  // Counts people, not groups: one group of 12 boarded.
  EXPECT_EQ(mc->m_iTakeTrainNum, 12);
}

}  // namespace
