/** @file train_state.cpp  The panel of the selected train: number, state, income and name, and its speed. */
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"

/// The state window (number, departure time, test run or people on board, income of the period shown in the
/// funds window, name) and the speed window at the bottom, both on the train's colour in their lowest quarter.
void MainCanvas::putTrainState() {
  const int ti = m_iTrainIdx;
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
  const int64_t income =
      (m_sba[15] == 0 ? Train::m_IncomeD[ti] : m_sba[15] == 1 ? Train::m_IncomeM[ti] : Train::m_IncomeY[ti]) / COST_UNIT;
  setWndItem(m_iWndTrainState, 2, LongToFundString(income, 9), income < 0 ? 0xFF0000 : 0xFFFFFF);
  setWndItem(m_iWndTrainState, 3, Train::getName(ti, Train::NAME_SIZE));
  // Speed: tenths of km/h.
  const int sp = Train::m_SP[ti];
  const int v = sp < 0 || Train::m_timesc <= 0 ? 0 : static_cast<int>(static_cast<int64_t>(sp) * 2 / Train::m_timesc);
  setWndItem(m_iWndTrainStateB, 1, IntToString(v / 10, 3, ' '));
  setWndItem(m_iWndTrainStateB, 2, J_String("."));
  setWndItem(m_iWndTrainStateB, 3, IntToString(v % 10, 1, ' '));
  const int f = getFontSize();
  QVWnd::setY(m_iWndTrainStateB, getHeight() - f * (13 * (m_sba[4] & 3) + 6) / 6);
  QVWnd2::put(m_iWndTrainState);
  QVWnd2::put(m_iWndTrainStateB);
}
