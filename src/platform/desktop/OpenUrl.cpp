/** @file OpenUrl.cpp  Opens a web page with xdg-open: an argument vector (no shell), not waited for. */
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <thread>

#include "platform/desktop/DesktopPlatform.h"

extern char** environ;

bool DesktopPlatform::openUrl(const std::string& url) {
  bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  pid_t pid = 0;
  if (web) {
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    web = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) == 0;
  }
  if (!web) {
    std::fprintf(stderr, "ブラウザを開けませんでした: %s\n", url.c_str());
    return false;
  }
  // The browser runs on by itself; a thread of its own collects the launcher's exit.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}
