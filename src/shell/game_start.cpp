/** @file game_start.cpp  Game start: new worlds, continued games, the scenario pre-run, entering play. */
#include <cstdio>

#include "railway/Antenna.h"
#include "railway/Bunki.h"
#include "railway/Form.h"
#include "railway/Heisoku.h"
#include "railway/Rail.h"
#include "railway/Signal.h"
#include "railway/Station.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "shell/state_dump.h"
#include "ui/QVWnd.h"
#include "world/Destination.h"
#include "world/Map.h"
#include "world/Route.h"
#include "world/Sub.h"
#include "world/Transfer.h"
#include "world/Traveler.h"

/// Sets up scenario stage st on a 256 × 256 map of 10 m cells and goes to the start state.
void MainCanvas::startScenario(int st) {
  m_sba[6] = static_cast<int8_t>(st);
  m_iState = 14;
  m_swa[6] = 100;
  m_swa[0] = 256;
  m_swa[1] = 256;
  m_bLoad = false;
}

/// Resets the play state, then continues the saved game or creates a new world, and prepares it for play.
void MainCanvas::startGame(bool bNet) {
  m_sba[1] = 2;
  // Every menu closes, including the sub-menu from which the last game went back to the title.
  closeCmdMenus();
  m_bBunkiCmd = 0;
  m_bTrain = 0;
  m_iTrainC = 0;
  m_iTrainS = 0;
  m_iBuyTrainS = 0;
  // The previous day is forgotten as well as the month, so that the first date tick closes nothing.
  resetBeforeDate();
  m_iFY = -1;
  m_iArrowY = 0x7FFFFFFF;
  m_bCursorR = 1;
  m_iTrainIdx = -1;
  m_sba[15] = 0;
  for (int i = 0; i < 12; i++) m_sdwa[i] = 0;
  m_iRailSpd = 24;
  m_sba[2] = 0;
  // No command of the last game survives (a bankrupt game leaves for the title in the middle of one), and
  // the company state is worked out afresh: a bankrupt game's state 6 would stop the new clock.
  m_iCmdNow = 0;
  m_bCursorM = 0;
  m_iCapitalState = 0;

  m_bCGraph = 0;
  const std::string startFile = std::move(m_sStartLoad);
  m_sStartLoad.clear();
  if (!startFile.empty() || isContinueChosen()) {
    if (startFile.empty() && m_sba[0] == 0) {
      putMsg(TX("データがありません"), -1);
      m_iState = 2;
      return;
    }
    if (startFile.empty() ? !loadGame(true, bNet) : !loadGameFile(startFile)) {
      // A save that cannot be read says so; the title menu comes back when the message is dismissed. A file of
      // the command line that does not load is refused whatever the reason.
      m_iState = 2;
      if (!startFile.empty()) {
        std::fprintf(stderr, "%s: not loaded: %s\n", startFile.c_str(), m_sLoadError.c_str());
        if (m_iLoadResult != LOAD_MEMORY) putMsg(TX("データを読み込めませんでした"), -1);
      } else if (m_iLoadResult == LOAD_REFUSED) {
        putMsg(TX("データを読み込めませんでした"), -1);
      } else if (m_iLoadResult == LOAD_NONE) {
        putMsg(TX("データがありません"), -1);
      } else if (m_iLoadResult != LOAD_MEMORY) {
        QVWnd2::startCmd(m_iWndTitleMenu);
      }
      m_bRepaint = true;
      return;
    }
    setFund();
  } else if (!startGame_main1()) {
    // Not enough memory for the map: its message waits on the title (whose menu comes back when it is
    // dismissed); the old map is kept.
    m_iState = 2;
    m_bRepaint = true;
    return;
  }
  startGame_main2();
}

/// Returns purchase colour k.
int32_t MainCanvas::getBuyTrainClr(int k) {
  int a = k % 3, b = (k / 3) % 3, c = k / 9;
  return 0xFFFFFF - a * 0x222200 - b * 0x220022 - c * 0x2222;
}

/// Returns the starting cash: (area / 65536) × 1000000 on empty land, × 100000 otherwise.
int64_t MainCanvas::getStartFund(int mode, int64_t area) { return (area / 65536) * (mode == 2 ? 1000000 : 100000); }

