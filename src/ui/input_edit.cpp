/** @file input_edit.cpp  The text-entry line: UTF-8 in, CP932 kept, 255 bytes at most. */
#include "ui/input_edit.h"

#include "base/sjis.h"

/// Converts the text character by character so that a character that does not fit is left out whole.
int EditLine::insertUtf8(std::string_view utf8) {
  int taken = 0;
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (i + n > utf8.size()) break;
    std::string b = utf8ToCp932(utf8.substr(i, n));
    i += n;
    if (b.empty() || b[0] == 0) continue;  // not in CP932 (or a NUL): dropped
    if (static_cast<int>(m_bytes.size() + b.size()) > MAX_BYTES) break;
    m_bytes += b;
    taken += static_cast<int>(b.size());
  }
  return taken;
}

/// Removes the last whole character: a trail byte goes together with its lead byte.
void EditLine::backspace() {
  if (m_bytes.empty()) return;
  // Walk from the start, since a trail byte may look like a lead byte.
  size_t last = 0, i = 0;
  while (i < m_bytes.size()) {
    last = i;
    i += QVL::isZen(static_cast<unsigned char>(m_bytes[i])) && i + 1 < m_bytes.size() ? 2 : 1;
  }
  m_bytes.resize(last);
}

/// The committed text converted back to UTF-8.
std::string EditLine::utf8() const { return cp932ToUtf8(m_bytes); }
