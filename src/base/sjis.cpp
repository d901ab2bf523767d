/** @file sjis.cpp  UTF-8 ⇄ CP932 through iconv, with the usual Japanese code-page look-alikes folded. */
#include "base/sjis.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>
#include <unordered_map>

namespace {

/// One iconv conversion descriptor kept for the process, used under a lock.
class Converter {
 public:
  Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~Converter() {
    if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
  }
  /// Converts one whole input; returns false when the input holds a character that cannot be converted.
  bool convert(std::string_view in, std::string& out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    out.clear();
    char* ip = const_cast<char*>(in.data());
    size_t il = in.size();
    char buf[256];
    while (il > 0) {
      char* op = buf;
      size_t ol = sizeof buf;
      size_t r = iconv(m_cd, &ip, &il, &op, &ol);
      out.append(buf, op - buf);
      if (r == static_cast<size_t>(-1) && errno != E2BIG) return false;
    }
    char* op = buf;
    size_t ol = sizeof buf;
    iconv(m_cd, nullptr, nullptr, &op, &ol);
    out.append(buf, op - buf);
    return true;
  }

 private:
  iconv_t m_cd;
  std::mutex m_mutex;
};

Converter& toSjis() {
  static Converter c("CP932", "UTF-8");
  return c;
}
Converter& fromSjis() {
  static Converter c("UTF-8", "CP932");
  return c;
}

/// Decodes one UTF-8 sequence at s[i]; returns its length (0 at an invalid byte).
int utf8Len(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (int k = 1; k < n; k++)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

/// Replaces code points that Unicode mappings of Shift-JIS disagree on by the ones CP932 holds.
std::string foldLookAlikes(std::string_view s) {
  static const std::unordered_map<std::string, std::string> fold = {
      {"\u301C", "\uFF5E"},  // wave dash → full-width tilde
      {"\u2016", "\u2225"},  // double vertical line → parallel to
      {"\u2212", "\uFF0D"},  // minus sign → full-width hyphen-minus
      {"\u00A2", "\uFFE0"}, {"\u00A3", "\uFFE1"}, {"\u00AC", "\uFFE2"},
  };
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    int n = utf8Len(s, i);
    if (n == 0) {
      i++;
      continue;
    }
    std::string ch(s.substr(i, n));
    auto it = fold.find(ch);
    out += it == fold.end() ? ch : it->second;
    i += n;
  }
  return out;
}

}  // namespace

std::string utf8ToCp932(std::string_view utf8) {
  std::string folded = foldLookAlikes(utf8);
  std::string out;
  if (toSjis().convert(folded, out)) return out;
  // Slow path: convert character by character and drop what CP932 cannot hold.
  out.clear();
  std::string piece;
  for (size_t i = 0; i < folded.size();) {
    int n = utf8Len(folded, i);
    if (toSjis().convert(std::string_view(folded).substr(i, n), piece)) out += piece;
    i += n;
  }
  return out;
}

std::string cp932ToUtf8(std::string_view cp932) {
  std::string out, piece;
  if (fromSjis().convert(cp932, out)) return out;
  out.clear();
  for (size_t i = 0; i < cp932.size();) {
    unsigned char b = static_cast<unsigned char>(cp932[i]);
    size_t n = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 2 : 1;
    if (i + n > cp932.size()) n = cp932.size() - i;
    if (fromSjis().convert(cp932.substr(i, n), piece))
      out += piece;
    else
      out += "\uFFFD";
    i += n;
  }
  return out;
}

char32_t cp932CodeToUnicode(int code) {
  char bytes[2];
  size_t n = 0;
  if (code >= 256) bytes[n++] = static_cast<char>(code >> 8);
  bytes[n++] = static_cast<char>(code & 255);
  std::string u;
  if (!fromSjis().convert(std::string_view(bytes, n), u) || u.empty()) return 0;
  int len = utf8Len(u, 0);
  if (len == 0) return 0;
  unsigned char c0 = static_cast<unsigned char>(u[0]);
  char32_t cp = len == 1 ? c0 : len == 2 ? (c0 & 0x1F) : len == 3 ? (c0 & 0x0F) : (c0 & 0x07);
  for (int k = 1; k < len; k++) cp = (cp << 6) | (static_cast<unsigned char>(u[k]) & 0x3F);
  return cp;
}
