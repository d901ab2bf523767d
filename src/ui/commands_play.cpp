/** @file commands_play.cpp  The command menu and its sub-menus, the settings windows, the information windows
 *  and the questions. */
#include <algorithm>

#include "economy/Calendar.h"
#include "platform/Platform.h"
#include "railway/Bunki.h"
#include "railway/Form.h"
#include "railway/Heisoku.h"
#include "railway/Rail.h"
#include "railway/Station.h"
#include "railway/Train.h"
#include "railway/Train_rs.h"
#include "shell/MainCanvas.h"
#include "world/Route.h"
#include "world/Transfer.h"
#include "world/Destination.h"
#include "world/Traveler.h"
#include "shell/state_dump.h"
#include "ui/QVWnd.h"
#include "world/Building.h"
#include "world/Crossing.h"
#include "world/Map.h"

namespace {

/// Opens sub-menu window n under flag f (its cursor shows).
void openMenu(int8_t& f, int n) {
  f = 1;
  QVWnd2::startCmd(n);
}

/// Closes sub-menu window n under flag f (its cursor hides).
void closeMenu(int8_t& f, int n) {
  if (f) QVWnd2::endCmd(n);
  f = 0;
}

}  // namespace

/// Quit question: outside play, or with the save question already open, the window may close; in play the
/// save question opens and the window stays.
bool MainCanvas::wm_destroy() {
  if (m_iState != 17 || m_iCmdNow == 7010) return true;
  if (m_sba[5] == 0) m_sba[5] = 1;
  m_bCmd = 0;
  m_bCursorM = 0;
  m_bCursorR = 1;
  m_iFY = -1;
  m_bCCost = 0;
  m_bRailTyp = 0;
  m_iCmdNow = 7010;
  putMsg(TX(" 保存しますか？"), -1);
  startWndYesNo();
  m_aBMP.clear();
  m_iBmpHeight = m_iBmpWidth = 0;
  m_bRepaint = true;
  return false;
}

/// Opens the command menu from the track cursor: the clock stands still (pause bit 1) until it is closed.
void MainCanvas::openCmdMenu() {
  m_bCmd = 1;
  m_bCursorR = 0;
  m_bCursorM = 0;
  m_iCmdNow = 0;
  m_sba[2] = static_cast<int8_t>(m_sba[2] | 2);
  m_bRepaint = true;
}

/// Closes every open sub-menu with its cursor, then the command menu.
void MainCanvas::closeCmdMenus() {
  const struct {
    int8_t& open;
    int wnd;
  } subs[] = {
      {m_bCRail, m_iWndCRail},           {m_bCRSecchi, m_iWndCRSecchi},   {m_bCRKouka, m_iWndCRKouka},
      {m_bCRKFusetsu, m_iWndCRKFusetsu}, {m_bCRMorido, m_iWndCRKFusetsu}, {m_bCRTunnel, m_iWndCRKFusetsu},
      {m_bCStation, m_iWndCStation},     {m_bCSignal, m_iWndCSignal},     {m_bCPorp, m_iWndCProp},
      {m_bCPBuild, m_iWndCPBuild},       {m_bCRoad, m_iWndCRoad},         {m_bCFunc, m_iWndCFunc},
      {m_bCInfo, m_iWndCInfo},           {m_bCFCPut, m_iWndCFCPut},       {m_bCFCBalance, m_iWndCFCBalance},
      {m_bCFCScreen, m_iWndCFCScreen},   {m_bCFCFont, m_iWndCFCFont},     {m_bCFCGrid, m_iWndCFCGrid},
      {m_bCFCCursor, m_iWndCFCCursor},   {m_bCFCEtc, m_iWndCFCEtc},       {m_bCFCGround, m_iWndCFCGround},
      {m_bCFCInit, m_iWndCFCInit},       {m_bCFCRRate, m_iWndCFCRRate},   {m_bCFCSketch, m_iWndCFCSketch},
      {m_bCFCCSV, m_iWndCFCCSV},         {m_bCFCDXF, m_iWndCFCDXF},       {m_bCFCXML, m_iWndCFCXML},
      {m_bCFCAuto, m_iWndCFCAuto},
  };
  closeBuildLevelWnd();
  closeLoadList();
  bool grad = false;
  for (const auto& m : subs) {
    if (!m.open) continue;
    // The gradient window serves three flags: its cursor hides once.
    if (m.wnd == m_iWndCRKFusetsu) {
      if (grad) {
        m.open = 0;
        continue;
      }
      grad = true;
    }
    if (m.wnd >= 0) QVWnd2::endCmd(m.wnd);
    m.open = 0;
  }
  m_bCmd = 0;
  m_bRailGrid = 0;
}

