/** @file BMP.cpp  Header fields, palette access and the size checks of a BMP file in memory. */
#include "view3d/BMP.h"

// Header fields are assembled byte by byte from the file's bytes on every call, with nothing
// cached, so each getter reflects the current contents of m_sba. A read that would run past the
// end gives 0, which lets the size and palette getters work on a truncated file, while check()
// rejects one shorter than the header before it looks at any field.
int32_t BMP::le16(int at) const {
  if (at < 0 || at + 2 > m_sba.length()) return 0;
  const auto* b = reinterpret_cast<const uint8_t*>(m_sba.data());
  return static_cast<int32_t>(b[at] | b[at + 1] << 8);
}

int32_t BMP::le32(int at) const {
  if (at < 0 || at + 4 > m_sba.length()) return 0;
  const auto* b = reinterpret_cast<const uint8_t*>(m_sba.data());
  // The bytes are widened to unsigned first, so that shifting a top byte of 128 or more does not
  // overflow a signed int.
  return static_cast<int32_t>(static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
                              static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

int32_t BMP::getPalette(int n, int t) const {
  int at = HEADER + 4 * n + t;
  if (n < 0 || t < 0 || t > 3 || at >= m_sba.length()) return 0;
  // The cast keeps a stored 0xFF as 255 instead of -1.
  return static_cast<uint8_t>(m_sba[at]);
}

int32_t BMP::getPaletteSize() const {
  int32_t n = getClrUsed();
  // A 24- or 32-bit image with ClrUsed 0 falls through and has no palette, so its rows start at
  // byte 54.
  if (n == 0 && getBitsPixel() == 8) return 256;
  return n < 0 || n > 256 ? 256 : n;
}

int32_t BMP::getRowBytes() const {
  int32_t w = getWidth();
  if (w < 1 || w > MAX_SIDE) return 0;
  switch (getBitsPixel()) {
    case 8:
      return (w + 3) / 4 * 4;
    case 24:
      return w * 3;
    case 32:
      return w * 4;
    default:
      return 0;
  }
}

void BMP::setPalette(int n, int32_t c) {
  if (n < 0 || n >= getPaletteSize()) return;
  int at = HEADER + 4 * n;
  // Three bytes are enough, because the entry's fourth byte is never written.
  if (at + 3 > m_sba.length()) return;
  m_sba[at] = static_cast<int8_t>(c & 255);
  m_sba[at + 1] = static_cast<int8_t>((c >> 8) & 255);
  m_sba[at + 2] = static_cast<int8_t>((c >> 16) & 255);
}

bool BMP::check(std::string* why) const {
  auto refuse = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  const int64_t size = m_sba.length();
  if (size < HEADER) return refuse("shorter than its header (" + std::to_string(size) + " bytes)");
  const int32_t bits = getBitsPixel();
  if (bits != 8 && bits != 24 && bits != 32) return refuse(std::to_string(bits) + " bits a pixel (8, 24 or 32 taken)");
  const int32_t w = getWidth(), h = getHeight();
  if (w < 1 || w > MAX_SIDE || h < 1 || h > MAX_SIDE)
    return refuse("size " + std::to_string(w) + " x " + std::to_string(h) + " (1 to 4096 taken)");
  // Taken as unsigned, a negative ClrUsed becomes huge and is refused here, although
  // getPaletteSize() would turn it into 256.
  const uint32_t used = static_cast<uint32_t>(getClrUsed());
  if (used > 256) return refuse(std::to_string(used) + " palette entries (at most 256)");
  // Depth and width have passed by now, so getRowBytes() cannot be 0. An 8-bit 5 x 2 image with
  // ClrUsed 0 needs 54 + 1024 + 8 * 2 = 1094 bytes.
  const int64_t need = static_cast<int64_t>(getBits()) + static_cast<int64_t>(getRowBytes()) * h;
  if (size < need)
    return refuse("shorter than its rows (" + std::to_string(size) + " of " + std::to_string(need) + " bytes)");
  return true;
}
