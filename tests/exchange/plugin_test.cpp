// Model plug-ins: the list, descriptions, integer files, refusals, face lists and textures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dxf_fixture.h"
#include "exchange/plugin_texture.h"
#include "platform/PngFile.h"
#include "shell/MainCanvas.h"
#include "world/Building.h"

namespace {

/// A plug-in folder in a scratch directory and a game object to load it into.
class Plugin : public ::testing::Test {
 protected:
  void SetUp() override { mc = std::make_unique<MainCanvas>(); }
  // The building table's model levels are shared by every game object: leave them empty.
  void TearDown() override { mc->loadPlugin(""); }
  /// A description with the given [file] entries (name=value lines) and levels.
  void describe(const std::string& name, const std::string& files, int hl = 1, int ol = 0,
                const std::string& colors = "") {
    dir.write(name, "[file]\n" + files + "\n[status]\nhouse_lv=" + std::to_string(hl) +
                        "\noffice_lv=" + std::to_string(ol) + "\n[color]\n" + colors + "\n");
  }
  /// One triangle with its coordinate file; the light file holds light (none when empty).
  void triangle(const std::string& stem, const std::string& light = "-1") {
    dir.write(stem + "_p.txt", "3,0,0,0,10,0,0,0,10,0\n");
    dir.write(stem + "_c.txt", "0,0,63,0,0,63\n");
    std::string files = "polygon=" + stem + "_p.txt\ncoordinate=" + stem + "_c.txt";
    if (!light.empty()) {
      dir.write(stem + "_l.txt", light + "\n");
      files += "\nlight=" + stem + "_l.txt";
    }
    describe(stem + ".ini", files);
  }
  void load(const std::string& list) {
    dir.write("list.txt", list);
    mc->loadPlugin(dir.path());
  }

  ScratchDir dir;
  std::unique_ptr<MainCanvas> mc;
};

}  // namespace

