// libary2dxf: reading DXF drawings into segments and writing segments as DXF.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "exchange/ary2dxf.h"
#include "dxf_fixture.h"

namespace {

/// What dxf2ary gives for a file.
struct Read {
  int32_t result = 0, count = 0;
  std::vector<std::string> layers;
  std::vector<std::vector<int32_t>> values;  // 7 per segment
};

/// Reads with the given capacity (−1: as many as the file needs, asking twice).
Read readDxf(const std::string& file, int32_t capacity = -1) {
  Read r;
  int32_t cap = capacity < 0 ? 0 : capacity;
  std::vector<char> names(static_cast<size_t>(cap) * 16 + 16, 'X');
  std::vector<int32_t> values(static_cast<size_t>(cap) * 7 + 7, 77);
  r.result = dxf2ary(file.c_str(), reinterpret_cast<char(*)[16]>(names.data()), values.data(), cap, &r.count);
  if (capacity < 0 && r.result == 0 && r.count > cap) {
    cap = r.count;
    names.assign(static_cast<size_t>(cap) * 16, 'X');
    values.assign(static_cast<size_t>(cap) * 7, 77);
    r.result = dxf2ary(file.c_str(), reinterpret_cast<char(*)[16]>(names.data()), values.data(), cap, &r.count);
  }
  if (r.result != 1) return r;
  for (int32_t i = 0; i < r.count; i++) {
    r.layers.emplace_back(names.data() + i * 16);
    r.values.emplace_back(values.begin() + i * 7, values.begin() + i * 7 + 7);
  }
  return r;
}

const std::string kSamples = std::string(ENSEN_SOURCE_DIR) + "/../shared/data/dxf/";

}  // namespace

