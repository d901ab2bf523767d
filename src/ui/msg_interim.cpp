/** @file msg_interim.cpp  Message line (interim until the screens land): only the display time is kept. */
#include "shell/MainCanvas.h"

/// Sets the message display time; the text is shown once the message window exists.
void MainCanvas::putMsg(const J_String& /*text*/, int ms) {
  m_iMsgWait = ms;
  m_bRepaint = true;
}
