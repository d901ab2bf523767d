/** @file graphics_interim.h  Stand-in back buffer until the drawing layer arrives: a black raster. */
#pragma once

#include <cstdint>
#include <vector>

/// A frame-sized raster of 0x00RRGGBB pixels, row-major, top row first.
class Graphics {
 public:
  virtual ~Graphics() = default;
  /// Stores the size and drops the back buffer.
  void _wm_size(int h, int w) {
    m_iSizeY = h;
    m_iSizeX = w;
    m_px.clear();
  }
  /// Makes sure the raster exists (black when new).
  void lock() {
    if (m_px.size() != static_cast<size_t>(m_iSizeX) * static_cast<size_t>(m_iSizeY))
      m_px.assign(static_cast<size_t>(m_iSizeX) * static_cast<size_t>(m_iSizeY), 0);
  }
  const uint32_t* pixels() const { return m_px.data(); }
  int width() const { return m_iSizeX; }
  int height() const { return m_iSizeY; }

 protected:
  std::vector<uint32_t> m_px;
  int m_iSizeY = 0, m_iSizeX = 0;
};

/// The OpenGL drawing object (draws nothing yet).
class Graphics_GL : public Graphics {};
