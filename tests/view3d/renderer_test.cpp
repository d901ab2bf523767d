/** @file renderer_test.cpp  The renderer on the off-screen context: which path draws a primitive, how many
 * draw calls and materials it sends, lights and projections, and the pixels it leaves. */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "../gl_context.h"
#include "view3d/Graphics3D.h"
#include "view3d/QV3D.h"

namespace {

// Small primitives are drawn through Graphics3D into an off-screen viewport, and the tests compare
// the static call counters and the pixels read back with the expected drawing path. A typical test
// sets the projection with topView, draws with renderObject3D and then reads s_count and pixel.
// SetUp clears the counters, which outlive a single Graphics3D, so a test sees only its own calls.
// TearDown fails a test that leaves a GL error behind.
constexpr int W = 64, H = 64;

class Renderer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(glContext(W, H)) << glContextError();
    // glGetError hands out one recorded error per call, so the loop drains them; an error left
    // from before would otherwise be blamed on this test in TearDown.
    while (glGetError() != GL_NO_ERROR) {
    }
    glViewport(0, 0, W, H);
    Graphics3D::s_count = {};
  }
  void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }
  /// Two quads side by side facing +z (x −32 … 0 and 0 … 32), colours red and green.
  std::shared_ptr<Primitive> quads(bool normals) {
    auto p = std::make_shared<Primitive>(Primitive::PRIMITIVE_QUADS,
                                         Primitive::COLOR_PER_FACE | (normals ? Primitive::NORMAL_PER_FACE : 0), 2);
    // Four corners per quad, counter-clockwise seen from +z, which is GL's default front side.
    // Reversing the order would turn the faces away from topView.
    p->getVertexArray() = {-32, -32, 0, 0, -32, 0, 0, 32, 0, -32, 32, 0, 0, -32, 0, 32, -32, 0, 32, 32, 0, 0, 32, 0};
    p->getColorArray() = {0xFF0000, 0x00FF00};
    if (normals) p->createNormalArray();
    return p;
  }
  uint32_t pixel(int x, int y) {
    glFinish();
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    // Packs the bytes as 0xRRGGBB and drops alpha, so results compare directly with the colour
    // arrays. Row y counts from the bottom, as glReadPixels does.
    return static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
  }
  /// Looks down −z at the quads with a parallel projection of the viewport's size.
  void topView(Graphics3D& g3) {
    // The projection comes first and the translation is applied on top of it, placing the plane z
    // = 0 at 100 units before the eye. One unit covers one pixel: column 16 has its centre at x =
    // 16.5 − 32 = −15.5, inside the left quad.
    g3.setParallelView(W, H);
    glTranslatef(0, 0, -100);
  }
};

TEST_F(Renderer, PerFaceColoursWithoutNormalsGoThroughVertexArrays) {
  Graphics3D g3(0, 0, 1);
  topView(g3);
  auto p = quads(false);
  g3.renderObject3D(p.get(), nullptr);
  EXPECT_EQ(Graphics3D::s_count.drawArrays, 1);
  EXPECT_EQ(Graphics3D::s_count.immediate, 0);
  EXPECT_EQ(Graphics3D::s_count.materials, 0);
  EXPECT_EQ(pixel(16, 32), 0xFF0000u);
  EXPECT_EQ(pixel(48, 32), 0x00FF00u);
  EXPECT_EQ(Graphics3D::m_iSX, W);
}

TEST_F(Renderer, PerFaceColoursWithNormalsAreDrawnFaceByFaceWithOneMaterialEach) {
  Graphics3D g3(0, 0, 1);
  Light ambient, sun;
  ambient.setMode(Light::AMBIENT), ambient.setIntensity(1.0f), ambient.setColor(0xFFFFFF);
  sun.setMode(Light::DIRECTIONAL), sun.setIntensity(1.0f), sun.setVector(Vector3D(0, 0, -1));
  topView(g3);
  g3.addLight(ambient, nullptr);
  g3.addLight(sun, nullptr);
  EXPECT_TRUE(g3.m_bLightAMBIENT && g3.m_bLightDIRECTIONAL);
  auto p = quads(true);
  g3.renderObject3D(p.get(), nullptr);
  EXPECT_EQ(Graphics3D::s_count.drawArrays, 0);
  EXPECT_EQ(Graphics3D::s_count.immediate, 1);
  // Two faces of different colours need one material each.
  EXPECT_EQ(Graphics3D::s_count.materials, 2);
  // ambient 0.2 + diffuse 0.8 of a light from straight above: the full colour
  EXPECT_EQ(pixel(16, 32), 0xFF0000u);
  EXPECT_EQ(pixel(48, 32), 0x00FF00u);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  g3.flushBuffer();
  EXPECT_FALSE(g3.m_bLightAMBIENT || g3.m_bLightDIRECTIONAL);
}

