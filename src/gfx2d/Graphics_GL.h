/** @file Graphics_GL.h  The 2D drawing object for the OpenGL views: primitives over the 3D scene. */
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "gfx2d/Graphics.h"

/// Draws the same primitives as Graphics with OpenGL, on top of the 3D scene. Every primitive gets its
/// own depth slot: the first after lock or unlock lies at −500, each later one 1 nearer, so the order
/// of the calls survives the depth test; slots above 0 lie outside the depth range and are not seen.
/// Text is drawn from glyph outlines, one display list per character code, kept for the process.
///
/// GL calls are made only while `setActive(true)` says that the window thread has a current context;
/// otherwise the primitives only take their depth slots.
class Graphics_GL : public Graphics {
 public:
  static constexpr int DEPTH_FIRST = -500;
  static constexpr int DEPTH_FAR = 32767;

  void drawLine(int x1, int y1, int x2, int y2) override;
  void drawLine(int x1, int y1, int x2, int y2, int d) override;
  void drawRect(int x, int y, int w, int h) override;
  void fillRect(int x, int y, int w, int h) override;
  void drawPolyline(const int* xs, const int* ys, int n) override;
  void fillPolygon(const int* xs, const int* ys, int n) override;
  void setPixel(int x, int y) override;
  /// Outline text; a string whose top is at or below the bottom edge is not drawn.
  void drawBytes(const int8_t* bytes, int n, int x, int y) override;
  /// Starts a paint: depth slot back to −500.
  void lock() override;
  /// Ends a paint: flush, swap the buffers (through the swapper), depth slot back to −500.
  void unlock(bool forced = false) override;
  void _wm_size(int h, int w) override;

  /// Whether GL calls are made (a context is current on this thread).
  void setActive(bool active) { m_bActive = active; }
  bool isActive() const { return m_bActive; }
  /// Called by unlock to show the finished frame (set by the platform layer).
  void setSwapper(std::function<void()> f) { m_swap = std::move(f); }

  /// 0xRRGGBB of a colour reference (low and high bytes swapped).
  static int32_t toGLColor(int32_t colorRef) {
    return ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
  }
  /// Whether a primitive at depth z lies inside the depth range of the projection.
  static bool isVisibleDepth(int z) { return z <= 0 && z >= -DEPTH_FAR; }
  /// Takes the depth slot of the next primitive.
  int nextSlot() { return m_iDSCnt++; }

  /// Depth slot of the next primitive.
  int m_iDSCnt = DEPTH_FIRST;
  /// Display-list names of the glyphs by character code, 0 = not built yet; kept for the process.
  static uint32_t m_glia[65535];

 private:
  /// Orthographic frame projection, identity model-view, current colour; returns the depth slot.
  int begin2D();
  /// Builds the display list of character code (once per process); returns its name or 0.
  uint32_t glyphList(int code);

  bool m_bActive = false;
  std::function<void()> m_swap;
  std::vector<uint32_t> m_lists;  // display lists of the string being drawn
};
