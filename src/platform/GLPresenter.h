/** @file GLPresenter.h  Shows a 32-bit raster in the current OpenGL context as one texture. */
#pragma once

#include <cstdint>
#include <vector>

/// One RGBA8 texture of the picture's size, kept between pictures. A picture is uploaded with
/// glTexSubImage2D in the layout of the raster (BGRA, GL_UNSIGNED_INT_8_8_8_8_REV: 0x00RRGGBB words), which
/// drivers take without converting, and only the band of rows that differ from the texture goes up; then
/// the texture is drawn over the whole viewport. The pixels shown are those of the raster; its unused
/// top byte is ignored.
class GLPresenter {
 public:
  GLPresenter() = default;
  GLPresenter(const GLPresenter&) = delete;
  GLPresenter& operator=(const GLPresenter&) = delete;

  /// Draws the w × h raster px (rows top down) over a viewport of vw × vh pixels, leaving the matrices,
  /// the enables, the texture binding and the texture environment as they were. A picture equal to the
  /// one shown last over the same viewport is not drawn again unless force is set (the window lost its
  /// contents). Returns whether it drew; the caller then swaps.
  bool present(const uint32_t* px, int w, int h, int vw, int vh, bool force = true);
  /// Frees the texture (the context must be current).
  void release();
  /// Rows uploaded by the last present (for tests and benchmarks).
  int uploadedRows() const { return m_iUploaded; }

 private:
  unsigned m_texture = 0;
  int m_iW = 0, m_iH = 0;         ///< size of the texture's storage
  int m_iVW = 0, m_iVH = 0;       ///< viewport of the last drawing
  std::vector<uint32_t> m_shown;  ///< the texture's contents (colour bits only)
  int m_iUploaded = 0;
};
