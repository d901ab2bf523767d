/** @file GlyphCache.h  Rendered glyph bitmaps, kept for the process per drawing size and weight. */
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "gfx2d/FontFile.h"

/// Glyph bitmaps of one drawing size and weight, indexed by Shift-JIS character code.
struct GlyphSet {
  int px = 0;
  bool bold = false;
  int ascent = 0;              ///< baseline below the top of the drawing cell
  std::vector<int32_t> index;  ///< per code: glyph number, −1 not rendered yet, −2 no glyph
  std::vector<GlyphBitmap> glyphs;
};

/// The process-wide glyph cache. Look-ups hold `mutex()` (one lock per drawn string).
class GlyphCache {
 public:
  static GlyphCache& get();
  /// The set for drawing size px and weight; made on first use.
  GlyphSet& set(int px, bool bold);
  /// The glyph of code in s, rendered on first use; null when the font has none (space, controls).
  const GlyphBitmap* glyph(GlyphSet& s, int code);
  std::mutex& mutex() { return m_mutex; }
  /// Number of glyphs rendered so far (all sets).
  size_t rendered() const { return m_iRendered; }

 private:
  GlyphCache() = default;
  std::vector<std::unique_ptr<GlyphSet>> m_sets;
  std::mutex m_mutex;
  size_t m_iRendered = 0;
};
