/** @file texture_test.cpp  Textures from BMP files on the off-screen context: sizes, placement of smaller
 * images, transparency, palettes, and damaged files refused without a GL error. */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../gl_context.h"
#include "bmp_fixture.h"
#include "persist/IOException.h"
#include "persist/InputStream.h"
#include "view3d/BMP.h"
#include "view3d/Object3D.h"

namespace {

// BMP files are built in memory and turned into textures, whose sizes and texels are then checked.
// The path runs from makeBmp through make, which wraps the bytes in an InputStream for
// Object3D::createInstance, to texels, which reads the image back from GL, and at, which picks out
// one texel. Refused files are also given to BMP directly, to compare the reason from check with
// the text of the exception. The palette test at the end works on the bytes alone and needs no
// context.
class TextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(glContext(64, 64)) << glContextError();
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }
  std::shared_ptr<Texture> make(const std::vector<uint8_t>& file) {
    InputStream is(bytesOf(file));
    return Object3D::createInstance(&is);
  }
  /// The texture's texels as RGBA, texture row 0 first.
  std::vector<uint8_t> texels(const Texture& t) {
    // glGetTexImage takes no buffer size, so the vector must hold the whole texture, four bytes
    // per texel, before the call.
    std::vector<uint8_t> out(static_cast<size_t>(t.m_iTexW) * t.m_iTexH * 4);
    glBindTexture(GL_TEXTURE_2D, t.m_iTex);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return out;
  }
  // Gives the texel as 0xAARRGGBB. The caller passes the texture's width, not the image's, since
  // the vector knows no row length: column 10 of row 3 at width 64 starts at byte (3 × 64 + 10) ×
  // 4 = 808.
  static uint32_t at(const std::vector<uint8_t>& t, int w, int x, int row) {
    const uint8_t* p = &t[(static_cast<size_t>(row) * w + x) * 4];
    return static_cast<uint32_t>(p[3]) << 24 | p[0] << 16 | p[1] << 8 | p[2];
  }
};

TEST_F(TextureTest, SidesAreRaisedToPowersOfTwo) {
  struct Case {
    int w, h, texW, texH;
  } cases[] = {{100, 60, 128, 64}, {64, 60, 64, 64}, {64, 64, 64, 64}, {1, 1, 1, 1}, {3, 5, 4, 8}};
  // Each side is raised on its own, 100 to 128 and 60 to 64, while a side that is already a power
  // of two stays, down to 1.
  for (const Case& c : cases) {
    auto t = make(makeBmp(c.w, c.h, 24, {}, 0, [](int, int) { return 0x336699u; }));
    ASSERT_TRUE(t) << c.w << " × " << c.h;
    EXPECT_EQ(t->m_iTexW, c.texW);
    EXPECT_EQ(t->m_iTexH, c.texH);
    EXPECT_NE(t->m_iTex, 0u);
  }
}

TEST_F(TextureTest, ASmallerImageLiesInTheTopRowsFromTheLeftEdgeWithZerosElsewhere) {
  // 60 × 60: texture 64 × 64, image rows 4 … 63 (bottom row of the file first), columns 0 … 59.
  auto t = make(makeBmp(60, 60, 24, {}, 0, [](int x, int y) { return static_cast<uint32_t>(0x100000 + y * 256 + x); }));
  ASSERT_TRUE(t);
  std::vector<uint8_t> px = texels(*t);
  EXPECT_EQ(at(px, 64, 0, 0), 0u);  // the lowest four rows are zero: transparent black
  EXPECT_EQ(at(px, 64, 10, 3), 0u);
  EXPECT_EQ(at(px, 64, 0, 4), 0xFF100000u);    // image bottom row, left edge
  // The colour encodes the position: x = y = 59 gives 0x100000 + 59 × 256 + 59 = 0x103B3B, and
  // image row 59 lies in texture row 4 + 59 = 63.
  EXPECT_EQ(at(px, 64, 59, 63), 0xFF103B3Bu);  // image top row, right edge
  EXPECT_EQ(at(px, 64, 60, 63), 0u);           // right of the image
}

TEST_F(TextureTest, BlackIsTransparentInA24BitImage) {
  auto t = make(makeBmp(4, 4, 24, {}, 0, [](int x, int) { return x < 2 ? 0u : 0xFF8800u; }));
  std::vector<uint8_t> px = texels(*t);
  EXPECT_EQ(at(px, 4, 0, 0) >> 24, 0u);
  EXPECT_EQ(at(px, 4, 3, 0), 0xFFFF8800u);
}

TEST_F(TextureTest, APaletteEntryEqualToTheTransparentColourIsTransparent) {
  const std::vector<uint32_t> pal = {0x112233, 0x445566, 0x778899, 0x000000};
  // The pixel value is the column number, so column 3 uses the black entry and the others use
  // opaque colours.
  auto t = make(makeBmp(4, 4, 8, pal, 4, [](int x, int) { return static_cast<uint32_t>(x); }));
  std::vector<uint8_t> px = texels(*t);
  EXPECT_EQ(at(px, 4, 0, 0), 0xFF112233u);
  EXPECT_EQ(at(px, 4, 2, 0), 0xFF778899u);
  EXPECT_EQ(at(px, 4, 3, 0) >> 24, 0u);
}

