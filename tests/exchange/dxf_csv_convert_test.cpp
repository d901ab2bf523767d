// The game's side of track and station files: layer kinds, the track arrays, station text and rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/ary2dxf.h"
#include "exchange/dxf_csv_convert.h"
#include "railway/Rail.h"
#include "dxf_fixture.h"

// The four layer names in any case; every other name is ground track.
TEST(RailLayers, KindOfLayer) {
  const std::pair<const char*, int> cases[] = {{"secchi", 0}, {"KOUKA", 1},  {"Horiwari", 2}, {"tunnel", 3},
                                               {"tunnel2", 0}, {"", 0},      {"線路", 0},     {nullptr, 0}};
  for (auto [name, kind] : cases) EXPECT_EQ(railKindOfLayer(name), kind) << (name ? name : "null");
}

// Every valid segment in index order, with its kind's layer and its class; written and read back by the
// library, kinds and classes come back.
TEST(RailLayers, ExportArrays) {
  Rail::resize(0);
  Rail::init_ary();
  ASSERT_TRUE(Rail::resize(3));
  auto set = [](int n, int typ, int spd, int fz, int fy, int fx, int tz, int ty, int tx) {
    Rail::m_typ[n] = static_cast<int8_t>(typ), Rail::m_spd[n] = static_cast<int8_t>(spd);
    Rail::m_iFZ[n] = static_cast<int16_t>(fz), Rail::m_iFY[n] = fy, Rail::m_iFX[n] = fx;
    Rail::m_iTZ[n] = static_cast<int16_t>(tz), Rail::m_iTY[n] = ty, Rail::m_iTX[n] = tx;
  };
  set(0, 1, 24, 50, 100, 200, 60, 100, 300);
  set(1, 0, 12, 0, -1, -1, 0, -1, -1);  // a free slot
  set(2, 3, 4, -20, 1000, 1000, -30, 1200, 1100);
  RailExport e = railExportArrays();
  ASSERT_EQ(e.count(), 2);
  EXPECT_EQ(e.xyz, (std::vector<int32_t>{200, 100, 50, 300, 100, 60, 1000, 1000, -20, 1100, 1200, -30}));
  EXPECT_STREQ(&e.layers[0], "kouka");
  EXPECT_STREQ(&e.layers[16], "tunnel");
  EXPECT_EQ(e.classes, (std::vector<int8_t>{24, 4}));
  ScratchDir dir;
  std::string f = withExtension(dir.path() + "/track", ".dxf");
  ASSERT_EQ(ary2dxf(e.xyz.data(), reinterpret_cast<const char(*)[16]>(e.layers.data()), e.classes.data(), e.count(),
                    f.c_str()), 1);
  char names[2][16];
  int32_t v[14], count = 0;
  ASSERT_EQ(dxf2ary(f.c_str(), names, v, 2, &count), 1);
  EXPECT_EQ(railKindOfLayer(names[0]), 1);
  EXPECT_EQ(railKindOfLayer(names[1]), 3);
  EXPECT_EQ(v[6], 24);
  EXPECT_EQ(v[13], 4);
  Rail::resize(0);
  Rail::init_ary();
}

TEST(StationCsv, Extension) {
  EXPECT_EQ(withExtension("a", ".csv"), "a.csv");
  EXPECT_EQ(withExtension("a.csv", ".csv"), "a.csv");
  EXPECT_EQ(withExtension("a.CSV", ".csv"), "a.CSV");
  EXPECT_EQ(withExtension("a.dxf", ".csv"), "a.dxf.csv");
}

// CR LF reads as LF does; UTF-8 (with or without BOM) becomes CP932; CP932 stays; a line is cut at 4096.
TEST(StationCsv, Lines) {
  EXPECT_EQ(stationCsvLines("ST,a,1,2\r\n,SB,1,2\r\n"), stationCsvLines("ST,a,1,2\n,SB,1,2\n"));
  EXPECT_EQ(stationCsvLines("a\rb\r\nc\n\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  std::string cp932 = "ST,\x93\x8c\x8b\x9e,1,2";  // 東京
  EXPECT_EQ(stationCsvLines(cp932), std::vector<std::string>{cp932});
  EXPECT_EQ(stationCsvLines("ST,東京,1,2"), std::vector<std::string>{cp932});
  EXPECT_EQ(stationCsvLines("\xEF\xBB\xBFST,東京,1,2\r\n"), std::vector<std::string>{cp932});
  std::vector<std::string> cut = stationCsvLines(std::string(5000, 'a') + "\nb");
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut[0].size(), 4096u);
}

// PF characters: valid rules as they are, with or without the departure mark; anything else and the
// slots past the end take a new platform's rule.
TEST(StationCsv, PfRules) {
  std::string f(144, '3');
  f[0] = '0', f[1] = '7', f[2] = 'Q', f[3] = 'R', f[4] = '8', f[5] = 'P', f[6] = ' ', f[23] = 'S', f[30] = '/';
  std::array<int8_t, 144> r = stationPfRules(f.c_str());
  EXPECT_EQ(r[0], 0);
  EXPECT_EQ(r[1], 7);
  EXPECT_EQ(r[2], 33);
  EXPECT_EQ(r[3], 34);
  EXPECT_EQ(r[4], 1) << "8 is no rule: a new platform's slot 4";
  EXPECT_EQ(r[5], 1) << "32, rule 0 with a mark, is none";
  EXPECT_EQ(r[6], 1);
  EXPECT_EQ(r[23], 33);
  EXPECT_EQ(r[30], 3);
  EXPECT_EQ(r[100], 3);
  std::array<int8_t, 144> shortField = stationPfRules("2");
  EXPECT_EQ(shortField[0], 2);
  EXPECT_EQ(shortField[22], 1);
  EXPECT_EQ(shortField[23], 33);
  EXPECT_EQ(shortField[143], 3);
}
