/** @file fonts_interim.cpp  Text width of a screen line (interim until the fonts land). */
#include "shell/MainCanvas.h"

/// Returns frame width × 2 / the chosen font size (medium outside play or with the large setting).
int MainCanvas::getTextWidth() {
  int h = getHeight(), w = getWidth();
  int s = h * 3 / 4 < w ? h * 3 / 4 : w;
  int size = (s / 20) * 2;
  if (m_iState >= 17 && m_sba[16] == 1) size = (s / 30) * 2;
  if (m_iState >= 17 && m_sba[16] == 2) size = (s / 40) * 2;
  return size > 0 ? w * 2 / size : 0;
}
