/** @file paint.cpp  The paint: what each game state draws, in order. */
#include "shell/MainCanvas.h"

void MainCanvas::paint(Graphics& g) { execPaint(g); }

void MainCanvas::execPaint(Graphics& g) {
  g.lock();
  m_tug.setGraphics(&g);
  setFontStandard();
  g.unlock(false);
}
