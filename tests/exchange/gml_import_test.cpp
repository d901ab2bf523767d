/** @file gml_import_test.cpp  Elevation and line imports on small maps: placement, kinds, refusals, saving. */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../railway/track_invariants.h"
#include "../world/town_invariants.h"
#include "exchange/ExchangeLib.h"
#include "exchange/GmlFile.h"
#include "platform/Platform.h"
#include "exchange_game.h"
#include "gml_fixture.h"
#include "railway/Rail.h"
#include "shell/MainCanvas.h"
#include "shell/state_dump.h"
#include "ui/QVWnd.h"
#include "world/Building.h"
#include "world/Map.h"

using gml_test::demXml;
using gml_test::lineXml;
using gml_test::real;
using gml_test::Scratch;

namespace {

/// A game object with windows and an empty-land map of size × size cells of ms (ground at 8 m, rice fields).
class GmlGame : public ::testing::Test {
 protected:
  void newMap(int size, int ms) {
    mc = exchange_test::newGame(size, size, ms);
    ASSERT_TRUE(mc);
  }
  void SetUp() override { newMap(64, 100); }
  /// Runs the import under way to its end.
  void finish() { exchange_test::finishImport(*mc); }
  void topogr(const std::vector<std::string>& files, bool kinds = true) {
    mc->loadTopogr(files, kinds);
    finish();
  }
  void lines(const std::vector<std::string>& files, LineUse use) {
    mc->loadLines(files, use);
    finish();
  }
  std::string msg() const { return exchange_test::shownMessage(*mc); }
  /// The dumped state without the message.
  std::string state() const {
    StateValue s = StateDump::build(*mc);
    s.set("msg", StateValue::str(""));
    s.set("ui", StateValue::str(""));
    s.set("import", StateValue::str(""));
    return s.toJson();
  }
  int z(int gy, int gx) const { return Map::getZ(gy, gx); }
  std::unique_ptr<MainCanvas> mc;
  Scratch dir;
};

/// Corners of a file whose lower corner is latitude 0 (the map's cosine is then 1): rows × cols samples of
/// sy × sx nodes each (in tenths of a node) on a mesh of ms.
std::string corners(int rows, int cols, int sy10, int sx10, int ms = 100) {
  auto deg = [](int64_t u) {
    char b[32];
    std::snprintf(b, sizeof b, "%lld.%07lld", static_cast<long long>(u / 10000000), static_cast<long long>(u % 10000000));
    return std::string(b);
  };
  return deg(int64_t{rows} * 9 * ms * sy10 / 10) + " " + deg(int64_t{cols} * 9 * ms * sx10 / 10);
}

}  // namespace

TEST(GmlSpan, WeightsOfASourceRow) {
  gml::Span s;
  gml::span(3.2, 2.5, 100, s);  // 2.5 mesh rows from y = 3.2: rows 3, 4 and 5
  ASSERT_EQ(s.first, 3);
  ASSERT_EQ(s.w.size(), 3u);
  EXPECT_NEAR(s.w[0], 0.8, 1e-12);
  EXPECT_EQ(s.w[1], 1.0);
  EXPECT_NEAR(s.w[2], 0.7, 1e-12);
  gml::span(3.2, 2.5, 4, s);  // the map ends at node 4
  EXPECT_EQ(s.w.size(), 2u);
  gml::span(2.999, 0.5, 100, s);  // a sliver of node 2 is left out
  EXPECT_EQ(s.first, 3);
  ASSERT_EQ(s.w.size(), 1u);
  EXPECT_NEAR(s.w[0], 0.499, 1e-9);
  gml::span(7, 1, 100, s);  // a sample exactly on a node
  EXPECT_EQ(s.first, 7);
  EXPECT_EQ(s.w, std::vector<double>{1.0});
}

