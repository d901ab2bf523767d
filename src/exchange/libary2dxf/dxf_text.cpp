/** @file dxf_text.cpp  Layer names into CP932 and exact decimal coordinates for libary2dxf. */
#include "exchange/libary2dxf/dxf_text.h"

#include <iconv.h>

#include <cctype>
#include <cstring>
#include <vector>

namespace dxftext {

namespace {

/// One iconv conversion descriptor, closed with its owner.
class Iconv {
 public:
  // A failed iconv_open still leaves a constructed object, so callers must test ok() before they
  // call convert.
  Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(m_cd);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
  /// Converts in whole; false (out unchanged) when any byte does not convert.
  bool convert(const std::string& in, std::string& out) {
    // Puts the descriptor back in its initial state. One descriptor serves many pieces, and an
    // earlier failed piece must not affect the next.
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    // Sized for growth such as one CP1252 byte becoming three UTF-8 bytes; running out of room
    // would count as a failed conversion.
    std::vector<char> buf(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    size_t left = in.size(), room = buf.size();
    char* dst = buf.data();
    if (iconv(m_cd, &src, &left, &dst, &room) == static_cast<size_t>(-1)) return false;
    // The call without input flushes whatever the converter still holds back, so out is assigned
    // only from a finished conversion.
    if (iconv(m_cd, nullptr, nullptr, &dst, &room) == static_cast<size_t>(-1)) return false;
    out.assign(buf.data(), static_cast<size_t>(dst - buf.data()));
    return true;
  }

 private:
  iconv_t m_cd;
};

/// UTF-8 bytes of one code point.
void appendUtf8(std::string& s, char32_t c) {
  // The branch gives the sequence length: U+8DEF lies below 0x10000 and becomes E8 B7 AF.
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

/// Decodes UTF-8 into code points; an invalid or cut sequence gives '?' for its first byte.
std::vector<char32_t> decodeUtf8(const std::string& s) {
  std::vector<char32_t> out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    // n is the number of continuation bytes that must follow; −1 marks a byte that cannot start a
    // sequence.
    int n = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    char32_t c = n == 0 ? b : n == 1 ? (b & 0x1F) : n == 2 ? (b & 0x0F) : (b & 0x07);
    bool good = n >= 0 && i + static_cast<size_t>(n) < s.size();
    for (int k = 1; good && k <= n; k++) {
      unsigned char t = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((t & 0xC0) != 0x80) good = false;
      c = (c << 6) | (t & 0x3F);
    }
    static const char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    // good is tested first because kMin[n] must not be read with n = −1. The minimum rejects
    // overlong forms: C0 80 decodes to 0, below 0x80. After a failure only one byte is passed, so
    // E3 81 41 gives '?', '?', 'A'.
    if (!good || c < kMin[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(U'?');
      i++;
    } else {
      out.push_back(c);
      i += static_cast<size_t>(n) + 1;
    }
  }
  return out;
}

/// The code points of raw bytes in charset; bytes that do not decode become '?' one at a time.
std::vector<char32_t> decodeCharset(const std::string& raw, const std::string& charset) {
  std::string utf8;
  Iconv whole("UTF-8", charset.c_str());
  // A charset unknown to iconv makes the bytes be read as UTF-8, which keeps ASCII names intact.
  if (!whole.ok()) return decodeUtf8(raw);
  if (whole.convert(raw, utf8)) return decodeUtf8(utf8);
  // Character by character: one byte, else a lead and a trail byte.
  std::vector<char32_t> out;
  for (size_t i = 0; i < raw.size();) {
    std::string piece;
    // A lead byte alone does not convert, so the pair is tried next: in CP932, 83 41 is one
    // katakana, not a stray byte and 'A'. If the pair fails too, only its first byte becomes '?'
    // and the second is tried afresh.
    if (whole.convert(raw.substr(i, 1), piece)) {
      for (char32_t c : decodeUtf8(piece)) out.push_back(c);
      i++;
    } else if (i + 1 < raw.size() && whole.convert(raw.substr(i, 2), piece)) {
      for (char32_t c : decodeUtf8(piece)) out.push_back(c);
      i += 2;
    } else {
      out.push_back(U'?');
      i++;
    }
  }
  return out;
}

// Returns −1 for anything but an ASCII hex digit, which makes unescape keep the text as it stands.
int hexValue(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

/// Replaces every \U+XXXX (four hex digits) by its code point.
std::vector<char32_t> unescape(const std::vector<char32_t>& in) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < in.size(); i++) {
    if (in[i] == U'\\' && i + 6 < in.size() && (in[i + 1] == U'U' || in[i + 1] == U'u') && in[i + 2] == U'+') {
      int v = 0;
      bool hex = true;
      for (size_t k = 3; k < 7; k++) {
        int h = hexValue(in[i + k]);
        if (h < 0) hex = false;
        // A −1 digit spoils v, but v is used only while hex holds.
        v = v * 16 + h;
      }
      if (hex) {
        out.push_back(static_cast<char32_t>(v));
        // Six here and one from the loop pass the seven characters of the escape.
        i += 6;
        continue;
      }
    }
    out.push_back(in[i]);
  }
  return out;
}

}  // namespace

std::string codepageCharset(const std::string& dwgcodepage) {
  std::string v;
  for (char ch : dwgcodepage) v += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  std::string digits;
  // "ANSI_1252" leaves "1252" and so CP1252; a value with neither prefix leaves digits empty and
  // takes the default.
  if (v.rfind("ANSI_", 0) == 0) digits = v.substr(5);
  else if (v.rfind("DOS", 0) == 0) digits = v.substr(3);
  bool number = !digits.empty() && digits.size() <= 5;
  for (char ch : digits) number = number && std::isdigit(static_cast<unsigned char>(ch));
  if (!number) return "CP1252";
  std::string name = "CP" + digits;
  // Opened only to learn whether iconv knows the name.
  Iconv probe("UTF-8", name.c_str());
  return probe.ok() ? name : "CP1252";
}

std::string layerToCp932(const std::string& raw, const std::string& charset, bool utf8) {
  // Escapes are sought after decoding, since the second byte of a CP932 character can be 0x5C, the
  // code of a backslash.
  std::vector<char32_t> cps = unescape(utf8 ? decodeUtf8(raw) : decodeCharset(raw, charset));
  Iconv enc("CP932", "UTF-8");
  std::string out;
  for (char32_t c : cps) {
    std::string piece;
    // An escape can yield zero too, and the name ends there.
    if (c == 0) break;
    // ASCII bypasses iconv, so plain names survive even when CP932 cannot be opened.
    if (c < 0x80) {
      piece = static_cast<char>(c);
    } else {
      std::string u;
      appendUtf8(u, c);
      if (!enc.ok() || !enc.convert(u, piece) || piece.empty()) piece = "?";
    }
    // With 14 bytes held, a two-byte character would make 16, so the name ends at 14. Stopping,
    // not skipping, keeps a later one-byte character from closing the gap.
    if (out.size() + piece.size() > 15) break;
    out += piece;
  }
  return out;
}

std::string metresOfR(int32_t r) {
  // Widened before negation, because −INT32_MIN does not fit in 32 bits; that value gives
  // "-214748364.8".
  int64_t v = r;
  std::string s = v < 0 ? "-" : "";
  int64_t a = v < 0 ? -v : v;
  s += std::to_string(a / 10);
  s += '.';
  s += static_cast<char>('0' + a % 10);
  return s;
}

}  // namespace dxftext
