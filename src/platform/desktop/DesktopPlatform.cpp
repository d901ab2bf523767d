/** @file DesktopPlatform.cpp  Paint, destroy, timer and text-entry requests as SDL events and calls. */
#include "platform/desktop/DesktopPlatform.h"

#include <cstdio>

/// Pushes one user event (thread-safe); copy-data text is freed when the queue refuses it.
void DesktopPlatform::post(int code, void* data) {
  SDL_Event e{};
  e.type = m_evBase;
  e.user.code = code;
  e.user.data1 = data;
  if (SDL_PushEvent(&e) < 0 && code == EV_COPYDATA) delete static_cast<std::string*>(data);
}

/// One paint event at a time is queued; further requests before it is handled fold into it.
void DesktopPlatform::invalidate() {
  if (!m_bPaintPosted.exchange(true)) post(EV_PAINT);
}

/// The destroy message ends the message loop.
void DesktopPlatform::destroyWindow() { post(EV_DESTROY); }

/// A modal message box, or standard error when none can be shown.
void DesktopPlatform::messageBox(const std::string& caption, const std::string& text) {
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), m_window) != 0)
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

namespace {
/// Timer callback (SDL's timer thread): posts one timer-1 event unless one is still queued.
Uint32 timer1Callback(Uint32 interval, void* param) {
  auto* p = static_cast<DesktopPlatform*>(param);
  if (!p->m_bTimerPosted.exchange(true)) p->post(EV_TIMER1);
  return interval;
}
}  // namespace

/// Starts the 1 ms timer of the text entry.
void DesktopPlatform::startTimer1() {
  if (m_timer1 == 0) m_timer1 = SDL_AddTimer(1, timer1Callback, this);
}

/// Stops it.
void DesktopPlatform::stopTimer1() {
  if (m_timer1 != 0) SDL_RemoveTimer(m_timer1);
  m_timer1 = 0;
}

/// Text input with the input method's composition, placed over the entry line.
void DesktopPlatform::openTextEntry(int x, int y, int w, int h) {
  SDL_Rect r{x, y, w, h};
  SDL_SetTextInputRect(&r);
  SDL_StartTextInput();
  if (m_onEntryOpen) m_onEntryOpen();
  m_bEntryOpen = true;
  invalidate();
}

/// Ends the input method's text input.
void DesktopPlatform::closeTextEntry() {
  SDL_StopTextInput();
  m_bEntryOpen = false;
  invalidate();
}
