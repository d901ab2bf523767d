/** @file commands_cursor.cpp  The commands of the track cursor and the map cursor, the object choice at the
 *  track cursor, the switch command window and the direction arrow. */
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "railway/Bunki.h"
#include "railway/Rail.h"
#include "railway/Train.h"
#include "railway/Train_rs.h"
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"
#include "world/Map.h"
#include "world/Traveler.h"

namespace {

/// Height of the first track through the planar point (y, x), or `none` when there is no track.
int trackHeightAt(int y, int x, int none) {
  std::vector<int32_t> at = Rail::getAll_RYX(y, x);
  if (at.empty()) return none;
  return Rail::getZ(at[0], y, x);
}

/// The elevated layer (1) of a removal or class-change command, else the ground layer (0).
int layerOf(int cmd) { return (cmd / 100) % 10 == 1 ? 1 : 0; }

}  // namespace

/// The track cursor: browsing (cancel opens the command menu, select the object choice), the laying
/// commands with their pen, single removal, class change and the signal commands.
void MainCanvas::checkCursorRKey(int ms) {
  int r = checkCursorKeyR(ms);
  // The release of the right press that closed a window is no cancel here.
  if (m_bRightLatch && m_iMouseR <= 0) {
    if (r < 0 && m_iMouseR == -1 && m_sbaKey[5] != 1) r = 0;
    m_bRightLatch = 0;
  }
  if (checkStationTrackCmd(r)) return;
  const int cmd = m_iCmdNow;
  switch (cmd) {
    case 0:
      if (r < 0)
        openCmdMenu();
      else if (r == 1)
        chooseObjectAtCursor();
      return;
    case 1010:
    case 1110:
    case 1210:
    case 1310:
      if (r == 1) {
        setRailPen(cmd == 1110 ? 1 : cmd == 1310 ? 2 : 0, cmd == 1010);
        m_iCmdNow = cmd + 1;
      } else if (r < 0) {
        returnToCmdMenu();
      }
      return;
    case 1011:
    case 1111:
    case 1211:
    case 1311:
      if (r == 1) {
        // The whole charge of what the walk lays from the pen to the cursor now: track, land, buildings.
        int32_t z = m_sdwa[12];
        extendRail(0, m_iFT);
        const int64_t charge = m_sqwCost;
        m_sdwa[12] = z;
        if (charge > 0 && checkCost(charge)) {
          if (cmd == 1211)
            constructMorido();
          else if (cmd == 1311)
            constructTunnel();
          else
            constructRail();
        }
        m_sqwCost = -1;
        setWndCost(-1);
      } else if (r < 0) {
        cancelRailPen();
        m_bCCost = 0;
        m_bRailTyp = 0;
        m_iCmdNow = cmd - 1;
      } else if ((m_sba[5] & 7) >= 2) {
        int32_t z = m_sdwa[12];
        extendRail(0, m_iFT);
        m_sdwa[12] = z;
      }
      return;
    case 1020:
    case 1120: {
      bool moved =
          cmd == 1020 ? (m_sdwa[13] != m_iNY || m_sdwa[14] != m_iNX) : (m_swa[4] != m_iNY || m_swa[5] != m_iNX);
      if (moved) {
        getRailListR(layerOf(cmd));
        m_iNY = cmd == 1020 ? m_sdwa[13] : m_swa[4];
        m_iNX = cmd == 1020 ? m_sdwa[14] : m_swa[5];
        m_bRepaint = true;
      }
      if (r == 1) {
        getRailListR(layerOf(cmd));
        removeRail();
      } else if (r < 0) {
        returnToCmdMenu();
      }
      return;
    }
    case 1040:
    case 1140:
      if (m_sdwa[13] != m_iNY || m_sdwa[14] != m_iNX) {
        getRailListR(layerOf(cmd));
        m_iNY = m_sdwa[13], m_iNX = m_sdwa[14];
        m_bRepaint = true;
      }
      if (r == 1) {
        m_iFZ = m_sdwa[12], m_iFY = m_sdwa[13], m_iFX = m_sdwa[14];
        m_iFT = 210;
        m_iNY = -1;
        m_iCmdNow = cmd + 1;
      } else if (r < 0) {
        returnToCmdMenu();
      }
      return;
    case 1041:
    case 1141:
      if (m_sdwa[13] != m_iNY || m_sdwa[14] != m_iNX) {
        getRailListRA(layerOf(cmd));
        m_iNY = m_sdwa[13], m_iNX = m_sdwa[14];
        m_bRepaint = true;
      }
      if (r == 1) {
        getRailListRA(layerOf(cmd));
        changeRail();
      }
      if (r != 0) {
        m_iFY = -1;
        m_iNY = -1;
        m_iaRailList = JArray<int32_t>();
        m_iCmdNow = cmd - 1;
        m_bRepaint = true;
      }
      return;
    case 4000:
    case 4010:
      if (r == 1) {
        int z = trackHeightAt(m_sdwa[13], m_sdwa[14], INT32_MIN);
        if (z != INT32_MIN) {
          if (cmd == 4000)
            setSignal(z, m_sdwa[13], m_sdwa[14]);
          else
            eraseSignal(z, m_sdwa[13], m_sdwa[14]);
          m_bRepaint = true;
        }
      } else if (r < 0) {
        returnToCmdMenu();
      }
      return;
    case 3010:
      checkPlaceTrainKey(r);
      return;
    default:
      if (r < 0) returnToCmdMenu();
      return;
  }
}