/// Closes the information windows that waited for any key.
void MainCanvas::closeInfoWindow() {
  m_bCStatus = 0;
  m_bCSystem = 0;
  m_bCGraph = 0;
}

/// The track cursor goes to the south-west corner of the cell cursor.
void MainCanvas::setRYXfromAYX() {
  m_sdwa[13] = m_swa[4] * Map::m_ms;
  m_sdwa[14] = m_swa[5] * Map::m_ms;
}

/// Starts a command that takes a cursor: the command menu closes, its sub-menus stay open.
void MainCanvas::startCursorCmd(int cmd, bool map) {
  m_iCmdNow = cmd;
  m_bCmd = 0;
  m_bCursorM = map ? 1 : 0;
  m_bCursorR = map ? 0 : 1;
  m_iFY = -1;
  m_iNY = m_iNX = -1;
  m_iaRailList = JArray<int32_t>();
  m_bRepaint = true;
}

/// Back from the first step of a command to the menu it was started from.
void MainCanvas::returnToCmdMenu() {
  m_bCmd = 1;
  m_bCursorM = 0;
  m_bCursorR = 0;
  m_iCmdNow = 0;
  m_iFY = -1;
  m_iaRailList = JArray<int32_t>();
  m_bCCost = 0;
  m_bRailTyp = 0;
  m_sqwCost = -1;
  m_bRepaint = true;
}

/// 8, 4, 2, 1, 0, −1, −2, −4, −8 for the entries 1 … 9.
int MainCanvas::getGradientPrm(int e) {
  int k = 5 - e;
  if (k == 0) return 0;
  int v = 1 << ((k < 0 ? -k : k) - 1);
  return k < 0 ? -v : v;
}

/// The command menu: each entry opens its sub-menu (the track, station and signal menus with the grid
/// marks on track); cancel closes it, lets the clock run and gives the keys to the track cursor.
void MainCanvas::checkCmdMenuKey(int /*ms*/) {
  int r = checkWndKey(m_iWndCmd);
  if (r == 0) return;
  m_bRepaint = true;
  switch (r) {
    case 1:
      openMenu(m_bCRail, m_iWndCRail);
      m_bRailGrid = 1;
      break;
    case 2:
      openMenu(m_bCStation, m_iWndCStation);
      m_bRailGrid = 1;
      break;
    case 3:
      openTrainList();
      break;
    case 4:
      openMenu(m_bCSignal, m_iWndCSignal);
      m_bRailGrid = 1;
      break;
    case 5:
      openMenu(m_bCPorp, m_iWndCProp);
      break;
    case 6:
      openMenu(m_bCRoad, m_iWndCRoad);
      break;
    case 7:
      openMenu(m_bCFunc, m_iWndCFunc);
      break;
    case 8:
      openMenu(m_bCInfo, m_iWndCInfo);
      break;
    default:
      if (r < 0) {
        m_bCmd = 0;
        m_sba[2] = static_cast<int8_t>(m_sba[2] & ~2);
        m_bCursorR = 1;
        m_iCmdNow = 0;
        if (m_iMouseR > 0) m_bRightLatch = 1;
      }
      break;
  }
}

