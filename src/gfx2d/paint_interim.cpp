/** @file paint_interim.cpp  Stand-in paint until the drawing layer arrives: keeps the paint handshake. */
#include "platform/Platform.h"
#include "shell/MainCanvas.h"

/// Fonts need a frame size.
bool MainCanvas::initFont() { return getWidth() > 0 && getHeight() > 0; }

/// Runs the paint handshake around an empty (black) back buffer.
void MainCanvas::paint(Graphics& g) {
  if (m_iState < 2) return;
  if (m_b2IME == 2) {
    m_bWaitingPaint = false;
    return;
  }
  m_bPaint = 1;
  if (m_bNextFrame) {
    m_bPaint = 0;
    m_bRepaint = true;
    return;
  }
  m_bRepaint = false;
  m_dwLastRefresh = m_dwCount;
  g.lock();
  m_dwPaintTime = platform().timeGetTime();
  m_bPaint = 0;
  m_bWaitingPaint = false;
}
