/** @file models_test.cpp  The game's 3D models on the off-screen context: the model table, road tiles, train
 * textures, the car sides by type, the start textures and the work the tick hands to the paint. */
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "../gl_context.h"
#include "bmp_fixture.h"
#include "platform/headless/Driver.h"
#include "shell/MainCanvas.h"
#include "view3d/BMP.h"
#include "view3d/Put3D.h"
#include "view3d/model_names.h"

namespace {

// The flag decides whether the primitives carry normals; findModel below is passed the same value
// as the game it searches.
std::unique_ptr<MainCanvas> models(bool normals) { return newModelGame(normals); }

// Each test starts with a current OpenGL context and an empty error queue, so a game can be built
// directly in the test body.
class Models : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no OpenGL call there runs
    // without a context.
    ASSERT_TRUE(glContext(256, 256)) << glContextError();
    // One glGetError call reports a single recorded error, hence the loop. Without it an error
    // left by an earlier test would be blamed on this one.
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  // This runs after the body's locals are destroyed, so it also catches errors raised while the
  // game releases its objects.
  void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }
};

TEST_F(Models, TheModelTable) {
  std::unique_ptr<MainCanvas> lit = models(true);
  struct Row {
    const char* name;
    // The lit column counts the faces that carry a normal. Group rows add up their parts:
    // m_grRailG has 9 quads with 3 lit, matching the 6 unlit quads of m_prRail1 plus the 3 lit
    // ones of m_prRail2.
    int lines, tris, quads, lit;
    // Pairs of minimum and maximum for x, y and z. A flat model repeats its height, as m_prSea
    // does with -20, -20.
    std::array<int32_t, 6> extent;
    std::vector<int32_t> colors;  // empty: textured (or not checked for a line model)
    const char* texture;
  };
  // One colour per face, compared in face order, so the light third and sixth faces must keep
  // their places in the model.
  const std::vector<int32_t> rails = {0x332220, 0x332220, 0xFFFCF8, 0x332220, 0x332220, 0xFFFCF8};
  // The count must equal the model's number of faces, because comparing vectors also compares
  // their lengths.
  auto rep = [](int n, int32_t c) { return std::vector<int32_t>(static_cast<size_t>(n), c); };
  const Row rows[] = {
      {"m_prPlatform", 0, 0, 7, 7, {-50, 50, -55, -11, 0, 49}, {}, "platform.bmp"},
      {"m_prPfPillar", 0, 0, 4, 4, {-1, 1, -40, -38, 12, 46}, rep(4, 0xEEEEEE), ""},
      {"m_prYard", 0, 0, 5, 5, {-50, 50, -24, -16, 10, 12}, rep(5, 0xDDCCBB), ""},
      {"m_prYdPillar", 0, 0, 4, 4, {-1, 1, -21, -18, 0, 10}, rep(4, 0xEEEEEE), ""},
      {"m_prRail1", 0, 0, 6, 0, {-50, 50, -7, 7, 1, 3}, rails, ""},
      {"m_prRail2", 0, 0, 3, 3, {-50, 50, -19, 19, 0, 1}, rep(3, 0xB0A080), ""},
      {"m_prRailE",
       0,
       0,
       6,
       6,
       {-50, 50, -27, 27, -8, 0},
       {0xB0B0A0, 0xB0B0A0, 0xB0B0A0, 0xB0B0A0, 0xB0B0A0, 0xA0A0A0},
       ""},
      {"m_prRailH", 0, 0, 3, 3, {-50, 50, -28, 28, 0, 54}, {0x707070, 0x606060, 0x606060}, ""},
      {"m_prRailT", 0, 0, 4, 0, {-50, 50, -28, 28, 0, 56}, {0x403020, 0x302010, 0x201008, 0x302010}, ""},
      {"m_prPier", 0, 0, 8, 8, {-5, 5, -23, 23, -100, -1}, rep(8, 0xDDDDCC), ""},
      {"m_prAntenna", 0, 0, 1, 1, {-2, 2, -2, 2, 3, 3}, {0xEEEEEE}, ""},
      {"m_prSignalW",
       0,
       0,
       6,
       6,
       {0, 1, -4, 3, 0, 49},
       {0x222222, 0x222222, 0x222222, 0x222222, 0x222222, 0xCCCCCC},
       ""},
      {"m_prSignalG", 0, 0, 3, 0, {2, 2, -2, 1, 43, 46}, rep(3, 0x00FF00), ""},
      {"m_prSignalR", 0, 0, 3, 0, {2, 2, -2, 1, 40, 43}, rep(3, 0xFF0000), ""},
      {"m_praTrain[0]", 0, 0, 5, 5, {-96, 96, -14, 14, 11, 38}, {}, ""},
      {"m_praTrain[2]", 0, 0, 5, 5, {-96, 96, -14, 14, 11, 38}, {}, ""},
      {"m_praTrain[3]", 0, 0, 9, 9, {-96, 96, -15, 15, 11, 38}, {}, ""},
      {"m_praTrain[4]", 0, 0, 9, 9, {-96, 96, -15, 15, 11, 38}, {}, ""},
      {"m_prTrainT",
       0,
       0,
       6,
       0,
       {-94, 94, -12, 12, 3, 11},
       {0x332222, 0x332222, 0x332222, 0x332222, 0x332222, 0xDDDDCC},
       ""},
      {"m_moRoadH", 0, 0, 1, 1, {-50, 50, -50, 50, 0, 0}, {}, "road_h.bmp"},
      {"m_moRoadL", 0, 0, 1, 1, {-50, 50, -50, 50, 0, 0}, {}, "road_l.bmp"},
      {"m_moRoadT", 0, 0, 1, 1, {-50, 50, -50, 50, 0, 0}, {}, "road_t.bmp"},
      {"m_moRoadC", 0, 0, 1, 1, {-50, 50, -50, 50, 0, 0}, {}, "road_c.bmp"},
      {"m_prPoleH", 2, 0, 0, 0, {0, 0, -35, 35, 0, 50}, rep(2, 0xCCCCCC), ""},
      {"m_prPoleL", 1, 0, 0, 0, {0, 0, 0, 0, 0, 50}, {0xCCCCCC}, ""},
      {"m_prPeople", 0, 0, 5, 0, {-3, 3, -3, 3, 1, 16}, rep(5, 0xFFFF00), ""},
      {"m_grRailG", 0, 0, 9, 3, {-50, 50, -19, 19, 0, 3}, {}, ""},
      {"m_grRailE", 0, 0, 15, 9, {-50, 50, -27, 27, -8, 3}, {}, ""},
      {"m_grRailH", 0, 0, 9, 3, {-50, 50, -28, 28, 0, 54}, {}, ""},
      {"m_grRailT", 0, 0, 10, 0, {-50, 50, -28, 28, 0, 56}, {}, ""},
      {"m_graTrain[1]", 0, 0, 11, 5, {-96, 96, -14, 14, 3, 38}, {}, ""},
      {"m_graTrain[3]", 0, 0, 15, 9, {-96, 96, -15, 15, 3, 38}, {}, ""},
      {"m_grCursorR", 13, 0, 4, 0, {-50, 50, -50, 50, 0, 8000}, {}, ""},
      {"m_grCursorM", 13, 0, 4, 0, {-53, 53, -53, 53, 0, 8000}, {}, ""},
      {"m_prCursorMouse", 1, 0, 0, 0, {0, 0, 0, 0, 0, 8000}, {0xFF6633}, ""},
      {"m_prArrow", 0, 1, 0, 0, {-20, 60, -30, 30, 2, 2}, {0xFF0000}, ""},
      {"m_prSelectRegion", 4, 0, 0, 0, {0, 100, 0, 100, 0, 0}, rep(4, 0x666666), ""},
      {"m_prGrid", 0, 0, 1, 0, {-2, 2, -2, 2, 0, 0}, {0xFFFFFF}, ""},
      {"m_prSea", 0, 0, 1, 0, {0, 800, 0, 800, -20, -20}, {0x000099}, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    NamedModel m;
    // A name that is not found ends the whole test, since the lines below need m.object. The -1
    // and 0 stand where carSide passes a car type and a colour.
    ASSERT_TRUE(findModel(*lit, r.name, true, -1, 0, m));
    const ModelStats s = modelStats(m.object.get());
    EXPECT_EQ(s.lines, r.lines);
    EXPECT_EQ(s.triangles, r.tris);
    EXPECT_EQ(s.quads, r.quads);
    EXPECT_EQ(s.lit, r.lit);
    EXPECT_EQ(s.extent, r.extent);
    // Group rows and the train bodies have no colour list either, so only their counts, extent and
    // texture are compared.
    if (!r.colors.empty()) {
      EXPECT_EQ(s.colors, r.colors);
    }
    EXPECT_EQ(m.texture, r.texture);
  }
  // The cursor beam is the translucent yellow at 25 %.
  auto beam = std::static_pointer_cast<Primitive>(lit->m_grCursorR->getElementRef(0));
  // The static cast above is unchecked: element 0 of the cursor group must stay a Primitive, or
  // these reads are invalid.
  EXPECT_EQ(beam->m_iBlendMode, DrawableObject3D::BLEND_ALPHA);
  EXPECT_FLOAT_EQ(beam->m_fTransparency, 25.0f);
  EXPECT_EQ(beam->m_color[0], 0xFFDD22);
  // Without normals nothing carries them, and the road tiles hold their quad unlit.
  std::unique_ptr<MainCanvas> flat = models(false);
  // The loop follows modelNames() and not the table, so a newly listed model is checked here even
  // before it has a row above.
  for (const std::string& name : modelNames()) {
    NamedModel m;
    ASSERT_TRUE(findModel(*flat, name, false, -1, 0, m)) << name;
    EXPECT_EQ(modelStats(m.object.get()).lit, 0) << name;
  }
  EXPECT_TRUE(flat->m_moRoadH.m_prQN && !flat->m_moRoadH.m_prQP);
  EXPECT_TRUE(lit->m_moRoadH.m_prQP && !lit->m_moRoadH.m_prQN);
}

TEST_F(Models, RailColourStaysUntilSetAgain) {
  std::unique_ptr<MainCanvas> mc = models(false);
  // Speed 8 gives 0xB6BE7F: 8 * 0x30810 + 0x1E7DFF is 0x36BE7F, the mask makes it 0x363E7F, and
  // 0x808000 is then set.
  mc->setRailColor(MainCanvas::getRailColor_spd(8));
  EXPECT_EQ(mc->m_prRail2->m_color[0], MainCanvas::getRailColor_spd(8));
  // The group refers to the same object and not to a copy, which is why recolouring m_prRail2
  // alone also changes the drawn track.
  EXPECT_EQ(mc->m_grRailG->getElement(1), mc->m_prRail2.get());
}

TEST_F(Models, ASecondTrainOfTheSameTypeAndColourReusesItsTexture) {
  std::unique_ptr<MainCanvas> mc = models(false);
  mc->setPrimitiveTrainClr(1, 0x3366CC);
  ASSERT_EQ(mc->m_texTrain.size(), 1u);
  ASSERT_TRUE(mc->m_texTrain[0]);
  // One texture serves both bodies 1 and 2, so a single call has to update the two of them.
  EXPECT_EQ(mc->m_praTrain[1]->m_iTex, mc->m_texTrain[0]->m_iTex);
  EXPECT_EQ(mc->m_praTrain[2]->m_iTex, mc->m_texTrain[0]->m_iTex);
  mc->setPrimitiveTrainClr(1, 0x3366CC);
  EXPECT_EQ(mc->m_texTrain.size(), 1u);
  mc->setPrimitiveTrainClr(1, 0xCC3333);
  EXPECT_EQ(mc->m_texTrain.size(), 2u);
  // A key holds the colour in the low 24 bits and the type above them: type 1 with 0x3366CC gives
  // 0x13366CC. Keys stand in the order of their first request, and the repeated one adds nothing.
  EXPECT_EQ(mc->m_iaTrainClr, (std::vector<int32_t>{0x3366CC | 1 << 24, 0xCC3333 | 1 << 24}));
  mc->setPrimitiveTrainClr(4, 0x3366CC);  // another type: another key
  EXPECT_EQ(mc->m_texTrain.size(), 3u);
  EXPECT_EQ(mc->m_praTrain[3]->m_iTex, mc->m_texTrain[2]->m_iTex);
}

TEST_F(Models, ATrainBaseWhoseRowsLieBeyondTheBytesReadGivesNoTexture) {
  // A working folder whose resource/t_110.bmp is 256 × 256 (65 KiB): only the first 32 768 bytes are read.
  const std::filesystem::path before = std::filesystem::current_path();
  // The process id keeps test runs going on at the same time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("ensen-trainbase-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "resource");
  // The file has 54 + 16 + 65 536 = 65 606 bytes. The first 32 768 hold the headers, the palette
  // and only 127 whole rows of 256 bytes.
  const std::vector<uint8_t> big =
      makeBmp(256, 256, 8, {0, 0x111111, 0x222222, 0x333333}, 4, [](int, int) { return 1u; });
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the game reads it.
  std::ofstream(dir / "resource" / "t_110.bmp", std::ios::binary)
      .write(reinterpret_cast<const char*>(big.data()), static_cast<std::streamsize>(big.size()));
  std::filesystem::current_path(dir);
  std::unique_ptr<MainCanvas> mc = models(false);
  mc->setPrimitiveTrainClr(0, 0x3366CC);
  // The working folder belongs to the whole process. It is restored before the folder is deleted
  // and before any assertion can leave the test early.
  std::filesystem::current_path(before);
  std::filesystem::remove_all(dir);
  // Type 0 adds nothing above the colour, so the key equals the colour. The failed texture still
  // takes an empty slot, which keeps both lists equally long.
  EXPECT_EQ(mc->m_iaTrainClr, (std::vector<int32_t>{0x3366CC}));  // the key is recorded
  ASSERT_EQ(mc->m_texTrain.size(), 1u);
  EXPECT_FALSE(mc->m_texTrain[0]);
  EXPECT_EQ(mc->m_praTrain[0]->m_iTex, 0u);
}

/// Draws a car type from the side (as ensen-cli model does) and counts the pixels of each colour.
std::map<uint32_t, int> carSide(MainCanvas& mc, int type, int32_t color) {
  NamedModel m;
  // Types 1 and 2 share group 1, and types 3 and 4 share group 3; the type passed to findModel
  // tells them apart.
  const int k = type == 0 ? 0 : type <= 2 ? 1 : 3;
  findModel(mc, "m_graTrain[" + std::to_string(k) + "]", false, type, color, m);
  glViewport(0, 0, 256, 256);
  Graphics3D g3(1, 0, 1);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // 200 units cover 256 pixels, or 1.28 pixels per unit, so a car from -96 to 96 is about 246
  // pixels long and stays inside the view.
  glOrtho(-100, 100, -80, 120, -1000, 1000);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // The turn maps model z to screen up and -y towards the viewer, so the car is seen from its
  // negative y side.
  glRotatef(-90, 1, 0, 0);
  g3.renderObject3D(m.object.get(), nullptr);
  std::vector<uint8_t> px(256 * 256 * 4);
  glFinish();
  glReadPixels(0, 0, 256, 256, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  std::map<uint32_t, int> n;
  // Alpha is dropped and the rest packed as 0xRRGGBB, the form in which the expected colours are
  // written.
  for (size_t i = 0; i < px.size(); i += 4) n[static_cast<uint32_t>(px[i]) << 16 | px[i + 1] << 8 | px[i + 2]]++;
  return n;
}

TEST_F(Models, EveryCarTypeShowsItsColoursOnTheSide) {
  std::unique_ptr<MainCanvas> mc = models(false);
  constexpr uint32_t C = 0x3366CC;
  struct Case {
    int type;
    std::vector<uint32_t> shown;  // each must cover a visible band of the side
  } cases[] = {{0, {C}}, {1, {C, 0x80C241}}, {2, {C}}, {3, {C, 0xFFFFFF, 0xFFFFEE}}, {4, {C, 0x111111}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::map<uint32_t, int> n = carSide(*mc, c.type, C);
    // One pixel row along the full car, about 246 pixels, is enough to pass. A colour that was
    // never drawn reads as 0 and fails. Matching is exact, so the car is drawn without normals.
    for (uint32_t colour : c.shown) EXPECT_GT(n[colour], 150) << std::hex << colour;
    EXPECT_GT(n[0xFF00FF], 10000);  // the background around the car
  }
}

TEST(ResourceImages, TheNineAreBuiltAsTheGameReadsThem) {
  struct Case {
    const char* name;
    int bits, minEntries;
  } cases[] = {{"road_h.bmp", 24, 0}, {"road_l.bmp", 24, 0},   {"road_t.bmp", 24, 0},
               {"road_c.bmp", 24, 0}, {"platform.bmp", 24, 0}, {"map.bmp", 24, 0},
               {"t_110.bmp", 8, 4},   {"t_205.bmp", 8, 5},     {"t_E231.bmp", 8, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ifstream f(std::string(ENSEN_BUILD_DIR) + "/resource/" + c.name, std::ios::binary);
    ASSERT_TRUE(f);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    BMP bmp(ByteArray(reinterpret_cast<const int8_t*>(b.data()), static_cast<int>(b.size())));
    EXPECT_TRUE(bmp.check());
    EXPECT_EQ(static_cast<uint8_t>(b[14]), 40);  // info header of 40 bytes
    // The two low bytes of the little-endian offset suffice, as even 256 palette entries end at
    // 1078. The casts stop a signed char from extending its sign.
    const int offset = static_cast<uint8_t>(b[10]) | static_cast<uint8_t>(b[11]) << 8;
    // 54 is the 14-byte file header plus the 40-byte info header. A palette of 4 entries puts the
    // pixels at 70, and a 24-bit image without one at 54.
    EXPECT_EQ(offset, 54 + 4 * bmp.getClrUsed());  // pixels straight after the palette
    EXPECT_EQ(bmp.getBitsPixel(), c.bits);
    // BMP rows are padded to 4 bytes; with such a width neither 8-bit nor 24-bit rows contain
    // padding.
    EXPECT_EQ(bmp.getWidth() % 4, 0);
    EXPECT_GT(bmp.getHeight(), 0);  // rows bottom up
    if (c.bits == 8) {
      // A train base must fit in the 32 768 bytes that are read, or it yields no texture, as the
      // oversized t_110.bmp above shows.
      EXPECT_LE(b.size(), 32768u);
      EXPECT_GE(bmp.getClrUsed(), c.minEntries);
      EXPECT_EQ(bmp.getPalette(0, 0) | bmp.getPalette(0, 1) | bmp.getPalette(0, 2), 0);
    }
    // Searching backwards from position 0 can match only there, which makes this a prefix test.
    if (std::string(c.name).rfind("road", 0) == 0) {
      EXPECT_EQ(bmp.getWidth(), 64);
      EXPECT_EQ(bmp.getHeight(), 64);
    }
    if (std::string(c.name) == "map.bmp") {
      // 192 is 128 + 64, the far end of the last texture cell in the building table of
      // object_model_test.cpp.
      EXPECT_GE(std::min(bmp.getWidth(), bmp.getHeight()), 192);
    }
  }
}

TEST(GLRequests, TheTickRecordsAndThePaintCarriesOut) {
  Driver d;
  ASSERT_EQ(d.runLine("wait 3", 1), 0);  // boot: the textures are asked for, not made
  ASSERT_TRUE(d.m_bGL) << glContextError();
  EXPECT_GE(g_mcp->m_iState, 2);
  // Both requests must leave textures and keys untouched until paintNow; the two checks that
  // follow would catch a tick that did the OpenGL work itself.
  g_mcp->requestPrimitiveBuilding(true);
  g_mcp->requestTrainClr(3, 0x00FF00);
  EXPECT_FALSE(g_mcp->m_texMain[5]);
  EXPECT_TRUE(g_mcp->m_iaTrainClr.empty());
  d.paintNow();
  // Fatal on failure, because the lines below go on to dereference a texture from the same array.
  ASSERT_TRUE(g_mcp->m_texMain[5]);
  EXPECT_TRUE(g_mcp->m_bBuNorNow);
  EXPECT_EQ(g_mcp->m_prPlatform->m_iTex, g_mcp->m_texMain[4]->m_iTex);
  // Type 3 with 0x00FF00 gives the key 0x300FF00, the same layout as in a direct
  // setPrimitiveTrainClr call.
  EXPECT_EQ(g_mcp->m_iaTrainClr, (std::vector<int32_t>{0x00FF00 | 3 << 24}));
  EXPECT_FALSE(g_mcp->m_glReq.pending);
  StateValue s = d.state();
  // The test expects Mesa's software renderer, so it fails on a machine where the context comes
  // from a graphics card's driver.
  EXPECT_NE(s.find("gl.renderer")->text.find("llvmpipe"), std::string::npos);
}

}  // namespace
