/** @file input_ime.cpp  Text entry: the entry line is opened on the window thread and hands back its text. */
#include "platform/Platform.h"
#include "shell/MainCanvas.h"

/// Opens the entry line across the top of the client area, one tenth of its height, empty.
void Canvas::imeOn(const J_String& text, int displayMode, int inputMode) {
  (void)text, (void)displayMode, (void)inputMode;
  m_this = this;
  m_pEdit = std::make_unique<EditLine>();
  m_pEdit->m_iX = 0;
  m_pEdit->m_iY = 0;
  m_pEdit->m_iW = getWidth();
  m_pEdit->m_iH = getHeight() / 10;
  platform().openTextEntry(m_pEdit->m_iX, m_pEdit->m_iY, m_pEdit->m_iW, m_pEdit->m_iH);
}

/// Passes the text on; the line is closed by the one who ended it (Return).
void Canvas::callbackIME(const J_String& s) {
  if (m_this) m_this->processIMEEvent(s);
}

/// The text is ready for the state's handler.
void MainCanvas::processIMEEvent(const J_String& s) {
  m_sIME = s;
  m_b2IME = 3;
}

/// Return in the entry line: reads its text (at most 255 bytes), hands it over and closes the line.
void Canvas::imeReturn() {
  if (!m_pEdit) return;
  J_String s = m_pEdit->text();
  m_pEdit.reset();
  platform().closeTextEntry();
  callbackIME(s);
}