/// The map cursor: range removal of track, roads, land trading, buildings and ground painting. Returns whether the
/// clock may run.
bool MainCanvas::checkCursorMKey(int ms) {
  if (m_iMsgWait == -1) {
    if (isDismiss()) m_iMsgWait = 0, m_bMouseClick = 1, m_bRepaint = true;
    return false;
  }
  int r = checkCursorKeyM(ms);
  if (checkStationMapCmd(r)) return true;
  const int cmd = m_iCmdNow;
  const int my = m_swa[4], mx = m_swa[5];
  const bool cellMoved = my != m_iNY || mx != m_iNX;
  switch (cmd) {
    case 1030:
    case 1130:
      if (cellMoved) {
        getRailListM(layerOf(cmd));
        m_iNY = my, m_iNX = mx;
        m_bRepaint = true;
      }
      if (r == 1) {
        m_iFY = my, m_iFX = mx;
        m_iFT = 200;
        m_iNY = -1;
        m_iCmdNow = cmd + 1;
      } else if (r < 0) {
        returnToCmdMenu();
      }
      return true;
    case 1031:
    case 1131:
      if (cellMoved) {
        getRailListM(layerOf(cmd), true);
        m_iNY = my, m_iNX = mx;
        m_bRepaint = true;
      }
      if (r == 1) {
        getRailListM(layerOf(cmd), true);
        removeRail();
      } else if (r < 0) {
        m_swa[4] = static_cast<int16_t>(m_iFY), m_swa[5] = static_cast<int16_t>(m_iFX);
        m_sdwa[13] = m_iFY * Map::m_ms, m_sdwa[14] = m_iFX * Map::m_ms;
        m_iFY = -1;
        m_iNY = -1;
        m_iaRailList = JArray<int32_t>();
        m_iCmdNow = cmd - 1;
        m_bRepaint = true;
      }
      return true;
    case 5000:
      // Road building: the price plus 3000; no cost on a road or a station building, where none is built.
      if (cellMoved) {
        m_iNY = my, m_iNX = mx;
        m_sqwCost = isRoad(my, mx) || getMapTyp(my, mx) == 24 ? -1 : getPrice(my, mx) + 3000;
        setWndCost(m_sqwCost);
        m_bRepaint = true;
      }
      if (r == 1 && !isRoad(my, mx)) {
        createRoad();
        m_iNY = -1;
      } else if (r < 0) {
        returnToCmdMenu();
      }
      return true;
    case 5010:
      if (r == 1 && isRoad(my, mx)) {
        eraseRoad();
      } else if (r < 0) {
        returnToCmdMenu();
      }
      return true;
    case 6000:
    case 6100:
      if (r == 1) {
        m_iFY = my, m_iFX = mx;
        m_iFT = cmd == 6000 ? 100 : 101;
        m_iCmdNow = cmd + 1;
        m_bRepaint = true;
      } else if (r < 0) {
        returnToCmdMenu();
      }
      return true;
    case 6001:
    case 6101:
      if (r == 1) {
        selectRegion(m_iFY, m_iFX, my, mx, cmd == 6001 ? -1 : -2);
        int64_t cost = m_sqwCost;
        if (cmd == 6001) {
          if (cost > 0 && checkCost(cost, true)) {
            m_iCmdNow = 6002;
            J_String q = TX(" 購入費用:");
            q += LongToFundString(cost, 0);
            putMsg(q, -1);
            startWndYesNo();
          }
        } else {
          m_iCmdNow = 6102;
          J_String q = TX(" 売却価格:");
          q += LongToFundString(cost * 95 / 100, 0);
          putMsg(q, -1);
          startWndYesNo();
        }
        m_bRepaint = true;
      } else if (r < 0) {
        m_swa[4] = static_cast<int16_t>(m_iFY), m_swa[5] = static_cast<int16_t>(m_iFX);
        m_sdwa[13] = m_iFY * Map::m_ms, m_sdwa[14] = m_iFX * Map::m_ms;
        m_iFY = -1;
        m_iCmdNow = cmd - 1;
        m_bRepaint = true;
      }
      return true;
    case 6210:
    case 6220:
      renewCostBuildProp();
      if (r == 1) {
        if (m_sqwCost > 0) buildProp();
      } else if (r < 0) {
        // Back to the level list.
        m_bCmd = 1;
        m_bCursorM = 0;
        m_bCCost = 0;
        m_sqwCost = -1;
        m_bRepaint = true;
      }
      return true;
    case 9000:
      // 車の運転 starts at the chosen cell
      if (r == 1)
        startDrive();
      else if (r < 0)
        returnToCmdMenu();
      return true;
    case 6300:
      renewCostRemoveProp();
      if (r == 1) {
        if (m_sqwCost > 0) removeProp();
      } else if (r < 0) {
        returnToCmdMenu();
      }
      return true;
    default:
      break;
  }
  if (m_bCFCGround && cmd == 0) {
    // Ground painting: a start corner, then every select paints the paintable cells from it to the cursor.
    if (r == 1) {
      if (m_iFY < 0) {
        m_iFY = my, m_iFX = mx;
        m_iFT = 400;
      } else {
        int t = getMapTyp(my, mx);
        if (t == 1 || t == 3 || t == 4 || t == 5) {
          selectRegion(m_iFY, m_iFX, my, mx, -20);
          JArray<int32_t> cells = m_iaMeshList;
          for (int i = 0; i + 1 < cells.length(); i += 2) setMapTyp(cells[i], cells[i + 1], m_iGroundTyp);
        }
      }
      m_bRepaint = true;
    } else if (r < 0) {
      if (m_iFY >= 0) {
        m_swa[4] = static_cast<int16_t>(m_iFY), m_swa[5] = static_cast<int16_t>(m_iFX);
        m_sdwa[13] = m_iFY * Map::m_ms, m_sdwa[14] = m_iFX * Map::m_ms;
        m_iFY = -1;
      } else {
        returnToCmdMenu();
      }
      m_bRepaint = true;
    }
    return true;
  }
  if (r < 0) returnToCmdMenu();
  return true;
}

