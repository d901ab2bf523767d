/** @file running_interim.cpp  Stand-in until train running arrives: only the clock advances. */
#include "shell/MainCanvas.h"

/// No trains yet: the clock advances by ft frames of 40 ms.
int MainCanvas::advanceTrain(int ft) {
  if (ft <= 0) return 0;
  m_la[0] += static_cast<int64_t>(ft) * 40;
  return ft;
}
