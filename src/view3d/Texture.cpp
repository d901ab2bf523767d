/** @file Texture.cpp  Textures from BMP images: sizes raised to powers of two, transparency and colour maps. */
#include <GL/gl.h>

#include <string>
#include <vector>

#include "exchange/PluginModel.h"
#include "persist/IOException.h"
#include "persist/InputStream.h"
#include "view3d/BMP.h"
#include "view3d/Object3D.h"

namespace {

/// Linear filtering and clamped edges: the sampling every textured primitive is drawn with.
void setSampling() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

/// n itself when it is a power of two, else the next power of two above it.
int32_t raise2(int32_t n) {
  int32_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

/// The image rows (file order, bottom up, rowBytes each, the first used bytes of them) in the top rows of
/// a zero-filled texture of texW × texH texels of bpp bytes, each row from the texture row's left edge.
std::vector<uint8_t> place(const uint8_t* rows, int rowBytes, int used, int h, int texW, int texH, int bpp) {
  std::vector<uint8_t> out(static_cast<size_t>(texW) * texH * bpp, 0);
  const int first = texH - h;
  for (int r = 0; r < h; r++)
    std::copy(rows + static_cast<size_t>(r) * rowBytes, rows + static_cast<size_t>(r) * rowBytes + used,
              out.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(first + r) * texW * bpp));
  return out;
}

}  // namespace

std::shared_ptr<Texture> Object3D::createInstance(InputStream* is, int32_t transparent, const int32_t* replace) {
  if (!is) return nullptr;
  BMP bmp(is->_getPtr());
  std::string why;
  if (!bmp.check(&why)) throw IOException("not a texture image: " + why);
  auto tex = std::make_shared<Texture>();
  const int32_t w = bmp.getWidth(), h = bmp.getHeight(), bits = bmp.getBitsPixel();
  tex->m_iImageW = w, tex->m_iImageH = h, tex->m_iBits = bits;
  tex->m_iTexW = raise2(w);
  tex->m_iTexH = raise2(h);
  const int texW = tex->m_iTexW, texH = tex->m_iTexH;
  const bool same = texW == w && texH == h;
  const auto* pixels = reinterpret_cast<const uint8_t*>(bmp.m_sba.data()) + bmp.getBits();
  const int rowBytes = bmp.getRowBytes();

  GLuint name = 0;
  glGenTextures(1, &name);
  tex->m_iTex = name;
  glBindTexture(GL_TEXTURE_2D, name);
  glPushAttrib(GL_PIXEL_MODE_BIT);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  // The image as it is, or placed into a zero-filled buffer of the texture's size (bytes per texel bpp).
  auto upload = [&](int bpp, int format, int components, int alignment) {
    glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    std::vector<uint8_t> buf;
    const uint8_t* src = pixels;
    if (!same) buf = place(pixels, rowBytes, w * bpp, h, texW, texH, bpp), src = buf.data();
    glTexImage2D(GL_TEXTURE_2D, 0, components, texW, texH, 0, static_cast<GLenum>(format), GL_UNSIGNED_BYTE, src);
  };
  if (bits == 24 && transparent < 0) {
    upload(3, GL_BGR, 3, 1);
  } else if (bits == 24) {
    glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int tr = (transparent >> 16) & 255, tg = (transparent >> 8) & 255, tb = transparent & 255;
    std::vector<uint8_t> bgra(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        const uint8_t* p = pixels + static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) * 3;
        uint8_t* o = bgra.data() + (static_cast<size_t>(y) * w + x) * 4;
        int b = p[0], g = p[1], r = p[2];
        o[3] = r == tr && g == tg && b == tb ? 0 : 255;
        if (replace && r == replace[0] && g == replace[1] && b == replace[2])
          r = replace[3], g = replace[4], b = replace[5];
        o[0] = static_cast<uint8_t>(b), o[1] = static_cast<uint8_t>(g), o[2] = static_cast<uint8_t>(r);
      }
    if (!same) bgra = place(bgra.data(), w * 4, w * 4, h, texW, texH, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, texW, texH, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
  } else if (bits == 32) {
    upload(4, GL_BGRA, 4, 4);
  } else {
    // Colour indices through the four maps of the palette; an entry equal to the transparent colour
    // gets alpha 0.
    GLfloat mr[256] = {}, mg[256] = {}, mb[256] = {}, ma[256] = {};
    const int entries = bmp.getPaletteSize();
    for (int i = 0; i < entries; i++) {
      const int b = bmp.getPalette(i, 0), g = bmp.getPalette(i, 1), r = bmp.getPalette(i, 2);
      mr[i] = static_cast<float>(r) / 255.0f;
      mg[i] = static_cast<float>(g) / 255.0f;
      mb[i] = static_cast<float>(b) / 255.0f;
      ma[i] = transparent >= 0 && ((r << 16) | (g << 8) | b) == transparent ? 0.0f : 1.0f;
    }
    glPixelMapfv(GL_PIXEL_MAP_I_TO_R, 256, mr);
    glPixelMapfv(GL_PIXEL_MAP_I_TO_G, 256, mg);
    glPixelMapfv(GL_PIXEL_MAP_I_TO_B, 256, mb);
    glPixelMapfv(GL_PIXEL_MAP_I_TO_A, 256, ma);
    glPixelTransferi(GL_MAP_COLOR, GL_TRUE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    std::vector<uint8_t> buf;
    const uint8_t* src = pixels;
    if (!same) buf = place(pixels, rowBytes, w, h, texW, texH, 1), src = buf.data();
    // The placed rows are texW bytes, a power of two (4-byte rows from width 4 on; 1 and 2 need byte rows).
    if (!same && texW < 4) glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, texW, texH, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, src);
  }
  setSampling();
  glPopClientAttrib();
  glPopAttrib();  // colour-map transfer back as it was, so that later uploads are not mapped
  glBindTexture(GL_TEXTURE_2D, 0);
  return tex;
}

std::shared_ptr<Texture> Object3D::createInstance(const PluginTexture& image) {
  if (image.empty() || image.w <= 0 || image.h <= 0) return nullptr;
  auto tex = std::make_shared<Texture>();
  tex->m_iImageW = image.w, tex->m_iImageH = image.h, tex->m_iBits = 32;
  tex->m_iTexW = raise2(image.w);
  tex->m_iTexH = raise2(image.h);
  const int texW = tex->m_iTexW, texH = tex->m_iTexH;
  // Texture row texH − 1 − r holds image row r (OpenGL rows run upwards).
  std::vector<uint8_t> rgba(static_cast<size_t>(texW) * texH * 4, 0);
  for (int r = 0; r < image.h; r++)
    for (int x = 0; x < image.w; x++) {
      const uint32_t c = image.pixels[static_cast<size_t>(r) * image.w + x];
      uint8_t* o = rgba.data() + (static_cast<size_t>(texH - 1 - r) * texW + x) * 4;
      o[0] = static_cast<uint8_t>(c >> 16), o[1] = static_cast<uint8_t>(c >> 8), o[2] = static_cast<uint8_t>(c);
      o[3] = static_cast<uint8_t>(c >> 24);
    }
  GLuint name = 0;
  glGenTextures(1, &name);
  tex->m_iTex = name;
  glBindTexture(GL_TEXTURE_2D, name);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, 4, texW, texH, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  setSampling();
  glPopClientAttrib();
  glBindTexture(GL_TEXTURE_2D, 0);
  return tex;
}
