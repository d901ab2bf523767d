/** @file station_panels.cpp  The station window with its waiting and state pages, and the platform pages. */
#include <algorithm>

#include "railway/Form.h"
#include "railway/Station.h"
#include "shell/MainCanvas.h"
#include "world/Traveler.h"
#include "ui/QVWnd.h"

/// The station window: the name, then the waiting or the state page; closed when its station is gone.
void MainCanvas::putStation() {
  if (!Station::isValid(m_iStationIdx)) return;
  putStationState(m_iWndStationName, m_iStationIdx);
  QVWnd2::put(m_iWndStationName);
  QVWnd2::put(m_iWndStationCmd);
  QVWnd2::put(m_iWndStation_p == 1 ? m_iWndStationState : m_iWndStationWait);
}

/// Item 0 of iWnd = the name of station si; both pages filled.
void MainCanvas::putStationState(int iWnd, int si) {
  setWndItem(iWnd, 0, Station::getName(si));
  const int ym = getYM();
  setWndItem(m_iWndStationState, 1, LongToFundString(Station::m_PLM[si], 9));
  setWndItem(m_iWndStationState, 3, LongToFundString(Station::m_PTM[si], 9));
  setWndItem(m_iWndStationState, 5, getStringYM(std::max(0, Station::getGYM(si))));
  setWndItem(m_iWndStationState, 7, LongToFundString(Station::getValue(si, ym), 10));
  std::vector<int32_t> wait = getStationWaitingList(si);
  for (int r = 0; r < 8; r++) {
    J_String s;
    if (2 * r + 1 < static_cast<int>(wait.size())) {
      int people = wait[2 * r + 1];
      s += static_cast<int32_t>(people);
      if (people < 10000) s += " ";
      s += Station::getName(wait[2 * r]);
    }
    setWndItem(m_iWndStationWait, r, s);
  }
}

/// The platform window's pages: its station's name, then the number and length, or month and value.
void MainCanvas::putFormState() {
  const int fo = m_iIdx;
  if (!Form::isValid(fo)) return;
  setWndItem(m_iWndStationNameS, 0, Station::getName(Form::m_st[fo]));
  QVWnd2::put(m_iWndStationNameS);
  if (m_iWndForm_p == 1) {
    int gym = -1;
    int64_t value = 0;
    const int ym = getYM();
    for (int32_t p : Form::getPieces(fo)) {
      gym = gym < 0 ? FoBuild::m_gym[p] : std::min<int>(gym, FoBuild::m_gym[p]);
      value += FoBuild::getValue(p, ym);
    }
    setWndItem(m_iWndFormAssets, 1, getStringYM(std::max(0, gym)));
    setWndItem(m_iWndFormAssets, 3, LongToFundString(value, 10));
    QVWnd2::put(m_iWndFormAssets);
    return;
  }
  J_String no;
  no += static_cast<int32_t>(Form::m_no[fo]);
  no += TX("番線");
  setWndItem(m_iWndFormState, 0, no);
  const int len = Form::getLength(fo);
  J_String l = IntToString(len / 10, 4, ' ');
  l += ".";
  l += static_cast<int32_t>(len % 10);
  l += "m";
  setWndItem(m_iWndFormState, 1, l);
  QVWnd2::put(m_iWndFormState);
}

/// (next station, people) pairs waiting at a station, by people.
std::vector<int32_t> MainCanvas::getStationWaitingList(int si) const { return Traveler::getStationWaitingList(si); }
