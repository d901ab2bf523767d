/** @file tick_interim.cpp  Simulation step (interim until the frame tick lands): the clock and the date tick only. */
#include "shell/MainCanvas.h"

/// Advances the clock by up to ft frames in chunks that end on two-hour boundaries, with a date tick at each
/// boundary; stops at a fiscal year end. Returns the frames done.
int MainCanvas::nextFrame(int ft, bool /*bNoPaint*/) {
  if (ft <= 0 || m_sba[2] > 0) return 0;
  if (m_iCapitalState == 5) {
    m_iCapitalState = 6;
    putMsg(TX("倒産しました"), -1);
    return 0;
  }
  if (m_iCapitalState == 6) return 0;
  const int64_t two = 7200000;
  int done = 0;
  while (done < ft) {
    int chunk = ft - done < 180000 ? ft - done : 180000;
    int64_t clock = m_la[0];
    if ((clock + chunk * 40LL) / two != clock / two) chunk = static_cast<int>((two - clock % two) / 40);
    m_la[0] += chunk * 40LL;
    done += chunk;
    if (m_la[0] / two != clock / two && putDT()) return done;
    if (m_la[0] == FIFTH_YEAR_END) break;
  }
  putDT();
  return done;
}