TEST_F(TextureTest, EightBitsWithClrUsed0Have256Entries) {
  std::vector<uint32_t> pal(256, 0x202020);
  // Entry 200 differs from the grey of the rest, so green texels prove that a count of 0 is read
  // as 256 entries.
  pal[200] = 0x00FF00;
  auto t = make(makeBmp(4, 2, 8, pal, 0, [](int, int) { return 200u; }));
  ASSERT_TRUE(t);
  EXPECT_EQ(at(texels(*t), 4, 1, 1), 0xFF00FF00u);
}

TEST_F(TextureTest, AMissingStreamGivesNoTextureAndAnUnreadableOneThrows) {
  EXPECT_EQ(Object3D::createInstance(nullptr), nullptr);
  InputStream none;
  EXPECT_THROW(Object3D::createInstance(&none), IOException);
}

TEST_F(TextureTest, DamagedFilesAreRefusedWithoutReadingOutsideTheirBytes) {
  const std::vector<uint8_t> good = makeBmp(8, 8, 24, {}, 0, [](int, int) { return 0x123456u; });
  // Returns a copy of the good file with four bytes replaced from offset at, lowest byte first as
  // BMP stores them: 100000 becomes A0 86 01 00. Offset 18 is the width and 22 the height.
  auto with = [&](int at, uint32_t v) {
    std::vector<uint8_t> b = good;
    for (int i = 0; i < 4; i++) b[static_cast<size_t>(at + i)] = (v >> (8 * i)) & 255;
    return b;
  };
  std::vector<uint8_t> cutHeader(good.begin(), good.begin() + 30), cutRows(good.begin(), good.end() - 10);
  std::vector<uint8_t> bits16 = good;
  // Byte 28 is the low byte of the bits per pixel.
  bits16[28] = 16;
  const std::vector<uint8_t> eight = makeBmp(4, 4, 8, {0, 0xFFFFFF}, 2, [](int, int) { return 1u; });
  std::vector<uint8_t> clr300 = eight;
  // The palette count starts at byte 46: 300 is stored as 44 and 1, since 1 × 256 + 44 = 300.
  clr300[46] = 300 & 255, clr300[47] = 300 >> 8;
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    const char* reason;
  } cases[] = {
      {"cut header", cutHeader, "shorter than its header"},
      {"cut rows", cutRows, "shorter than its rows"},
      {"16 bits", bits16, "16 bits a pixel"},
      {"0 × 0", with(18, 0), "size 0 x 8"},
      {"100 000 wide", with(18, 100000), "size 100000 x 8"},
      {"height 0", with(22, 0), "size 8 x 0"},
      {"negative height", with(22, static_cast<uint32_t>(-8)), "size 8 x -8"},
      {"ClrUsed 300", clr300, "300 palette entries"},
      {"empty", {}, "shorter than its header"},
  };
  GLint before = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &before);
  // Every file must be refused twice for the same reason, once by check and once as an IOException
  // from createInstance.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_FALSE(BMP(bytesOf(c.file)).check(&why));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    InputStream is(bytesOf(c.file));
    try {
      Object3D::createInstance(&is);
      // Reached only when createInstance does not throw.
      ADD_FAILURE() << "accepted";
    } catch (const IOException& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  // No texture name was made for any of them: the next one is the one after the last good texture.
  auto t = make(good);
  GLuint probe = 0;
  glGenTextures(1, &probe);
  EXPECT_EQ(probe, t->m_iTex + 1);
  glDeleteTextures(1, &probe);
}

TEST(BMPView, PaletteWritesStayInsideThePalette) {
  std::vector<uint8_t> f = makeBmp(4, 1, 8, {0, 0x111111, 0x222222}, 3, [](int, int) { return 1u; });
  BMP b(bytesOf(f));
  b.setPalette(2, 0xABCDEF);
  // Component 2 is the red byte and component 0 the blue one.
  EXPECT_EQ(b.getPalette(2, 2), 0xAB);
  EXPECT_EQ(b.getPalette(2, 0), 0xEF);
  // Three entries of four bytes follow the 54 header bytes, so the first pixel sits at 54 + 12 =
  // 66. A fourth entry would start at that same byte, which is why a write to index 3 must have no
  // effect.
  const int8_t firstPixel = b.m_sba[b.getBits()];
  b.setPalette(3, 0x777777);  // beyond the three entries: the pixels stay
  EXPECT_EQ(b.m_sba[b.getBits()], firstPixel);
  EXPECT_EQ(b.getBits(), 54 + 12);
}

}  // namespace