/// The open sub-menu takes the keys, the deepest first (in the order of the menu flags).
void MainCanvas::checkCmdSubMenuKey(int /*ms*/) {
  // A message shown until dismissed is dismissed first.
  if (m_iMsgWait == -1) {
    if (isDismiss()) m_iMsgWait = 0, m_bMouseClick = 1, m_bRepaint = true;
    return;
  }
  // ---- track menus ----
  if (m_bCRSecchi) {
    int r = checkWndKey(m_iWndCRSecchi);
    if (r == 0) return;
    m_bRepaint = true;
    switch (r) {
      case 1:
        m_iCmdPrm = 32767;
        setRYXfromAYX();
        startCursorCmd(1010, false);
        break;
      case 2:
        startCursorCmd(1020, false);
        break;
      case 3:
        startCursorCmd(1030, true);
        break;
      case 4:
        startCursorCmd(1040, false);
        m_bRailTyp = 1;
        setWndRailTyp();
        break;
      default:
        closeMenu(m_bCRSecchi, m_iWndCRSecchi);
        m_iCmdNow = 0;
        break;
    }
    return;
  }
  // The gradient menu: opened for elevated track (over the elevated menu), an embankment or a tunnel.
  auto gradientMenu = [this] {
    int r = checkWndKey(m_iWndCRKFusetsu);
    if (r == 0) return;
    m_bRepaint = true;
    if (r < 0) {
      QVWnd2::endCmd(m_iWndCRKFusetsu);
      m_iCmdNow = m_bCRKFusetsu ? 1100 : 0;
      m_bCRKFusetsu = m_bCRMorido = m_bCRTunnel = 0;
      return;
    }
    m_iCmdPrm = getGradientPrm(r);
    if (m_bCRKFusetsu) {
      setRYXfromAYX();
      startCursorCmd(1110, false);
    } else {
      startCursorCmd(m_bCRMorido ? 1210 : 1310, false);
    }
  };
  if (m_bCRKFusetsu) {
    gradientMenu();
    return;
  }
  if (m_bCRKouka) {
    int r = checkWndKey(m_iWndCRKouka);
    if (r == 0) return;
    m_bRepaint = true;
    switch (r) {
      case 1:
        m_iCmdNow = 1101;
        openMenu(m_bCRKFusetsu, m_iWndCRKFusetsu);
        break;
      case 2:
        startCursorCmd(1120, false);
        break;
      case 3:
        startCursorCmd(1130, true);
        break;
      case 4:
        startCursorCmd(1140, false);
        m_bRailTyp = 1;
        setWndRailTyp();
        break;
      default:
        closeMenu(m_bCRKouka, m_iWndCRKouka);
        m_iCmdNow = 0;
        break;
    }
    return;
  }
  if (m_bCRMorido || m_bCRTunnel) {
    gradientMenu();
    return;
  }
  if (m_bCRail) {
    int r = checkWndKey(m_iWndCRail);
    if (r == 0) return;
    m_bRepaint = true;
    switch (r) {
      case 1:
        openMenu(m_bCRSecchi, m_iWndCRSecchi);
        m_iCmdNow = 1000;
        break;
      case 2:
        openMenu(m_bCRKouka, m_iWndCRKouka);
        m_iCmdNow = 1100;
        break;
      case 3:
        openMenu(m_bCRMorido, m_iWndCRKFusetsu);
        break;
      case 4:
        openMenu(m_bCRTunnel, m_iWndCRKFusetsu);
        break;
      default:
        closeMenu(m_bCRail, m_iWndCRail);
        m_bRailGrid = 0;
        break;
    }
    return;
  }
  // ---- menus whose commands come with their objects: they open and close ----
  if (m_bCStation) {
    checkStationMenuKey();
    return;
  }
  // ---- property and road menus ----
  if (m_bCPBuild && m_iWndBuildLevel >= 0) {
    // The level list of "住宅" or "商業": a level starts the map cursor with the cost window.
    int r = checkWndKey(m_iWndBuildLevel);
    if (r == 0) return;
    m_bRepaint = true;
    if (r > 0) {
      int cmd = m_iCmdNow;
      m_iBuildTyp = (cmd == 6220 ? 37 : 25) + r - 1;
      startCursorCmd(cmd, true);
      m_bCCost = 1;
      renewCostBuildProp();
    } else {
      closeBuildLevelWnd();
      m_iCmdNow = 6200;
    }
    return;
  }
  if (m_bCPBuild) {
    int r = checkWndKey(m_iWndCPBuild);
    if (r == 0) return;
    m_bRepaint = true;
    if (r == 1 || r == 2) {
      openBuildLevelWnd(r == 1 ? 25 : 37);
      m_iCmdNow = r == 1 ? 6210 : 6220;
    } else if (r < 0) {
      closeMenu(m_bCPBuild, m_iWndCPBuild);
      m_iCmdNow = 0;
    }
    return;
  }
  if (m_bCPorp) {
    int r = checkWndKey(m_iWndCProp);
    if (r == 0) return;
    m_bRepaint = true;
    switch (r) {
      case 1:
        startCursorCmd(6000, true);
        break;
      case 2:
        startCursorCmd(6100, true);
        break;
      case 3:
        openMenu(m_bCPBuild, m_iWndCPBuild);
        m_iCmdNow = 6200;
        break;
      case 4:
        startCursorCmd(6300, true);
        m_bCCost = 1;
        renewCostRemoveProp();
        break;
      default:
        if (r < 0) closeMenu(m_bCPorp, m_iWndCProp);
        break;
    }
    return;
  }
  if (m_bCRoad) {
    int r = checkWndKey(m_iWndCRoad);
    if (r == 0) return;
    m_bRepaint = true;
    closeMenu(m_bCRoad, m_iWndCRoad);
    if (r == 1 || r == 2) {
      startCursorCmd(r == 1 ? 5000 : 5010, true);
      m_bCCost = 1;
      m_sqwCost = r == 1 ? -1 : 1000;
      setWndCost(m_sqwCost);
      m_sba[4] = static_cast<int8_t>(m_sba[4] | 4);
      setFund();
    }
    return;
  }
  // ---- signals ----
  if (m_bCSignal) {
    int r = checkWndKey(m_iWndCSignal);
    if (r == 0) return;
    m_bRepaint = true;
    if (r == 1 || r == 2) {
      setRYXfromAYX();
      startCursorCmd(r == 1 ? 4000 : 4010, false);
    } else if (r < 0) {
      closeMenu(m_bCSignal, m_iWndCSignal);
      m_bRailGrid = 0;
    }
    return;
  }
  // ---- function menu: settings windows ----
  if (m_bCFCPut) {
    int r = checkWndKey(m_iWndCFCPut);
    if (r == 0) return;
    if (r >= 1 && r <= 8) {
      m_sba[6 + r] = static_cast<int8_t>(m_sba[6 + r] ? 0 : 1);
      if (r == 6 || r == 8) Rail::renewPutList();
    }
    closeMenu(m_bCFCPut, m_iWndCFCPut);
    m_bRepaint = true;
    return;
  }
  if (m_bCFCBalance) {
    int r = checkWndKey(m_iWndCFCBalance);
    if (r == 0) return;
    if (r >= 1 && r <= 3) {
      m_sba[15] = static_cast<int8_t>(r - 1);
      putBalanceName();
      setFund();
    }
    closeMenu(m_bCFCBalance, m_iWndCFCBalance);
    m_bRepaint = true;
    return;
  }
  if (m_bCFCFont) {
    int r = checkWndKey(m_iWndCFCFont);
    if (r == 0) return;
    closeMenu(m_bCFCFont, m_iWndCFCFont);
    if (r >= 1 && r <= 3) {
      m_sba[16] = static_cast<int8_t>(r - 1);
      wm_size();
    }
    m_bRepaint = true;
    return;
  }
  if (m_bCFCCursor) {
    int r = checkWndKey(m_iWndCFCCursor);
    if (r == 0) return;
    if (r >= 1 && r <= 3) m_sba[23] = static_cast<int8_t>(r - 1);
    closeMenu(m_bCFCCursor, m_iWndCFCCursor);
    m_bRepaint = true;
    return;
  }
  if (m_bCFCGrid) {
    int r = checkWndKey(m_iWndCFCGrid);
    if (r == 0) return;
    static constexpr int kGrid[5] = {50, 25, 10, 5, 1};
    if (r >= 1 && r <= 5) {
      m_swa[7] = static_cast<int16_t>(std::min<int>(kGrid[r - 1], m_swa[6]));
      Map::init_gs(m_swa[7]);
    }
    closeMenu(m_bCFCGrid, m_iWndCFCGrid);
    m_bRepaint = true;
    return;
  }
  if (m_bCFCScreen) {
    int r = checkWndKey(m_iWndCFCScreen);
    if (r == 0) return;
    m_bRepaint = true;
    if (r == 1) {
      openMenu(m_bCFCFont, m_iWndCFCFont);
    } else if (r == 2) {
      if (m_sba[6] != 0)
        putMsg(TX("フリーモード専用です"), -1);
      else
        openMenu(m_bCFCGrid, m_iWndCFCGrid);
    } else if (r == 3) {
      openMenu(m_bCFCCursor, m_iWndCFCCursor);
    } else {
      closeMenu(m_bCFCScreen, m_iWndCFCScreen);
    }
    return;
  }
  if (m_bCFCGround) {
    int r = checkWndKey(m_iWndCFCGround);
    if (r == 0) return;
    m_bRepaint = true;
    static constexpr int kGround[4] = {3, 4, 5, 1};
    if (r >= 1 && r <= 4) {
      m_iGroundTyp = kGround[r - 1];
      startCursorCmd(0, true);
    } else {
      closeMenu(m_bCFCGround, m_iWndCFCGround);
    }
    return;
  }
  if (m_bCFCInit) {
    int r = checkWndKey(m_iWndCFCInit);
    if (r == 0) return;
    m_bRepaint = true;
    if (r == 1 || r == 2) {
      m_iCmdNow = r == 1 ? 9200 : 9210;
      putMsg(TX(r == 1 ? " 旅人を初期化します" : " 経路を初期化します"), -1);
      startWndYesNo();
    } else if (r < 0) {
      closeMenu(m_bCFCInit, m_iWndCFCInit);
    }
    return;
  }
  if (m_bCFCXML) {
    checkXMLWndKey();
    return;
  }
  if (m_bCFCDXF) {
    checkDXFWndKey();
    return;
  }
  if (m_bCFCCSV) {
    checkCSVWndKey();
    return;
  }
  if (m_bCFCRRate) {
    int r = checkWndKey(m_iWndCFCRRate);
    if (r == 0) return;
    if (r == 1 || r == 2) m_sba[22] = static_cast<int8_t>(r == 1 ? 80 : 40);
    closeMenu(m_bCFCRRate, m_iWndCFCRRate);
    m_bRepaint = true;
    return;
  }
  if (m_bCFCSketch) {
    checkSketchWndKey();
    return;
  }
  if (m_bCFCEtc) {
    int r = checkWndKey(m_iWndCFCEtc);
    if (r == 0) return;
    m_bRepaint = true;
    switch (r) {
      case 2:
        if (m_sba[6] != 0)
          putMsg(TX("フリーモード専用です"), -1);
        else
          openMenu(m_bCFCGround, m_iWndCFCGround);
        break;
      case 3:
        openMenu(m_bCFCInit, m_iWndCFCInit);
        break;
      case 4:
        openMenu(m_bCFCRRate, m_iWndCFCRRate);
        break;
      case 5:
        openMenu(m_bCFCSketch, m_iWndCFCSketch);
        break;
      case 6:
        openMenu(m_bCFCXML, m_iWndCFCXML);
        break;
      case 7:
        openMenu(m_bCFCDXF, m_iWndCFCDXF);
        break;
      case 8:
        openMenu(m_bCFCCSV, m_iWndCFCCSV);
        break;
      case 1:
        // 車の運転: where to start, with the map cursor
        startCursorCmd(9000, true);
        break;
      default:
        if (r < 0) closeMenu(m_bCFCEtc, m_iWndCFCEtc);
        break;
    }
    return;
  }
  if (m_bCFCAuto) {
    int r = checkWndKey(m_iWndCFCAuto);
    if (r == 0) return;
    if (r > 0) setAutoSaveInterval(r - 1);
    closeMenu(m_bCFCAuto, m_iWndCFCAuto);
    m_bRepaint = true;
    return;
  }
  if (m_bLoadList) {
    checkLoadListKey();
    return;
  }
  if (m_bCFunc) {
    int r = checkWndKey(m_iWndCFunc);
    if (r == 0) return;
    m_bRepaint = true;
    switch (r) {
      case 1:
        startLoadCmd();
        break;
      case 2:
        m_iCmdNow = 7010;
        putMsg(TX(" 保存しますか？"), -1);
        startWndYesNo();
        break;
      case 3:
        openMenu(m_bCFCPut, m_iWndCFCPut);
        break;
      case 4:
        openMenu(m_bCFCBalance, m_iWndCFCBalance);
        break;
      case 5:
        openMenu(m_bCFCScreen, m_iWndCFCScreen);
        break;
      case 6:
        m_iCmdNow = 7100;
        putMsg(TX("ﾀｲﾄﾙ画面へ戻ります"), -1);
        startWndYesNo();
        break;
      case 7:
        openMenu(m_bCFCEtc, m_iWndCFCEtc);
        break;
      case 8:
        // The cursor starts on the interval in force.
        QVWnd2::m_ia2Pos[m_iWndCFCAuto] = std::clamp(m_settings.interval, 0, 3);
        openMenu(m_bCFCAuto, m_iWndCFCAuto);
        break;
      default:
        if (r < 0) closeMenu(m_bCFunc, m_iWndCFunc);
        break;
    }
    return;
  }
  if (m_bCInfo) {
    int r = checkWndKey(m_iWndCInfo);
    if (r == 0) return;
    m_bRepaint = true;
    if (r < 0) {
      closeMenu(m_bCInfo, m_iWndCInfo);
    } else if (r == 1) {
      putStatus();
      m_bCStatus = 1;
      m_bAnyKey = 1;
    } else if (r == 2) {
      putSystem();
      m_bCSystem = 1;
      m_bAnyKey = 1;
    } else if (r == 3) {
      openGraphWnd();
    } else if (r == 4) {
      // The list takes the keys at the point cursor: a chosen group opens its windows, cancel closes it.
      closeCmdMenus();
      m_bCursorR = 1;
      putTraList();
    }
  }
}