/// Creates a new world for the chosen mode, map size and mesh size; false (nothing changed) when the map
/// cannot be allocated.
bool MainCanvas::startGame_main1() {
  int grid = m_swa[7];
  setMeshSize(m_swa[6]);
  if (!setMapSize(m_swa[0], m_swa[1])) {
    // The live map stays, and so do the sizes that describe it.
    m_swa[0] = static_cast<int16_t>(Map::m_my);
    m_swa[1] = static_cast<int16_t>(Map::m_mx);
    m_swa[7] = static_cast<int16_t>(grid);
    setMeshSize(Map::m_ms);
    return false;
  }
  // The next stage comes here without startGame: a stage cleared by a sale made during a pause, or from an
  // open command, must not leave the new world paused (the pre-run would never run) or inside that command.
  closeCmdMenus();
  m_iCmdNow = 0;
  m_bCursorR = 1;
  m_sba[2] = 0;
  m_iCapitalState = 0;
  FoBuild::resize(0);
  Form::resize(0);
  StBuild::resize(0);
  Station::resize(0);
  Heisoku::resize(0);
  Rail::resize(0);
  Antenna::resize(0);
  Signal::resize(0);
  for (int n = 0; n < Bunki::size(); n++) Bunki::m_y[n] = -1;
  Train::init();
  RoadExtend::resize(0);
  Traveler::init();
  Destination::init();
  Transfer::init();
  Route::init();
  m_iTravelerIdx = -1;
  for (int k = 0; k < BUY_TRAIN_CLR; k++) BuyTrainClr[k] = getBuyTrainClr(k);
  m_lAssetsT = 0;
  for (int i = 4; i <= 13; i++) m_la[i] = 0;
  // A new world has no previous date and no period totals yet, also when it follows a cleared stage
  // without passing through startGame.
  resetBeforeDate();
  for (int i = 0; i < 12; i++) m_sdwa[i] = 0;
  m_la[0] = START_TIME;
  if (m_sba[6] > 0) m_la[0] -= SCENARIO_PRERUN;
  initTimeScale();
  int ms = m_swa[6];
  // The cursors start in the middle of the new map (map generation moves them to the town centre).
  m_swa[4] = static_cast<int16_t>(m_swa[0] / 2);
  m_swa[5] = static_cast<int16_t>(m_swa[1] / 2);
  m_sdwa[13] = m_swa[4] * ms;
  m_sdwa[14] = m_swa[5] * ms;
  createMap(Sub::m_iBY, Sub::m_iBX);
  m_sba[3] = 8;
  m_swa[2] = 12;
  m_swa[3] = 315;
  m_sdwa[15] = m_swa[4] * ms;
  m_sdwa[16] = m_swa[5] * ms;
  m_la[15] = m_sdwa[15] * 1000LL;
  m_la[16] = m_sdwa[16] * 1000LL;
  // The 3D views look at the cursor cell's corner, on the ground.
  m_la[17] = m_la[15];
  m_la[18] = m_la[16];
  m_lMCZ = static_cast<int64_t>(Map::getZ(m_swa[4], m_swa[5])) * 1000;
  setFund(getStartFund(getGameMode(), Map::getArea()));
  m_la[2] = 0;
  resetHistory();
  return true;
}

/// Applies the table limits of the map height; tables above the limit are cut by their own classes.
void MainCanvas::applyTableLimits() {
  int lim = getTableLimit(m_swa[0]);
  Traveler::m_max = lim;
  Route::m_max = lim;
  Transfer::m_max = lim;
  Destination::m_max = lim;
  cutTripTables();
}

/// Prepares the world for play and chooses the pre-run (scenario) or entering play.
void MainCanvas::startGame_main2() {
  // The 3D caches of the old world go; the models are made for the view mode.
  clearGroundID();
  clearDisplayList();
  requestPrimitiveBuilding((m_sba[5] & 7) > 2);
  initTimeScale();
  // The train book value is the sum of the trains' current values.
  {
    Calendar c = Calendar::getInstance();
    c.setTimeInMillis(m_la[0]);
    m_lAssetsT = getTrainsValue((c.get(Calendar::YEAR) - 1969) * 12 + c.get(Calendar::MONTH));
  }
  applyTableLimits();
  Crossing::setRoadCrossingAll();
  renewBlockSize(0);
  putDT();
  putBalanceName();
  if (m_sXML.byteLength() > 0) startViewer();
  m_iState = m_la[0] < START_TIME ? 15 : 16;
  m_iIdx = 0;
  m_bRepaint = true;
}

/// Undoes what a train's failed test run does in the pre-run: the pause, the selected train and its
/// command window; the track cursor is back.
void MainCanvas::closePreRunTrainCmd() {
  m_sba[2] = 0;
  m_bTrainCmd = 0;
  m_iTrainIdx = -1;
  m_bCursorR = 1;
  m_bCursorM = 0;
}