/// "接地" at the ground's height, else "地表", the sign and the difference in metres with one decimal.
J_String MainCanvas::getHeightText(int z, int y, int x) const {
  float g = Map::getZ_RYX(y, x);
  int d = g > Map::NO_GROUND ? z - static_cast<int>(g) : 0;
  if (d == 0) return TX("接地");
  J_String s = TX("地表");
  s += d > 0 ? "+" : "-";
  int a = std::abs(d);
  s += static_cast<int32_t>(a / 10);
  s += ".";
  s += static_cast<int32_t>(a % 10);
  return s;
}

/// The placed trains with a car under the track cursor, newest slot first: in the 2D views through the
/// cars' drawn outlines in pixels, in the 3D views through their outlines in R units.
std::vector<int32_t> MainCanvas::trainsAtCursor() {
  const int y = m_sdwa[13], x = m_sdwa[14];
  if ((m_sba[5] & 7) >= 2) {
    for (int ti = 0; ti < Train::size(); ti++) {
      if (!Train::isArrange(ti)) continue;
      for (int c = Train::obj[ti].m_rs; c >= 0; c = Train_rs::next(c))
        if (Train_rs::renewRZYX(c)) Train_rs::setAS4R_main(c);
    }
    return Train::searchIndex_syx(y, x);
  }
  return Train::searchIndex_syx(getPYfromRY(y), getSXfromRX(x));
}

