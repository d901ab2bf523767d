/** @file GLPresenter.cpp  The present path: one kept texture, a sub-image upload of the changed rows, one
 * textured quad. */
#include "platform/GLPresenter.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {
/// Whether a row of the raster equals the kept row in its colour bits. The kept rows are copies of
/// earlier rasters, top bytes and all, so equal bytes are the common case and are compared first.
bool sameRow(const uint32_t* px, const uint32_t* kept, int w) {
  if (std::memcmp(px, kept, static_cast<size_t>(w) * sizeof(uint32_t)) == 0) return true;
  for (int x = 0; x < w; x++)
    if (((px[x] ^ kept[x]) & 0xFFFFFF) != 0) return false;
  return true;
}
}  // namespace

GLPresenter::Result GLPresenter::present(const uint32_t* px, int w, int h, int vw, int vh, bool force) {
  m_iUploaded = 0;
  if (!px || w <= 0 || h <= 0 || vw <= 0 || vh <= 0) return NOTHING;
  const bool resized = !m_texture || w != m_iW || h != m_iH;
  // The band of rows [y0, y1) that differs from the texture.
  int y0 = 0, y1 = h;
  if (!resized) {
    const size_t W = static_cast<size_t>(w);
    while (y0 < h && sameRow(px + y0 * W, m_shown.data() + y0 * W, w)) y0++;
    while (y1 > y0 && sameRow(px + (y1 - 1) * W, m_shown.data() + (y1 - 1) * W, w)) y1--;
  }
  const bool screen = m_bScreen && vw == m_iVW && vh == m_iVH && !resized;
  if (screen && y0 == y1 && !force) return NOTHING;
  // A band needs the picture unscaled on the screen: then its rows are the viewport's rows.
  const bool band = m_bBandCopies && screen && !force && vw == w && vh == h;
  glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT | GL_VIEWPORT_BIT | GL_SCISSOR_BIT);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  if (!m_texture) glGenTextures(1, &m_texture);
  glBindTexture(GL_TEXTURE_2D, m_texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  if (resized) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    m_iW = w, m_iH = h;
    m_shown.assign(static_cast<size_t>(w) * h, 0);
  }
  if (y1 > y0) {
    const size_t from = static_cast<size_t>(y0) * w, n = static_cast<size_t>(y1 - y0) * w;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, w, y1 - y0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, px + from);
    std::copy(px + from, px + from + n, m_shown.begin() + static_cast<std::ptrdiff_t>(from));
    m_iUploaded = y1 - y0;
  }
  m_iVW = vw, m_iVH = vh;
  glViewport(0, 0, vw, vh);
  draw(band, y0, y1);
  glPopClientAttrib();
  glPopAttrib();
  m_bScreen = true;
  m_iBandY0 = band ? y0 : 0, m_iBandY1 = band ? y1 : 0;
  return band ? BAND : SWAP;
}

void GLPresenter::draw(bool band, int y0, int y1) {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, 1, 1, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_FOG);
  if (band) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, m_iVH - y1, m_iVW, y1 - y0);  // OpenGL rows run upwards
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  glEnable(GL_TEXTURE_2D);
  // The colour comes from the texture; the alpha from the vertex colour (1), as with an RGB texture: the
  // raster's top byte is not an alpha.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PRIMARY_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
  glColor4f(1, 1, 1, 1);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0), glVertex2f(0, 0);
  glTexCoord2f(1, 0), glVertex2f(1, 0);
  glTexCoord2f(1, 1), glVertex2f(1, 1);
  glTexCoord2f(0, 1), glVertex2f(0, 1);
  glEnd();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

void GLPresenter::release() {
  if (m_texture) glDeleteTextures(1, &m_texture);
  m_texture = 0;
  m_iW = m_iH = 0;
  m_iVW = m_iVH = 0;
  m_bScreen = false;
  m_iBandY0 = m_iBandY1 = 0;
  m_shown.clear();
}
