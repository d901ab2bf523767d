/** @file Graphics.h  The 2D drawing object: a frame-sized back buffer of 32-bit pixels in memory. */
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/J_String.h"
#include "gfx2d/DJFont.h"

struct GlyphBitmap;

/// Draws into a back buffer of 0x00RRGGBB pixels, row-major, top row first. Coordinates are client
/// pixels, origin top left, y downwards; everything is clipped to the frame. Rectangles cover
/// (x, y) up to but not including (x + w, y + h).
///
/// `lock()` makes the back buffer (frame-sized, starting from a copy of what was shown before) and
/// `unlock()` presents it: the platform layer reads `pixels()` through the presenter it set.
///
/// Between lock and unlock, fills, text, one-pixel lines, frames and pixels are queued and drawn in
/// call order when the picture is needed (unlock, `pixels()`, `getPixel`, any other primitive, a size
/// change). Drawing them then skips every 16 × 16 tile that a later opaque fill covers completely: the
/// result is the same picture, pixel for pixel, as drawing each call at once.
class Graphics {
 public:
  Graphics() = default;
  virtual ~Graphics() = default;
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  /// Device colour reference of a colour: r | g << 8 | b << 16, each cut to 8 bits.
  static int32_t getColorOfRGB(int r, int g, int b) { return (r & 255) | (g & 255) << 8 | (b & 255) << 16; }

  /// Stores the current colour (a device colour reference, 0x00BBGGRR).
  void setColor(int32_t colorRef) { m_iColor = colorRef; }
  int32_t getColor() const { return m_iColor; }
  /// Stores the current font.
  void setFont(const DJFont& f) { m_font = f; }
  const DJFont& getFont() const { return m_font; }

  /// Line of width 1 from the first point to the second and back (both end points drawn).
  virtual void drawLine(int x1, int y1, int x2, int y2);
  /// The same with a pen of width d (round ends); d ≤ 1 is the one-pixel line.
  virtual void drawLine(int x1, int y1, int x2, int y2, int d);
  /// One-pixel frame just inside the rectangle (x, y)–(x + w, y + h).
  virtual void drawRect(int x, int y, int w, int h);
  /// Fills the rectangle (x, y)–(x + w, y + h).
  virtual void fillRect(int x, int y, int w, int h);
  /// Connected line through n points, width 1; the last point itself is not drawn.
  virtual void drawPolyline(const int* xs, const int* ys, int n);
  /// Fills the polygon of n points (alternate rule, pixel centres, no outline).
  virtual void fillPolygon(const int* xs, const int* ys, int n);
  /// One pixel in the current colour, or in colour reference c.
  virtual void setPixel(int x, int y);
  void setPixel(int x, int y, int32_t colorRef);
  /// Text with its cell top at (x, y) in the current colour and font, transparent background.
  /// An empty string draws nothing.
  void drawString(const J_String& s, int x, int y);
  /// The same for a NUL-terminated Shift-JIS byte string.
  void drawString(const char* bytes, int x, int y);
  /// The same for n Shift-JIS bytes (stops at a zero byte).
  virtual void drawBytes(const int8_t* bytes, int n, int x, int y);

  /// Begins drawing into the back buffer, making it first when there is none.
  virtual void lock();
  /// Ends drawing and presents the back buffer.
  virtual void unlock(bool forced = false);
  /// New frame size: stores it and drops the back buffer (the next lock makes a new one).
  virtual void _wm_size(int h, int w);

  /// The back buffer (null before the first lock); width() × height() pixels 0x00RRGGBB. Draws what is
  /// queued first. Code that writes through the pointer takes it again after its own drawing calls:
  /// calls made after taking it are drawn at the next flush, over what was written through it.
  const uint32_t* pixels() const {
    flush();
    return m_pixels.empty() ? nullptr : m_pixels.data();
  }
  uint32_t* pixels() {
    flush();
    return m_pixels.empty() ? nullptr : m_pixels.data();
  }
  int width() const { return m_iBufW; }
  int height() const { return m_iBufH; }
  /// Frame size as the last size change gave it.
  int getSizeX() const { return m_iSizeX; }
  int getSizeY() const { return m_iSizeY; }
  /// Pixel at (x, y) of the back buffer, 0 outside it.
  uint32_t getPixel(int x, int y) const;
  /// Whether drawing is between lock and unlock.
  bool isLocked() const { return m_bLocked; }

