/** @file J_String.h  The game's one string type: a shared array of Shift-JIS bytes that counts characters. */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/JArray.h"

/// Double-byte test of the Shift-JIS lead bytes: 0x81–0x9F and 0xE0–0xFC.
namespace QVL {
inline bool isZen(int b) {
  b &= 0xFF;
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
/// Code of the character at byte i of the n bytes (lead * 256 + trail for a double-byte one; a lead
/// byte at the very end counts alone), advancing i past it; 0 at a zero byte.
inline int nextChar(const int8_t* bytes, int n, int& i) {
  int b = bytes[i] & 0xFF;
  if (b == 0) return 0;
  if (isZen(b) && i + 1 < n) {
    int code = b * 256 + (bytes[i + 1] & 0xFF);
    i += 2;
    return code;
  }
  i += 1;
  return b;
}
}  // namespace QVL

/// A string of Shift-JIS bytes. Copies share the byte array; every change builds a new array.
/// The array may end in zero bytes, which the character operations ignore.
class J_String {
 public:
  J_String() = default;
  /// Copy of the bytes of a NUL-terminated byte string (taken as Shift-JIS, not converted).
  J_String(const char* bytes);  // NOLINT(google-explicit-constructor)
  /// Shift-JIS copy of a wide-character text.
  J_String(const wchar_t* text);  // NOLINT(google-explicit-constructor)
  /// Shares the byte array.
  J_String(const ByteArray& a) : m_ca(a) {}  // NOLINT(google-explicit-constructor)
  /// Copy of min(len, a.length() − off) bytes of a from off (none if that is negative).
  J_String(const ByteArray& a, int off, int len);
  /// Copy of min(len, n − off) bytes of the n bytes at p from off.
  J_String(const int8_t* p, int n, int off, int len);

  /// The Shift-JIS string of a UTF-8 program text, converted once and cached for the process.
  static J_String tx(std::string_view utf8);
  /// The Shift-JIS string of a UTF-8 text (not cached; characters CP932 lacks are dropped).
  static J_String fromUtf8(std::string_view utf8);

  J_String& operator=(const char* bytes);
  J_String& operator=(const wchar_t* text);

  /// Appends bytes: the old bytes up to the first zero byte, then the appended ones.
  J_String& operator+=(const char* bytes) { return addString(bytes); }
  J_String& addString(const char* bytes);
  J_String& addString(const wchar_t* text);
  J_String& operator+=(const wchar_t* text) { return addString(text); }
  /// Appends another string: both up to their first zero byte, in an array of both lengths.
  J_String& operator+=(const J_String& s);
  /// Appends one byte after the whole old array.
  J_String& addByte(int8_t b);
  J_String& operator+=(char b) { return addByte(static_cast<int8_t>(b)); }
  /// Appends a character code: one byte below 256, else code / 256 and code % 256.
  J_String& addChar(int code);
  J_String& operator+=(char16_t code) { return addChar(code); }
  /// Appends the decimal text of an integer.
  J_String& operator+=(int32_t n) { return addLong(n); }
  J_String& operator+=(int64_t n) { return addLong(n); }
  J_String& operator+=(long long n) { return addLong(static_cast<int64_t>(n)); }
  J_String& addLong(int64_t n);

  /// Number of characters before the end of the array or its first zero byte.
  int length() const;
  /// Code of character i (byte, or lead * 256 + trail); 0 beyond the end.
  int charAt(int i) const;
  /// The byte array itself.
  const ByteArray& getBytes() const { return m_ca; }
  /// Length of the byte array, trailing zero bytes included.
  int byteLength() const { return m_ca.length(); }
  /// Number of bytes before the first zero byte.
  int byteCount() const;
  /// Byte index of character i.
  int _toIndex(int i) const;
  /// Whether byte b (taken as unsigned) starts a double-byte character: 0x81–0x9F or 0xE0–0xFC.
  static bool _isZen(int b) { return QVL::isZen(b); }
  /// Whether byte index b starts a double-byte character.
  bool _isZenB(int b) const { return b >= 0 && b < m_ca.length() && QVL::isZen(m_ca[b]); }
  /// Whether character i is double-byte.
  bool _isZenC(int i) const { return _isZenB(_toIndex(i)); }

  bool startsWith(const J_String& prefix, int i = 0) const;
  int indexOf(const J_String& s, int from = 0) const;
  int indexOf(const char* bytes, int from = 0) const { return indexOf(J_String(bytes), from); }
  /// Byte index of the last byte equal to b, or −1.
  int lastIndexOf(int b) const;
  J_String substring(int begin, int end) const;
  J_String substring(int begin) const;
  /// A copy of the string (nothing is removed).
  J_String trim() const { return *this; }
  /// The bytes up to the first zero byte, as a NUL-terminated string for system calls.
  std::string _toCP() const;
  /// The text as UTF-8, for the driver's reports and the platform layer.
  std::string toUtf8() const;

  /// Same characters (bytes before the first zero byte).
  bool equals(const J_String& o) const;
  bool operator==(const J_String& o) const { return equals(o); }

 private:
  ByteArray m_ca;
};

/// A new string: a followed by b (the same bytes as a += b).
template <typename T>
J_String operator+(J_String a, const T& b) {
  a += b;
  return a;
}

/// The Shift-JIS string of a UTF-8 program text (cached).
inline J_String TX(std::string_view utf8) { return J_String::tx(utf8); }
