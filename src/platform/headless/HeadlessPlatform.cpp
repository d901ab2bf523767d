/** @file HeadlessPlatform.cpp  Message boxes of the headless platform: kept and written to standard error. */
#include "platform/headless/HeadlessPlatform.h"

#include <cstdio>

/// Keeps the text for the state dump and reports it.
void HeadlessPlatform::messageBox(const std::string& caption, const std::string& text) {
  m_sLastBox = text;
  std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
}