/// One tick of the scenario pre-run: a day at a time, with a paint between the days for the progress.
void MainCanvas::createScenario() {
  for (;;) {
    int64_t remaining = START_TIME - m_la[0];
    if (remaining <= 0) break;
    int d = static_cast<int>(remaining / 86400000) - 32;
    if (d != m_iIdx) {
      m_iIdx = d;
      m_bRepaint = true;
      return;
    }
    int64_t ms = remaining < 86400000 ? remaining : 86400000;
    // Nobody can lift a pause during the pre-run: a train whose test run fills its record pauses the
    // game (and opens its window), which would stop the pre-run for good. It runs on unpaused.
    if (m_sba[2] != 0) closePreRunTrainCmd();
    if (nextFrame(static_cast<int>(ms / 40), true) <= 0) return;
  }
  setFund(getScenarioFund(m_sba[6]));
  // The history starts with play: the pre-run's fares belong to no month of it.
  resetHistory();
  // Play starts unpaused, with the track cursor, no train selected and without the train window and its
  // message, also when the last pre-run day paused for a train.
  if (m_sba[2] != 0 || m_bTrainCmd) closePreRunTrainCmd();
  m_iMsgWait = 0;
  m_iAccountWait = 0;
  m_bAccount = 0;
  m_bCStatus = 0;
  m_iState = 16;
  m_bRepaint = true;
}

/// Enters play: state 17, windows laid out, no owed frames, view altitude of the view mode.
void MainCanvas::startGame_main3() {
  Rail::renewPutList();
  m_iState = 17;
  wm_size();
  m_iNextCount = 0;
  m_dwLastRefresh = m_dwCount;
  m_iVA = m_sba[5] >= 2 ? 8000 : 0;
}

void MainCanvas::startViewer() {
  const int rows = Map::m_my, cols = Map::m_mx;
  const int64_t cells = static_cast<int64_t>(rows) * cols;
  for (int64_t i = 0; i < cells / 200; i++) {
    const int my = RND_get(rows), mx = RND_get(cols);
    const int level = RND_get(2);
    const int t = 25 + level + 12 * RND_get(2);
    constructBuilding(my, mx, t, -1);
  }
  for (int64_t i = 0; i < cells / 5000; i++) {
    const int my = RND_get(rows), mx = RND_get(cols);
    const int t = 25 + RND_get(24);
    constructBuilding(my, mx, t, -1);
  }
  m_b3DView = 1;
  m_swa3DView = JArray<int16_t>(static_cast<int>(cells));
  m_iaViewerCells.clear();
  m_swa[2] = 10;
  renewBlockSize(0);
  m_bCursorR = 0;
  m_bCursorM = 0;
  m_sba[9] = 0;
  m_bPutDate = 0;
  // The start files load in viewer mode, which shows a refusal for a while (no key can dismiss it).
  loadStartFiles();
  to3D();
}

/// Stores the start files.
void MainCanvas::setStartFile(const char* csv, const char* dxf, const char* xml) {
  m_sCSV = J_String(csv);
  m_sDXF = J_String(dxf);
  m_sXML = J_String(xml);
}

/// Returns the highlighted entry of the mode menu (0 scenario, 1 free, 2 empty land).
int MainCanvas::getGameMode() {
  if (m_sba[6] > 0) return 0;
  return m_iWndTitleHajime >= 0 ? QVWnd2::m_ia2Pos[m_iWndTitleHajime] : 1;
}

/// Returns whether the title menu's highlight is on "続きから".
bool MainCanvas::isContinueChosen() { return m_iWndTitleMenu >= 0 && QVWnd2::m_ia2Pos[m_iWndTitleMenu] == 1; }

namespace {

/// Driver state of the game start, the clock and the accounts: table limits, the calendar date of the clock,
/// the assets, the equity ratio and the year-end display.
void writeEconomy(const MainCanvas& mc, StateValue& s) {
  StateValue lim;
  lim.set("traveler", StateValue::num(Traveler::m_max));
  lim.set("route", StateValue::num(Route::m_max));
  lim.set("transfer", StateValue::num(Transfer::m_max));
  lim.set("destination", StateValue::num(Destination::m_max));
  s.set("limits", lim);
  StateValue clock = StateDump::date(mc.m_la[0]);
  clock.set("timesc", StateValue::num(mc.m_timesc));
  s.set("clock", clock);
  StateValue acc;
  acc.set("assets", StateValue::num(mc.getAssets()));
  acc.set("ratio", StateValue::num(mc.getEquityRatio()));
  acc.set("wait", StateValue::num(mc.m_iAccountWait));
  acc.set("account", StateValue::num(mc.m_bAccount));
  acc.set("status", StateValue::num(mc.m_bCStatus));
  s.set("accounts", acc);
}

const bool g_economyRegistered = StateDump::add("economy", writeEconomy);

}  // namespace
