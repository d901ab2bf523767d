/** @file mapview_interim.cpp  Map view entry points of the paint (interim until the map view lands). */
#include "shell/MainCanvas.h"

/// Until the map is drawn, play shows a black map area.
void MainCanvas::putMap(Graphics& g) {
  g.setColor(0);
  g.fillRect(0, 0, getWidth(), getHeight());
}

/// No cursor is drawn yet.
void MainCanvas::putCursorM(Graphics& /*g*/) {}

/// No cursor is drawn yet.
void MainCanvas::putCursorR(Graphics& /*g*/) {}
