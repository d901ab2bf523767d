/** @file construct.cpp  The shell's part of constructing the game object: strings and settings defaults. */
#include "shell/MainCanvas.h"

/// Copy-data and entry strings empty; view mode 2 and grid unit 50.
void MainCanvas::constructShell() {
  m_sCopyData = J_String("");
  m_sIME = J_String("");
  m_sba[5] = 2;
  m_swa[7] = 50;
}
