/** @file commands_stations.cpp  The station menu, its map and track commands, their questions, the waiting
 *  list, the station window's keys and the station name entry. */
#include <climits>

#include "railway/Form.h"
#include "railway/Rail.h"
#include "railway/Station.h"
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"
#include "world/Map.h"

namespace {
/// Height of the first track through the planar point, INT32_MIN without track.
int trackZ(int y, int x) {
  std::vector<int32_t> at = Rail::getAll_RYX(y, x);
  return at.empty() ? INT32_MIN : Rail::getZ(at[0], y, x);
}
}  // namespace

/// The station menu: 1–6 start the building and removal commands, 7 the waiting list; cancel closes it.
void MainCanvas::checkStationMenuKey() {
  if (m_bStationList) {
    int r = checkWndKey(m_iWndChoice);
    if (r == 0) return;
    QVWnd2::erase(m_iWndChoice);
    m_iWndChoice = -1;
    m_bStationList = 0;
    m_bRepaint = true;
    if (r > 0 && r <= static_cast<int>(m_iaStationList.size())) {
      int st = m_iaStationList[r - 1];
      closeCmdMenus();
      m_iCmdNow = 0;
      openStationWnd(st, 0);
      // The cursor and the view go to the station.
      const int ms = Map::m_ms;
      m_swa[4] = Station::m_y[st];
      m_swa[5] = Station::m_x[st];
      m_sdwa[13] = m_sdwa[15] = Station::m_y[st] * ms;
      m_sdwa[14] = m_sdwa[16] = Station::m_x[st] * ms;
      m_la[15] = static_cast<int64_t>(m_sdwa[15]) * 1000;
      m_la[16] = static_cast<int64_t>(m_sdwa[16]) * 1000;
    } else if (m_iMouseR > 0) {
      m_bRightLatch = 1;
    }
    return;
  }
  int r = checkWndKey(m_iWndCStation);
  if (r == 0) return;
  m_bRepaint = true;
  switch (r) {
    case 1:
      startCursorCmd(2000, true);
      break;
    case 2:
      startCursorCmd(2010, true);
      break;
    case 3:
    case 4:
    case 5:
    case 6:
      startCursorCmd(2000 + 10 * (r - 1), false);
      break;
    case 7:
      putStationWaitList();
      break;
    default:
      if (r < 0) {
        if (m_bCStation) QVWnd2::endCmd(m_iWndCStation);
        m_bCStation = 0;
        m_bRailGrid = 0;
      }
      break;
  }
}

/// The choice window of the stations with the most travelers waiting (at most 8): count, blank, name.
void MainCanvas::putStationWaitList() {
  std::vector<int32_t> list = Station::getList();
  if (list.empty()) return;
  createChoiceWnd(QVWnd2::FONT | 11, QVWnd2::BEFORE | 53);
  if (m_iWndChoice < 0) return;
  m_iaStationList.clear();
  for (size_t i = 0; i + 1 < list.size() && m_iaStationList.size() < 8; i += 2) {
    J_String s;
    s += static_cast<int32_t>(list[i + 1]);
    s += " ";
    s += Station::getName(list[i]);
    QVWnd2::addTextChoice(m_iWndChoice, s);
    m_iaStationList.push_back(list[i]);
  }
  QVWnd2::startCmd(m_iWndChoice);
  m_bStationList = 1;
  m_bRepaint = true;
}

/// Opens the station window on a page; its command menu takes the keys and the clock stands still.
void MainCanvas::openStationWnd(int st, int page) {
  if (!Station::isValid(st)) return;
  m_iStationIdx = st;
  m_iIdx = st;
  m_iWndStation_p = page;
  m_bStation = 1;
  m_sba[2] = static_cast<int8_t>(m_sba[2] | 2);
  m_bRepaint = true;
}

/// Map-cursor station commands: 2000 asks to build on a suitable cell, 2010 to remove a building.
bool MainCanvas::checkStationMapCmd(int r) {
  const int cmd = m_iCmdNow;
  if (cmd != 2000 && cmd != 2010) return false;
  if (r < 0) {
    returnToCmdMenu();
    return true;
  }
  if (r != 1) return true;
  const int my = m_swa[4], mx = m_swa[5];
  const int t = getMapTyp(my, mx);
  if (cmd == 2000) {
    if (!isStationGround(t)) {
      putMsg(TX("ここには建てられません"), 2000);
      return true;
    }
    int64_t cost = StBuild::getCost() + (t == 2 ? 0 : getLandValue_myx(my, mx));
    if (!checkCost(cost)) return true;
    m_iCmdNow = 2001;
    putMsg(TX(" 建設費用:") + LongToFundString(cost, 0), -1);
  } else {
    if (t != 24) return true;
    m_iCmdNow = 2011;
    putMsg(TX(" 撤去費用:") + LongToFundString(1000, 0), -1);
  }
  startWndYesNo();
  m_bRepaint = true;
  return true;
}

/// Questions 2001 (build) and 2011 (remove): yes does it; either answer goes back to the command.
void MainCanvas::checkStationConfirmKey() {
  int r = checkYesNoKey(0, 0);
  if (r == 0) return;
  const int cmd = m_iCmdNow;
  m_iMsgWait = 0;
  m_sba[4] = static_cast<int8_t>(m_sba[4] & ~4);
  m_bRepaint = true;
  m_iCmdNow = cmd - 1;
  if (r != 1) return;
  if (cmd == 2001) {
    if (constructStation() < 0) putMsg(TX("駅数の上限です"), 2000);
  } else {
    removeStBuild();
  }
}

