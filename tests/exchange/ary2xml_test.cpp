/** @file ary2xml_test.cpp  The XML exchange library over the real GSI files and small files of its edge cases. */
#include "exchange/ary2xml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gml_fixture.h"

using gml_test::demXml;
using gml_test::real;
using gml_test::Scratch;

namespace {

/// What xmlReadTuple made of a file.
struct Grid {
  // Size of the grid, taken from the highest indices in gml:high plus one.
  int cols = 0, rows = 0;
  int32_t result = 0, clamped = 0;
  std::vector<int8_t> kinds;
  std::vector<int16_t> z;
  int first = -1, last = -1;  // first and last cell with a tuple's kind or height
  // Start values are reversed so that the first height replaces both. A file without heights keeps
  // them, which is what the DEM1A row of kRealFiles expects.
  int zmin = 32767, zmax = -32768;
  int kindCount[3] = {};  // cells of kind −1 with a height, kind 0, kind 1
};

// Reads in two calls: the first has no buffer and only asks for the length and position, the
// second fetches the text with one byte more for the terminator. Positions count from 1, 0 means
// no match, and passing a position back as start continues behind that element.
std::string item(const std::string& file, const char* tag, uint32_t start = 0, uint32_t* pos = nullptr) {
  uint32_t need = 0;
  uint32_t p = xmlReadItem(file.c_str(), tag, nullptr, 0, &need, start);
  if (pos) *pos = p;
  if (p == 0) return "(none)";
  std::string s(need + 1, '\0');
  xmlReadItem(file.c_str(), tag, s.data(), need + 1, nullptr, start);
  s.resize(need);
  return s;
}

Grid readGrid(const std::string& file) {
  Grid g;
  std::string high = item(file, "gml:high");
  // gml:high holds the last column and row, so "224 149" means 225 by 150 cells. If the text does
  // not parse, the sizes are not raised.
  if (sscanf(high.c_str(), "%d %d", &g.cols, &g.rows) == 2) g.cols++, g.rows++;
  size_t n = static_cast<size_t>(std::max(0, g.cols * g.rows));
  // 99 marks cells the reader fails to write: they would pass as cells with data below and spoil
  // first, last and the height range.
  g.kinds.assign(n, 99);
  g.z.assign(n, 99);
  g.result = xmlReadTuple(file.c_str(), g.kinds.data(), g.z.data(), static_cast<int32_t>(n), &g.clamped);
  for (size_t i = 0; i < n; i++) {
    // Cells outside the tuples, and tuples with neither kind nor height, look the same here and
    // are passed over.
    if (g.kinds[i] == -1 && g.z[i] == ARY2XML_NO_DATA) continue;
    if (g.first < 0) g.first = static_cast<int>(i);
    g.last = static_cast<int>(i);
    if (g.z[i] != ARY2XML_NO_DATA) {
      g.zmin = std::min<int>(g.zmin, g.z[i]);
      g.zmax = std::max<int>(g.zmax, g.z[i]);
      if (g.kinds[i] == -1) g.kindCount[0]++;
    }
    // Counted whether or not the cell has a height: the DEM1A file has two sea cells and no valid
    // height.
    if (g.kinds[i] == 0) g.kindCount[1]++;
    if (g.kinds[i] == 1) g.kindCount[2]++;
  }
  return g;
}

}  // namespace

struct RealFile {
  const char* path;
  int cols, rows;
  // Number of heights, which is also what xmlReadTuple returns on success.
  int32_t valid;
  int zmin, zmax;
  int sea, inland;  // cells of kind 0 and 1
  // Null where the corner is not checked.
  const char* lower;
  const char* start;
};

