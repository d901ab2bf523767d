/** @file toolkit_interim.cpp  Stand-ins until the window toolkit and the screens arrive. */
#include "shell/MainCanvas.h"

/// Stores the frame size in the game object and its drawing objects.
void MainCanvas::_wm_size(int h, int w) {
  m_iHeight = h;
  m_iWidth = w;
  m_g._wm_size(h, w);
  m_gl._wm_size(h, w);
}

/// No windows yet.
void MainCanvas::startCmd(int wnd) { (void)wnd; }

/// No windows yet.
void MainCanvas::setScreen() {}

/// No windows yet.
void MainCanvas::wm_size() {}

/// No title menus yet: the title state waits.
void MainCanvas::execTitleState() {}

/// No message window yet: only the display time is kept.
void MainCanvas::putMsg(const J_String& text, int ms) {
  (void)text;
  m_iMsgWait = ms;
  m_bRepaint = true;
}