TEST(GmlText, GridItemsAndTheReadingMessage) {
  Scratch s;
  XmlLib lib;
  ASSERT_TRUE(lib.load());
  GmlGrid g;
  std::string f = s.write("g.xml", demXml(200, 150, "1\n", "0 0", "35.68 139.76", "35.69 139.78"));
  ASSERT_TRUE(gml::loadGMLInf(lib, f, g));
  EXPECT_EQ(g.cols, 200);  // gml:high 199 149
  EXPECT_EQ(g.rows, 150);
  EXPECT_EQ(g.lat, 356800000);
  EXPECT_EQ(g.width, 200000);
  EXPECT_EQ(gml::readingText(g.lat, g.lon), " 読込中(35.6,139.7)");
  EXPECT_EQ(gml::readingText(-352500000, 1385000000), " 読込中(-35.2,138.5)");
  // Corners are exact decimals truncated to 10⁻⁷ degree (a float would be off by tens of units).
  int64_t v;
  ASSERT_TRUE(gml::decimal("35.258333333", 7, v));
  EXPECT_EQ(v, 352583333);
  ASSERT_TRUE(gml::decimal("-0.00000009", 7, v));
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(gml::decimal("35.2e1", 7, v));
  EXPECT_FALSE(gml::decimal("", 7, v));
  for (const char* srs : {"fguuid:jgd2000.bl", "fguuid:jgd2011.bl", "fguuid:jgd2024.bl", "EPSG:6668",
                          "urn:ogc:def:crs:EPSG::4326", "http://www.opengis.net/def/crs/EPSG/0/4612", ""})
    EXPECT_TRUE(gml::isLatLon(srs)) << srs;
  for (const char* srs : {"fguuid:jgd2011.pr9", "EPSG:6677", "EPSG:3857", "x"}) EXPECT_FALSE(gml::isLatLon(srs)) << srs;
}

TEST_F(GmlGame, ARowOverSixMeshRowsBlendsOnEveryRow) {
  // One source row over six mesh rows, two columns of 1.5 meshes: node column 1 gets half of each sample on all
  // six rows (weights kept per node for the whole file, not for four rows at a time).
  std::string f = dir.write("a.xml", demXml(2, 1, "地表面,10.0 地表面,20.0\n", "0 0", "0 0", corners(1, 2, 60, 15)));
  topogr({f});
  EXPECT_EQ(msg(), "読込完了");
  for (int gy = 0; gy < 6; gy++) {
    EXPECT_EQ(z(gy, 0), 100) << gy;
    EXPECT_EQ(z(gy, 1), 150) << gy;
    EXPECT_EQ(z(gy, 2), 200) << gy;
    EXPECT_EQ(z(gy, 3), 80) << gy;
  }
  EXPECT_EQ(z(6, 1), 80);
}

TEST_F(GmlGame, SamplesWithoutDataAreSkippedAndTheirNodesHaveNone) {
  // Columns 0 and 1 of the west sample have data; the east sample has none: node column 1 keeps the west height
  // unblended, column 2 (reached by no height) gets none, and the cells whose four corners have none turn to sea.
  std::string f =
      dir.write("n.xml", demXml(2, 2, "地表面,10.0 地表面,-9999.\n地表面,10.0 データなし,-9999\n", "0 0", "0 0",
                                corners(2, 2, 20, 15)));
  topogr({f});
  for (int gy = 0; gy < 4; gy++) {
    EXPECT_EQ(z(gy, 0), 100);
    EXPECT_EQ(z(gy, 1), 100);
    EXPECT_EQ(z(gy, 2), Map::NO_DATA);
  }
  EXPECT_EQ(z(4, 0), 80);  // outside the footprint
  EXPECT_EQ(Map::getTyp(0, 1), 4);  // two corners with a height
  EXPECT_EQ(Map::getTyp(0, 2), 4);  // corners (0..1, 2..3): column 3 was not in the footprint
}

TEST_F(GmlGame, InlandWaterTakesTheLowestNeighbourFromTheShore) {
  // 5 × 5 samples on the nodes; the middle 3 × 3 are 内水面 without heights. The south-west corner is lowest (2 m).
  std::string rows[5] = {"50 50 50 50 50", "50 W W W 50", "50 W W W 50", "50 W W W 50", "20 50 50 50 50"};
  std::string tuples;
  for (const std::string& r : rows) {
    size_t i = 0;
    while (i < r.size()) {
      size_t e = r.find(' ', i);
      if (e == std::string::npos) e = r.size();
      std::string t = r.substr(i, e - i);
      tuples += t == "W" ? "内水面,-9999. " : "地表面," + t + ". ";
      i = e + 1;
    }
    tuples += "\n";
  }
  topogr({dir.write("w.xml", demXml(5, 5, tuples, "0 0", "0 0", corners(5, 5, 10, 10)))});
  EXPECT_EQ(z(1, 1), 200);  // a shore node beside the low corner
  EXPECT_EQ(z(1, 2), 500);
  EXPECT_EQ(z(2, 1), 500);
  EXPECT_EQ(z(2, 2), 200);  // the next ring takes the shore's lowest
  EXPECT_EQ(z(3, 3), 500);
  for (int my = 1; my <= 3; my++)
    for (int mx = 1; mx <= 3; mx++) EXPECT_EQ(Map::getTyp(my, mx), 1) << my << "," << mx;
  EXPECT_EQ(Map::getTyp(0, 0), 4);
}