/// Fills the system window: the counts of the tables (5 digits), the save size in KB.
void MainCanvas::putSystem() {
  auto five = [](int64_t n) { return IntToString(n, 5, ' '); };
  const int64_t left[7] = {Train::count(), Train_rs::count(), Rail::count(),  Bunki::count(),
                           Heisoku::count(), Station::count(),  Form::count()};
  const int64_t right[7] = {Traveler::count(), 0, Destination::count(), Transfer::count(), Route::count(), Crossing::count(),
                            Building::count()};
  for (int r = 0; r < 7; r++) setWndItem(m_iWndSystem, 2 * r + 1, five(left[r]));
  for (int r = 0; r < 7; r++) setWndItem(m_iWndSystem, 14 + 2 * r + 1, five(right[r]));
  setWndItem(m_iWndSystem, 29, LongToFundString(m_lSaveSize / 1024, 7));
}

/// Questions: 2001 / 2011 build or remove a station building, 3000/3001 train purchase, 6002 land purchase and 6102 land sale (back to their first or second
/// corner), 7000 load, 7010 save (from the quit question, either answer ends the program, unless the save
/// failed) and 7100 back to the title.
void MainCanvas::checkConfirmCmdKey(int /*ms*/) {
  if (m_iCmdNow == 2001 || m_iCmdNow == 2011) {
    checkStationConfirmKey();
    return;
  }
  if (m_iCmdNow == 3000 || m_iCmdNow == 3001) {
    checkBuyTrainKey();
    return;
  }
  if (m_iCmdNow == 6002 || m_iCmdNow == 6102) {
    int r = checkYesNoKey(0, 0);
    if (r == 0) return;
    const bool buy = m_iCmdNow == 6002;
    m_iMsgWait = 0;
    m_sba[4] = static_cast<int8_t>(m_sba[4] & ~4);
    m_bRepaint = true;
    if (r == 1) {
      if (buy)
        buyTochi();
      else
        sellTochi();
      m_iFY = -1;
      m_iCmdNow = buy ? 6000 : 6100;
    } else {
      m_iCmdNow = buy ? 6001 : 6101;
    }
    return;
  }
  if (m_iCmdNow == 9200 || m_iCmdNow == 9210) {
    int r = checkYesNoKey(0, 0);
    if (r == 0) return;
    m_iMsgWait = 0;
    m_bRepaint = true;
    if (r == 1) {
      if (m_iCmdNow == 9200) {
        Traveler::init();
        for (int t = 0; t < Train::size(); t++) Train::clearPassenger(t);
      } else {
        initTrips();
      }
      m_iTravelerIdx = -1;
    }
    m_iCmdNow = 0;
    return;
  }
  if (m_iCmdNow != 7000 && m_iCmdNow != 7010 && m_iCmdNow != 7100) return;
  int r = checkYesNoKey(0, 0);
  if (r == 0) return;
  int cmd = m_iCmdNow;
  m_iMsgWait = 0;
  m_iCmdNow = 0;
  m_bRepaint = true;
  if (cmd == 7100) {
    if (r == 1) {
      m_iState = 2;
      QVWnd2::startCmd(m_iWndTitleMenu);
      wm_size();
    }
    return;
  }
  if (cmd == 7000) {
    if (r == 1) loadInPlay();
    m_sLoadFile.clear();
    return;
  }
  bool quit = !m_bCmd;
  if (r == 1 && !saveGame(false)) return;  // the failure stays on screen; the game runs on
  if ((r == 1 || r == 2) && quit) platform().destroyWindow();
  if (r == 1 && !quit) putMsg(TX("保存しました"), 1000);
}

