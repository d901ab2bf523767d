/** @file HeadlessPlatform.h  The platform without a window: a virtual clock and recorded requests. */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Platform.h"

/// Virtual milliseconds, paint requests kept until the driver carries them out, no OpenGL.
class HeadlessPlatform : public Platform {
 public:
  uint32_t timeGetTime() override { return static_cast<uint32_t>(m_now); }
  /// The worker's sleep is the driver's business: the clock moves only when the driver moves it.
  void sleepMs(int ms) override { (void)ms; }
  void invalidate() override { m_bPaintPending = true; }
  void destroyWindow() override { m_bDestroyed = true; }
  void messageBox(const std::string& caption, const std::string& text) override;
  void startTimer1() override { m_bTimer1 = true; }
  void openTextEntry(int x, int y, int w, int h) override {
    (void)x, (void)y, (void)w, (void)h;
    m_bEntryOpen = true;
  }
  void closeTextEntry() override { m_bEntryOpen = false; }
  int32_t bootSeed() override { return m_iSeed; }
  /// The credential store of a headless run: a table in memory, which answers unless m_bNoStore is set.
  bool storePassword(const std::string& login, const std::string& password) override {
    if (m_bNoStore) return false;
    m_aPasswords[login] = password;
    return true;
  }
  bool lookupPassword(const std::string& login, std::string& password) override {
    auto it = m_aPasswords.find(login);
    if (m_bNoStore || it == m_aPasswords.end()) return false;
    password = it->second;
    return true;
  }

  /// The browser of a headless run: the address is recorded, nothing is started.
  bool openUrl(const std::string& url) override {
    m_aOpened.push_back(url);
    return true;
  }

  uint64_t m_now = 0;            ///< virtual clock (ms)
  bool m_bPaintPending = false;  ///< a paint was requested
  bool m_bDestroyed = false;     ///< the game asked for the window to be destroyed
  bool m_bTimer1 = false;        ///< the tick runs on timer 1 (text entry)
  bool m_bEntryOpen = false;     ///< the text-entry line is open
  int32_t m_iSeed = 1;           ///< what boot gives the random generator
  std::string m_sLastBox;        ///< text of the last message box
  std::map<std::string, std::string> m_aPasswords;  ///< stored passwords by login
  bool m_bNoStore = false;                          ///< no credential store answers
  std::vector<std::string> m_aOpened;               ///< addresses given to the browser, in order
};