TEST_F(GmlGame, KindsFollowTheirRules) {
  // One sample on node (0, 0): cell (0, 0) gets the sample's kind unless the cell is protected.
  struct Case {
    const char* label;
    int before;  // type before; 99: a company house
    int after;
  };
  const Case cases[] = {
      {"海水面", 4, 0},   {"内水面", 4, 1},  {"3", 4, 3},      {"5", 5, 5},     {"2", 4, 4},      {"6", 4, 4},
      {"24", 4, 4},       {"30", 4, 30},     {"40", 26, 40},   {"5", 26, 5},    {"地表面", 4, 4},  {"5", 2, 2},
      {"5", 6, 6},        {"5", 7, 7},       {"5", 8 + 5, 13}, {"0", 24, 24},   {"5", 99, 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " on " + std::to_string(c.before));
    newMap(16, 100);
    if (c.before == 99)
      mc->constructBuilding(0, 0, 27, 0);
    else if (c.before >= 25)
      mc->constructBuilding(0, 0, c.before, -1);
    else
      mc->setMapTyp(0, 0, c.before);
    int buildings = Building::count();
    topogr({dir.write("k.xml", demXml(1, 1, std::string(c.label) + ",1.0\n", "0 0", "0 0", corners(1, 1, 10, 10)))});
    EXPECT_EQ(Map::getTyp(0, 0), c.after);
    bool building = c.after >= 25;
    EXPECT_EQ(mc->searchBuilding(0, 0) >= 0, building);
    if (c.before < 25 && building) EXPECT_EQ(Building::count(), buildings + 1);
    expectTownConsistent(*mc);
  }
  // 標高読込 leaves the types.
  newMap(16, 100);
  topogr({dir.write("k.xml", demXml(1, 1, "5,1.0\n", "0 0", "0 0", corners(1, 1, 10, 10)))}, false);
  EXPECT_EQ(Map::getTyp(0, 0), 4);
  EXPECT_EQ(z(0, 0), 10);
}

TEST_F(GmlGame, HeightsBeyondTheRangeAreClampedAndTold) {
  topogr({dir.write("c.xml", demXml(2, 1, "地表面,4000 地表面,-3300\n", "0 0", "0 0", corners(1, 2, 10, 10)))});
  EXPECT_EQ(z(0, 0), 32767);
  EXPECT_EQ(z(0, 1), -32767);
  EXPECT_EQ(mc->m_importStats.clamped, 2);
  EXPECT_EQ(msg(), "標高を切り詰めました");
  EXPECT_EQ(mc->m_iMsgWait, -1);
}

