/** @file HeadlessPlatform.h  The platform without a window: a virtual clock and recorded requests. */
#pragma once

#include <cstdint>
#include <string>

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

  uint64_t m_now = 0;            ///< virtual clock (ms)
  bool m_bPaintPending = false;  ///< a paint was requested
  bool m_bDestroyed = false;     ///< the game asked for the window to be destroyed
  bool m_bTimer1 = false;        ///< the tick runs on timer 1 (text entry)
  bool m_bEntryOpen = false;     ///< the text-entry line is open
  int32_t m_iSeed = 1;           ///< what boot gives the random generator
  std::string m_sLastBox;        ///< text of the last message box
};