// Every real sample reads; the facts are those of the files (segments after chords, layers, units).
TEST(Dxf2Ary, RealSamples) {
  struct Case {
    const char* file;
    int32_t count;
    const char* layer;  // of the first segment
  };
  const Case cases[] = {
      {"AC1003_LINE_Example.dxf", 54, "1"},   // 13 LINE and 9 ARC of 10° chords; one inch drawn as 1 m
      {"ASCII_R12.dxf", 2, "\x83\xa9\x83\x9f\x83\xa1\x83\xa3\x83\xaf???"},  // ΛΑΓΕΡ and ÄÜÖ, which CP932 lacks
      {"Minimal_DXF_AC1009.dxf", 0, nullptr},
      {"cc_dxflib.dxf", 4, "POLYLINE_001"},
      {"forms.dxf", 94, "FORMS"},  // millimetres: most of the small forms shrink to points and are left out
      {"small_r13.dxf", 25, "3USMM_PKG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Read r = readDxf(kSamples + c.file);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.count, c.count);
    if (c.layer) {
      EXPECT_EQ(r.layers[0], c.layer);
    }
    for (const auto& v : r.values) {
      EXPECT_EQ(v[6], 0) << "no ENSEN XDATA in a foreign file";
      EXPECT_FALSE(v[1] == v[4] && v[2] == v[5]) << "a segment of no planar length";
    }
  }
  // The 3D polyline keeps its heights (0.48 m … 0.49 m) and closes where it began.
  Read cc = readDxf(kSamples + "cc_dxflib.dxf");
  EXPECT_EQ(cc.values[0], (std::vector<int32_t>{5, -6, 1, 5, -16, 3, 0}));
  EXPECT_EQ(cc.values[3][4], cc.values[0][1]);
  EXPECT_EQ(cc.values[3][5], cc.values[0][2]);
}

// A file with more segments than the capacity gives 0 with the number needed and writes nothing; asked
// again with that capacity it gives them all.
TEST(Dxf2Ary, CapacityAsksAgain) {
  ScratchDir dir;
  std::string f = dir.write("three.dxf", dxfDrawing({}, dxfLine("a", 0, 0, 0, 1, 0, 0) + dxfLine("a", 1, 0, 0, 2, 0, 0) +
                                                            dxfLine("a", 2, 0, 0, 3, 0, 0)));
  Read small = readDxf(f, 1);
  EXPECT_EQ(small.result, 0);
  EXPECT_EQ(small.count, 3);
  Read all = readDxf(f, 3);
  EXPECT_EQ(all.result, 1);
  EXPECT_EQ(all.count, 3);
  EXPECT_EQ(all.values[2], (std::vector<int32_t>{0, 0, 20, 0, 0, 30, 0}));
  // The slots beyond a too small capacity are never written.
  std::vector<char> names(32, 'X');
  std::vector<int32_t> values(14, 77);
  int32_t count = -5;
  EXPECT_EQ(dxf2ary(f.c_str(), reinterpret_cast<char(*)[16]>(names.data()), values.data(), 2, &count), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(names, std::vector<char>(32, 'X'));
  EXPECT_EQ(values, std::vector<int32_t>(14, 77));
}

// Files that are not readable ASCII DXF drawings are refused with a count of 0.
TEST(Dxf2Ary, Refused) {
  ScratchDir dir;
  std::string whole = dxfDrawing({}, dxfLine("a", 0, 0, 0, 1, 0, 0));
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"binary.dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + whole},
      {"cut.dxf", whole.substr(0, whole.size() / 2)},
      {"empty.dxf", ""},
      {"text.dxf", "track from here to there\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Read r = readDxf(dir.write(c.name, c.bytes), 10);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.count, 0);
  }
  Read folder = readDxf(dir.path(), 10);
  EXPECT_EQ(folder.result, 0);
  Read missing = readDxf(dir.path() + "/missing.dxf", 10);
  EXPECT_EQ(missing.result, 0);
  EXPECT_EQ(missing.count, 0);
  int32_t count = 9;
  EXPECT_EQ(dxf2ary(nullptr, nullptr, nullptr, 0, &count), 0);
  EXPECT_EQ(count, 0);
}

// The class comes from the ENSEN XDATA: a valid class as it is, another value (11, 0, 200) as 12, and 0
// marks an entity without it; XDATA of another application does not count.
TEST(Dxf2Ary, ClassFromXdata) {
  ScratchDir dir;
  auto other = std::vector<std::pair<int, std::string>>{{1001, "OTHER"}, {1070, "8"}};
  std::string f = dir.write(
      "classes.dxf",
      dxfDrawing({}, dxfLine("a", 0, 0, 0, 1, 0, 0, 24) + dxfLine("a", 0, 1, 0, 1, 1, 0, 11) +
                         dxfLine("a", 0, 2, 0, 1, 2, 0, 0) + dxfLine("a", 0, 3, 0, 1, 3, 0, 200) +
                         dxfLine("a", 0, 4, 0, 1, 4, 0) + dxfLine("a", 0, 5, 0, 1, 5, 0) + other +
                         dxfLine("a", 0, 6, 0, 1, 6, 0, 4)));
  Read r = readDxf(f);
  ASSERT_EQ(r.count, 7);
  const int32_t want[7] = {24, 12, 12, 12, 0, 0, 4};
  for (int i = 0; i < 7; i++) EXPECT_EQ(r.values[static_cast<size_t>(i)][6], want[i]) << i;
}

// $INSUNITS scales the drawing to R units (0.1 m), rounded: a line of 1000 units in every unit.
TEST(Dxf2Ary, Units) {
  ScratchDir dir;
  const std::pair<int, int32_t> cases[] = {{0, 10000}, {1, 254}, {2, 3048},      {4, 10},
                                           {5, 100},   {6, 10000}, {7, 10000000}, {99, 10000}};
  for (auto [units, r] : cases) {
    SCOPED_TRACE(units);
    std::string f = dir.write("u.dxf", dxfDrawing({{9, "$INSUNITS"}, {70, std::to_string(units)}},
                                                  dxfLine("a", 0, 0, 0, 0, 1000, 0.05)));
    Read got = readDxf(f);
    ASSERT_EQ(got.count, 1);
    EXPECT_EQ(got.values[0][4], r);
  }
}

// Polylines and arcs become segments: a bulge of 1 (half circle) gives 18 chords, a closed polyline
// closes, an ARC of 90° gives 9 chords and one of 95° 10; meshes, block contents and paper space are left
// out, and a LWPOLYLINE lies at its elevation.
TEST(Dxf2Ary, PolylinesAndArcs) {
  ScratchDir dir;
  std::vector<std::pair<int, std::string>> e{
      {0, "LWPOLYLINE"}, {8, "lw"}, {90, "3"}, {70, "1"}, {38, "2.5"}, {10, "0"}, {20, "0"}, {42, "1"},
      {10, "10"},        {20, "0"}, {10, "10"}, {20, "10"},
      {0, "ARC"},        {8, "arc"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "100"}, {50, "0"}, {51, "90"},
      {0, "ARC"},        {8, "arc95"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "100"}, {50, "350"}, {51, "85"},
      {0, "POLYLINE"},   {8, "mesh"}, {66, "1"}, {70, "16"}, {71, "2"}, {72, "2"},
      {0, "VERTEX"},     {8, "mesh"}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "64"},
      {0, "VERTEX"},     {8, "mesh"}, {10, "5"}, {20, "0"}, {30, "0"}, {70, "64"},
      {0, "SEQEND"},
      {0, "POLYLINE"},   {8, "p3d"}, {66, "1"}, {70, "8"},
      {0, "VERTEX"},     {8, "p3d"}, {10, "0"}, {20, "0"}, {30, "1"}, {70, "32"},
      {0, "VERTEX"},     {8, "p3d"}, {10, "3"}, {20, "4"}, {30, "2"}, {70, "32"},
      {0, "SEQEND"},
      {0, "LINE"},       {8, "paper"}, {67, "1"}, {10, "0"}, {20, "0"}, {11, "9"}, {21, "9"},
  };
  std::string text = dxfPairs({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {8, "0"}, {2, "B"}, {70, "0"},
                               {10, "0"}, {20, "0"}, {30, "0"}, {3, "B"}}) +
                     dxfPairs(dxfLine("inblock", 0, 0, 0, 50, 50, 0)) +
                     dxfPairs({{0, "ENDBLK"}, {0, "ENDSEC"}}) + dxfDrawing({}, e).substr(dxfPairs({{0, "SECTION"}, {2, "HEADER"}, {0, "ENDSEC"}}).size());
  Read r = readDxf(dir.write("poly.dxf", text));
  ASSERT_EQ(r.result, 1);
  std::map<std::string, int> byLayer;
  for (const std::string& l : r.layers) byLayer[l]++;
  EXPECT_EQ(byLayer["lw"], 18 + 2);
  EXPECT_EQ(byLayer["arc"], 9);
  EXPECT_EQ(byLayer["arc95"], 10);
  EXPECT_EQ(byLayer["p3d"], 1);
  EXPECT_EQ(byLayer.count("mesh"), 0u);
  EXPECT_EQ(byLayer.count("inblock"), 0u);
  EXPECT_EQ(byLayer.count("paper"), 0u);
  // The half circle runs below the chord (counter-clockwise from (0, 0) to (10, 0)) at 2.5 m.
  ASSERT_EQ(r.layers[0], "lw");
  EXPECT_EQ(r.values[0][0], 25);
  EXPECT_EQ(r.values[8][4], -50);   // the ninth chord ends on the lowest point, (5, −5) m
  EXPECT_EQ(r.values[8][5], 50);
  EXPECT_EQ(r.values[17][4], 0);    // the last chord ends on (10, 0) exactly
  EXPECT_EQ(r.values[17][5], 100);
  EXPECT_EQ(r.values[19][4], 0);    // the closing edge returns to (0, 0)
  EXPECT_EQ(r.values[19][5], 0);
  for (size_t i = 0; i < r.layers.size(); i++)
    if (r.layers[i] == "p3d") {
      EXPECT_EQ(r.values[i], (std::vector<int32_t>{10, 0, 0, 20, 40, 30, 0}));
    }
}

// Layer names turn into CP932 by the file's code page (UTF-8 from AC1021) with \U+ escapes, cut to 15
// bytes at a character boundary.
TEST(Dxf2Ary, LayerNames) {
  ScratchDir dir;
  struct Case {
    const char* version;
    const char* codepage;
    std::string layer;
    std::string want;
  };
  const Case cases[] = {
      {"AC1015", "ANSI_932", "\x90\xfc\x98\x48", "\x90\xfc\x98\x48"},                 // 線路 in CP932
      {"AC1012", "dos932", "\x83\x5c\x83\x5c", "\x83\x5c\x83\x5c"},                   // ソソ: 0x5C trail bytes
      {"AC1015", "ANSI_1252", "Gr\xfcn", "Gr?n"},                                     // ü: not in CP932
      {"AC1021", "ANSI_1252", "\xe7\xb7\x9a\xe8\xb7\xaf", "\x90\xfc\x98\x48"},         // UTF-8 線路
      {"AC1015", "ANSI_1252", "\\U+7DDA\\U+8DEF", "\x90\xfc\x98\x48"},                 // escapes
      {"AC1015", "ANSI_932", "ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNO"},               // 15 bytes
      {"AC1015", "ANSI_932", "ABCDEFGHIJKLMN\x90\xfc", "ABCDEFGHIJKLMN"},             // no half character
      {"AC1009", "", "SECCHI", "SECCHI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    std::vector<std::pair<int, std::string>> header{{9, "$ACADVER"}, {1, c.version}};
    if (*c.codepage) header = header + std::vector<std::pair<int, std::string>>{{9, "$DWGCODEPAGE"}, {3, c.codepage}};
    Read r = readDxf(dir.write("layer.dxf", dxfDrawing(header, dxfLine(c.layer, 0, 0, 0, 1, 0, 0))));
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(r.layers[0], c.want);
  }
}

// Our own files read back as written: coordinates R / 10 exactly, layers and classes per segment.
TEST(Ary2Dxf, RoundTrip) {
  ScratchDir dir;
  const int32_t xyz[] = {0, 0, 0, 1005, -3, 7, -5, 10, 100, 200000, 300, 120, 2147483647, -2147483647, -32768, 1, 2, 32767};
  char layers[3][16] = {"secchi", "kouka", "tunnel"};
  const int8_t classes[] = {12, 24, 4};
  std::string f = dir.path() + "/track";
  ASSERT_EQ(ary2dxf(xyz, layers, classes, 3, f.c_str()), 1);
  std::string text = readBytes(f);
  EXPECT_NE(text.find("AC1015"), std::string::npos);
  EXPECT_NE(text.find("$INSUNITS\n 70\n6\n"), std::string::npos);
  EXPECT_NE(text.find(" 11\n100.5\n"), std::string::npos) << "R / 10 exactly, never a float's tail";
  EXPECT_NE(text.find("horiwari"), std::string::npos) << "all four layers in the table";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1)
      << "no temporary file stays, no extension is added";
  Read r = readDxf(f);
  ASSERT_EQ(r.count, 3);
  for (int i = 0; i < 3; i++) {
    const int32_t* p = xyz + i * 6;
    EXPECT_EQ(r.values[static_cast<size_t>(i)], (std::vector<int32_t>{p[2], p[1], p[0], p[5], p[4], p[3], classes[i]}));
    EXPECT_EQ(r.layers[static_cast<size_t>(i)], layers[i]);
  }
}

// A file that cannot be written, or bad arguments, give 0 and leave the old file as it was.
TEST(Ary2Dxf, Failures) {
  ScratchDir dir;
  const int32_t xyz[] = {0, 0, 0, 10, 0, 0};
  char good[1][16] = {"secchi"};
  char bad[1][16] = {"sec chi"};
  const int8_t classes[] = {12};
  std::string old = dir.write("old.dxf", "old");
  EXPECT_EQ(ary2dxf(xyz, bad, classes, 1, old.c_str()), 0);
  EXPECT_EQ(ary2dxf(xyz, good, classes, -1, old.c_str()), 0);
  EXPECT_EQ(ary2dxf(nullptr, good, classes, 1, old.c_str()), 0);
  EXPECT_EQ(readBytes(old), "old");
  EXPECT_EQ(ary2dxf(xyz, good, classes, 1, (dir.path() + "/no/such/folder.dxf").c_str()), 0);
  EXPECT_EQ(ary2dxf(xyz, good, classes, 1, "/dev/full/x.dxf"), 0);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
  // Nothing at all is a valid drawing.
  std::string none = dir.path() + "/none.dxf";
  EXPECT_EQ(ary2dxf(nullptr, nullptr, nullptr, 0, none.c_str()), 1);
  Read r = readDxf(none);
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.count, 0);
}