/// Track-cursor station commands: the pen on a track, then the piece to build or remove.
bool MainCanvas::checkStationTrackCmd(int r) {
  const int cmd = m_iCmdNow;
  const int y = m_sdwa[13], x = m_sdwa[14];
  // Back to choosing the pen's point: no first point, no cost and no cost window.
  auto backToPen = [&] {
    m_iFY = -1;
    m_sqwCost = -1;
    setWndCost(-1);
    m_bCCost = 0;
    m_iCmdNow = cmd - 1;
  };
  switch (cmd) {
    case 2020:
    case 2030:
    case 2040:
    case 2050:
      if (r == 1) {
        int z = trackZ(y, x);
        if (z == INT32_MIN) {
          putMsg(TX("線路上を選んでください"), 2000);
          return true;
        }
        m_iFZ = z, m_iFY = y, m_iFX = x;
        m_iFT = cmd == 2020 || cmd == 2040 ? 300 : 301;
        m_sqwCost = -1;
        m_bCCost = 1;
        setWndCost(-1);
        m_iCmdNow = cmd + 1;
        m_bRepaint = true;
      } else if (r < 0) {
        returnToCmdMenu();
      }
      return true;
    case 2021:
    case 2041: {
      const int yard = cmd == 2041 ? 1 : 0;
      int64_t cost = renewCostForm(yard);
      if (r == 1) {
        if (cost <= 0) {
          putMsg(TX("ホームを置けません"), 2000);
        } else if (checkCost(cost)) {
          if (constructFoBuild(yard) < 0) {
            putMsg(TX("駅数の上限です"), 2000);
          } else {
            backToPen();
          }
        }
      } else if (r < 0) {
        backToPen();
        m_bRepaint = true;
      }
      return true;
    }
    case 2031:
    case 2051: {
      int64_t cost = renewCostRForm();
      setWndCost(cost);
      if (r == 1 && cost > 0) removeFoBuild();
      if ((r == 1 && cost > 0) || r < 0) {
        backToPen();
        m_bRepaint = true;
      }
      return true;
    }
    default:
      return false;
  }
}

/// The station window: "待機表示" and "資産表示" choose the page, "駅名変更" starts the name entry; cancel
/// closes the window and lets the clock run.
void MainCanvas::checkStationWndKey(int /*ms*/) {
  // A station that is gone (its last part removed meanwhile) closes its window.
  int r = Station::isValid(m_iStationIdx) ? checkWndKey(m_iWndStationCmd) : -1;
  if (r == 0) return;
  m_bRepaint = true;
  if (r == 1 || r == 2) {
    m_iWndStation_p = r - 1;
  } else if (r == 3) {
    m_sIME = Station::getName(m_iStationIdx);
    m_b2IME = 1;
  } else if (r < 0) {
    if (m_iMouseR > 0) m_bRightLatch = 1;
    m_bStation = 0;
    m_iStationIdx = -1;
    m_bCursorR = 1;
    m_sba[2] = static_cast<int8_t>(m_sba[2] & ~2);
  }
}

/// A finished name entry: the train of the open train command window, else the station of the open
/// station window takes it (an empty text keeps the old station name).
void MainCanvas::storeIMEName(const J_String& s) {
  if (storeTrainName(s)) return;
  if (!m_bStation || !Station::isValid(m_iStationIdx)) return;
  if (s.byteCount() == 0) return;
  Station::setName(m_iStationIdx, s);
  m_bRepaint = true;
}

/// Platforms through the cursor point in piece order, each once; without one, the station of the cell.
void MainCanvas::addStationChoices(std::vector<int32_t>& pairs, std::vector<J_String>& texts) const {
  const int y = m_sdwa[13], x = m_sdwa[14];
  std::vector<int32_t> forms;
  for (int32_t p : FoBuild::searchIndex(INT32_MIN, y, x)) {
    int fo = FoBuild::m_fo[p];
    bool seen = false;
    for (int32_t f : forms) seen |= f == fo;
    if (seen) continue;
    forms.push_back(fo);
    int z = Rail::isValid(FoBuild::m_ri[p]) ? Rail::getZ(FoBuild::m_ri[p], y, x) : FoBuild::m_fz[p];
    J_String s;
    s += static_cast<int32_t>(Form::m_no[fo]);
    s += TX("番線ﾎｰﾑ(");
    s += getHeightText(z, y, x);
    s += ")";
    texts.push_back(s);
    pairs.push_back(2);
    pairs.push_back(fo);
  }
  if (!forms.empty()) return;
  const int ms = Map::m_ms > 0 ? Map::m_ms : 1;
  int st = getStIndex(y / ms, x / ms);
  if (st < 0) return;
  texts.push_back(Station::getName(st) + TX("駅"));
  pairs.push_back(3);
  pairs.push_back(st);
}

/// Kind 3 opens the station window on its waiting page; a platform (kind 2) opens on its state page.
bool MainCanvas::openStationChoice(int kind, int idx) {
  if (kind == 2) m_iWndForm_p = 0;
  if (kind != 3) return false;
  openStationWnd(idx, 0);
  return true;
}
