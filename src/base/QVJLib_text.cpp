/** @file QVJLib_text.cpp  Number texts, byte fields and the power tables of QVJLib. */
#include <string>

#include "base/QVJLib.h"

namespace {

/// |n| as an unsigned value (exact for the smallest 64-bit value too).
uint64_t magnitude(int64_t n) { return n < 0 ? 0ull - static_cast<uint64_t>(n) : static_cast<uint64_t>(n); }

/// Appends a fill character: one byte below 256 (a negative char is taken as its byte), else two bytes.
void putChar(std::string& s, int c) {
  if (c < 0) c &= 0xFF;
  if (c >= 256) s += static_cast<char>((c >> 8) & 0xFF);
  s += static_cast<char>(c & 0xFF);
}

/// A J_String of the bytes of s (zero bytes included).
J_String bytes(const std::string& s) {
  return J_String(reinterpret_cast<const int8_t*>(s.data()), static_cast<int>(s.size()), 0, static_cast<int>(s.size()));
}

/// Copies whole characters of s into a from off, at most room bytes; returns the number of bytes copied.
int copyWhole(ByteArray& a, int off, const J_String& s, int room) {
  const ByteArray& src = s.getBytes();
  int n = s.byteCount();
  int b = 0;
  while (b < n) {
    int w = QVL::isZen(src[b]) ? 2 : 1;
    if (b + w > n || b + w > room) break;
    for (int k = 0; k < w; k++) a[off + b + k] = src[b + k];
    b += w;
  }
  return b;
}

}  // namespace

/// Decimal digits of |n|, capped at 12.
int QVJLib::getKeta(int64_t n) {
  uint64_t u = magnitude(n);
  uint64_t lim = 10;
  for (int d = 1; d <= 11; d++, lim *= 10)
    if (u < lim) return d;
  return 12;
}

/// Hexadecimal digits of |n|, capped at 8.
int QVJLib::getKetaHex(int64_t n) {
  uint64_t u = magnitude(n);
  uint64_t lim = 16;
  for (int d = 1; d <= 7; d++, lim *= 16)
    if (u < lim) return d;
  return 8;
}

/// Fill and decimal text of n (the fill before the minus sign).
J_String QVJLib::IntToString(int64_t n, int p, int c) {
  if (n < 0) p--;
  std::string s;
  for (int k = p - getKeta(n); k > 0; k--) putChar(s, c);
  s += std::to_string(n);
  return bytes(s);
}

/// Money text with thousands separators, right-aligned in p characters.
J_String QVJLib::LongToFundString(int64_t n, int p) {
  int d = getKeta(n);
  int w = d + (d - 1) / 3;
  if (n < 0) p--;
  std::string s;
  for (int k = p - w; k > 0; k--) s += ' ';
  if (n < 0) s += '-';
  std::string digits = std::to_string(magnitude(n));
  int total = static_cast<int>(digits.size());
  for (int i = 0; i < total; i++) {
    s += digits[static_cast<size_t>(i)];
    int rest = total - i - 1;
    if (rest > 0 && rest % 3 == 0) s += ',';
  }
  return bytes(s);
}

/// Asterisks for the bytes of a before its first zero, then spaces up to len.
J_String QVJLib::toAsterString(const ByteArray& a, int len) {
  int k = m_strlen(a);
  std::string s(static_cast<size_t>(k), '*');
  if (len > k) s.append(static_cast<size_t>(len - k), ' ');
  return bytes(s);
}

/// Asterisks for the bytes of a before its first zero.
J_String QVJLib::toAsterString(const ByteArray& a) { return toAsterString(a, 0); }

/// Fill, then upper-case hexadecimal digits of n (a negative 32-bit n as its 32-bit pattern).
J_String QVJLib::IntToHex(int64_t n, int p, int c) {
  std::string s;
  for (int k = p - getKetaHex(n); k > 0; k--) putChar(s, c);
  uint64_t u = static_cast<uint64_t>(n);
  if (n < 0 && n >= INT32_MIN) u = static_cast<uint32_t>(n);
  static const char* hex = "0123456789ABCDEF";
  std::string digits;
  do {
    digits.insert(digits.begin(), hex[u & 15]);
    u >>= 4;
  } while (u != 0);
  return bytes(s + digits);
}

/// Index of the first zero byte, or the length.
int QVJLib::m_strlen(const ByteArray& a) {
  for (int i = 0; i < a.length(); i++)
    if (a[i] == 0) return i;
  return a.length();
}

