/** @file toolkit_interim.cpp  Window toolkit (interim until it lands): no windows exist yet. */
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"

/// No windows exist yet: nothing to write.
void QVWnd::setString(int, int, const J_String&) {}
/// No windows exist yet: nothing to colour.
void QVWnd::setTextFC(int, int, int) {}
/// No windows exist yet: no cursor to show.
void QVWnd2::startCmd(int) {}
/// No windows exist yet: nothing to lay out.
void MainCanvas::wm_size() {}
