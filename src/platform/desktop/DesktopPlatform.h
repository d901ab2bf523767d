/** @file DesktopPlatform.h  The platform of the ensen executable: SDL2 window, OpenGL, real clock. */
#pragma once

#include <SDL.h>

#include <atomic>
#include <functional>
#include <string>

#include "platform/Platform.h"

/// SDL user events that the platform posts to the window thread.
enum DesktopEvent { EV_PAINT = 0, EV_TIMER1 = 1, EV_DESTROY = 2, EV_COPYDATA = 3 };

/// Requests from the game become SDL user events; the window thread handles them (main.cpp).
class DesktopPlatform : public Platform {
 public:
  void invalidate() override;
  void destroyWindow() override;
  void messageBox(const std::string& caption, const std::string& text) override;
  void startTimer1() override;
  void openTextEntry(int x, int y, int w, int h) override;
  void closeTextEntry() override;
  /// The password of the online store in the Secret Service (libsecret), keyed by the login ID.
  bool storePassword(const std::string& login, const std::string& password) override;
  bool lookupPassword(const std::string& login, std::string& password) override;
  /// zenity or kdialog when installed.
  bool fileDialogs() override { return true; }
  bool openUrl(const std::string& url) override;

  /// Posts a user event with code and optional heap data (the receiver frees it).
  void post(int code, void* data = nullptr);
  /// Stops the 1 ms timer of the text entry.
  void stopTimer1();

  Uint32 m_evBase = 0;  ///< first of the registered user events
  SDL_Window* m_window = nullptr;
  std::atomic<bool> m_bPaintPosted{false};
  std::atomic<bool> m_bTimerPosted{false};
  SDL_TimerID m_timer1 = 0;
  bool m_bEntryOpen = false;
  std::function<void()> m_onEntryOpen;  ///< keeps the picture under the entry line
};