/// The bytes before the first zero, as a string.
J_String QVJLib::toString(const ByteArray& a) { return J_String(a, 0, m_strlen(a)); }

/// Writes s into a fixed-width field, whole characters only, zero-filled.
void QVJLib::setSByteA(ByteArray a, int off, int len, const J_String& s) {
  if (off < 0) return;
  int room = std::min(len, a.length() - off);
  if (room <= 0) return;
  int k = copyWhole(a, off, s, room);
  for (int i = k; i < room; i++) a[off + i] = 0;
}

/// Writes s into the whole array.
void QVJLib::setSByteA(ByteArray a, const J_String& s) { setSByteA(a, 0, a.length(), s); }

/// Copies whole characters of s into sba; returns the count.
int QVJLib::toByteAry(ByteArray sba, int idx, const J_String& s, int len) {
  if (idx < 0) return 0;
  int room = std::min(len, sba.length() - idx);
  if (room <= 0) return 0;
  return copyWhole(sba, idx, s, room);
}

/// Copies the Shift-JIS form of a wide text and its terminating zero when that fits; returns the count.
int QVJLib::toByteAry(ByteArray sba, int idx, const wchar_t* s, int len) {
  int k = toByteAry(sba, idx, J_String(s), len);
  if (idx >= 0 && k < len && idx + k < sba.length()) sba[idx + k++] = 0;
  return k;
}

/// toByteAry, then a zero byte after the copied bytes when fewer than len were copied.
ByteArray QVJLib::toByteAryNull(ByteArray sba, int idx, const J_String& s, int len) {
  int k = toByteAry(sba, idx, s, len);
  if (idx >= 0 && k < len && idx + k < sba.length()) sba[idx + k] = 0;
  return sba;
}

/// Signed byte-wise comparison of two zero-terminated byte strings inside arrays.
int QVJLib::m_strncmp(const ByteArray& str1, int idx1, const ByteArray& str2, int idx2, int count) {
  for (int k = 0; count == 0 || k < count; k++) {
    int i1 = idx1 + k, i2 = idx2 + k;
    bool end1 = i1 < 0 || i1 >= str1.length();
    bool end2 = i2 < 0 || i2 >= str2.length();
    if (end1 && end2) return 0;
    if (end1) return str2[i2] == 0 ? 0 : -1;
    if (end2) return str1[i1] == 0 ? 0 : 1;
    int8_t b1 = str1[i1], b2 = str2[i2];
    if (b1 != b2) return b1 < b2 ? -1 : 1;
    if (b1 == 0) return 0;
  }
  return 0;
}

/// Byte k of v (k ≥ 2: everything above bit 16).
int QVJLib::getByteFromInt(int v, int k) {
  if (k == 0) return v & 255;
  if (k == 1) return (v >> 8) & 255;
  return v >> 16;
}

/// 2^n in 32 bits; 1 for n ≤ 0, 0 once the bit has left the word.
int32_t QVJLib::pow_2(int n) {
  if (n <= 0) return 1;
  return n < 32 ? static_cast<int32_t>(1u << n) : 0;
}

/// 2^n in 64 bits; 1 for n ≤ 0, 0 once the bit has left the word.
int64_t QVJLib::pow_2_SQWORD(int n) {
  if (n <= 0) return 1;
  return n < 64 ? static_cast<int64_t>(1ull << n) : 0;
}

/// 256 × 2^(n div 8) times the rational factor of n mod 8 (multiplication first).
int64_t QVJLib::pow_2_8(int n) {
  static const int64_t num[8] = {1, 253, 44, 83, 239, 128, 37, 255};
  static const int64_t den[8] = {1, 232, 37, 64, 169, 83, 22, 139};
  if (n < 0) return 256;
  uint64_t base = static_cast<uint64_t>(pow_2_SQWORD(n / 8)) * 256u;
  return static_cast<int64_t>(base * static_cast<uint64_t>(num[n % 8])) / den[n % 8];
}

/// pow_2_8(n / 2), times 1.0442737 in single precision when n is odd.
int64_t QVJLib::pow_2_16(int n) {
  if (n < 0) return 256;
  int64_t v = pow_2_8(n / 2);
  if (n % 2 == 0) return v;
  return static_cast<int64_t>(static_cast<float>(v) * 1.0442737f);
}
