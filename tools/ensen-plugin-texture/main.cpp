/** @file main.cpp  ensen-plugin-texture: draws the texture of the sample model plug-in (a 64 × 64 PNG). */
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/PngFile.h"

namespace {

constexpr int kSide = 64;

/// The upper half is a plastered wall with a window, the lower half roof tiles.
std::vector<uint32_t> drawTexture() {
  std::vector<uint32_t> px(kSide * kSide);
  for (int y = 0; y < kSide; y++) {
    for (int x = 0; x < kSide; x++) {
      uint32_t c;
      if (y < 32) {
        c = 0xFFE8DCC0;  // plaster
        bool frame = x >= 20 && x < 44 && y >= 8 && y < 24;
        bool glass = x >= 22 && x < 42 && y >= 10 && y < 22 && x != 31 && x != 32;
        if (frame) c = 0xFFF8F8F0;
        if (glass) c = 0xFF5070A0;
        if (y >= 30) c = 0xFF807060;  // footing
      } else {
        bool joint = (y - 32) % 4 == 3 || ((x + ((y - 32) / 4 % 2) * 4) % 8 == 0);
        c = joint ? 0xFF702018 : 0xFF9A3028;
      }
      px[static_cast<size_t>(y * kSide + x)] = c;
    }
  }
  return px;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ensen-plugin-texture OUT.png\n");
    return 2;
  }
  std::vector<uint32_t> px = drawTexture();
  std::string error;
  if (!writePngFile(argv[1], px.data(), kSide, kSide, false, error)) {
    std::fprintf(stderr, "ensen-plugin-texture: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
