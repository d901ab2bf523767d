/** @file laying_interim.cpp  Speed-class stepping and the laying walk (interim until track laying lands). */
#include "shell/MainCanvas.h"

/// Steps m_iRailSpd through 4, 6, 8, 12, 24, wrapping at both ends.
void MainCanvas::addRailSpd(int d) {
  static constexpr int kOrder[5] = {4, 6, 8, 12, 24};
  int i = 0;
  while (i < 5 && kOrder[i] != m_iRailSpd) i++;
  if (i == 5) i = 4;
  i = ((i + d) % 5 + 5) % 5;
  m_iRailSpd = kOrder[i];
}

/// No laying walk yet: nothing is previewed or built.
int MainCanvas::extendRail(int s, int typ) {
  (void)s;
  (void)typ;
  m_sqwCost = -1;
  return 0;
}