// Three names whose second description lacks its polygon file give two models, numbered 0 and 1, whose
// levels go to the building table; CR LF lines and blank lines are skipped.
TEST_F(Plugin, ThreeNamesSecondWithoutPolygons) {
  triangle("a");
  describe("b.ini", "coordinate=a_c.txt\nlight=a_l.txt");
  triangle("c");
  describe("c.ini", "polygon=c_p.txt\ncoordinate=c_c.txt\nlight=c_l.txt", 0, 3);
  load("a.ini\r\n\r\nb.ini\r\nc.ini");
  ASSERT_EQ(mc->m_iMPCnt, 2);
  EXPECT_EQ(mc->m_modelPlugin[0].name, "a.ini");
  EXPECT_EQ(mc->m_modelPlugin[1].name, "c.ini");
  EXPECT_EQ(Building::m_aModelLv, (std::vector<std::pair<int, int>>{{1, 0}, {0, 3}}));
  EXPECT_EQ(mc->m_iMPHL, (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(mc->m_iMPOL, (std::vector<int32_t>{0, 3}));
  // Loading again starts afresh; a folder without a list loads nothing.
  mc->loadPlugin(dir.path() + "/none");
  EXPECT_EQ(mc->m_iMPCnt, 0);
  EXPECT_TRUE(Building::m_aModelLv.empty());
}

// A polygon file of one triangle with a light file holding −1 gives one lit triangle with its texture
// coordinates; without a light file the triangle is unlit.
TEST_F(Plugin, OneLitTriangle) {
  triangle("lit");
  triangle("dark", "");
  triangle("day", "0");
  load("lit.ini\ndark.ini\nday.ini\n");
  ASSERT_EQ(mc->m_iMPCnt, 3);
  const PluginModel& lit = mc->m_modelPlugin[0];
  EXPECT_EQ(lit.triP.faces(), 1);
  EXPECT_EQ(lit.triN.faces() + lit.quadN.faces() + lit.quadP.faces(), 0);
  EXPECT_EQ(lit.triP.vertices, (std::vector<int32_t>{0, 0, 0, 10, 0, 0, 0, 10, 0}));
  EXPECT_EQ(lit.triP.texcoords, (std::vector<int32_t>{0, 0, 63, 0, 0, 63}));
  EXPECT_EQ(lit.lit(), 1);
  for (int i : {1, 2}) {
    EXPECT_EQ(mc->m_modelPlugin[static_cast<size_t>(i)].triN.faces(), 1);
    EXPECT_EQ(mc->m_modelPlugin[static_cast<size_t>(i)].lit(), 0);
  }
}

// Faces keep their order within each of the four lists: unlit and lit triangles and quads.
TEST_F(Plugin, FourLists) {
  PluginModel m;
  std::string why;
  std::vector<int32_t> polygons{4, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0,  // quad, lit
                                3, 0, 0, 5, 1, 0, 5, 0, 1, 5,           // triangle, unlit
                                4, 0, 0, 9, 1, 0, 9, 1, 1, 9, 0, 1, 9,  // quad, unlit
                                3, 0, 0, 7, 1, 0, 7, 0, 1, 7};          // triangle, lit
  std::vector<int32_t> coords(2 * 14, 1);
  ASSERT_TRUE(MainCanvas::createModelPlugin(m, polygons, coords, {-1, 0, 5, -2}, why)) << why;
  EXPECT_EQ(m.quadP.faces(), 1);
  EXPECT_EQ(m.triN.faces(), 1);
  EXPECT_EQ(m.quadN.faces(), 1);
  EXPECT_EQ(m.triP.faces(), 1);
  EXPECT_EQ(m.triP.vertices[2], 7);
  EXPECT_EQ(m.quadN.vertices[2], 9);
  EXPECT_EQ(m.quadP.texcoords.size(), 8u);
  EXPECT_EQ(m.triangles(), 2);
  EXPECT_EQ(m.quads(), 2);
  EXPECT_EQ(m.lit(), 2);
}

// Refused models: a bad vertex count, lists shorter than the polygons need, numbers beyond 32 bits or
// not numbers at all, names with '/' or '..'. Each leaves nothing behind; a good one after it loads.
TEST_F(Plugin, Refusals) {
  struct Case {
    const char* name;
    const char* polygon;
    const char* coordinate;
    const char* light;  // nullptr: no light file
  };
  const Case cases[] = {
      {"five", "5,0,0,0,1,0,0,1,1,0,0,1,0,2,2,2", "0,0,1,0,1,1,0,1,2,2", "-1"},
      {"cut", "3,0,0,0,1,0,0,1", "0,0,1,0,1,1", "-1"},
      {"fewcoords", "3,0,0,0,1,0,0,1,1,0", "0,0,1,0,1", "-1"},
      {"fewlights", "3,0,0,0,1,0,0,1,1,0,3,0,0,5,1,0,5,0,1,5", "0,0,1,0,1,1,0,0,1,0,1,1", "-1"},
      {"big", "3,0,0,0,1,0,0,1,1,4294967296", "0,0,1,0,1,1", "-1"},
      {"word", "3,0,0,0,1,0,0,1,1,zero", "0,0,1,0,1,1", "-1"},
      {"empty", "", "", nullptr},
  };
  std::string list;
  for (const Case& c : cases) {
    std::string n = c.name;
    dir.write(n + "_p.txt", c.polygon);
    dir.write(n + "_c.txt", c.coordinate);
    std::string files = "polygon=" + n + "_p.txt\ncoordinate=" + n + "_c.txt";
    if (c.light) {
      dir.write(n + "_l.txt", c.light);
      files += "\nlight=" + n + "_l.txt";
    }
    describe(n + ".ini", files);
    list += n + ".ini\n";
  }
  triangle("good");
  describe("escape.ini", "polygon=../good_p.txt\ncoordinate=good_c.txt");
  describe("slash.ini", "polygon=good_p.txt\ncoordinate=sub/good_c.txt");
  describe("dirtexture.ini", "polygon=good_p.txt\ncoordinate=.\ntexture=.");
  load(list + "escape.ini\nslash.ini\n../x.ini\nsub/good.ini\nmissing.ini\n.\ndirtexture.ini\ngood.ini\n");
  ASSERT_EQ(mc->m_iMPCnt, 1);
  EXPECT_EQ(mc->m_modelPlugin[0].name, "good.ini");
  EXPECT_EQ(mc->m_texPlugin.size(), 1u);
  EXPECT_EQ(Building::m_aModelLv.size(), 1u);
}

// CSVtoArray: the integers at the start and after each comma; nothing for an empty text.
TEST(PluginText, CSVtoArray) {
  EXPECT_EQ(MainCanvas::CSVtoArray("255,0,255"), (std::vector<int32_t>{255, 0, 255}));
  EXPECT_EQ(MainCanvas::CSVtoArray(""), std::vector<int32_t>{});
  EXPECT_EQ(MainCanvas::CSVtoArray(" 1, -2,x"), (std::vector<int32_t>{1, -2, 0}));
  EXPECT_EQ(MainCanvas::CSVtoArray("7"), (std::vector<int32_t>{7}));
}

// toALY: commas and control bytes separate, empty tokens are skipped, 32 bits are the limit.
TEST(PluginText, IntegerFiles) {
  ScratchDir dir;
  std::vector<int32_t> v;
  std::string why;
  EXPECT_TRUE(MainCanvas::toALY(dir.write("a.txt", "1,,2\r\n\t-3, 4 ,2147483647,-2147483648"), v, why));
  EXPECT_EQ(v, (std::vector<int32_t>{1, 2, -3, 4, 2147483647, -2147483647 - 1}));
  EXPECT_FALSE(MainCanvas::toALY(dir.write("b.txt", "1,2147483648"), v, why));
  EXPECT_FALSE(MainCanvas::toALY(dir.write("c.txt", "1,2x"), v, why));
  EXPECT_FALSE(MainCanvas::toALY(dir.path() + "/none.txt", v, why));
}

// The texture: a PNG or a BMP; transparent needs three values and change six (else they are ignored);
// a missing texture leaves the model untextured.
TEST_F(Plugin, Textures) {
  uint32_t px[4] = {0xFFFF00FF, 0xFF102030, 0xFF000000, 0xFFFFFFFF};
  std::string error;
  ASSERT_TRUE(writePngFile(dir.path() + "/t.png", px, 2, 2, false, error)) << error;
  // A 2 × 1 BMP of 24 bits, bottom-up: blue, then magenta.
  std::string bmp = "BM";
  auto le = [&](uint32_t v, int n) {
    for (int i = 0; i < n; i++) bmp += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  le(62, 4), le(0, 4), le(54, 4), le(40, 4), le(2, 4), le(1, 4), le(1, 2), le(24, 2), le(0, 4), le(8, 4);
  bmp += std::string(16, '\0');
  bmp += std::string("\xff\x00\x00\xff\x00\xff\x00\x00", 8);
  dir.write("t.bmp", bmp);
  triangle("p");
  describe("png.ini", "polygon=p_p.txt\ncoordinate=p_c.txt\ntexture=t.png", 1, 0,
           "transparent=255,0,255\nchange=16,32,48,1,2,3");
  describe("bmp.ini", "polygon=p_p.txt\ncoordinate=p_c.txt\ntexture=t.bmp", 1, 0, "transparent=255,0\nchange=1,2,3");
  describe("none.ini", "polygon=p_p.txt\ncoordinate=p_c.txt\ntexture=missing.png");
  load("png.ini\nbmp.ini\nnone.ini\n");
  ASSERT_EQ(mc->m_iMPCnt, 3);
  const PluginTexture& png = mc->m_texPlugin[0];
  ASSERT_EQ(png.w, 2);
  ASSERT_EQ(png.h, 2);
  EXPECT_EQ(png.pixels, (std::vector<uint32_t>{0x00FF00FF, 0xFF010203, 0xFF000000, 0xFFFFFFFF}));
  const PluginTexture& b = mc->m_texPlugin[1];
  ASSERT_EQ(b.w, 2);
  EXPECT_EQ(b.pixels, (std::vector<uint32_t>{0xFF0000FF, 0xFFFF00FF})) << "two values are no transparent colour";
  EXPECT_TRUE(mc->m_modelPlugin[1].transparent.empty());
  EXPECT_TRUE(mc->m_modelPlugin[1].change.empty());
  EXPECT_TRUE(mc->m_texPlugin[2].empty());
}

// Damaged BMP files give no texture, never a read past their bytes.
TEST(PluginTexture, DamagedBmp) {
  ScratchDir dir;
  auto le = [](std::string& s, uint32_t v, int n) {
    for (int i = 0; i < n; i++) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // File header (14 bytes), info header (40), palette of used entries, then rows bytes.
  auto bmp = [&](uint32_t w, uint32_t h, uint32_t bits, uint32_t used, size_t rows) {
    std::string s = "BM";
    le(s, 0, 4), le(s, 0, 4), le(s, 54 + used * 4, 4);
    le(s, 40, 4), le(s, w, 4), le(s, h, 4), le(s, 1, 2), le(s, bits, 2), le(s, 0, 4), le(s, 0, 4);
    le(s, 0, 4), le(s, 0, 4), le(s, used, 4), le(s, 0, 4);
    s += std::string(used * 4, '\x10');
    return s + std::string(rows, '\x7f');
  };
  const std::pair<const char*, std::string> cases[] = {
      {"cut header", bmp(2, 2, 24, 0, 16).substr(0, 30)},
      {"cut rows", bmp(4, 4, 24, 0, 20)},
      {"16 bits", bmp(2, 2, 16, 0, 16)},
      {"0 x 0", bmp(0, 0, 24, 0, 0)},
      {"100000 wide", bmp(100000, 1, 24, 0, 64)},
      {"ClrUsed 300", bmp(2, 2, 8, 300, 2000)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    PluginTexture t;
    std::string why;
    EXPECT_FALSE(readPluginTexture(dir.write("d.bmp", bytes), t, why));
    EXPECT_TRUE(t.empty());
  }
  PluginTexture ok;
  std::string why;
  EXPECT_TRUE(readPluginTexture(dir.write("ok.bmp", bmp(2, 2, 8, 2, 8)), ok, why)) << why;
}

// At most 1024 models: the 1025th is left out.
TEST_F(Plugin, AtMost1024) {
  triangle("t");
  std::string list;
  for (int i = 0; i < 1025; i++) list += "t.ini\n";
  load(list);
  EXPECT_EQ(mc->m_iMPCnt, 1024);
  EXPECT_EQ(Building::m_aModelLv.size(), 1024u);
}

// The sample plug-in of the tree, as the build puts it beside the executables: one textured level-1 house.
TEST(PluginSample, LoadsFromTheBuild) {
  MainCanvas mc;
  mc.loadPlugin(std::string(ENSEN_BUILD_DIR) + "/plugin");
  ASSERT_EQ(mc.m_iMPCnt, 1);
  const PluginModel& m = mc.m_modelPlugin[0];
  EXPECT_EQ(m.name, "house1.ini");
  EXPECT_EQ(m.triangles(), 2);
  EXPECT_EQ(m.quads(), 6);
  EXPECT_EQ(m.lit(), 8);
  EXPECT_EQ(mc.m_texPlugin[0].w, 64);
  EXPECT_EQ(mc.m_texPlugin[0].h, 64);
  EXPECT_EQ(Building::m_aModelLv, (std::vector<std::pair<int, int>>{{1, 0}}));
  Building::m_aModelLv.clear();
}
