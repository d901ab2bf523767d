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

  /// The back buffer (null before the first lock); width() × height() pixels 0x00RRGGBB.
  const uint32_t* pixels() const { return m_pixels.empty() ? nullptr : m_pixels.data(); }
  uint32_t* pixels() { return m_pixels.empty() ? nullptr : m_pixels.data(); }
  int width() const { return m_iBufW; }
  int height() const { return m_iBufH; }
  /// Frame size as the last size change gave it.
  int getSizeX() const { return m_iSizeX; }
  int getSizeY() const { return m_iSizeY; }
  /// Pixel at (x, y) of the back buffer, 0 outside it.
  uint32_t getPixel(int x, int y) const;
  /// Whether drawing is between lock and unlock.
  bool isLocked() const { return m_bLocked; }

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
  std::function<void(const Graphics&)> m_present;
};
