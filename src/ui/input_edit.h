/** @file input_edit.h  The text-entry line: CP932 text fed by UTF-8 input, ended by Return. */
#pragma once

#include <string>
#include <string_view>

#include "base/J_String.h"

/// The one-line text entry shown at the top of the client area. It holds CP932 bytes (at most 255),
/// takes UTF-8 text from the input method, and keeps the input method's composition apart.
class EditLine {
 public:
  static constexpr int MAX_BYTES = 255;

  /// Appends committed UTF-8 text; characters CP932 cannot hold are dropped, and characters that
  /// would pass 255 bytes are not taken. Returns the number of bytes taken.
  int insertUtf8(std::string_view utf8);
  /// Removes the last character (one or two bytes).
  void backspace();
  /// Sets the composition that the input method shows before committing it (UTF-8).
  void setComposition(std::string_view utf8) { m_composition = utf8; }
  /// The committed text as CP932 bytes.
  const std::string& bytes() const { return m_bytes; }
  /// The committed text as UTF-8.
  std::string utf8() const;
  /// The composition text (UTF-8).
  const std::string& composition() const { return m_composition; }
  /// The committed text as a J_String.
  J_String text() const { return J_String(m_bytes.c_str()); }
  /// Position, size in client pixels.
  int m_iX = 0, m_iY = 0, m_iW = 0, m_iH = 0;

 private:
  std::string m_bytes;
  std::string m_composition;
};
