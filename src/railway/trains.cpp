/** @file trains.cpp  Trains of the game object: buying, placing, taking off, selling and their bookings. */
#include "railway/Heisoku.h"
#include "railway/Rail.h"
#include "railway/Train.h"
#include "railway/Train_rs.h"
#include "shell/MainCanvas.h"

/// Empty train and car tables; every track change lets the placed trains re-occupy their blocks.
void MainCanvas::constructTrains() {
  Train::init();
  Heisoku::m_pfnRenewTrains = Train::renewHeisoku;
}

bool MainCanvas::buyTrain_main(int typ, int com, int num) {
  int64_t cost = Train::getPrice(typ) * (com + 1);
  if (!checkCost(cost, true)) return false;
  // The slot and the cars are taken first, so that a full store books nothing.
  int ti = Train::add(num, typ, com + 1, getYM());
  if (ti < 0) {
    putMsg(TX("車両数の上限です"), 2000);
    return false;
  }
  m_lAssetsT += cost;
  addFund(-cost);
  return true;
}

bool MainCanvas::buyTrain() {
  return buyTrain_main(m_iBuyTrainS + m_iBuyTrainC, m_iBuyTrainCom, m_iTrainS + m_iTrainC);
}

void MainCanvas::sellTrain(int ti) {
  if (!Train::isNonPlacement(ti)) return;
  int64_t v = Train::getValue(ti, getYM());
  m_lAssetsT -= v;
  addFund(v * 8 / 10);
  m_la[12] += v - v * 8 / 10;
  if (m_iTrainIdx == ti) m_iTrainIdx = -1;
  Train::sell(ti);
  m_bRepaint = true;
}

bool MainCanvas::placeTrain(int ti) {
  if (!Train::setRail(ti, m_sdwa[12], m_sdwa[13], m_sdwa[14], m_iArrowY, m_iArrowX)) return false;
  addFund(-500);
  m_bRepaint = true;
  return true;
}

void MainCanvas::removeTrainFromRail(int ti) {
  if (!Train::isArrange(ti)) return;
  Train::m_pfnReleasePassengers(ti);
  Train::setNonPlacement(ti);
  addFund(-500);
  m_bRepaint = true;
}

int64_t MainCanvas::getTrainsValue(int ym) const {
  int64_t v = 0;
  for (int ti = 0; ti < Train::size(); ti++)
    if (Train::isValid(ti)) v += Train::getValue(ti, ym);
  return v;
}

int64_t MainCanvas::depreciateTrains() {
  const int ym = getYM();
  int64_t d = 0;
  for (int ti = 0; ti < Train::size(); ti++)
    if (Train::isValid(ti)) d += Train::getValue(ti, ym) - Train::getValue(ti, ym + 1);
  m_lAssetsT -= d;
  return d;
}

/// Clears the trains' day (0), month (1) or fiscal-year (2) income counters.
void MainCanvas::resetTrainIncome(int period) {
  std::vector<int64_t>& a = period == 0 ? Train::m_IncomeD : period == 1 ? Train::m_IncomeM : Train::m_IncomeY;
  std::fill(a.begin(), a.end(), int64_t{0});
}

int MainCanvas::getTrainLabelColor(int r) {
  if (r < 64) return 0x0000FF + r * 0x040400;
  if (r < 128) return 0xFFFFFF - (r - 64) * 4;
  return 0xFF0000 + (255 - r) * 512;
}
