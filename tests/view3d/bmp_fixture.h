/** @file bmp_fixture.h  Small BMP files made in memory for the texture tests. */
#pragma once

#include <cstdint>
#include <vector>

#include "base/JArray.h"

/// A BMP of w × h at the depth with n palette entries (ClrUsed = clrUsed), rows bottom up; pixel (x, y)
/// of row y from the bottom is px(x, y) (an index, or 0xRRGGBB / 0xAARRGGBB).
template <typename F>
std::vector<uint8_t> makeBmp(int w, int h, int bits, const std::vector<uint32_t>& palette, int clrUsed, F px) {
  const int rowBytes = bits == 8 ? (w + 3) / 4 * 4 : w * bits / 8;
  std::vector<uint8_t> b(54 + 4 * palette.size(), 0);
  auto put32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; i++) b[at + i] = (v >> (8 * i)) & 255;
  };
  b[0] = 'B', b[1] = 'M';
  put32(10, static_cast<uint32_t>(b.size()));
  put32(14, 40);
  put32(18, static_cast<uint32_t>(w));
  put32(22, static_cast<uint32_t>(h));
  b[26] = 1;
  b[28] = static_cast<uint8_t>(bits);
  put32(46, static_cast<uint32_t>(clrUsed));
  for (size_t i = 0; i < palette.size(); i++) {
    b[54 + 4 * i] = palette[i] & 255, b[55 + 4 * i] = (palette[i] >> 8) & 255, b[56 + 4 * i] = (palette[i] >> 16) & 255;
  }
  for (int y = 0; y < h; y++) {
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes), 0);
    for (int x = 0; x < w; x++) {
      const uint32_t v = px(x, y);
      if (bits == 8) row[x] = static_cast<uint8_t>(v);
      for (int k = 0; k < bits / 8 && bits > 8; k++)
        row[static_cast<size_t>(x) * (bits / 8) + k] = (v >> (8 * k)) & 255;
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  put32(2, static_cast<uint32_t>(b.size()));
  return b;
}

inline ByteArray bytesOf(const std::vector<uint8_t>& v) {
  return ByteArray(reinterpret_cast<const int8_t*>(v.data()), static_cast<int>(v.size()));
}
