/** @file timetables_interim.cpp  Timetable drawing of the paint (interim until the timetables land). */
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"

/// No timetable chart yet: only the platform command window and the platform pages.
void MainCanvas::putFormDia() {
  if (!m_bFormCmd) return;
  QVWnd2::put(m_iWndFormCmd);
  putFormState();
}

/// No timetable chart yet: only the switch command window.
void MainCanvas::putPointDia() {
  if (m_bBunkiCmd && QVWnd2::isUsed(m_iWndPointCmd)) QVWnd2::put(m_iWndPointCmd);
}
