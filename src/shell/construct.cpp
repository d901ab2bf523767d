/** @file construct.cpp  The shell's part of constructing the game object: strings and settings defaults. */
#include "shell/MainCanvas.h"

/// Copy-data and start-file strings empty; settings arrays zero except view mode 2, mesh 100 and
/// grid unit 50.
void MainCanvas::constructShell() {
  m_sCopyData = J_String("");
  m_sCSV = J_String("");
  m_sDXF = J_String("");
  m_sXML = J_String("");
  m_sIME = J_String("");
  m_sba[5] = 2;
  m_swa[6] = 100;
  m_swa[7] = 50;
}