/// Lists the objects at the track cursor (trains, platforms and the station of the cell, then switches:
/// "ポイント(" height text ")"); one opens at once, several make a choice window, none does nothing.
void MainCanvas::chooseObjectAtCursor() {
  const int y = m_sdwa[13], x = m_sdwa[14];
  std::vector<int32_t> pairs;
  std::vector<J_String> texts;
  for (int32_t ti : trainsAtCursor()) {
    J_String s = TX("列車(");
    s += static_cast<int32_t>(Train::getRX(ti));
    s += ",";
    s += static_cast<int32_t>(Train::getRY(ti));
    s += ",";
    s += static_cast<int32_t>(Train::getRZ(ti));
    s += ")";
    texts.push_back(s);
    pairs.push_back(1);
    pairs.push_back(ti);
  }
  for (int32_t g : Traveler::searchIndex(y, x, std::max(1, Map::m_ms / 2))) {
    const auto p = Traveler::getRYX(g);
    J_String s = TX("旅人(");
    s += static_cast<int32_t>(p[1]);
    s += ",";
    s += static_cast<int32_t>(p[0]);
    s += ")";
    texts.push_back(s);
    pairs.push_back(5);
    pairs.push_back(g);
  }
  addStationChoices(pairs, texts);
  for (int32_t b : Bunki::searchIndex(y, x)) {
    J_String s = TX("ポイント(");
    s += getHeightText(Bunki::m_z[b], y, x);
    s += ")";
    texts.push_back(s);
    pairs.push_back(4);
    pairs.push_back(b);
  }
  if (texts.empty()) return;
  m_iaChoiceWnd = JArray<int32_t>(pairs.data(), static_cast<int>(pairs.size()));
  if (texts.size() == 1) {
    execChoiceWnd(0);
    return;
  }
  createChoiceWnd(QVWnd2::FONT | 13, QVWnd2::FONT | 2);
  m_iaChoiceWnd = JArray<int32_t>(pairs.data(), static_cast<int>(pairs.size()));
  for (const J_String& s : texts) QVWnd2::addTextChoice(m_iWndChoice, s);
  QVWnd2::startCmd(m_iWndChoice);
  m_bRepaint = true;
}

/// The object choice window takes the keys while it is shown: a chosen entry opens its object, cancel
/// closes the window. Returns whether it was shown.
bool MainCanvas::checkChoiceWndKey(int /*ms*/) {
  if (m_iWndChoice < 0 || !QVWnd2::isUsed(m_iWndChoice)) return false;
  int r = checkWndKey(m_iWndChoice);
  if (r == 0) return true;
  QVWnd2::erase(m_iWndChoice);
  m_iWndChoice = -1;
  if (r < 0 && m_iMouseR > 0) m_bRightLatch = 1;
  if (r > 0) execChoiceWnd(r - 1);
  m_bRepaint = true;
  return true;
}

/// Direction arrow: the arrow keys and the wheel turn it through the directions of the track at its point.
int MainCanvas::checkArrowKey() {
  int turns = 0;
  for (int k = 0; k < 4; k++)
    if (m_sbaKey[k] == 1) turns++;
  int w = m_iMouseWheel;
  if (w != 0) {
    m_iMouseWheel -= w;
    turns += std::abs(w);
  }
  if (turns > 0) {
    std::vector<int32_t> dv =
        Rail::isValid(m_iArrowR) ? Rail::getAllDVYX(m_iArrowR) : Rail::getAllDVYX(m_sdwa[12], m_sdwa[13], m_sdwa[14]);
    const int n = static_cast<int>(dv.size() / 2);
    if (n > 0) {
      int cur = -1;
      for (int i = 0; i < n; i++)
        if (dv[2 * i] == m_iArrowY && dv[2 * i + 1] == m_iArrowX) cur = i;
      int next = ((cur < 0 ? -1 : cur) + turns) % n;
      m_iArrowY = dv[2 * next];
      m_iArrowX = dv[2 * next + 1];
    }
    m_bRepaint = true;
  }
  if (m_sbaKey[4] == 1 || isMouseClickL()) {
    if (isMouseClickL()) m_bMouseClick = 1;
    return 1;
  }
  if (m_sbaKey[5] == 1 || m_iMouseR == 1) return -1;
  return 0;
}