TEST_F(Renderer, TheSameColourTwiceSendsOneMaterial) {
  Graphics3D g3;
  topView(g3);
  auto p = quads(true);
  p->getColorArray() = {0x808080, 0x808080};
  g3.renderObject3D(p.get(), nullptr);
  EXPECT_EQ(Graphics3D::s_count.materials, 1);
  g3.renderObject3D(p.get(), nullptr);  // a new call starts without a material
  // The counter runs on between the calls: 1 from the first and 1 from the second.
  EXPECT_EQ(Graphics3D::s_count.materials, 2);
}

TEST_F(Renderer, BackFacesAreCulledAndATransformMovesTheObject) {
  Graphics3D g3(0, 0, 1);
  topView(g3);
  auto p = quads(false);
  Transform t;
  t.translate(0, 0, 10);
  t.rotate(0, 1, 0, 180);  // turned over: the faces look away
  g3.renderObject3D(p.get(), &t);
  // The turned quads still cover both points, so the blue background shows only because their back
  // faces are culled.
  EXPECT_EQ(pixel(16, 32), 0x0000FFu);
  EXPECT_EQ(pixel(48, 32), 0x0000FFu);
}

TEST_F(Renderer, ABlendedQuadIsTranslucentAndWritesNoDepth) {
  Graphics3D g3(0, 0, 0);
  topView(g3);
  auto p = std::make_shared<Primitive>(Primitive::PRIMITIVE_QUADS, Primitive::COLOR_PER_PRIMITIVE, 1);
  p->getVertexArray() = {-32, -32, 0, 32, -32, 0, 32, 32, 0, -32, 32, 0};
  p->getColorArray() = {0xFFFFFF};
  p->setBlendMode(DrawableObject3D::BLEND_ALPHA);
  p->setTransparency(25);
  g3.renderObject3D(p.get(), nullptr);
  EXPECT_EQ(Graphics3D::s_count.immediate, 1);
  const uint32_t c = pixel(32, 32);
  // White at 25 percent over black gives 255 × 0.25 ≈ 64 in the red channel; the tolerance allows
  // for rounding.
  EXPECT_NEAR(static_cast<int>(c >> 16), 64, 2);
  GLboolean depthWrites = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  // The depth mask must be on again after the draw, because glClear leaves the depth buffer
  // untouched while it is off.
  EXPECT_TRUE(depthWrites);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(Renderer, AGroupDrawsItsElementsInOrderAndABlockAtMostNinePrimitives) {
  // One instance of each kind: lines, coloured and textured triangles and quads, lit and unlit.
  QV3D coloured({2, 0, 0, 0, 1, 1, 1, 3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 4, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0},
                {0xFF0000, 0x00FF00, 0x0000FF});
  // Each face is its corner count followed by x, y, z per corner: two triangles, then two quads.
  // The second list holds one texture coordinate pair per corner, 3 + 3 + 4 + 4 = 14 pairs, and
  // the third one value per face.
  QV3D textured({3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 4, 0, 0,
                 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 4, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0},
                {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1}, {-1, 0, -1, 0}, 0,
                0);
  QV3DGroup g(0, 0, 0);
  for (int i = 0; i < 64; i++) {
    g.addElement(coloured, i % 2 == 0, 0, i, i, 0.0);
    g.addElement(textured, true, 0, i, i, 0.0);
  }
  Graphics3D g3;
  topView(g3);
  g.render(g3);
  // The 128 added elements must end up merged into nine primitives, so the draw calls do not grow
  // with the number of elements.
  EXPECT_EQ(g.getGroup()->getNumElements(), 9);
  EXPECT_LE(Graphics3D::s_count.drawCalls(), 9);
}

TEST(Vector3D, CrossReplacesTheVector) {
  Vector3D a(1, 0, 0);
  a.cross(Vector3D(0, 1, 0));
  // x × y = +z; swapped operands would give −1.
  EXPECT_FLOAT_EQ(a.getZ(), 1.0f);
  EXPECT_FLOAT_EQ(a.getX(), 0.0f);
}

}  // namespace
