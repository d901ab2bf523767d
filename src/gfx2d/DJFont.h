/** @file DJFont.h  The three screen fonts: sizes that follow the frame size, fixed pitch, Shift-JIS. */
#pragma once

/// A screen font. `m_iSize` is the font size (what `getHeight()` returns and what every layout uses);
/// the glyphs are drawn at `m_iPx` pixels, which is 2 less and bold for the sizes 14 to 23.
/// Fixed pitch: a half-width character is m_iSize / 2 wide, a full-width one m_iSize.
class DJFont {
 public:
  static constexpr int SIZE_SMALL = 0x70000100;
  static constexpr int SIZE_MEDIUM = 0x70000200;
  static constexpr int SIZE_TINY = 0x70000400;
  static constexpr int STYLE_PLAIN = 0x70100000;
  static constexpr int STYLE_BOLD = 0x70110000;
  static constexpr int FACE_SYSTEM = 0;

  /// An empty font of size 0 (draws nothing).
  DJFont() = default;
  /// A font of the given type for the current frame size, s = min(height, width).
  explicit DJFont(int type);
  /// A font of the given type for the current frame size, s = min(height × wi / he, width).
  DJFont(int type, int wi, int he);

  /// Same as the constructors.
  static DJFont getFont(int type) { return DJFont(type); }
  static DJFont getFont(int type, int wi, int he) { return DJFont(type, wi, he); }

  /// Font size for the size code of type (bits 8–15: 1 small, 2 medium, other tiny) and the side s:
  /// (s / 30) × 2, (s / 20) × 2 or (s / 40) × 2.
  static int sizeOf(int type, int s);
  /// The frame size the constructors use (set when the window size changes).
  static void setFrameSize(int height, int width);
  static int frameHeight() { return s_iFrameH; }
  static int frameWidth() { return s_iFrameW; }

  /// The font size in pixels.
  int getHeight() const { return m_iSize; }
  /// Always 0: text is placed by the top of its cell.
  int getAscent() const { return 0; }
  /// Cell height the glyphs are made at: m_iSize, or m_iSize − 2 for 14 to 23.
  int getPixelSize() const { return m_iPx; }
  /// Weight the glyphs are made with: 700 (bold) for the sizes 14 to 23, else 400.
  int getWeight() const { return m_bBold ? 700 : 400; }
  bool isBold() const { return m_bBold; }
  /// Width of one character of code `code` (256 and above: full-width).
  int charWidth(int code) const { return code >= 256 ? m_iSize : m_iSize / 2; }
  /// Releases the font (it becomes an empty font).
  void dispose() { *this = DJFont(); }

  int m_iSize = 0;

 private:
  /// Sets the size and the drawing size and weight that go with it.
  void make(int size);

  int m_iPx = 0;
  bool m_bBold = false;

  static int s_iFrameH;
  static int s_iFrameW;
};