// Figures of the files as GSI delivers them (the min and max R are the metres × 10, rounded half away from
// zero: 0.05 m gives 1, 18.35 m gives 184).
const RealFile kRealFiles[] = {
    {"dem5a/FG-GML-5238-74-00-DEM5A-20161001.xml", 225, 150, 33448, 1200, 6084, 0, 302, "35.25 138.5", "0 0"},
    {"dem10b/FG-GML-3926-76-DEM10B-20161001.xml", 1125, 750, 297, 0, 166, 0, 0, "26.583333333 126.75", "743 639"},
    {"dem1a/FG-GML-4530-77-05-DEM1A-20260522.xml", 1125, 750, 0, 32767, -32768, 2, 0, "30.583333333 130.9375",
     "1124 748"},
    {"dem5b/FG-GML-3624-30-76-DEM5B-20170202.xml", 225, 150, 11836, 0, 141, 0, 0, nullptr, "57 0"},
    {"dem5b/FG-GML-3624-30-77-DEM5B-20170202.xml", 225, 150, 9355, 0, 153, 0, 0, nullptr, "0 0"},
    {"dem5b/FG-GML-3624-30-86-DEM5B-20170202.xml", 225, 150, 28449, 0, 141, 0, 0, nullptr, "16 0"},
    {"dem5b/FG-GML-3624-30-87-DEM5B-20170202.xml", 225, 150, 31961, -1, 171, 0, 0, nullptr, "0 0"},
    {"dem5b/FG-GML-3624-30-88-DEM5B-20170202.xml", 225, 150, 1656, 0, 47, 0, 0, nullptr, "0 7"},
    {"dem5b/FG-GML-3624-30-96-DEM5B-20170202.xml", 225, 150, 22655, 0, 202, 0, 0, nullptr, "88 0"},
    {"dem5b/FG-GML-3624-30-97-DEM5B-20170202.xml", 225, 150, 28717, 1, 184, 0, 0, nullptr, "0 0"},
    {"dem5b/FG-GML-3624-30-98-DEM5B-20170202.xml", 225, 150, 1, 0, 0, 0, 0, "24.325 124.1", "1 94"},
};

TEST(Ary2Xml, ReadsEveryRealFile) {
  for (const RealFile& f : kRealFiles) {
    SCOPED_TRACE(f.path);
    std::string file = real(f.path);
    Grid g = readGrid(file);
    EXPECT_EQ(g.cols, f.cols);
    EXPECT_EQ(g.rows, f.rows);
    EXPECT_EQ(g.result, f.valid);
    EXPECT_EQ(g.zmin, f.zmin);
    EXPECT_EQ(g.zmax, f.zmax);
    EXPECT_EQ(g.kindCount[0], f.valid);  // every valid height has a kind of its own (地表面, その他) or none
    EXPECT_EQ(g.kindCount[1], f.sea);
    EXPECT_EQ(g.kindCount[2], f.inland);
    EXPECT_EQ(g.clamped, 0);
    if (f.lower) {
      EXPECT_EQ(item(file, "gml:lowerCorner"), f.lower);
    }
    EXPECT_EQ(item(file, "gml:startPoint"), f.start);
    // "@name element" reads an attribute. This order runs along a row first, with rows going from
    // north to south.
    EXPECT_EQ(item(file, "@order gml:sequenceRule"), "+x-y");
  }
}

TEST(Ary2Xml, TuplesStartAtTheStartPointAndLeaveTheRestWithoutData) {
  // DEM10B: 719,618 cells come before the first tuple and 87,058 after the last.
  Grid b = readGrid(real("dem10b/FG-GML-3926-76-DEM10B-20161001.xml"));
  // The start point (743, 639) is cell 639 * 1125 + 743 = 719618. The bound is not an equality
  // because a leading tuple may itself hold no data.
  EXPECT_GE(b.first, 719618);
  EXPECT_LT(b.last, static_cast<int>(b.kinds.size()) - 87058);
  // DEM1A: its tuples begin at (1124, 748); the two 海水面 cells lie there or after.
  Grid a = readGrid(real("dem1a/FG-GML-4530-77-05-DEM1A-20260522.xml"));
  EXPECT_GE(a.first, 748 * 1125 + 1124);
  // Tile 98 of DEM5B: a single tuple at (1, 94).
  Grid t = readGrid(real("dem5b/FG-GML-3624-30-98-DEM5B-20170202.xml"));
  // A height of 0 is data, so this lone cell is both first and last.
  EXPECT_EQ(t.first, 94 * 225 + 1);
  EXPECT_EQ(t.last, 94 * 225 + 1);
  EXPECT_EQ(t.z[94 * 225 + 1], 0);
}