TEST_F(GmlGame, BadFilesAreRefusedAndChangeNothing) {
  std::string good = dir.write("good.xml", demXml(2, 2, "1 2 3 4", "0 0", "0 0", corners(2, 2, 10, 10)));
  std::string cut = demXml(2, 2, "1 2 3 4");
  struct Case {
    std::string file, message;
  };
  const Case cases[] = {
      {dir.write("cut.xml", cut.substr(0, cut.size() / 2)), "読み込めません(cut.xml)"},
      {dir.write("huge.xml", demXml(5000, 4000, "1")), "読み込めません(huge.xml)"},
      {dir.write("order.xml", demXml(2, 2, "1", "0 0", "35 139", "36 140", "+y-x")), "読み込めません(order.xml)"},
      {dir.write("plane.xml", demXml(2, 2, "1", "0 0", "35 139", "36 140", "+x-y", "fguuid:jgd2011.pr9")),
       "読み込めません(plane.xml)"},
      {dir.write("upper.xml", demXml(2, 2, "1", "0 0", "35 139", "35 140")), "読み込めません(upper.xml)"},
      {dir.write("past.xml", demXml(2, 2, "1 2 3 4 5")), "読み込めません(past.xml)"},
      {dir.write("text.xml", "no xml at all"), "読み込めません(text.xml)"},
      {dir.file("missing.xml"), "読み込めません(missing.xml)"},
      {dir.write("none.xml", demXml(2, 2, "データなし,-9999 海水面,-9999")), "有効な標高がありません(none.xml)"},
      {real("dem1a/FG-GML-4530-77-05-DEM1A-20260522.xml"),
       "有効な標高がありません(FG-GML-4530-77-05-DEM1A-20260522.xml)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    newMap(64, 100);
    mc->constructBuilding(3, 3, 30, -1);
    std::string before = state();
    topogr({good, c.file});  // a good file first: the whole selection is refused
    EXPECT_EQ(msg(), c.message);
    EXPECT_EQ(mc->m_iMsgWait, -1);
    EXPECT_TRUE(state() == before) << "the state changed";
    EXPECT_EQ(mc->m_sdwa[20], 0);
  }
}

TEST_F(GmlGame, TheSecondTileLandsBesideTheFirst) {
  newMap(64, 400);
  std::string w = real("dem5b/FG-GML-3624-30-76-DEM5B-20170202.xml"), e = real("dem5b/FG-GML-3624-30-77-DEM5B-20170202.xml");
  topogr({w});
  const int lat = mc->m_sdwa[20], lon = mc->m_sdwa[21];
  EXPECT_EQ(lat, 243083333);
  EXPECT_EQ(lon, 1240750000);
  topogr({e});
  EXPECT_EQ(mc->m_sdwa[20], lat);  // the first file's origin stays
  EXPECT_EQ(mc->m_sdwa[21], lon);
  // Tile 77 lies 0.0125° east: 125000 / 9 × cos(24.3083°) / 400 ≈ 31.6 cells, so its first column of nodes is 32.
  const double c = std::cos(lat / 1e7 * M_PI / 180);
  const int x77 = static_cast<int>(std::ceil(125000 / 9.0 * c / 400));
  EXPECT_EQ(x77, 32);
  int east = 0;
  for (int gy = 0; gy <= 20; gy++)
    for (int gx = x77; gx < x77 + 10; gx++) east += z(gy, gx) != 80 ? 1 : 0;
  EXPECT_GT(east, 0);
}

TEST_F(GmlGame, TheZipGivesItsTilesInNameOrder) {
  newMap(256, 100);
  topogr({real("dem5b/FG-GML-3624-30-DEM5B.zip")});
  EXPECT_EQ(msg(), "読込完了");
  EXPECT_EQ(mc->m_importStats.files, 8);
  EXPECT_EQ(mc->m_sdwa[20], 243083333);  // tile 76, the first member, is the south-west one
  EXPECT_EQ(mc->m_sdwa[21], 1240750000);
  // The zip gives the heights of its eight files loaded one by one.
  std::vector<int16_t> fromZip(Map::m_aSLv.data(), Map::m_aSLv.data() + Map::m_aSLv.length());
  newMap(256, 100);
  std::vector<std::string> tiles;
  for (const char* t : {"76", "77", "86", "87", "88", "96", "97", "98"})
    tiles.push_back(real(std::string("dem5b/FG-GML-3624-30-") + t + "-DEM5B-20170202.xml"));
  topogr(tiles);
  EXPECT_EQ(std::vector<int16_t>(Map::m_aSLv.data(), Map::m_aSLv.data() + Map::m_aSLv.length()), fromZip);
}

TEST_F(GmlGame, SavedAndReadBackIntoANewMapGivesTheSameHeightsAndTypes) {
  for (bool origin : {false, true}) {
    SCOPED_TRACE(origin ? "with an origin" : "without an origin");
    newMap(64, 100);
    if (origin) topogr({real("dem5a/FG-GML-5238-74-00-DEM5A-20161001.xml")});
    for (int i = 0; i < 40; i++) {
      mc->setMapTyp(i, 2 * i % 64, 5);
      mc->setMapTyp(i, (3 * i + 1) % 64, 3);
      mc->setMapTyp(i + 1, 63 - i, 1);
      Map::setSLv(i, 64 - i, static_cast<int16_t>(-i * 7));
    }
    mc->constructBuilding(50, 50, 30, -1);
    mc->constructBuilding(51, 50, 45, 0);  // the company's: read back as a town building of the same type
    Map::setSLv(60, 60, Map::NO_DATA);
    std::vector<int16_t> z(Map::m_aSLv.data(), Map::m_aSLv.data() + Map::m_aSLv.length());
    std::vector<int8_t> t(Map::m_aTyp.data(), Map::m_aTyp.data() + Map::m_aTyp.length());
    mc->saveTopogr(dir.file("map"), true);
    ASSERT_TRUE(std::ifstream(dir.file("map.xml")).good());
    newMap(64, 100);
    topogr({dir.file("map.xml")});
    EXPECT_EQ(msg(), "読込完了");
    for (int i = 0, shown = 0; i < Map::m_aSLv.length() && shown < 5; i++)
      if (Map::m_aSLv[i] != z[static_cast<size_t>(i)])
        ADD_FAILURE() << "node " << i / 65 << "," << i % 65 << ": " << Map::m_aSLv[i] << " for " << z[i], shown++;
    for (int i = 0, shown = 0; i < Map::m_aTyp.length() && shown < 5; i++)
      if (Map::m_aTyp[i] != t[static_cast<size_t>(i)])
        ADD_FAILURE() << "cell " << i / 64 << "," << i % 64 << ": " << int{Map::m_aTyp[i]} << " for " << int{t[i]}, shown++;
  }
}

TEST_F(GmlGame, SavingAddsXmlOnlyWhenMissingAndReportsFailures) {
  XmlLib lib;
  ASSERT_TRUE(lib.load());
  mc->saveTopogr(dir.file("a.XML"), false);
  EXPECT_EQ(msg(), "保存しました");
  EXPECT_EQ(mc->m_iMsgWait, 1000);
  EXPECT_TRUE(std::ifstream(dir.file("a.XML")).good());
  EXPECT_FALSE(std::ifstream(dir.file("a.XML.xml")).good());
  std::string text;
  EXPECT_NE(lib.item(dir.file("a.XML"), "gml:high", text), 0u);
  EXPECT_EQ(text, "64 64");  // 65 × 65 nodes
  // Kinds: node (gy, gx) carries cell (gy, gx)'s type; the north row and the east column none.
  mc->setMapTyp(0, 63, 5);
  mc->saveTopogr(dir.file("k"), true);
  std::vector<int8_t> k(65 * 65);
  std::vector<int16_t> z(65 * 65);
  ASSERT_EQ(lib.readTuple(dir.file("k.xml").c_str(), k.data(), z.data(), 65 * 65, nullptr), 65 * 65);
  EXPECT_EQ(k[64 * 65 + 63], 5);  // the southernmost row comes last: cell (0, 63)
  EXPECT_EQ(k[64 * 65 + 64], -1);  // east column
  EXPECT_EQ(k[0], -1);             // north row
  EXPECT_EQ(k[64 * 65], 4);
  lib.release();
  // A file that cannot be written: the message, and the old file stays.
  std::ofstream(dir.file("keep.xml")) << "old";
  mc->saveTopogr(dir.file("no/such/folder/x"), true);
  EXPECT_EQ(msg(), "保存できませんでした");
  mc->m_iMsgWait = 0;
  mc->saveTopogr(dir.dir(), true);  // a folder's name plus ".xml" is fine, the folder itself is not
  ASSERT_EQ(std::filesystem::create_directory(dir.file("d.xml")), true);
  mc->saveTopogr(dir.file("d.xml"), true);
  EXPECT_EQ(msg(), "保存できませんでした");
  std::ifstream in(dir.file("keep.xml"));
  std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(old, "old");
}

TEST_F(GmlGame, AMissingLibraryIsToldAndChangesNothing) {
  ExchangeLib::useBuiltins(false);
  ExchangeLib::setSearchDirs({dir.dir()});
  std::string before = state();
  topogr({real("dem5a/FG-GML-5238-74-00-DEM5A-20161001.xml")});
  EXPECT_EQ(msg(), "ライブラリがありません(libary2xml.so)");
  mc->m_iMsgWait = 0;
  mc->saveTopogr(dir.file("x"), true);
  EXPECT_EQ(msg(), "ライブラリがありません(libary2xml.so)");
  EXPECT_FALSE(std::ifstream(dir.file("x.xml")).good());
  lines({real("lines/RdCompt-excerpt.xml")}, LineUse::SketchRail);
  ExchangeLib::useBuiltins(true);
  ExchangeLib::setSearchDirs({});
  EXPECT_TRUE(state() == before) << "the state changed";
  EXPECT_EQ(ExchangeLib::missingMessage("ary2dxf").toUtf8(), "ライブラリがありません(libary2dxf.so)");
}

// ---- lines ----

TEST_F(GmlGame, LinesWithoutAnOriginSetItToTheirSouthWestCorner) {
  std::string f = dir.write("l.xml", lineXml("RailCL", "普通鉄道", "35.002 139.001 35.001 139.003"));
  lines({f}, LineUse::SketchRail);
  EXPECT_EQ(msg(), "読込完了");
  EXPECT_EQ(mc->m_sdwa[20], 350010000);
  EXPECT_EQ(mc->m_sdwa[21], 1390010000);
  ASSERT_EQ(mc->m_iaSketchR.length(), 4);
  // 0.001° of latitude is 10000 / 9 R; of longitude that times cos(35.001°).
  EXPECT_EQ(mc->m_iaSketchR[0], 1111);
  EXPECT_EQ(mc->m_iaSketchR[1], 0);
  EXPECT_EQ(mc->m_iaSketchR[2], 0);
  EXPECT_EQ(mc->m_iaSketchR[3], static_cast<int>(20000 / 9.0 * std::cos(35.001 * M_PI / 180)));
  EXPECT_EQ(mc->m_bSketch, 1);
  EXPECT_EQ(mc->m_importStats.segments, 1);
}

TEST_F(GmlGame, PosListsOfEveryShape) {
  mc->m_sdwa[20] = 350000000;
  mc->m_sdwa[21] = 1390000000;
  std::string many;
  for (int i = 0; i < 3000; i++) many += "35.00" + std::to_string(1000 + i) + "0000 139.0010000 ";  // 3000 points, one line
  ASSERT_GT(many.size(), 65536u);
  struct Case {
    std::string name, text;
    int segments;
  };
  const Case cases[] = {
      {"one point", "35.001 139.001", 0},
      {"one line", "35.001 139.001 35.002 139.002 35.003 139.001", 2},
      {"a line per point", "\n35.001 139.001\r\n35.002\t139.002\n", 1},
      {"over 64 KB", many, 2999},
      {"an odd number", "35.001 139.001 35.002 139.002 35.003", 1},
      {"a bad number", "35.001 139.001 35.002 x 35.003 139.001", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mc->m_iaSketchW = JArray<int32_t>();
    lines({dir.write("p.xml", lineXml("WL", "水涯線（河川）", c.text))}, LineUse::SketchWater);
    EXPECT_EQ(msg(), "読込完了");
    EXPECT_EQ(mc->m_iaSketchW.length(), 4 * c.segments);
  }
  // srsDimension 3: triples, the height left out.
  std::string three = "<a xmlns:gml=\"g\"><gml:LineString srsDimension=\"3\"><gml:posList>35.001 139.001 5 35.002 "
                      "139.002 6 35.003 139.003 7</gml:posList></gml:LineString></a>";
  mc->m_iaSketchW = JArray<int32_t>();
  lines({dir.write("t.xml", three)}, LineUse::SketchWater);
  ASSERT_EQ(mc->m_iaSketchW.length(), 8);
  EXPECT_EQ(mc->m_iaSketchW[4], 2222);
}

TEST_F(GmlGame, EachUseTakesItsFeatures) {
  // An FG-GML dataset: water takes Cstline, WL and WStrL, track RailCL but 索道 and 建設中の鉄道, a sketch every line.
  const std::string seg = "35.001 139.001 35.002 139.002";
  std::string fgd = lineXml("Cstline", "海岸線", seg) + lineXml("WL", "水涯線（河川）", seg) +
                    lineXml("WStrL", "防波堤", seg) + lineXml("RdCompt", "真幅道路", seg) +
                    lineXml("RailCL", "普通鉄道", seg) + lineXml("RailCL", "索道", seg) +
                    lineXml("RailCL", "建設中の鉄道", seg) + lineXml("RailCL", "トンネル内の鉄道", seg);
  // Joined as one dataset: each lineXml is a whole file, so take the features out of them.
  std::string body;
  for (size_t p = 0; (p = fgd.find("<Dataset", p)) != std::string::npos;) {
    size_t b = fgd.find(">\n", p) + 2, e = fgd.find("</Dataset>", b);
    body += fgd.substr(b, e - b);
    p = e;
  }
  std::string head = lineXml("X", "", "").substr(0, lineXml("X", "", "").find("<X>"));
  std::string file = dir.write("fgd.xml", head + body + "</Dataset>\n");
  XmlLib lib;
  ASSERT_TRUE(lib.load());
  struct Case {
    LineUse use;
    int items;
  };
  for (const Case& c : {Case{LineUse::Water, 3}, Case{LineUse::Rail, 2}, Case{LineUse::SketchRail, 8}}) {
    newMap(64, 100);
    lines({file}, c.use);
    EXPECT_EQ(mc->m_importStats.segments + mc->m_importStats.skipped, c.items) << static_cast<int>(c.use);
  }
  // Another GML: every posList counts.
  newMap(64, 100);
  std::string other = "<a xmlns:gml=\"g\"><RailCL><type>索道</type><gml:posList>" + seg + "</gml:posList></RailCL></a>";
  lines({dir.write("other.xml", other)}, LineUse::Water);
  EXPECT_EQ(mc->m_importStats.segments, 1);
  // An FG-GML file without a wanted line is refused, and so is the selection.
  newMap(64, 100);
  std::string before = state();
  lines({dir.write("w.xml", lineXml("WL", "水涯線（河川）", seg)), real("lines/RdCompt-excerpt.xml")}, LineUse::Rail);
  EXPECT_EQ(msg(), "線データがありません(w.xml)");
  EXPECT_TRUE(state() == before) << "the state changed";
  lines({real("lines/RdCompt-excerpt.xml")}, LineUse::Water);
  EXPECT_EQ(msg(), "線データがありません(RdCompt-excerpt.xml)");
  EXPECT_TRUE(state() == before) << "the state changed";
}

TEST_F(GmlGame, WaterLinesMarkTheirBandButNotProtectedCells) {
  mc->m_sdwa[20] = 350000000;
  mc->m_sdwa[21] = 1390000000;
  mc->setMapTyp(10, 20, 8 + 5);  // a road cell on the line
  mc->constructBuilding(10, 22, 30, -1);
  // Along row 10 (R 1050) from column 15 to 25: 1050 R north is 0.000945°.
  const double c = std::cos(35.0 * M_PI / 180);
  auto lon = [&](int x) { return 139.0 + x * 9e-7 / c + 1e-9; };
  char text[128];
  std::snprintf(text, sizeof text, "35.000945001 %.9f 35.000945001 %.9f", lon(1500), lon(2500));
  lines({dir.write("wl.xml", lineXml("WL", "水涯線（河川）", text))}, LineUse::Water);
  EXPECT_EQ(Map::getTyp(10, 16), 1);
  EXPECT_EQ(Map::getTyp(10, 22), 1);  // the town house is gone
  EXPECT_LT(mc->searchBuilding(10, 22), 0);
  EXPECT_EQ(Map::getTyp(10, 20), 13);  // the road stays
  EXPECT_EQ(Map::getTyp(12, 16), 4);
  expectTownConsistent(*mc);
}

TEST_F(GmlGame, TrackFromRailLinesKeepsTheNetworkSound) {
  newMap(256, 100);
  const int64_t cash = mc->m_la[1];
  lines({std::string(ENSEN_TEST_DIR) + "/exchange/data/railcl.xml"}, LineUse::Rail);
  EXPECT_EQ(msg(), "読込完了");
  EXPECT_EQ(track_check::check(), "");
  EXPECT_GT(Rail::count(), 0);
  for (int n = 0; n < Rail::size(); n++) {
    if (!Rail::isValid(n)) continue;
    EXPECT_EQ(Rail::m_spd[n], 12);
    EXPECT_EQ(Rail::m_typ[n], 0);
    EXPECT_EQ(Rail::m_iFZ[n], 80);  // the ground of an empty map
    EXPECT_LE(Rail::length_cm(n), 16384);
  }
  // 本線 (5 pieces, 3 segments once collinear ones join), 支線 (2, a switch where it leaves), the tunnel line (1), the long line (2 pieces); the
  // duplicate runs along the main line and the fourth end cannot be made: 2 skipped; 索道 and 建設中 not read.
  EXPECT_EQ(mc->m_importStats.segments, 10);
  EXPECT_EQ(mc->m_importStats.skipped, 2);
  EXPECT_EQ(Bunki::count(), 1);
  EXPECT_EQ(Rail::count(), 8);
  EXPECT_LT(mc->m_la[1], cash);  // the land is bought
  EXPECT_EQ(mc->m_la[9], 0);     // but no construction price is booked
  EXPECT_EQ(mc->m_bNoPutMap, 0);
}

TEST_F(GmlGame, TrackEndsNeedGround) {
  mc->m_sdwa[20] = 350000000;
  mc->m_sdwa[21] = 1390000000;
  Map::setSLv(5, 5, Map::NO_DATA);
  const double c = std::cos(35.0 * M_PI / 180);
  auto pt = [&](int y, int x) {
    char b[64];
    std::snprintf(b, sizeof b, "%.9f %.9f ", 35.0 + y * 9e-7 + 1e-9, 139.0 + x * 9e-7 / c + 1e-9);
    return std::string(b);
  };
  // Off the map, onto a cell with a corner without a height, and a good piece.
  std::string text = pt(1000, -500) + pt(1000, 300) + pt(450, 450) + pt(200, 200) + pt(200, 900);
  Map::setSLv(1, 9, 123);
  lines({dir.write("r.xml", lineXml("RailCL", "普通鉄道", text))}, LineUse::Rail);
  ASSERT_EQ(Rail::count(), 1);
  EXPECT_EQ(Rail::m_iFY[0], 200);
  EXPECT_EQ(Rail::m_iTX[0], 900);
  EXPECT_EQ(Rail::m_iTZ[0], static_cast<int>(Map::getZ_RYX(200, 900)));
  EXPECT_EQ(mc->m_importStats.segments, 1);
  EXPECT_EQ(mc->m_importStats.skipped, 0);
}

/// A platform clock that moves 100 ms at every reading: an import then does one piece of work a slice.
struct SteppingClock : Platform {
  uint32_t t = 0;
  uint32_t timeGetTime() override { return t += 100; }
};

TEST_F(GmlGame, ImportsRunInSlicesAndCanBeCancelledWhileReading) {
  SteppingClock clock;
  setPlatform(&clock);
  std::string before = state();
  mc->loadTopogr({real("dem5a/FG-GML-5238-74-00-DEM5A-20161001.xml")}, true);
  ASSERT_NE(mc->m_pImportJob, nullptr);  // the first slice found the file
  EXPECT_EQ(mc->m_importStats.busy, 1);
  mc->runImport();  // its grid: the message shows where it lies
  EXPECT_EQ(msg(), " 読込中(35.2,138.5)");
  ASSERT_TRUE(mc->m_pImportJob->reading());
  mc->m_sbaKey[5] = 1;  // cancel
  EXPECT_TRUE(mc->checkImportKey());
  EXPECT_EQ(mc->m_pImportJob, nullptr);
  EXPECT_EQ(mc->m_importStats.busy, 0);
  mc->m_sbaKey[5] = 0;
  EXPECT_TRUE(state() == before) << "the state changed";
  // Once placing has begun the cancel is not taken.
  mc->loadTopogr({real("dem5a/FG-GML-5238-74-00-DEM5A-20161001.xml")}, true);
  while (mc->m_pImportJob && mc->m_pImportJob->reading()) mc->runImport();
  ASSERT_NE(mc->m_pImportJob, nullptr);
  mc->m_sbaKey[5] = 1;
  EXPECT_TRUE(mc->checkImportKey());
  EXPECT_NE(mc->m_pImportJob, nullptr);
  mc->m_sbaKey[5] = 0;
  finish();
  EXPECT_EQ(msg(), "読込完了");
  EXPECT_FALSE(mc->checkImportKey());
  setPlatform(nullptr);
}
