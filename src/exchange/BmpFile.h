/** @file BmpFile.h  Reading uncompressed Windows bitmaps (8, 24 and 32 bits a pixel) for the sketch picture. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bmp {

/// Pixels a picture may have.
constexpr int64_t MAX_PIXELS = int64_t{1} << 25;

/// Decodes a BMP file's bytes: uncompressed 8-bit (with its palette), 24-bit or 32-bit (plain, or with bit
/// fields) pictures, bottom-up or top-down. px gets h rows of w pixels 0x00RRGGBB, the top row first. False for
/// anything else (compressed, other depths, cut, beyond MAX_PIXELS).
bool decode(const std::vector<uint8_t>& file, std::vector<uint32_t>& px, int& w, int& h);
/// Reads and decodes a file.
bool read(const std::string& path, std::vector<uint32_t>& px, int& w, int& h);

}  // namespace bmp