TEST(Ary2Xml, ReadsTheLineExcerpt) {
  std::string file = real("lines/RdCompt-excerpt.xml");
  uint32_t pos = 0;
  std::string first = item(file, "gml:posList", 0, &pos);
  EXPECT_EQ(pos, 1u);
  EXPECT_NE(first.find("35.757646556 139.625460806"), std::string::npos);
  // start is passed by value, so the same variable can safely give the old position and receive
  // the new one.
  std::string second = item(file, "gml:posList", pos, &pos);
  EXPECT_EQ(pos, 2u);
  // Past the last list the position is 0, which is how a caller's loop ends.
  item(file, "gml:posList", pos, &pos);
  EXPECT_EQ(pos, 0u);
  EXPECT_EQ(item(file, "@xmlns Dataset"), "http://fgd.gsi.go.jp/spec/2008/FGD_GMLSchema");
  // A full XPath works as well as a bare name; the filter must lead to the second fid, the one
  // found after position 1.
  EXPECT_EQ(item(file, "//RdCompt[vis='非表示']/fid"), item(file, "fid", 1));
  EXPECT_EQ(item(file, "@srsName gml:posList"), "fguuid:jgd2011.bl");  // inherited from gml:Curve
  // An empty attribute text is not the same as no match, which item() reports as "(none)" in the
  // next check.
  EXPECT_EQ(item(file, "@srsDimension gml:posList"), "");
  EXPECT_EQ(item(file, "//*[local-name()='RailCL']//gml:posList"), "(none)");
}

TEST(Ary2Xml, CutsTheTextToTheBufferAndTellsItsLength) {
  Scratch s;
  std::string big(70 * 1024, ' ');
  // Each round puts 27 characters in place of 29, so big shrinks while the loop runs: after 2240
  // rounds it holds 67200 bytes. The expected length is therefore big.size() and not 70 * 1024.
  for (size_t i = 0; i < big.size(); i += 30) big.replace(i, 29, "35.000000000 139.000000000 ");
  std::string file = s.write("long.xml", "<a><gml:posList xmlns:gml=\"g\">" + big + "</gml:posList></a>");
  char small[16];
  uint32_t need = 0;
  EXPECT_EQ(xmlReadItem(file.c_str(), "gml:posList", small, sizeof small, &need, 0), 1u);
  EXPECT_EQ(need, big.size());
  // Sixteen bytes take 15 characters and the terminator, while need still tells the full length
  // without the terminator.
  EXPECT_EQ(std::string(small), big.substr(0, 15));
  EXPECT_EQ(item(file, "gml:posList"), big);
}

