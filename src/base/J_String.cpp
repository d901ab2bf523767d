/** @file J_String.cpp  Shift-JIS byte strings: construction, appending, character indexing. */
#include "base/J_String.h"

#include <cwchar>
#include <mutex>
#include <unordered_map>

#include "base/sjis.h"

namespace {

/// Byte array of a std::string's bytes.
ByteArray bytesOf(std::string_view s) {
  // The length comes from the view, so zero bytes inside s are kept; an empty view gives an array
  // without storage.
  return ByteArray(reinterpret_cast<const int8_t*>(s.data()), static_cast<int>(s.size()));
}

/// UTF-8 form of a wide-character text.
std::string wideToUtf8(const wchar_t* w) {
  std::string out;
  // A null pointer ends the loop at once and yields an empty text.
  for (; w && *w; ++w) {
    char32_t c = static_cast<char32_t>(*w);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // Three-byte form, lead byte first: U+3042 gives 0xE3 0x81 0x82.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

/// Index of the first zero byte of a, or its length.
int zeroEnd(const ByteArray& a) {
  const int8_t* p = a.data();
  int n = a.length();
  for (int i = 0; i < n; i++)
    if (p[i] == 0) return i;
  return n;
}

}  // namespace

// A string_view must not be built from a null pointer, so null becomes an empty string here.
J_String::J_String(const char* bytes) : m_ca(bytesOf(bytes ? std::string_view(bytes) : std::string_view())) {}

J_String::J_String(const wchar_t* text) : m_ca(bytesOf(utf8ToCp932(wideToUtf8(text)))) {}

J_String::J_String(const ByteArray& a, int off, int len) : J_String(a.data(), a.length(), off, len) {}

J_String::J_String(const int8_t* p, int n, int off, int len) {
  // Clamps len to what is left after off: n = 10, off = 7, len = 5 gives 3. An off at or past n
  // makes k zero or negative, and the string stays empty.
  int k = n - off < len ? n - off : len;
  if (k > 0 && off >= 0) m_ca = ByteArray(p + off, k);
}

J_String J_String::tx(std::string_view utf8) {
  static std::mutex mutex;
  static std::unordered_map<std::string, ByteArray> cache;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = cache.find(std::string(utf8));
  if (it == cache.end()) it = cache.emplace(std::string(utf8), bytesOf(utf8ToCp932(utf8))).first;
  // The result shares the cached array. Appending replaces m_ca and never writes into the old
  // array, which keeps the cached bytes intact.
  return J_String(it->second);
}

J_String J_String::fromUtf8(std::string_view utf8) { return J_String(bytesOf(utf8ToCp932(utf8))); }

J_String& J_String::operator=(const char* bytes) { return *this = J_String(bytes); }

J_String& J_String::operator=(const wchar_t* text) { return *this = J_String(text); }

J_String& J_String::addString(const char* bytes) {
  std::string_view add = bytes ? std::string_view(bytes) : std::string_view();
  int keep = zeroEnd(m_ca);
  // Sized by the whole old array, not by keep, so old padding ends up behind the new text: 8 bytes
  // with 3 used plus 2 added give 10 bytes with 5 used, the rest zero.
  ByteArray a(m_ca.length() + static_cast<int>(add.size()));
  if (keep > 0) std::memcpy(a.data(), m_ca.data(), keep);
  if (!add.empty()) std::memcpy(a.data() + keep, add.data(), add.size());
  m_ca = a;
  return *this;
}

J_String& J_String::addString(const wchar_t* text) {
  std::string s = utf8ToCp932(wideToUtf8(text));
  return addString(s.c_str());
}

J_String& J_String::operator+=(const J_String& s) {
  int keep = zeroEnd(m_ca);
  int other = zeroEnd(s.m_ca);
  // Built completely before m_ca is replaced, so appending a string to itself works.
  ByteArray a(m_ca.length() + s.m_ca.length());
  if (keep > 0) std::memcpy(a.data(), m_ca.data(), keep);
  if (other > 0) std::memcpy(a.data() + keep, s.m_ca.data(), other);
  m_ca = a;
  return *this;
}

J_String& J_String::addByte(int8_t b) {
  // Trailing zeros are copied too; on a padded string the new byte lands behind the first zero,
  // where length() and charAt() don't reach it.
  ByteArray a(m_ca.length() + 1);
  if (m_ca.length() > 0) std::memcpy(a.data(), m_ca.data(), m_ca.length());
  a[m_ca.length()] = b;
  m_ca = a;
  return *this;
}

J_String& J_String::addChar(int code) {
  // Keeps 16 bits, so a negative code can't give a negative quotient below. 0x82A0 is stored as
  // 0x82, 0xA0, the order charAt() reads.
  code &= 0xFFFF;
  if (code < 256) return addByte(static_cast<int8_t>(code));
  addByte(static_cast<int8_t>(code / 256));
  return addByte(static_cast<int8_t>(code % 256));
}

J_String& J_String::addLong(int64_t n) {
  std::string s = std::to_string(n);
  return addString(s.c_str());
}

int J_String::byteCount() const { return zeroEnd(m_ca); }

int J_String::length() const {
  int n = zeroEnd(m_ca);
  int chars = 0;
  // A lead byte at the very end still counts as one character, though b then steps to n + 1.
  for (int b = 0; b < n; chars++) b += QVL::isZen(m_ca[b]) ? 2 : 1;
  return chars;
}

int J_String::_toIndex(int i) const {
  int b = 0;
  // Bounded by the array, not the first zero byte, so an index past the text walks on through the
  // padding. A final lead byte can make the result n + 1.
  int n = m_ca.length();
  for (int c = 0; c < i && b < n; c++) b += QVL::isZen(m_ca[b]) ? 2 : 1;
  return b;
}

int J_String::charAt(int i) const {
  // Checking against length() first keeps b inside the array.
  if (i < 0 || i >= length()) return 0;
  int b = _toIndex(i);
  int lead = m_ca[b] & 0xFF;
  if (!QVL::isZen(lead)) return lead;
  int trail = b + 1 < m_ca.length() ? (m_ca[b + 1] & 0xFF) : 0;
  return lead * 256 + trail;
}

bool J_String::startsWith(const J_String& prefix, int i) const {
  int n = prefix.length();
  if (i < 0 || i + n > length()) return false;
  for (int k = 0; k < n; k++)
    if (charAt(i + k) != prefix.charAt(k)) return false;
  return true;
}

int J_String::indexOf(const J_String& s, int from) const {
  // Last start that fits, plus one: 5 characters and a 2-character s give 4, so k runs to 3. An
  // empty s matches at any start up to length().
  int limit = length() - (s.length() - 1);
  for (int k = from < 0 ? 0 : from; k < limit; k++)
    if (startsWith(s, k)) return k;
  return -1;
}

int J_String::lastIndexOf(int b) const {
  // Scans raw bytes, padding included, so the trail byte of a double-byte character can match as
  // well.
  for (int i = m_ca.length() - 1; i >= 0; i--)
    if (m_ca[i] == static_cast<int8_t>(b)) return i;
  return -1;
}

J_String J_String::substring(int begin, int end) const {
  int n = m_ca.length();
  int b0 = _toIndex(begin < 0 ? 0 : begin);
  int b1 = _toIndex(end);
  // _toIndex() may return n + 1 after a cut double-byte character; a negative end gives 0 and thus
  // an empty string.
  if (b1 > n) b1 = n;
  if (b0 > n) b0 = n;
  if (b1 <= b0) return J_String();
  return J_String(m_ca, b0, b1 - b0);
}

J_String J_String::substring(int begin) const {
  int n = m_ca.length();
  int b0 = _toIndex(begin < 0 ? 0 : begin);
  if (b0 >= n) return J_String();
  return J_String(m_ca, b0, n - b0);
}

std::string J_String::_toCP() const { return std::string(reinterpret_cast<const char*>(m_ca.data()), zeroEnd(m_ca)); }

std::string J_String::toUtf8() const { return cp932ToUtf8(_toCP()); }

bool J_String::equals(const J_String& o) const {
  int a = zeroEnd(m_ca), b = zeroEnd(o.m_ca);
  // Padding plays no part, and the a == 0 test keeps memcmp away from arrays without storage.
  return a == b && (a == 0 || std::memcmp(m_ca.data(), o.m_ca.data(), a) == 0);
}
