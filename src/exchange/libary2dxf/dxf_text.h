/** @file dxf_text.h  Text helpers of libary2dxf: layer names into CP932 slots, exact decimal output. */
#pragma once

#include <cstdint>
#include <string>

namespace dxftext {

/// The iconv name of a $DWGCODEPAGE value ("ANSI_932" → "CP932", "dos932" → "CP932"); CP1252 when the
/// value is empty or unknown.
std::string codepageCharset(const std::string& dwgcodepage);

/// A layer name as stored in the file (bytes in charset, or UTF-8 when utf8) turned into CP932: \U+XXXX
/// escapes become their character, characters CP932 cannot hold and undecodable bytes become '?', and the
/// result is cut to 15 bytes at a character boundary.
std::string layerToCp932(const std::string& raw, const std::string& charset, bool utf8);

/// R units (0.1 m) as metres, exactly: 1005 → "100.5", −5 → "-0.5", 20 → "2.0".
std::string metresOfR(int32_t r);

}  // namespace dxftext
