/** @file boarding_interim.cpp  Stand-ins until the travelers arrive: nobody walks, boards or alights. */
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "world/Traveler.h"

void Traveler::advance(int n) { (void)n; }
void Traveler::setTrainNonPlacement(int ti) { (void)ti; }
void MainCanvas::takeTrain(int ti) { (void)ti; }
/// Nobody alights; the time of the stop is kept as the fares would keep it.
void MainCanvas::trainGetOff(int ti, int st) {
  (void)st;
  if (Train::isValid(ti)) Train::m_lLastMS[ti] = m_la[0];
}
