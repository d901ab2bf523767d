/** @file title_flow_interim.cpp  Stand-in until the title flow arrives: the title state waits. */
#include "shell/MainCanvas.h"

/// No title menus yet.
void MainCanvas::execTitleState() {}
