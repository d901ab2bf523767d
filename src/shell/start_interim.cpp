/** @file start_interim.cpp  Stand-ins until game start arrives: no game can be started yet. */
#include "shell/MainCanvas.h"

/// No game can be set up yet: back to the title.
void MainCanvas::startGame(int a) {
  (void)a;
  m_iState = 2;
  startCmd(m_iWndTitleMenu);
}

/// Nothing to pre-run: play begins.
void MainCanvas::createScenario() { m_iState = 16; }

/// Enters play.
void MainCanvas::startGame_main3() { m_iState = 17; }
