/** @file BMP.h  A view over the bytes of a Windows BMP file with a 40-byte info header. */
#pragma once

#include <cstdint>
#include <string>

#include "base/JArray.h"

/// Reads the fields of the info header in place; the pixel rows start straight after the palette
/// (getBits). check() tells whether the bytes hold everything that a texture upload reads.
class BMP {
 public:
  static constexpr int HEADER = 54;      ///< file header (14) and info header (40)
  static constexpr int MAX_SIDE = 4096;  ///< widest and highest image taken

  BMP() = default;
  explicit BMP(const ByteArray& bytes) : m_sba(bytes) {}

  int32_t getWidth() const { return le32(18); }
  int32_t getHeight() const { return le32(22); }
  int32_t getBitsPixel() const { return le16(28); }
  int32_t getClrUsed() const { return le32(46); }
  /// Palette entry n, byte t (0 blue, 1 green, 2 red); 0 outside the bytes.
  int32_t getPalette(int n, int t) const;
  /// Palette entries: ClrUsed, or 256 for an 8-bit image whose ClrUsed is 0.
  int32_t getPaletteSize() const;
  /// Offset of the pixel rows: 54 + 4 × palette entries.
  int32_t getBits() const { return HEADER + 4 * getPaletteSize(); }
  /// Bytes of one row as the upload reads it: width × 3 (24 bits), × 4 (32 bits), or width rounded up to
  /// four bytes (8 bits, the format's row padding).
  int32_t getRowBytes() const;
  /// Writes 0xRRGGBB into palette entry n (blue, green, red); an entry outside the palette is left alone.
  void setPalette(int n, int32_t c);
  /// Whether the bytes hold a header, a palette and rows that an upload can read whole: depth 8, 24 or 32,
  /// sides 1 … 4096, at most 256 palette entries. The reason of a refusal goes to why.
  bool check(std::string* why = nullptr) const;

  ByteArray m_sba;

 private:
  int32_t le16(int at) const;
  int32_t le32(int at) const;
};
