/** @file GLPresenter.h  Shows a 32-bit raster in the current OpenGL context as one texture. */
#pragma once

#include <cstdint>
#include <vector>

/// One RGBA8 texture of the picture's size, kept between pictures. A picture is uploaded with
/// glTexSubImage2D in the layout of the raster (BGRA, GL_UNSIGNED_INT_8_8_8_8_REV: 0x00RRGGBB words), which
/// drivers take without converting, and only the band of rows that differ from the texture goes up; then
/// the texture is drawn over the viewport. The pixels shown are those of the raster; its unused top byte
/// is ignored. Where the window system can copy a part of the back buffer to the screen, a picture that
/// differs from the one on the screen in a band of rows is drawn in that band only, and only the band is
/// copied: a software renderer then fills a few rows instead of the whole window.
class GLPresenter {
 public:
  /// What present did.
  enum Result {
    NOTHING = 0,  ///< the screen already shows the picture
    SWAP = 1,     ///< drawn into the back buffer: the caller swaps
    BAND = 2,     ///< only the rows bandTop() to bandBottom() drawn: the caller copies them to the screen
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
  /// Whether the caller can copy a band of the back buffer to the screen (off: every picture is a SWAP).
  void setBandCopies(bool on) { m_bBandCopies = on; }
  /// The band of the last BAND: rows [bandTop(), bandBottom()) of the picture, counted from the top.
  int bandTop() const { return m_iBandY0; }
  int bandBottom() const { return m_iBandY1; }
  /// Frees the texture (the context must be current).
  void release();
  /// Rows uploaded by the last present (for tests and benchmarks).
  int uploadedRows() const { return m_iUploaded; }

 private:
  /// The textured quad over the viewport; with band, only the rows [y0, y1) of the viewport (from the
  /// top) are touched.
  void draw(bool band, int y0, int y1);

  unsigned m_texture = 0;
  int m_iW = 0, m_iH = 0;         ///< size of the texture's storage
  int m_iVW = 0, m_iVH = 0;       ///< viewport of the last drawing
  bool m_bScreen = false;         ///< the screen shows m_shown
  std::vector<uint32_t> m_shown;  ///< the texture's contents (colour bits only)
  int m_iUploaded = 0;
  bool m_bBandCopies = false;
  int m_iBandY0 = 0, m_iBandY1 = 0;
};
