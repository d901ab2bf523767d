/** @file gl_test.cpp  The OpenGL drawing object on the off-screen context: outline text, depth slots, glyph
 * lists. Without a context the cases fail. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "../gl_context.h"
#include "gfx2d/Graphics_GL.h"

namespace {

constexpr int W = 320, H = 200;

/// A cleared frame and a Graphics_GL drawing into it with a 32-pixel font.
class GL : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(glContext(W, H)) << glContextError();
    glViewport(0, 0, W, H);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl._wm_size(H, W);
    gl.setActive(true);
    DJFont::setFrameSize(432, 768);
    gl.setFont(DJFont(DJFont::SIZE_MEDIUM, 3, 4));
    gl.lock();
  }
  /// Screen pixel (x, y) (y downwards) as 0xRRGGBB.
  uint32_t pixel(int x, int y) {
    glFinish();
    unsigned char p[4] = {};
    glReadPixels(x, H - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
  }
  /// Number of pixels of colour c in the screen rectangle (x, y, w, h).
  int count(uint32_t c, int x, int y, int w, int h) {
    glFinish();
    std::vector<unsigned char> p(static_cast<size_t>(W) * H * 4);
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    int n = 0;
    for (int r = y; r < y + h; r++)
      for (int k = x; k < x + w; k++) {
        const unsigned char* q = &p[(static_cast<size_t>(H - 1 - r) * W + k) * 4];
        n += (static_cast<uint32_t>(q[0]) << 16 | q[1] << 8 | q[2]) == c;
      }
    return n;
  }
  Graphics_GL gl;
};

TEST_F(GL, OutlineTextFillsItsCellInTheCurrentColour) {
  gl.setColor(Graphics::getColorOfRGB(255, 255, 0));
  gl.drawString(TX("駅A"), 20, 30);
  int inCell = count(0xFFFF00, 20, 30, 48, 32);
  EXPECT_GT(inCell, 150);
  EXPECT_EQ(count(0xFFFF00, 0, 0, W, H), inCell);  // nothing outside the two cells
  EXPECT_GT(count(0xFFFF00, 52, 30, 16, 32), 20);  // fixed pitch: A in the half cell after the full one
}

TEST_F(GL, EachGlyphListIsBuiltOnceAndKept) {
  int code = TX("線").charAt(0);
  gl.setColor(Graphics::getColorOfRGB(255, 255, 255));
  gl.drawString(TX("線"), 0, 0);
  uint32_t list = Graphics_GL::m_glia[code];
  EXPECT_NE(list, 0u);
  gl.drawString(TX("線線"), 0, 100);
  EXPECT_EQ(Graphics_GL::m_glia[code], list);
}

TEST_F(GL, LaterPrimitivesCoverEarlierOnesAndThe502ndIsNotSeen) {
  gl.setColor(Graphics::getColorOfRGB(255, 0, 0));
  gl.fillRect(10, 10, 40, 40);
  gl.setColor(Graphics::getColorOfRGB(0, 255, 0));
  gl.fillRect(30, 30, 40, 40);
  EXPECT_EQ(pixel(20, 20), 0xFF0000u);
  EXPECT_EQ(pixel(40, 40), 0x00FF00u);
  while (gl.m_iDSCnt < 0) gl.setPixel(W - 1, H - 1);  // slots up to −1 used: the 501st primitive is at 0
  gl.setColor(Graphics::getColorOfRGB(0, 0, 255));
  gl.fillRect(100, 100, 20, 20);  // slot 0: still inside the depth range
  EXPECT_EQ(pixel(110, 110), 0x0000FFu);
  gl.fillRect(150, 100, 20, 20);  // slot 1: beyond it
  EXPECT_EQ(pixel(160, 110), 0u);
  gl.unlock();
  EXPECT_EQ(gl.m_iDSCnt, Graphics_GL::DEPTH_FIRST);
}

TEST_F(GL, TextAtOrBelowTheBottomEdgeIsSkipped) {
  gl.setColor(Graphics::getColorOfRGB(255, 255, 255));
  int slot = gl.m_iDSCnt;
  gl.drawString(TX("駅"), 0, H);
  EXPECT_EQ(gl.m_iDSCnt, slot);
  EXPECT_EQ(count(0xFFFFFF, 0, 0, W, H), 0);
}

}  // namespace
