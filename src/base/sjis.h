/** @file sjis.h  Conversions between UTF-8 and Shift-JIS (code page 932) bytes. */
#pragma once

#include <string>
#include <string_view>

/// Converts UTF-8 text to CP932 bytes; characters that CP932 cannot hold are dropped.
std::string utf8ToCp932(std::string_view utf8);
/// Converts CP932 bytes to UTF-8; an invalid or cut byte sequence becomes U+FFFD.
std::string cp932ToUtf8(std::string_view cp932);
/// Converts one CP932 character code (byte, or lead * 256 + trail) to its Unicode code point; 0 if none.
char32_t cp932CodeToUnicode(int code);
