/** @file timetables_interim.cpp  Timetable drawing of the paint (interim until the timetables land). */
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"

/// No timetable chart yet.
void MainCanvas::putFormDia() {}

/// No timetable chart yet: only the switch command window.
void MainCanvas::putPointDia() {
  if (m_bBunkiCmd && QVWnd2::isUsed(m_iWndPointCmd)) QVWnd2::put(m_iWndPointCmd);
}