  /// Whether calls are queued between lock and unlock (default) or drawn one by one at once; both give
  /// the same pixels. Switching draws what is queued.
  void setQueued(bool on) {
    flush();
    m_bQueue = on;
  }
  /// Draws every queued call into the back buffer (in call order, skipping what later fills hide).
  void flush() const {
    if (!m_cmds.empty()) const_cast<Graphics*>(this)->drawQueue();
  }

  /// Called by unlock with the finished back buffer (set by the platform layer).
  void setPresenter(std::function<void(const Graphics&)> p) { m_present = std::move(p); }

  /// Pixel value 0x00RRGGBB of a colour reference.
  static uint32_t toPixel(int32_t colorRef) {
    return ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
  }

  int32_t m_iColor = 0;
  DJFont m_font;
  int m_iSizeY = 0;
  int m_iSizeX = 0;

 protected:
  /// Pixels of the line from (x1, y1) towards (x2, y2), the last point left out.
  void line(int x1, int y1, int x2, int y2, uint32_t px);
  /// Draws the ink of glyph g with its top left at (gx, gy) in pixel colour px.
  void blit(const GlyphBitmap& g, int gx, int gy, uint32_t px);
  /// Fills columns x0 ≤ x < x1 of row y.
  void span(int y, int x0, int x1, uint32_t px);

  /// A queued call: kind, geometry (fill/frame x, y, w, h; line x1, y1, x2, y2; text x, y), pixel
  /// colour, text bytes m_text[off, off + len) in font.
  enum class Op : uint8_t { Fill, Rect, Line, Pixel, Text };
  struct Cmd {
    Op op;
    int a, b, c, d;
    uint32_t px;
    uint32_t off, len;
    DJFont font;
  };
  /// Whether calls are queued now.
  bool queuing() const { return m_bQueue && m_bLocked && !m_pixels.empty(); }
  /// Draws the queue in order and empties it.
  void drawQueue();
  /// Fills (x, y, w, h) in px; with idx ≥ 0 the tiles covered by a later fill than queued call idx are
  /// left out.
  void fillNow(int x, int y, int w, int h, uint32_t px, int idx);
  void drawRectNow(int x, int y, int w, int h, uint32_t px);
  void drawLineNow(int x1, int y1, int x2, int y2, uint32_t px);
  /// Text of n bytes with its cell top at (x, y) in font f and pixel colour px; with idx ≥ 0 glyphs lying
  /// wholly in tiles covered by a later fill than queued call idx are left out. The caller holds the glyph
  /// cache's lock.
  void drawBytesNow(const int8_t* bytes, int n, int x, int y, const DJFont& f, uint32_t px, int idx);
  /// Whether every tile of the frame-clipped box x0 ≤ x < x1, y0 ≤ y < y1 is covered after call idx.
  bool hidden(int x0, int y0, int x1, int y1, int idx) const;
  static constexpr int TILE = 16;  ///< side of the cover tiles in pixels
  void plot(int x, int y, uint32_t px) {
    if (static_cast<unsigned>(x) < static_cast<unsigned>(m_iBufW) &&
        static_cast<unsigned>(y) < static_cast<unsigned>(m_iBufH))
      m_pixels[static_cast<size_t>(y) * m_iBufW + x] = px;
  }

  std::vector<uint32_t> m_pixels;
  int m_iBufW = 0, m_iBufH = 0;
  bool m_bLocked = false;
  bool m_bDropped = false;       // the frame size changed since the buffer was made
  std::vector<int64_t> m_cross;  // scratch of fillPolygon
  bool m_bQueue = true;
  std::vector<Cmd> m_cmds;       // queued calls
  std::vector<int8_t> m_text;    // their text bytes
  std::vector<int32_t> m_cover;  // per tile: the last queued fill covering it wholly, −1 none
  int m_iTilesX = 0, m_iTilesY = 0;
  std::function<void(const Graphics&)> m_present;
};
