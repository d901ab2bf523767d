/** @file present_test.cpp  The present path on the off-screen context: the pixels read back are the raster's.
 * Without a context the cases fail. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "../gl_context.h"
#include "platform/GLPresenter.h"

namespace {

/// A raster whose every pixel differs from its neighbours, with garbage in the unused top byte.
std::vector<uint32_t> raster(int w, int h, uint32_t seed) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  uint32_t v = seed;
  for (uint32_t& p : px) {
    v = v * 1664525u + 1013904223u;
    p = v;
  }
  return px;
}

/// The w × h pixels at the bottom-left of the drawable read back, rows top down, as 0x00RRGGBB.
std::vector<uint32_t> readBack(int w, int h) {
  glFinish();
  std::vector<uint32_t> up(static_cast<size_t>(w) * h), px(up.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, up.data());
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      px[static_cast<size_t>(y) * w + x] = up[static_cast<size_t>(h - 1 - y) * w + x] & 0xFFFFFF;
  return px;
}

/// How many pixels differ in their colour (the top byte is not a colour).
int differences(const std::vector<uint32_t>& shown, const std::vector<uint32_t>& px) {
  int n = 0;
  for (size_t i = 0; i < px.size(); i++) n += shown[i] != (px[i] & 0xFFFFFF);
  return n;
}

TEST(GLPresent, TheScreenShowsTheRasterExactlyAtEverySize) {
  ASSERT_TRUE(glContext(1280, 720)) << glContextError();
  GLPresenter p;
  struct Case {
    int w, h;
    uint32_t seed;
  } cases[] = {{1280, 720, 1}, {1280, 720, 2}, {333, 77, 3}, {768, 432, 4}, {1, 1, 5}};
  for (const Case& c : cases) {
    std::vector<uint32_t> px = raster(c.w, c.h, c.seed);
    glClearColor(0.5f, 0.5f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    p.present(px.data(), c.w, c.h, c.w, c.h);
    EXPECT_EQ(differences(readBack(c.w, c.h), px), 0) << c.w << " × " << c.h << " seed " << c.seed;
  }
  p.release();
}

TEST(GLPresent, OnlyTheChangedRowsGoUpAndAnUnchangedPictureIsLeftAlone) {
  ASSERT_TRUE(glContext(1280, 720)) << glContextError();
  constexpr int w = 640, h = 360;
  GLPresenter p;
  std::vector<uint32_t> a = raster(w, h, 7), b = a;
  for (int y = 100; y < 130; y++)
    for (int x = 0; x < w; x += 50) b[static_cast<size_t>(y) * w + x] ^= 0x010203;
  b[5] ^= 0xFF000000;  // the top byte is no colour: no change
  EXPECT_EQ(p.present(a.data(), w, h, w, h, false), GLPresenter::SWAP);
  EXPECT_EQ(p.uploadedRows(), h);
  EXPECT_EQ(p.present(b.data(), w, h, w, h, false), GLPresenter::SWAP);
  EXPECT_EQ(p.uploadedRows(), 30);
  EXPECT_EQ(differences(readBack(w, h), b), 0);
  // The same picture again: nothing to do, unless the window lost its contents or something else was
  // drawn; then it is drawn whole from the texture.
  EXPECT_EQ(p.present(b.data(), w, h, w, h, false), GLPresenter::NOTHING);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(p.present(b.data(), w, h, w, h, true), GLPresenter::SWAP);
  EXPECT_EQ(p.uploadedRows(), 0);
  EXPECT_EQ(differences(readBack(w, h), b), 0);
  glClear(GL_COLOR_BUFFER_BIT);
  p.invalidate();
  EXPECT_EQ(p.present(b.data(), w, h, w, h, false), GLPresenter::SWAP);
  EXPECT_EQ(differences(readBack(w, h), b), 0);
  // Another viewport: drawn again, scaled.
  EXPECT_EQ(p.present(b.data(), w, h, w / 2, h / 2, false), GLPresenter::SWAP);
  p.release();
}

TEST(GLPresent, TheStateOfTheContextIsLeftAsItWas) {
  ASSERT_TRUE(glContext(1280, 720)) << glContextError();
  GLuint other = 0;
  glGenTextures(1, &other);
  glBindTexture(GL_TEXTURE_2D, other);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(3, 4, 5);
  GLPresenter p;
  std::vector<uint32_t> px = raster(64, 32, 9);
  p.present(px.data(), 64, 32, 64, 32);
  GLint bound = 0, env = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
  GLfloat m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  EXPECT_EQ(bound, static_cast<GLint>(other));
  EXPECT_EQ(env, GL_MODULATE);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(m[12], 3.0f);
  EXPECT_EQ(m[14], 5.0f);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  glDisable(GL_DEPTH_TEST);
  p.release();
  glDeleteTextures(1, &other);
  glLoadIdentity();
}

TEST(GLPresent, WithBandCopiesOnlyTheChangedBandIsDrawn) {
  ASSERT_TRUE(glContext(1280, 720)) << glContextError();
  constexpr int w = 640, h = 360;
  GLPresenter p;
  p.setBandCopies(true);
  std::vector<uint32_t> a = raster(w, h, 11), b = a;
  for (int y = 100; y < 130; y++)
    for (int x = 3; x < w; x += 50) b[static_cast<size_t>(y) * w + x] ^= 0x000100;
  // The first picture has nothing on the screen to build on: drawn whole and swapped.
  EXPECT_EQ(p.present(a.data(), w, h, w, h, false), GLPresenter::SWAP);
  EXPECT_EQ(differences(readBack(w, h), a), 0);
  // A grey back buffer shows which rows the band drew: exactly rows 100 to 129, as the raster has them.
  glClearColor(0.5f, 0.5f, 0.5f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  const std::vector<uint32_t> grey = readBack(w, h);
  EXPECT_EQ(p.present(b.data(), w, h, w, h, false), GLPresenter::BAND);
  EXPECT_EQ(p.bandTop(), 100);
  EXPECT_EQ(p.bandBottom(), 130);
  EXPECT_EQ(p.uploadedRows(), 30);
  std::vector<uint32_t> expected = grey;
  std::copy(b.begin() + 100 * w, b.begin() + 130 * w, expected.begin() + 100 * w);
  for (uint32_t& px : expected) px &= 0xFFFFFF;
  EXPECT_EQ(differences(readBack(w, h), expected), 0);
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  // One changed row at the very top and one at the very bottom: the band spans both.
  b[0] ^= 1, b[static_cast<size_t>(h - 1) * w] ^= 1;
  EXPECT_EQ(p.present(b.data(), w, h, w, h, false), GLPresenter::BAND);
  EXPECT_EQ(p.bandTop(), 0);
  EXPECT_EQ(p.bandBottom(), h);
  EXPECT_EQ(differences(readBack(w, h), b), 0);
  // Whole pictures again: a window that lost its contents, something else drawn, another viewport.
  b[w * 7] ^= 1;
  EXPECT_EQ(p.present(b.data(), w, h, w, h, true), GLPresenter::SWAP);
  b[w * 8] ^= 1;
  p.invalidate();
  EXPECT_EQ(p.present(b.data(), w, h, w, h, false), GLPresenter::SWAP);
  b[w * 9] ^= 1;
  EXPECT_EQ(p.present(b.data(), w, h, w, h / 2, false), GLPresenter::SWAP);
  // Unchanged: nothing at all.
  EXPECT_EQ(p.present(b.data(), w, h, w, h / 2, false), GLPresenter::NOTHING);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  p.release();
}

}  // namespace