TEST(Ary2Xml, ReadsEveryEncodingAndLineEnd) {
  Scratch s;
  // Mixes line ends, a tab, a value ending in its point and a numeric label, so that separators
  // and numbers are tested along with the encoding.
  std::string tuples = "地表面,1.0\r\n\t海水面,2.0\r\n内水面,-9999.\r\n7,3.25\r\n";
  std::string utf8 = demXml(2, 2, tuples);
  std::string bom = "\xEF\xBB\xBF" + utf8;
  // UTF-16 little endian with its byte-order mark: the same text (all of it is in the basic plane).
  std::u16string wide;
  // Decodes UTF-8 by hand: the lead byte gives the length and the top bits, each following byte
  // adds six more. 地 is E5 9C B0, which becomes U+5730 and is written below as 30 57, low byte
  // first.
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t cp;
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < n; k++) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    wide += static_cast<char16_t>(cp);
    i += n;
  }
  std::string utf16 = "\xFF\xFE";
  for (char16_t c : wide) utf16 += static_cast<char>(c & 0xFF), utf16 += static_cast<char>(c >> 8);
  for (const std::string& text : {utf8, bom, utf16}) {
    std::string file = s.write("f.xml", text);
    xmlRelease();
    Grid g = readGrid(file);
    // Four tuples but three heights: -9999. means no height, although its cell keeps kind 1.
    ASSERT_EQ(g.result, 3);
    EXPECT_EQ(std::vector<int16_t>(g.z.begin(), g.z.end()), (std::vector<int16_t>{10, 20, ARY2XML_NO_DATA, 33}));
    EXPECT_EQ(std::vector<int8_t>(g.kinds.begin(), g.kinds.end()), (std::vector<int8_t>{-1, 0, 1, 7}));
    EXPECT_EQ(item(file, "gml:lowerCorner"), "35.25 138.5");
  }
}

TEST(Ary2Xml, RoundsHeightsHalfAwayFromZeroAndClamps) {
  struct Case {
    const char* text;
    int z;  // ARY2XML_NO_DATA: no data
    bool clamped;
  };
  // Heights are stored in tenths of a metre. Exactly -9999 means no data, but -9999.5 is a height
  // out of range and is clamped. 3276.7 just fits; 3276.75 rounds to 32768 and is clamped to
  // 32767. The last value would not fit in 32 bits even before clamping.
  const Case cases[] = {
      {"145.30", 1453, false},   {"608.39", 6084, false},     {"-0.10", -1, false},     {"0.05", 1, false},
      {"-0.05", -1, false},      {"0.049", 0, false},         {"-9999", ARY2XML_NO_DATA, false},
      {"-9999.00", ARY2XML_NO_DATA, false},                   {"-9999.5", -32767, true}, {"3276.7", 32767, false},
      {"3276.75", 32767, true},  {"-3276.7", -32767, false},  {"-4000", -32767, true},  {"12", 120, false},
      {"+1.", 10, false},        {".5", 5, false},            {"99999999999.9", 32767, true},
  };
  Scratch s;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string file = s.write("r.xml", demXml(1, 1, std::string("地表面,") + c.text + "\n"));
    Grid g = readGrid(file);
    EXPECT_EQ(g.z[0], c.z);
    EXPECT_EQ(g.result, c.z == ARY2XML_NO_DATA ? 0 : 1);
    // The counter rises only when a height was actually changed, not when it merely equals a
    // limit.
    EXPECT_EQ(g.clamped, c.clamped ? 1 : 0);
  }
}

TEST(Ary2Xml, LabelsGiveKinds) {
  struct Case {
    const char* label;
    int kind;
  };
  // Only the two water labels have a kind of their own. A number is taken as the kind itself up to
  // 48; 49, negative numbers and unknown words give -1 without making the file an error.
  const Case cases[] = {{"海水面", 0}, {"内水面", 1}, {"地表面", -1}, {"表層面", -1}, {"その他", -1},
                        {"データなし", -1}, {"0", 0}, {"5", 5}, {"48", 48}, {"49", -1}, {"-1", -1}, {"x", -1}};
  Scratch s;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string file = s.write("k.xml", demXml(1, 1, std::string(c.label) + ",1.0\n"));
    Grid g = readGrid(file);
    EXPECT_EQ(g.kinds[0], c.kind);
  }
  // A bare value has no kind.
  Grid g = readGrid(s.write("v.xml", demXml(2, 1, "1.0 2.0")));
  EXPECT_EQ(g.result, 2);
  EXPECT_EQ(g.kinds[1], -1);
  EXPECT_EQ(g.z[1], 20);
}