/// The level list of the building menu at F (11, C 53): "住宅" or "商業", the level 1 … 8, a space and
/// the construction cost.
void MainCanvas::openBuildLevelWnd(int t0) {
  createChoiceWnd(QVWnd2::FONT | 11, QVWnd2::BEFORE | 53);
  m_iWndBuildLevel = m_iWndChoice;
  if (m_iWndBuildLevel < 0) return;
  for (int k = 0; k < 8; k++) {
    J_String s = TX(t0 == 25 ? "住宅" : "商業");
    s += static_cast<int32_t>(k + 1);
    s += " ";
    s += LongToFundString(getConstructionCost(t0 + k), 12);
    QVWnd2::addTextChoice(m_iWndBuildLevel, s);
  }
  QVWnd2::startCmd(m_iWndBuildLevel);
}

/// Erases the level list of the building menu, if shown.
void MainCanvas::closeBuildLevelWnd() {
  if (m_iWndBuildLevel < 0) return;
  if (m_iWndChoice == m_iWndBuildLevel) {
    QVWnd2::erase(m_iWndChoice);
    m_iWndChoice = -1;
  }
  m_iWndBuildLevel = -1;
}

/// Loads the saved game in play: then the time scale, the date, the funds window and the map follow the
/// loaded game, and the clock stands still (pause bit 1). A save that cannot be loaded changes nothing.
void MainCanvas::loadInPlay() {
  if (m_sLoadFile.empty() ? !loadGame(true, false) : !loadGameFile(m_sLoadFile)) {
    if (m_iLoadResult == LOAD_REFUSED)
      putMsg(TX("データを読み込めませんでした"), -1);
    else if (m_iLoadResult == LOAD_NONE)
      putMsg(TX("データがありません"), -1);
    return;
  }
  initTimeScale();
  // As a continued game starts: the trains' book value of the loaded date, the road crossings of the cells.
  {
    Calendar c = Calendar::getInstance();
    c.setTimeInMillis(m_la[0]);
    m_lAssetsT = getTrainsValue((c.get(Calendar::YEAR) - 1969) * 12 + c.get(Calendar::MONTH));
  }
  Crossing::setRoadCrossingAll();
  resetBeforeDate();
  putDT();
  setFund();
  renewBlockSize(0);
  m_bRenewPutArea = 1;
  m_sba[2] = static_cast<int8_t>(m_sba[2] | 2);
  m_bRepaint = true;
}

