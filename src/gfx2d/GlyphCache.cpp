/** @file GlyphCache.cpp  Glyph bitmaps rendered once and kept per drawing size and weight. */
#include "gfx2d/GlyphCache.h"

// Finds or creates the set for a size and weight, then renders its glyphs one by one as they are
// asked for; nothing here locks, so callers hold mutex() throughout.
GlyphCache& GlyphCache::get() {
  static GlyphCache c;
  return c;
}

GlyphSet& GlyphCache::set(int px, bool bold) {
  for (auto& s : m_sets)
    if (s->px == px && s->bold == bold) return *s;
  auto s = std::make_unique<GlyphSet>();
  s->px = px;
  s->bold = bold;
  s->ascent = FontFile::get().metrics(px).ascent;
  s->index.assign(65536, -1);
  m_sets.push_back(std::move(s));
  // The set stays at its heap address when m_sets grows, so earlier references remain valid.
  return *m_sets.back();
}

const GlyphBitmap* GlyphCache::glyph(GlyphSet& s, int code) {
  if (code < 0 || code > 0xFFFF) return nullptr;
  int32_t i = s.index[code];
  if (i == -1) {
    GlyphBitmap g;
    if (FontFile::get().render(code, s.px, s.bold, g) && g.w > 0 && g.h > 0) {
      i = static_cast<int32_t>(s.glyphs.size());
      s.glyphs.push_back(std::move(g));
      m_iRendered++;
    } else {
      // Remembers failed and inkless codes, so they are not rendered again.
      i = -2;
    }
    s.index[code] = i;
  }
  // Points into s.glyphs: a later new glyph in this set may reallocate it, so use the pointer
  // before the next look-up.
  return i >= 0 ? &s.glyphs[i] : nullptr;
}
