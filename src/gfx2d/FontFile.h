/** @file FontFile.h  The game's Japanese font file (IPAGothic) through FreeType: glyph bitmaps and outlines. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// One rendered glyph: 8-bit coverage, `w` × `h`, placed `left` pixels right of the pen and `top` pixels
/// above the baseline; `adv` is the face's own advance in pixels.
struct GlyphBitmap {
  /// A stroke of ink in row `row`: `len` covered pixels from column `x`, with the coverage values of `cov`
  /// from index `off`; `solid` when all of them are fully covered.
  struct Run {
    int16_t row, x, len;
    bool solid;
    uint32_t off;
  };
  int16_t left = 0, top = 0, w = 0, h = 0, adv = 0;
  std::vector<uint8_t> cov;
  std::vector<Run> runs;  ///< the strokes of cov, row by row (filled by makeRuns)
  /// Splits cov into strokes; empty pixels are left out.
  void makeRuns();
};

/// Glyph outline in font-size units (1.0 = one font size, y upwards from the baseline): closed contours.
struct GlyphOutline {
  std::vector<std::vector<double>> contours;  ///< per contour: x0, y0, x1, y1, …
  double adv = 0;                             ///< the face's advance in font-size units
};

/// Pixel metrics of one font size: the baseline lies `ascent` pixels below the top of the cell.
struct FontMetrics {
  int ascent = 0;
  int height = 0;
};

/// The process-wide font file. Found once (see README: ENSEN_FONT, the usual font folders); when it is
/// missing the game runs on without text and says so once on standard error.
class FontFile {
 public:
  /// The font file of the process, loaded on first use.
  static FontFile& get();
  /// Whether a font file was found and opened.
  bool ok() const { return m_face != nullptr; }
  /// Path of the font file in use ("" when none).
  const std::string& path() const { return m_path; }
  /// Renders character code `code` (Shift-JIS: byte, or lead × 256 + trail) at cell height px, emboldened
  /// when bold; false when there is no font or no such character. The glyph is hinted for and rendered
  /// in one bit per pixel (coverage 0 or 255), crisp like the screen fonts of the desktop, unless
  /// smoothText() asks for grey levels.
  bool render(int code, int px, bool bold, GlyphBitmap& out);
  /// Outline of character code `code`, scaled so that 1.0 is the em size; false when there is none.
  bool outline(int code, GlyphOutline& out);
  /// Whether text is drawn antialiased (environment variable ENSEN_SMOOTH_TEXT set and not "0").
  static bool smoothText();
  /// Ascent and cell height of the face at cell height px.
  FontMetrics metrics(int px);

  /// The font file the game uses: $ENSEN_FONT, the known install paths, then a search of the usual font
  /// folders for ipag.ttf; "" when none is there.
  static std::string findFontFile();

  /// Opens the font file at path ("" = none); a missing or unreadable file is reported once on standard
  /// error and leaves the font empty (ok() false; nothing is drawn).
  explicit FontFile(const std::string& path);
  ~FontFile();
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;

 private:
  /// Sets the face to cell height px; returns false on failure.
  bool setSize(int px);

  void* m_lib = nullptr;   // FT_Library
  void* m_face = nullptr;  // FT_Face
  int m_iPx = 0;           // cell height the face is set to
  std::string m_path;
};
