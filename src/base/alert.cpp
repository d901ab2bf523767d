/** @file alert.cpp  Message box routing. */
#include "base/alert.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex g_mutex;
std::function<void(const J_String&)> g_handler;
}  // namespace

/// Shows the text through the installed handler, or writes it to standard error.
void showMessageBox(const J_String& text) {
  std::function<void(const J_String&)> h;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    h = g_handler;
  }
  if (h) {
    h(text);
  } else {
    std::fprintf(stderr, "%s\n", text.toUtf8().c_str());
  }
}

/// Replaces the message box handler.
void setMessageBoxHandler(std::function<void(const J_String&)> handler) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_handler = std::move(handler);
}