TEST(Ary2Xml, RefusesBrokenFiles) {
  struct Case {
    const char* name;
    std::string text;
    // Capacity told to the reader, which may be smaller than the arrays really are.
    int cells;
    int32_t result;
  };
  std::string good = demXml(2, 2, "地表面,1.0\n地表面,2.0\n");
  // "cut" loses its closing tags, so it is no longer well-formed. "past the grid" has five values
  // for four cells, "start past the grid" names column 2 where the last is 1, and "grid over the
  // arrays" needs 16 cells where 15 are offered.
  const Case cases[] = {
      {"cut", good.substr(0, good.size() - 40), 4, ARY2XML_ERR_READ},
      {"not XML", "PK\x03\x04 this is no xml", 4, ARY2XML_ERR_READ},
      {"empty", "", 4, ARY2XML_ERR_READ},
      {"past the grid", demXml(2, 2, "1 2 3 4 5"), 4, ARY2XML_ERR_PAST},
      {"start past the grid", demXml(2, 2, "1", "2 0"), 4, ARY2XML_ERR_GRID},
      {"bad value", demXml(2, 2, "地表面,1.0e3"), 4, ARY2XML_ERR_TUPLE},
      {"two commas", demXml(2, 2, "a,1,2"), 4, ARY2XML_ERR_TUPLE},
      {"no value", demXml(2, 2, "地表面,"), 4, ARY2XML_ERR_TUPLE},
      {"other sequence rule", demXml(2, 2, "1", "0 0", "35 139", "36 140", "+y-x"), 4, ARY2XML_ERR_GRID},
      {"grid over the arrays", demXml(4, 4, "1"), 15, ARY2XML_ERR_CELLS},
      {"no tuple list", "<a><gml:high xmlns:gml=\"g\">1 1</gml:high></a>", 4, ARY2XML_ERR_GRID},
      {"bad limits", "<a><high>1 x</high><tupleList>1</tupleList></a>", 4, ARY2XML_ERR_GRID},
      {"upper below lower", "<a><high>-1 1</high><tupleList>1</tupleList></a>", 4, ARY2XML_ERR_GRID},
  };
  Scratch s;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = s.write("b.xml", c.text);
    // The arrays hold 16 cells whatever capacity is announced, so a write beyond it lands in
    // memory the test owns and shows as a changed 5.
    std::vector<int8_t> k(16, 5);
    std::vector<int16_t> z(16, 5);
    EXPECT_EQ(xmlReadTuple(file.c_str(), k.data(), z.data(), c.cells, nullptr), c.result);
    for (int i = c.cells; i < 16; i++) EXPECT_EQ(z[i], 5) << "written past the arrays at " << i;
  }
  // Arguments are checked before the file: the same missing file gives the read error once the
  // arrays are valid.
  EXPECT_EQ(xmlReadTuple(s.file("missing.xml").c_str(), nullptr, nullptr, 0, nullptr), ARY2XML_ERR_ARGS);
  int8_t k;
  int16_t z;
  EXPECT_EQ(xmlReadTuple(s.file("missing.xml").c_str(), &k, &z, 1, nullptr), ARY2XML_ERR_READ);
  // xmlReadItem has no error codes; an unreadable file or a folder gives 0, just like a missing
  // element.
  EXPECT_EQ(xmlReadItem(s.file("missing.xml").c_str(), "a", nullptr, 0, nullptr, 0), 0u);
  EXPECT_EQ(xmlReadItem(s.dir().c_str(), "a", nullptr, 0, nullptr, 0), 0u);
}

TEST(Ary2Xml, SeesAFileChangeUnderTheSameName) {
  Scratch s;
  std::string file = s.write("c.xml", "<a><b>one</b></a>");
  EXPECT_EQ(item(file, "b"), "one");
  // No xmlRelease() stands between the two reads, so a reader that held on to the first text would
  // still answer "one".
  s.write("c.xml", "<a><b>second</b></a>");
  EXPECT_EQ(item(file, "b"), "second");
}

