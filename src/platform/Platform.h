/** @file Platform.h  The small layer under the game: clock, window requests, text entry and message box. */
#pragma once

#include <cstdint>
#include <string>

/// What the game asks of the window system. Each back end (desktop, headless) installs its own
/// implementation with setPlatform(); the default one has no window and reads the real clock.
class Platform {
 public:
  virtual ~Platform() = default;

  /// Milliseconds of the platform clock; wraps around at 2^32.
  virtual uint32_t timeGetTime();
  /// Sleeps the calling thread for ms milliseconds (the worker's pause between ticks).
  virtual void sleepMs(int ms);
  /// Asks the window thread for a paint (invalidates the client area).
  virtual void invalidate() {}
  /// Sends the destroy request to the window: the game has decided to end.
  virtual void destroyWindow() {}
  /// Shows a modal message box; both texts are UTF-8.
  virtual void messageBox(const std::string& caption, const std::string& text);
  /// Hands the tick from the worker thread to timer 1 on the window thread (text entry requested).
  virtual void startTimer1() {}
  /// Opens the text-entry line at (x, y), w × h client pixels, and gives it the keyboard focus.
  virtual void openTextEntry(int x, int y, int w, int h) { (void)x, (void)y, (void)w, (void)h; }
  /// Closes the text-entry line.
  virtual void closeTextEntry() {}
  /// Stores the online-store password of a login in the user's credential store; false when no store answers
  /// (the password then lives only in memory for this run).
  virtual bool storePassword(const std::string& login, const std::string& password) {
    (void)login, (void)password;
    return false;
  }
  /// The password stored for a login; false when the store has none or does not answer.
  virtual bool lookupPassword(const std::string& login, std::string& password) {
    (void)login, (void)password;
    return false;
  }
  /// Whether the desktop's file chooser (zenity or kdialog) may be used; without it, and always under the
  /// headless driver, the game asks for a path in its own text entry.
  virtual bool fileDialogs() { return false; }
  /// Opens url (http or https) in the user's web browser without waiting for it; false when no browser
  /// could be started.
  virtual bool openUrl(const std::string& url) {
    (void)url;
    return false;
  }
  /// The value boot gives the random generator: (low 15 bits of the clock) + 1.
  virtual int32_t bootSeed() { return static_cast<int32_t>(timeGetTime() & 0x7FFF) + 1; }
};

/// The platform in use (the default one until a back end installs its own).
Platform& platform();
/// Installs p as the platform in use; null restores the default. The caller keeps ownership.
void setPlatform(Platform* p);
