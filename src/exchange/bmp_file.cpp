/** @file bmp_file.cpp  The BMP decoder of the sketch picture. */
#include "exchange/BmpFile.h"

#include <sys/stat.h>

#include <fstream>

namespace bmp {

namespace {

// Decodes an uncompressed or bit-field BMP held in memory into 0xRRGGBB pixels, top row first.
// read loads a regular file whole and hands its bytes to decode, which takes size and depth from
// the header and checks that palette and pixel data lie inside the buffer before the loops index
// it. The byte readers test no bounds themselves, so a new read needs a size test ahead of it.
uint32_t u16(const std::vector<uint8_t>& b, size_t o) { return b[o] | (b[o + 1] << 8); }
uint32_t u32(const std::vector<uint8_t>& b, size_t o) {
  // The top byte is widened first, because 128 or more shifted by 24 does not fit an int.
  return b[o] | (b[o + 1] << 8) | (b[o + 2] << 16) | (static_cast<uint32_t>(b[o + 3]) << 24);
}

/// The 8-bit value of a channel under a bit mask (0 without one).
uint32_t channel(uint32_t v, uint32_t mask) {
  // The loop below would never end on a zero mask.
  if (mask == 0) return 0;
  int shift = 0;
  while (!(mask & 1)) mask >>= 1, shift++;
  uint32_t c = (v >> shift) & mask;
  // Scales to 0–255: under a 5-bit mask, shifted down to 31, a value of 16 gives 16 × 255 / 31 =
  // 131. The product is taken in 64 bits since a wide mask would overflow 32.
  return mask == 0xFF ? c : static_cast<uint32_t>(static_cast<uint64_t>(c) * 255 / mask);
}

}  // namespace

bool decode(const std::vector<uint8_t>& b, std::vector<uint32_t>& px, int& w, int& h) {
  if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return false;
  const uint32_t offset = u32(b, 10), dib = u32(b, 14);
  int64_t width, height;
  uint32_t bpp, compression = 0, colours = 0;
  size_t palette = 14 + static_cast<size_t>(dib), entry = 4;
  if (dib == 12) {
    width = static_cast<int16_t>(u16(b, 18));
    height = static_cast<int16_t>(u16(b, 20));
    bpp = u16(b, 24);
    entry = 3;
  } else if (dib >= 40 && dib <= 124 && b.size() >= 14 + static_cast<size_t>(dib)) {
    width = static_cast<int32_t>(u32(b, 18));
    height = static_cast<int32_t>(u32(b, 22));
    bpp = u16(b, 28);
    compression = u32(b, 30);
    colours = u32(b, 46);
  } else {
    return false;
  }
  uint32_t masks[3] = {0xFF0000, 0xFF00, 0xFF};
  if (compression == 3) {  // bit fields: the masks follow a 40-byte header, or are part of a longer one
    if (bpp != 32) return false;
    size_t m = 54;
    if (b.size() < m + 12) return false;
    for (int i = 0; i < 3; i++) masks[i] = u32(b, m + 4 * static_cast<size_t>(i));
    if (dib == 40) palette += 12;
  } else if (compression != 0) {
    return false;
  }
  if (bpp != 8 && bpp != 24 && bpp != 32) return false;
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width * height > MAX_PIXELS) return false;
  // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, and (72 + 31) / 32 × 4
  // = 12 bytes.
  const uint64_t stride = (static_cast<uint64_t>(width) * bpp + 31) / 32 * 4;
  if (offset > b.size() || stride * static_cast<uint64_t>(height) > b.size() - offset) return false;
  uint32_t pal[256] = {};
  if (bpp == 8) {
    uint32_t n = colours == 0 || colours > 256 ? 256 : colours;
    if (palette + n * entry > offset) return false;
    for (uint32_t i = 0; i < n; i++) {
      size_t o = palette + i * entry;
      pal[i] = (static_cast<uint32_t>(b[o + 2]) << 16) | (b[o + 1] << 8) | b[o];
    }
  }
  // Every refusal comes before this point, so a false return leaves px, w and h as they were.
  w = static_cast<int>(width);
  h = static_cast<int>(height);
  px.assign(static_cast<size_t>(width * height), 0);
  for (int64_t y = 0; y < height; y++) {
    // A positive height stores the bottom row first: with height 2, output row 0 reads stored row
    // 1.
    const size_t row = offset + static_cast<size_t>((topDown ? y : height - 1 - y) * static_cast<int64_t>(stride));
    uint32_t* out = &px[static_cast<size_t>(y * width)];
    for (int64_t x = 0; x < width; x++) {
      const size_t o = row + static_cast<size_t>(x) * bpp / 8;
      if (bpp == 8) {
        out[x] = pal[b[o]];
      } else if (bpp == 24) {
        out[x] = (static_cast<uint32_t>(b[o + 2]) << 16) | (b[o + 1] << 8) | b[o];
      } else {
        uint32_t v = u32(b, o);
        out[x] = (channel(v, masks[0]) << 16) | (channel(v, masks[1]) << 8) | channel(v, masks[2]);
      }
    }
  }
  return true;
}

bool read(const std::string& path, std::vector<uint32_t>& px, int& w, int& h) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // Opened at its end, so that tellg gives the size; seekg then goes back to the start.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  std::streamoff size = in.tellg();
  if (size < 0 || size > (int64_t{1} << 30)) return false;
  std::vector<uint8_t> b(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(b.data()), size)) return false;
  return decode(b, px, w, h);
}

}  // namespace bmp