void MainCanvas::startLoadCmd() {
  std::vector<SaveEntry> saves = listSaves();
  const bool autosaves = std::any_of(saves.begin(), saves.end(), [](const SaveEntry& e) { return e.k > 0; });
  m_sLoadFile.clear();
  if (!autosaves) {
    m_iCmdNow = 7000;
    putMsg(TX(" 読み込みますか？"), -1);
    startWndYesNo();
    return;
  }
  createChoiceWnd(QVWnd2::FONT | 11, QVWnd2::BEFORE | 53);
  if (m_iWndChoice < 0) return;
  m_aLoadList.clear();
  for (const SaveEntry& e : saves) {
    QVWnd2::addTextChoice(m_iWndChoice, getSaveEntryText(e));
    m_aLoadList.push_back(e.k == 0 ? std::string() : e.file);
  }
  QVWnd2::startCmd(m_iWndChoice);
  m_bLoadList = 1;
}

void MainCanvas::checkLoadListKey() {
  int r = checkWndKey(m_iWndChoice);
  if (r == 0) return;
  closeLoadList();
  m_bRepaint = true;
  if (r > 0 && r <= static_cast<int>(m_aLoadList.size())) {
    m_sLoadFile = m_aLoadList[static_cast<size_t>(r - 1)];
    m_iCmdNow = 7000;
    putMsg(TX(" 読み込みますか？"), -1);
    startWndYesNo();
  } else if (m_iMouseR > 0) {
    m_bRightLatch = 1;
  }
}

