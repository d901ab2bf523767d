/** @file map_generation_test.cpp  Generated maps: draw order of each step, walkers, and whole maps over seeds. */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/Platform.h"
#include "railway/Station.h"
#include "shell/MainCanvas.h"

namespace {

/// An independent model of the game generator, to replay the draws a step should make.
struct Rnd {
  int32_t type, count;
  int get(int n) {
    if (count < 1 || count > 2047) {
      count %= 2047;
      type += 1;
    }
    if (type < 0 || type > 4095) type %= 4095;
    count += 1;
    int32_t v = (1561650090 - type) / count;
    count += n;
    return v % n;
  }
};

/// A game object with a rice-field map of the given size and mesh, free mode, time scale 1/32.
class MapGen : public ::testing::Test {
 protected:
  void make(int rows, int cols, int ms, int32_t seed = 1) {
    mc = std::make_unique<MainCanvas>();
    mc->m_sba[17] = 6;
    mc->m_swa[7] = 50;
    mc->setMeshSize(ms);
    ASSERT_TRUE(mc->setMapSize(rows, cols));
    mc->setMapTypAll(4);
    mc->RND_type = seed;
    mc->RND_count = 0;
  }
  Rnd rnd() const { return Rnd{mc->RND_type, mc->RND_count}; }
  void expectSameState(const Rnd& r) {
    EXPECT_EQ(mc->RND_type, r.type);
    EXPECT_EQ(mc->RND_count, r.count);
  }
  int typ(int y, int x) const { return Map::getTyp(y, x); }
  /// Cells of the map per type.
  std::array<int, 49> types() const {
    std::array<int, 49> n{};
    for (int i = 0; i < Map::m_aTyp.length(); i++) n[Map::m_aTyp[i]]++;
    return n;
  }
  std::unique_ptr<MainCanvas> mc;
};

TEST_F(MapGen, ForestTurnsTheFirst256RiceCellsDrawnRowBeforeColumn) {
  make(256, 256, 100, 77);
  // A few cells of the tile are not rice field: draws landing on them are skipped, not counted.
  mc->setMapTyp(3, 4, 8);
  mc->setMapTyp(100, 7, 3);
  std::vector<int> want(256 * 256, 4);
  want[3 * 256 + 4] = 8;
  want[100 * 256 + 7] = 3;
  mc->setMapTyp(128 + 3, 4, 8);
  want[131 * 256 + 4] = 8;
  Rnd r = rnd();
  for (int turned = 0; turned < 256;) {
    int y = 128 + r.get(120);
    int x = 0 + r.get(120);
    if (want[y * 256 + x] != 4) continue;
    want[y * 256 + x] = 5;
    turned++;
  }
  mc->createMap_hayashi(128, 0);
  for (int y = 0; y < 256; y++)
    for (int x = 0; x < 256; x++) ASSERT_EQ(typ(y, x), want[y * 256 + x]) << y << " " << x;
  expectSameState(r);
  EXPECT_EQ(types()[5], 256);
}

TEST_F(MapGen, CurveTurnsARecordAboutItsLastHalfCell) {
  make(256, 256, 100);
  struct Case {
    std::array<int, 4> in;
    int an;
    std::array<int, 4> out;
  } cases[] = {
      {{1000, 2000, 0, 1}, 90, {1050, 1950, 1, 0}},      // east → north
      {{1000, 2000, 1, 0}, -90, {950, 2050, 0, 1}},      // north → east
      {{1000, 2000, 0, -1}, 90, {950, 2050, -1, 0}},     // west → south
      {{1000, 2000, -1, 0}, -90, {1050, 1950, 0, -1}},   // south → west
      {{1000, 2000, 1, 1}, 90, {1000, 1900, 1, -1}},     // north-east → north-west
      {{1000, 2000, -1, 1}, -90, {1000, 1900, -1, -1}},  // south-east → south-west
      {{1000, 2000, 0, 1}, 180, {1000, 1900, 0, -1}},
      {{1000, 2000, 0, 1}, 45, {1050, 2000, 1, 1}},
  };
  for (const Case& c : cases) {
    JArray<int32_t> p = JArray<int32_t>::of({7, 7, 7, 7, c.in[0], c.in[1], c.in[2], c.in[3]});
    JArray<int32_t> q = mc->curve(p, 4, c.an);
    ASSERT_EQ(q.length(), 4);
    EXPECT_EQ((std::array<int, 4>{q[0], q[1], q[2], q[3]}), c.out) << c.in[2] << "," << c.in[3] << " " << c.an;
  }
}

TEST_F(MapGen, WalkerStepsBuildTheMidpointCell) {
  make(64, 64, 100);
  int y = 1050, x = 1100;
  JArray<int32_t> m = mc->createMap_step(y, x, 0, 1);  // a whole cell east
  EXPECT_EQ(m[0], 10);
  EXPECT_EQ(m[1], 11);
  EXPECT_EQ(y, 1050);
  EXPECT_EQ(x, 1200);
  m = mc->createMap_step(y, x, 1, 1);  // half a cell each way
  EXPECT_EQ(m[0], 10);
  EXPECT_EQ(m[1], 12);
  EXPECT_EQ(y, 1100);
  EXPECT_EQ(x, 1250);
  EXPECT_EQ(typ(10, 11), 9);   // road to the east
  EXPECT_EQ(typ(10, 12), 12);  // road to the west
}

TEST_F(MapGen, VillageRoadStopsWhereItMeetsAnotherRoad) {
  make(64, 64, 100);
  for (int y = 0; y < 64; y++) mc->createRoad(y, 20);
  Rnd r = rnd();
  // From the east edge of cell (30, 14): cells 15..20 are built, and 20 becomes a crossing.
  mc->createMap_extendRoadC_main(3050, 1500, 0, 1);
  EXPECT_EQ(typ(30, 15), 9);
  for (int x = 16; x < 20; x++) EXPECT_EQ(typ(30, x), 13) << x;
  EXPECT_EQ(typ(30, 20), 22);
  EXPECT_EQ(typ(30, 21), 4);
  expectSameState(r);  // no bend before the ninth step
}

TEST_F(MapGen, VillageRoadEndsNearTheEdgeAndBendsAfterItsNinthStep) {
  make(64, 64, 100, 5);
  Rnd r = rnd();
  // Heading west from cell (30, 40): steps 0..37 build columns 39 down to 2, then column 1 ends it.
  mc->createMap_extendRoadC_main(3050, 4000, 0, -1);
  // Replay the bends of steps 8, 12, …, 36 (the first bend leaves the straight by −1, 0 or +1).
  int y = 3050, x = 4000, dy = 0;
  int last = -1;
  for (int s = 0;; s++) {
    int ny = dy != 0 ? y + dy * 50 : y, nx = dy != 0 ? x - 50 : x - 100;
    int my = (y + ny) / 2 / 100, mx = (x + nx) / 2 / 100;
    y = ny, x = nx;
    if (s >= 8 && s % 4 == 0) {
      if (dy == 0) {
        dy += r.get(3) - 1;
      } else if (x % 100 == 0 && r.get(2) == 0) {
        dy = 0;
      }
    }
    EXPECT_TRUE(Map::isRoad(typ(my, mx))) << s;
    if (my < 2 || my > 61 || mx < 2 || mx > 61) {
      last = mx;
      break;
    }
  }
  EXPECT_EQ(last, 1);
  expectSameState(r);
}

TEST_F(MapGen, ClusterDrawsLevelAndModelOnlyOnRiceField) {
  make(64, 64, 100, 300);
  // Roads and forest around the cluster centre refuse some draws.
  for (int x = 20; x < 44; x++) mc->createRoad(32, x);
  for (int y = 28; y < 32; y++) mc->setMapTyp(y, 30, 5);
  std::vector<int> want(64 * 64);
  for (int i = 0; i < 64 * 64; i++) want[i] = Map::m_aTyp[i];
  Rnd r = rnd();
  for (int i = 0; i < 24; i++) {
    int span = i < 8 ? 7 : 11, off = i < 8 ? 3 : 5, base = i < 8 ? 36 : 24;
    int y = 32 + r.get(span) - off;
    int x = 32 + r.get(span) - off;
    if (want[y * 64 + x] != 4) continue;
    want[y * 64 + x] = base + r.get(5) / 3 + 1;
    r.get(1);  // the model
  }
  mc->m_iMapGenSlot = 0;
  mc->createMap_building(32, 32);
  int built = 0;
  for (int i = 0; i < 64 * 64; i++) {
    ASSERT_EQ(Map::m_aTyp[i], want[i]) << i / 64 << " " << i % 64;
    if (Map::isHouse(want[i]) || Map::isOffice(want[i])) built++;
  }
  EXPECT_EQ(mc->m_iMapGenSlot, built);
  EXPECT_EQ(Building::count(), built);
  expectSameState(r);
}

TEST_F(MapGen, MainRoadDrawsRunLengthBeforeItsBends) {
  make(256, 256, 100, 9);
  mc->m_sba[17] = 3;  // f = 6: runs of 12..35 steps
  Rnd r = rnd();
  JArray<int32_t> e = mc->createMap_extendRoadN(12850, 12900, 0, 1);
  int y = 12850, x = 12900, dy = 0;
  bool done = false;
  for (int run = 0; !done; run++) {
    int len = r.get(24) + 12;
    if (run >= 2) {
      if (dy == 0) {
        dy += r.get(3) - 1;
      } else if (x % 100 == 0 && r.get(2) == 0) {
        dy = 0;
      }
    }
    for (int s = 0; s < len && !done; s++) {
      int ny = dy != 0 ? y + dy * 50 : y, nx = dy != 0 ? x + 50 : x + 100;
      int my = (y + ny) / 2 / 100, mx = (x + nx) / 2 / 100;
      y = ny, x = nx;
      ASSERT_TRUE(Map::isRoad(typ(my, mx)));
      done = my == 5 || my == 250 || mx == 5 || mx == 250;
    }
  }
  EXPECT_EQ((std::array<int, 4>{e[0], e[1], e[2], e[3]}), (std::array<int, 4>{y, x, dy, 1}));
  expectSameState(r);
}

TEST_F(MapGen, EmptyLandIsUniformRiceFieldWithoutDraws) {
  make(256, 256, 100, 12);
  mc->setMapTyp(10, 10, 30);
  Block::setLandValue(3, 9);
  mc->createMap(Sub::m_iBY, Sub::m_iBX, 2);
  EXPECT_EQ(types()[4], 256 * 256);
  for (int i = 0; i < Block::size(); i++) ASSERT_EQ(Block::getLandValue(i), 0);
  for (int i = 0; i < Block::size(); i++) ASSERT_EQ(Block::getHP(i), 0);
  EXPECT_EQ(mc->m_la[1], 10000000);
  EXPECT_EQ(mc->RND_type, 12);
  EXPECT_EQ(mc->RND_count, 0);
}

TEST_F(MapGen, FillingUpEndsWhenTooFewCellsQualify) {
  make(256, 256, 100, 11);
  mc->m_iMapGenSlot = 0;
  mc->m_iaMapGenRoad.clear();
  mc->createMap_fill();  // no road: no cell qualifies
  EXPECT_EQ(mc->m_iMapGenSlot, 0);
  EXPECT_EQ(types()[4], 256 * 256);
  EXPECT_NE(mc->RND_count, 0);
  // One road cell: at most its four neighbours get buildings, and the loop still ends.
  mc->createMap_road(100, 100);
  mc->createMap_fill();
  EXPECT_LE(mc->m_iMapGenSlot, 4);
  EXPECT_EQ(Building::count(), mc->m_iMapGenSlot);
  for (int b = 0; b < mc->m_iMapGenSlot; b++) {
    int dy = Building::obj[b]->m_my - 100, dx = Building::obj[b]->m_mx - 100;
    EXPECT_EQ(std::abs(dy) + std::abs(dx), 1) << b;
  }
}

TEST_F(MapGen, ThirdStationOfARegionTakesItsAffixFromTheShuffleGenerator) {
  make(256, 256, 100, 21);
  mc->constructStations();
  Sub::RND_type = 0;
  Sub::RND_count = 0;
  // Three stations south of the centre of region (3, 2): the place name, 南 + the place name, an affix.
  int a = Station::add(false, 100, 78), b = Station::add(false, 100, 79), c = Station::add(false, 100, 80);
  ASSERT_GE(c, 0);
  EXPECT_EQ(Sub::RND_count, 8 * 9);  // eight draws of RND_get(8): each adds 1 + 8
  int32_t type = Sub::RND_type;
  // Replayed permutation: the first affix k gives the name (a prefix for k < 5, else a suffix).
  Sub::RND_type = 0;
  Sub::RND_count = 0;
  int k = Sub::RND_getAry(8)[0];
  EXPECT_EQ(Sub::RND_type, type);
  J_String place = Station::getName(a);
  J_String want = k < 5 ? TX(Station::m_sPlaceAdd[k]) + place : place + TX(Station::m_sPlaceAdd[k]);
  EXPECT_EQ(std::string(Station::getName(c)._toCP()), std::string(want._toCP()));
  EXPECT_NE(std::string(Station::getName(b)._toCP()), std::string(place._toCP()));
  // The game generator is not touched.
  EXPECT_EQ(mc->RND_type, 21);
  EXPECT_EQ(mc->RND_count, 0);
}

/// Counts the paints the game asks for.
struct PaintCounter : Platform {
  int paints = 0;
  void invalidate() override { paints++; }
};

TEST_F(MapGen, ProgressIsShownOncePerForestTile) {
  PaintCounter pc;
  setPlatform(&pc);
  struct Case {
    int size, tiles;
  } cases[] = {{256, 4}, {512, 16}};
  for (const Case& c : cases) {
    make(c.size, c.size, 100, 3);
    pc.paints = 0;
    mc->createMap(Sub::m_iBY, Sub::m_iBX, 1);
    EXPECT_EQ(mc->m_iMapGenDone, c.tiles);
    EXPECT_EQ(pc.paints, c.tiles);
  }
  setPlatform(nullptr);
}

/// The cell a walker built last, from its end record.
std::array<int, 2> lastCell(const JArray<int32_t>& e, int ms) {
  int y = e[0], x = e[1], dy = e[2], dx = e[3];
  int py = dy != 0 && dx != 0 ? y - dy * ms / 2 : y - dy * ms;
  int px = dy != 0 && dx != 0 ? x - dx * ms / 2 : x - dx * ms;
  return {(y + py) / 2 / ms, (x + px) / 2 / ms};
}

TEST_F(MapGen, WholeMapsOverSeedsSizesAndMeshes) {
  // Seeds 1–44 on 256 × 256, then two seeds on each larger size up to 2048 × 2048; the mesh size and the
  // time scale change with the seed.
  const int larger[] = {512, 512, 1024, 1024, 2048, 2048};
  const int meshes[] = {25, 50, 100, 200, 400};
  for (int seed = 1; seed <= 50; seed++) {
    int size = seed <= 44 ? 256 : larger[seed - 45], ms = meshes[seed % 5];
    make(size, size, ms, seed);
    mc->m_sba[17] = static_cast<int8_t>(1 + seed % 6);
    mc->createMap(Sub::m_iBY, Sub::m_iBX, 1);
    std::array<int, 49> n = types();
    int buildings = 0;
    for (int t = 25; t <= 48; t++) buildings += n[t];
    EXPECT_EQ(buildings, 288) << seed;
    EXPECT_EQ(n[25] + n[26] + n[37] + n[38], 288) << seed;  // levels 1 and 2 only
    EXPECT_EQ(mc->m_iMapGenSlot, 288) << seed;
    EXPECT_EQ(Building::count(), 288) << seed;
    for (int b = 0; b < 288; b++) ASSERT_EQ(mc->getMapIdx(Building::obj[b]->m_my, Building::obj[b]->m_mx), b) << seed;
    int roads = 0;
    for (int t = 8; t <= 23; t++) roads += n[t];
    EXPECT_EQ(n[4] + n[5] + roads + buildings, size * size) << seed;
    EXPECT_LE(n[5], (size / 128) * (size / 128) * 256) << seed;
    // The cursors stand on the town centre, a crossing of the four main roads.
    int r = mc->m_swa[4], c = mc->m_swa[5];
    EXPECT_EQ(typ(r, c), 23) << seed;
    EXPECT_GE(r, size / 3);
    EXPECT_LT(r, 2 * size / 3);
    EXPECT_EQ(mc->m_sdwa[13], r * ms);
    EXPECT_EQ(mc->m_sdwa[14], c * ms);
    // Main roads from the centre of this map end on their stop lines.
    int cy = r * ms + ms / 2, cx = c * ms + ms / 2;
    const int starts[4][4] = {
        {cy, cx + ms / 2, 0, 1}, {cy + ms / 2, cx, 1, 0}, {cy, cx - ms / 2, 0, -1}, {cy - ms / 2, cx, -1, 0}};
    for (const auto& s : starts) {
      JArray<int32_t> e = mc->createMap_extendRoadN(s[0], s[1], s[2], s[3]);
      std::array<int, 2> m = lastCell(e, ms);
      EXPECT_TRUE(m[0] == 5 || m[0] == size - 6 || m[1] == 5 || m[1] == size - 6) << seed << " " << m[0] << "," << m[1];
    }
  }
}

}  // namespace
