/** @file GLPresenter.h  Shows a 32-bit raster in the current OpenGL context as one texture. */
#pragma once

#include <cstdint>
#include <vector>

/// One RGBA8 texture of the picture's size, kept between pictures. A picture is uploaded with
/// glTexSubImage2D in the layout of the raster (BGRA, GL_UNSIGNED_INT_8_8_8_8_REV: 0x00RRGGBB words), which
/// drivers take without converting, and only the band of rows that differ from the texture goes up; then
/// the texture is drawn over the viewport. The pixels shown are those of the raster; its unused top byte
/// is ignored.
class GLPresenter {
 public:
  /// What present did.
  enum Result {
    NOTHING = 0,  ///< the screen already shows the picture
    SWAP = 1,     ///< drawn into the back buffer: the caller swaps
  };
  GLPresenter() = default;
  GLPresenter(const GLPresenter&) = delete;
  GLPresenter& operator=(const GLPresenter&) = delete;

  /// Draws the w × h raster px (rows top down) over a viewport of vw × vh pixels, leaving the matrices,
  /// the enables, the texture binding, the texture environment and the pixel store as they were. A
  /// picture equal to the one on the screen is not drawn again unless force is set (the window lost its
  /// contents).
  Result present(const uint32_t* px, int w, int h, int vw, int vh, bool force = true);
  /// Something else was drawn or swapped (the 3D views): the screen does not show the picture any
  /// more, so the next present draws it although it has not changed.
  void invalidate() { m_bScreen = false; }
  /// Frees the texture (the context must be current).
  void release();
  /// Rows uploaded by the last present (for tests and benchmarks).
  int uploadedRows() const { return m_iUploaded; }

 private:
  /// The textured quad over the viewport.
  void draw();

  unsigned m_texture = 0;
  int m_iW = 0, m_iH = 0;         ///< size of the texture's storage
  int m_iVW = 0, m_iVH = 0;       ///< viewport of the last drawing
  bool m_bScreen = false;         ///< the screen shows m_shown
  std::vector<uint32_t> m_shown;  ///< the texture's contents (colour bits only)
  int m_iUploaded = 0;
};