TEST(Ary2Xml, WritesWhatItReads) {
  Scratch s;
  // Three rows of two columns, the first row the southernmost; kinds of every sort.
  const int16_t z[] = {0, -1, 32767, -32767, ARY2XML_NO_DATA, 1234};
  const int8_t kinds[] = {0, 1, 5, -1, 25, -1};
  std::string file = s.file("out.xml");
  // A negative row count means that the first row is the southernmost. The file itself runs from
  // north to south, so the three rows come back in reverse order.
  ASSERT_EQ(ary2xml(z, kinds, 2, -3, 100, 35.25, 138.5, file.c_str()), 0);
  Grid g = readGrid(file);
  ASSERT_EQ(g.cols, 2);
  ASSERT_EQ(g.rows, 3);
  // Five of the six samples have a height; the sixth still carries its kind 25 through the file.
  EXPECT_EQ(g.result, 5);
  // Read back northernmost row first.
  EXPECT_EQ(std::vector<int16_t>(g.z.begin(), g.z.end()),
            (std::vector<int16_t>{ARY2XML_NO_DATA, 1234, 32767, -32767, 0, -1}));
  EXPECT_EQ(std::vector<int8_t>(g.kinds.begin(), g.kinds.end()), (std::vector<int8_t>{25, -1, 5, -1, 0, 1}));
  EXPECT_EQ(item(file, "gml:lowerCorner"), "35.2500000 138.5000000");
  // The eleven characters cover the latitude and its separator, so the longitude is left out of
  // the comparison.
  EXPECT_EQ(item(file, "gml:upperCorner").substr(0, 11), "35.2502700 ");  // 3 rows × 100 R × 9 × 10⁻⁷ degree
  EXPECT_EQ(item(file, "@srsName gml:Envelope"), "fguuid:jgd2011.bl");
  // Without kinds every sample is 地表面 (データなし without a height).
  ASSERT_EQ(ary2xml(z, nullptr, 3, 2, 100, 0, 0, file.c_str()), 0);
  // The second write replaced out.xml, now with three columns and two rows.
  g = readGrid(file);
  EXPECT_EQ(std::count(g.kinds.begin(), g.kinds.end(), -1), 6);
  EXPECT_EQ(g.z[0], 0);  // rows > 0: the first row is the northernmost
  EXPECT_EQ(item(file, "gml:lowerCorner"), "0.0000000 0.0000000");
}

TEST(Ary2Xml, AFailedWriteLeavesTheOldFile) {
  Scratch s;
  std::string file = s.write("keep.xml", "old");
  const int16_t z[] = {1};
  // The writer does not create missing folders.
  EXPECT_EQ(ary2xml(z, nullptr, 1, 1, 100, 0, 0, (s.dir() + "/no/such/dir/x.xml").c_str()), ARY2XML_ERR_WRITE);
  EXPECT_EQ(ary2xml(z, nullptr, 1, 1, 100, 0, 0, s.dir().c_str()), ARY2XML_ERR_WRITE);  // a folder
  // Bad arguments, here no columns and then no heights, are refused before the existing file is
  // touched.
  EXPECT_EQ(ary2xml(z, nullptr, 0, 1, 100, 0, 0, file.c_str()), ARY2XML_ERR_ARGS);
  EXPECT_EQ(ary2xml(nullptr, nullptr, 1, 1, 100, 0, 0, file.c_str()), ARY2XML_ERR_ARGS);
  // "old" is not XML, so the library finds nothing in it; the content has to be compared through a
  // plain stream.
  EXPECT_EQ(item(file, "x"), "(none)");
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "old");
  // No temporary file is left behind.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(s.dir())) files += e.is_regular_file() ? 1 : 0;
  // keep.xml alone.
  EXPECT_EQ(files, 1);
}
