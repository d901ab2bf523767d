/** @file text.cpp  Fuzz target: Shift-JIS/UTF-8 conversion, byte strings and the text-entry line. */
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "base/J_String.h"
#include "base/sjis.h"
#include "support/fuzz_support.h"
#include "ui/input_edit.h"

namespace {

/// The character operations of a byte string agree with each other and stay inside its bytes.
void checkString(const std::string& bytes, FuzzedDataProvider& in) {
  J_String s(bytes.c_str());
  int n = s.length();
  FUZZ_CHECK(n >= 0 && n <= static_cast<int>(bytes.size()));
  FUZZ_CHECK(s.charAt(n) == 0);
  for (int i = 0; i < n && i < 64; i++) {
    int b = s._toIndex(i);
    FUZZ_CHECK(b >= 0 && b < s.byteLength());
    FUZZ_CHECK(s.charAt(i) >= 256 ? s._isZenC(i) : true);
  }
  int a = in.ConsumeIntegralInRange<int>(-2, n + 2), e = in.ConsumeIntegralInRange<int>(-2, n + 2);
  J_String sub = s.substring(a, e);
  FUZZ_CHECK(sub.byteCount() <= s.byteCount());
  (void)s.substring(a);
  (void)s.indexOf(sub, in.ConsumeIntegralInRange<int>(-2, n + 2));
  (void)s.lastIndexOf(in.ConsumeIntegral<int8_t>());
  (void)s.startsWith(sub, a);
  J_String joined = s;
  joined += sub;
  FUZZ_CHECK(joined.byteCount() <= s.byteCount() + sub.byteCount());
  // UTF-8 out and back: bytes that came from the conversion come back byte for byte.
  std::string back = utf8ToCp932(s.toUtf8());
  FUZZ_CHECK(utf8ToCp932(cp932ToUtf8(back)) == back);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  // Conversions of arbitrary bytes either way.
  std::string raw = in.ConsumeRandomLengthString(512);
  std::string cp = utf8ToCp932(raw);
  std::string u = cp932ToUtf8(raw);
  FUZZ_CHECK(cp.find('\0') == std::string::npos || raw.find('\0') != std::string::npos);
  (void)utf8ToCp932(u);
  (void)cp932CodeToUnicode(in.ConsumeIntegral<int>());
  checkString(raw, in);
  checkString(cp, in);
  // The entry line: insertions, deletions and compositions in any order.
  EditLine e;
  while (in.remaining_bytes() > 0) {
    switch (in.ConsumeIntegralInRange(0, 3)) {
      case 0:
        FUZZ_CHECK(e.insertUtf8(in.ConsumeRandomLengthString(300)) >= 0);
        break;
      case 1:
        e.backspace();
        break;
      case 2:
        e.setComposition(in.ConsumeRandomLengthString(64));
        break;
      case 3:
        (void)e.text().length();
        (void)e.utf8();
        break;
    }
    FUZZ_CHECK(e.bytes().size() <= static_cast<size_t>(EditLine::MAX_BYTES));
    // The committed text is whole CP932 characters: it converts back to bytes of the same length.
    FUZZ_CHECK(utf8ToCp932(e.utf8()).size() == e.bytes().size());
  }
  return 0;
}
