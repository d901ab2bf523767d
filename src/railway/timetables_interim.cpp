/** @file timetables_interim.cpp  Timetable drawing of the paint (interim until the timetables land). */
#include "shell/MainCanvas.h"

/// No timetable chart yet.
void MainCanvas::putFormDia() {}

/// No timetable chart yet.
void MainCanvas::putPointDia() {}
