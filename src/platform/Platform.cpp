/** @file Platform.cpp  The default platform: real clock, no window, message boxes on standard error. */
#include "platform/Platform.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {
Platform g_defaultPlatform;
Platform* g_platform = &g_defaultPlatform;
}  // namespace

/// Milliseconds of the steady clock, cut to 32 bits.
uint32_t Platform::timeGetTime() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

/// Sleeps the calling thread.
void Platform::sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

/// Writes the message to standard error (there is no window to show it in).
void Platform::messageBox(const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

/// Returns the platform in use.
Platform& platform() { return *g_platform; }

/// Installs a platform; null goes back to the default.
void setPlatform(Platform* p) { g_platform = p ? p : &g_defaultPlatform; }