void MainCanvas::closeLoadList() {
  if (!m_bLoadList) return;
  if (m_iWndChoice >= 0) QVWnd2::erase(m_iWndChoice);
  m_iWndChoice = -1;
  m_bLoadList = 0;
}

// ---- the command state for the driver's dump ----

namespace {

/// Writes `command`: menus and cursors, the pen, the windows of the laying commands, the object windows.
void writeCommand(const MainCanvas& mc, StateValue& s) {
  StateValue c;
  c.set("menu", StateValue::num(mc.m_bCmd));
  c.set("cursorM", StateValue::num(mc.m_bCursorM));
  c.set("cursorR", StateValue::num(mc.m_bCursorR));
  int pen[3] = {mc.m_iFZ, mc.m_iFY, mc.m_iFX};
  c.set("pen", mc.m_iFY < 0 ? StateValue::num(-1) : StateValue::numbers(pen, pen + 3));
  c.set("gradient", StateValue::num(mc.m_iCmdPrm));
  c.set("cost", StateValue::num(mc.m_sqwCost));
  c.set("costWnd", StateValue::num(mc.m_bCCost));
  c.set("kindWnd", StateValue::num(mc.m_bRailTyp));
  c.set("class", StateValue::num(mc.m_iRailSpd));
  c.set("grid", StateValue::num(mc.m_bRailGrid));
  c.set("selected", StateValue::num(mc.m_iaRailList.length() / 5));
  c.set("system", StateValue::num(mc.m_bCSystem));
  c.set("switchWnd", StateValue::num(mc.m_bBunkiCmd));
  c.set("choice", StateValue::num(mc.m_iWndChoice >= 0 ? mc.m_iaChoiceWnd.length() / 2 : 0));
  bool map = Map::m_aTyp.length() > 0 && Map::m_aTyp.length() >= Map::m_my * Map::m_mx;
  c.set("cellType", StateValue::num(map ? mc.getMapTyp(mc.m_swa[4], mc.m_swa[5]) : -1));
  s.set("command", c);
}

}  // namespace

static const bool g_dumpCommand = StateDump::add("command", writeCommand);
