// Map grid: sizes and blocks, coordinate conversions, zoom, cell types with block points, elevations,
// cell-set helpers and allocation failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "shell/MainCanvas.h"

namespace {

// Exercises the map through a MainCanvas and through the static Map, Block and Sub functions it
// drives. The fixture builds a canvas, gives it a window and a mesh size, and lets setMapSize
// create the height, type, index and block arrays. Because Map, Block and Sub keep static state,
// each test first sets the dimensions it depends on, through make or Sub::init. Cell and
// coordinate pairs are written row first, and expected values are mostly worked out by hand with
// integer division, so rounding is part of what is checked.
std::vector<int> vec(const JArray<int32_t>& a) { return std::vector<int>(a.data(), a.data() + a.length()); }

/// A game object with a map of the given size and mesh in a 768 × 432 window.
class MapGrid : public ::testing::Test {
 protected:
  // Replaces any earlier canvas, so a test can call it again for a fresh map. The window and mesh
  // size go in before setMapSize, which derives block counts and the grid from the mesh size. The
  // ASSERT inside ends only this helper; the calling test carries on after a failure.
  void make(int rows, int cols, int ms, int w = 768, int h = 432) {
    mc = std::make_unique<MainCanvas>();
    mc->m_iWidth = w;
    mc->m_iHeight = h;
    mc->setMeshSize(ms);
    ASSERT_TRUE(mc->setMapSize(rows, cols));
  }
  // The limit is static and would outlast the canvas. Resetting it here rather than in the test
  // body also covers a test that an ASSERT ended early; -1 means no limit.
  void TearDown() override { Map::m_lMemoryLimit = -1; }
  std::unique_ptr<MainCanvas> mc;
};

TEST_F(MapGrid, BlockGridFollowsMeshSize) {
  // A block spans 800 units, so its side in cells is 800 / ms: 32 for 25, 8 for 100, 2 for 400.
  // The block count rounds up: 250 cells in blocks of 8 give 31.25, hence 32 with a partial last
  // block.
  struct Case {
    int size, ms, bms, blocks;
  } cases[] = {{256, 25, 32, 8},    {256, 400, 2, 128},   {256, 100, 8, 32},
               {8192, 25, 32, 256}, {8192, 400, 2, 4096}, {250, 100, 8, 32}};
  for (const Case& c : cases) {
    Sub::init(c.size, c.size, c.ms);
    EXPECT_EQ(Sub::m_iBM, c.bms) << c.size << " " << c.ms;
    EXPECT_EQ(Sub::m_iBY, c.blocks) << c.size << " " << c.ms;
    EXPECT_EQ(Sub::m_iBX, c.blocks) << c.size << " " << c.ms;
  }
}

TEST_F(MapGrid, NewMapIsFlatSeaWithItsDerivedSizes) {
  make(256, 512, 100);
  EXPECT_EQ(Map::m_my, 256);
  EXPECT_EQ(Map::m_mx, 512);
  EXPECT_EQ(Map::m_bms, 8);
  EXPECT_EQ(Map::m_puy, 32);
  EXPECT_EQ(Map::m_pux, 64);
  EXPECT_EQ(Map::getRYMax(), 25600);
  EXPECT_EQ(Map::getRXMax(), 51200);
  EXPECT_EQ(Map::getArea(), 256LL * 512 * 10);
  EXPECT_EQ(Block::size(), 32 * 64);
  EXPECT_EQ(mc->m_swa[0], 256);
  EXPECT_EQ(mc->m_swa[1], 512);
  EXPECT_EQ(Map::getZ(0, 0), 80);
  // Heights sit on cell corners, so there is one more node than cells on each axis. Index (256,
  // 512) is a valid node here, while row 256 is already outside for the cell types below.
  EXPECT_EQ(Map::getZ(256, 512), 80);
  EXPECT_EQ(Map::getTyp(255, 511), 0);
  EXPECT_EQ(Map::getTyp(256, 0), -1);
  EXPECT_EQ(Map::getTyp(0, -1), -1);
  EXPECT_EQ(mc->getMapIdx(-1, 0), -1);
  EXPECT_EQ(mc->m_sdwaMapIdx.length(), 256 * 512);
  EXPECT_EQ(mc->m_sbaSelectRegion.length(), 256 * 512);
  // Grid points: 25600 / 50 + 1 with the grid unit the constructor leaves (50).
  EXPECT_EQ(Map::m_gs, 50);
  EXPECT_EQ(Map::m_gy, 513);
  EXPECT_EQ(Map::m_gx, 1025);
}

TEST_F(MapGrid, SubSharesTheSettingsArrays) {
  make(16, 16, 100);
  // Sub must hold the same array objects as the canvas, not copies. The time written through
  // mc->m_la further down is only visible to Sub::getDiaIndex because of this.
  EXPECT_TRUE(Sub::m_sba.same(mc->m_sba));
  EXPECT_TRUE(Sub::m_swa.same(mc->m_swa));
  EXPECT_TRUE(Sub::m_sdwa.same(mc->m_sdwa));
  EXPECT_TRUE(Sub::m_la.same(mc->m_la));
  mc->m_la[0] = 7808400000LL;  // 1 April of year 1, 09:00: slot 54 of the day
  // A slot is 600000 ms, so a day has 144. 7808400000 / 600000 = 13014, and 13014 mod 144 = 54;
  // adding 90 slots reaches 144, which wraps to 0.
  EXPECT_EQ(Sub::getDiaIndex(), 54);
  mc->m_la[0] += 600000 * 90;  // 15 hours later: 00:00 of the next day
  EXPECT_EQ(Sub::getDiaIndex(), 0);
}

TEST_F(MapGrid, GridUnitNeverExceedsMeshSize) {
  make(256, 256, 100);
  mc->m_swa[7] = 50;
  mc->setMeshSize(25);
  // A finer mesh pulls the grid unit down from 50 to 25, but a coarser mesh does not raise it
  // again. Map takes over the value at the next setMapSize, giving 256 × 400 / 25 + 1 = 4097 grid
  // points.
  EXPECT_EQ(mc->m_swa[7], 25);
  mc->setMeshSize(400);
  EXPECT_EQ(mc->m_swa[7], 25);
  ASSERT_TRUE(mc->setMapSize(256, 256));
  EXPECT_EQ(Map::m_gs, 25);
  EXPECT_EQ(Map::m_gy, 256 * 400 / 25 + 1);
}

TEST_F(MapGrid, ConversionsTruncateTowardZero) {
  make(256, 256, 100);
  // The cell size is set directly, bypassing renewBlockSize, so the odd value 7 forces a remainder
  // in nearly every division below.
  mc->m_iBlockSize = 7;
  mc->m_sdwa[15] = 1234;  // CY
  mc->m_sdwa[16] = 5678;  // CX
  EXPECT_EQ(mc->getRYfromMY(3), 300);
  EXPECT_EQ(mc->getRYfromMYC(3), 350);
  EXPECT_EQ(mc->getMYfromRY(399), 3);
  // -50 / 100 truncates to 0, so a point just outside the low edge lands in cell 0. The cell index
  // alone therefore cannot tell that such a point is off the map.
  EXPECT_EQ(mc->getMYfromRY(-50), 0);
  // 1000 × 7 / 100 − 1234 × 7 / 100 + 216 = 70 − 86 + 216.
  EXPECT_EQ(mc->getSYfromRY(1000), 200);
  // PY counts from the opposite window edge to SY: PY = H - SY - 1, so SY 200 becomes 231. The
  // same mirroring turns PY 331 into SY 100 below.
  EXPECT_EQ(mc->getPYfromRY(1000), 432 - 200 - 1);
  // 6000 × 7 / 100 − 5678 × 7 / 100 + 384 = 420 − 397 + 384.
  EXPECT_EQ(mc->getSXfromRX(6000), 407);
  // (100 − 216) × 100 / 7 = −1657 (toward zero), + 1234.
  EXPECT_EQ(mc->getRYfromSY(100), -423);
  // The floating-point variant keeps the fraction that the integer one drops: about -423.14
  // instead of -423.
  EXPECT_NEAR(mc->getRYfromSYf(100), (100 - 216.0) * 100 / 7 + 1234, 1e-9);
  EXPECT_EQ(mc->getRYfromPY(331), mc->getRYfromSY(100));
  EXPECT_EQ(mc->getRXfromSX(384), 5678);
  EXPECT_EQ(mc->getMYfromSY(216), 12);
  EXPECT_EQ(mc->getPYfromMY(10), 432 - mc->getSYfromRY(1000) - 1);
  // (y − CY / ms) × blk + H / 2: (20 − 12) × 7 + 216.
  EXPECT_EQ(mc->getCursorY(20), 272);
  // The cursor is placed from the whole cell of the view centre, 5678 / 100 = 56, so the centre's
  // offset within its cell does not shift it. The result is 342.
  EXPECT_EQ(mc->getCursorX(50), (50 - 56) * 7 + 384);
  EXPECT_EQ(mc->getPutSizeY(), 432 / 7);
  EXPECT_EQ(mc->getPutSizeX(), 768 / 7);
  mc->m_swa[4] = 10;
  mc->m_swa[5] = 60;
  EXPECT_EQ(mc->getPYfromMY_AY(), mc->getPYfromMY(10));
  EXPECT_EQ(mc->getSXfromMX_AX(), mc->getSXfromMX(60));
}

TEST_F(MapGrid, UnderlayPictureCoordinates) {
  make(256, 256, 100);
  mc->m_iBlockSize = 4;
  mc->m_iBmpHeight = 512;
  mc->m_iBmpWidth = 1024;
  mc->m_sdwa[15] = 12800;
  mc->m_sdwa[16] = 12800;
  // The window centre is the map centre: the middle of the picture.
  EXPECT_EQ(mc->getBYfromPY(432 - 216 - 1), 256);
  EXPECT_EQ(mc->getBXfromSX(384), 512);
  // 512 × 40 / 4 / 256 and 1024 × 40 / 4 / 256.
  EXPECT_EQ(mc->getBHfromSH(40), 20);
  EXPECT_EQ(mc->getBWfromSW(40), 40);
}

TEST_F(MapGrid, ZoomDerivesCellSizeAndKeepsCursorPixel) {
  make(256, 256, 100);
  mc->m_swa[2] = 12;
  mc->m_sdwa[13] = 10000;
  mc->m_sdwa[14] = 9000;
  mc->m_sdwa[15] = 12800;
  mc->m_sdwa[16] = 12800;
  EXPECT_TRUE(mc->renewBlockSize(0));
  // L = 432: (432 × 8 / 12) / 10 = 28.
  EXPECT_EQ(mc->m_iBlockSize, 28);
  EXPECT_EQ(mc->m_iDiaSizeX, 4);  // min(432 / 106, 768 / 80)
  // Taken before the zoom, because the next call moves the view centre as well as the cell size.
  // The point (10000, 9000) lies 28 cells, or 784 pixels, below the centre row; at 43 pixels per
  // cell the centre row must move from 12800 to about 11823 to keep that distance.
  int sy = mc->getSYfromRY(10000), sx = mc->getSXfromRX(9000);
  EXPECT_TRUE(mc->renewBlockSize(-4));
  EXPECT_EQ(mc->m_swa[2], 8);
  EXPECT_EQ(mc->m_iBlockSize, 43);
  EXPECT_NEAR(mc->getSYfromRY(10000), sy, 1);
  EXPECT_NEAR(mc->getSXfromRX(9000), sx, 1);
  // m_la[15] and m_la[16] hold the view centre multiplied by 1000. They must follow when zooming
  // moves the centre, or the two copies would disagree.
  EXPECT_EQ(mc->m_la[15], mc->m_sdwa[15] * 1000LL);
  EXPECT_EQ(mc->m_la[16], mc->m_sdwa[16] * 1000LL);
}

TEST_F(MapGrid, ZoomStopsAtItsLimits) {
  make(256, 256, 100);
  mc->m_swa[2] = 3;
  EXPECT_TRUE(mc->renewBlockSize(0));
  int blk = mc->m_iBlockSize;
  EXPECT_FALSE(mc->renewBlockSize(-1));  // zoom 3 cannot go closer
  EXPECT_EQ(mc->m_swa[2], 3);
  EXPECT_EQ(mc->m_iBlockSize, blk);
  // Zooming out ends at the size that shows the whole map height: max(2, 432 / 256) = 2; there every
  // further step still reports a change.
  for (int i = 0; i < 400 && mc->m_iBlockSize > 2; i++) mc->renewBlockSize(1);
  EXPECT_EQ(mc->m_iBlockSize, 2);
  EXPECT_TRUE(mc->renewBlockSize(1));
  // Further zoom-out steps keep the zoom value, however many there are (it must not overflow).
  const int16_t zoomAtMinimum = mc->m_swa[2];
  // The step grows with the zoom value itself, so if it were still added at the minimum cell size,
  // the 16-bit zoom would overflow long before 2000 rounds.
  for (int i = 0; i < 2000; i++) EXPECT_TRUE(mc->renewBlockSize(mc->m_swa[2] / 8 + 1));
  EXPECT_EQ(mc->m_swa[2], zoomAtMinimum);
  EXPECT_EQ(mc->m_iBlockSize, 2);
  // On a 64-row map the minimum is 432 / 64 = 6.
  make(64, 64, 100);
  // Zoom 300 alone would give (432 × 8 / 300) / 10 = 1 pixel, so the result shows the lower bound
  // of 6 being applied.
  mc->m_swa[2] = 300;
  mc->renewBlockSize(0);
  EXPECT_EQ(mc->m_iBlockSize, 6);
  // The 3D views cap the zoom at 116 and report the cap as a change.
  mc->m_sba[5] = 2;
  mc->m_swa[2] = 116;
  EXPECT_TRUE(mc->renewBlockSize(5));
  EXPECT_EQ(mc->m_swa[2], 116);
}

TEST_F(MapGrid, NoMapOrNoWindowMeansNoZoom) {
  // A 0 × 0 map is a legal size that setMapSize accepts, so zooming has to cope with it. The
  // minimum cell size divides the window height by the row count, which is zero here.
  make(0, 0, 100);
  EXPECT_FALSE(mc->renewBlockSize(1));
  make(256, 256, 100, 0, 0);
  EXPECT_FALSE(mc->renewBlockSize(1));
}

TEST_F(MapGrid, SetMapTypMovesBlockPoints) {
  make(64, 64, 100);
  // With 8 × 8 blocks and 8 blocks per row, cell (17, 30) is in block 2 × 8 + 3 = 19. Cell (17,
  // 31), used later, falls in the same block, so both cells feed the same counters.
  int n = (17 / 8) * Sub::m_iBX + 30 / 8;
  mc->setMapTyp(17, 30, 36 + 3);  // office level 3
  EXPECT_EQ(Block::getOP(n), 3);
  mc->setMapTyp(17, 30, 24 + 5, 77);  // house level 5 over it
  // Overwriting a cell must first take back the points of its old type: the 3 office points go and
  // 5 house points come. Otherwise the block totals would drift with each rebuild.
  EXPECT_EQ(Block::getHP(n), 5);
  EXPECT_EQ(Block::getOP(n), 0);
  EXPECT_EQ(mc->getMapIdx(17, 30), 77);
  // Type 24 is a special case: it sits just below the house levels 25 and up, yet it adds office
  // points and no house points.
  mc->setMapTyp(17, 31, 24);  // station building: 5 office points
  EXPECT_EQ(Block::getOP(n), 5);
  mc->setMapTyp(17, 31, 4);
  mc->setMapTyp(17, 30, 3);
  EXPECT_EQ(Block::getHP(n), 0);
  EXPECT_EQ(Block::getOP(n), 0);
  EXPECT_EQ(mc->getMapIdx(17, 30), 0);
  mc->setMapTyp(64, 0, 30);  // outside: ignored
  EXPECT_EQ(mc->getMapTyp(64, 0), -1);
}

TEST_F(MapGrid, WholeMapTypeKeepsBlockPoints) {
  make(20, 12, 100);  // blocks of 8 × 8 cells; the last row and column of blocks are partial
  mc->setMapTyp(1, 1, 40, 3);
  mc->setMapTypAll(30);  // house level 6 everywhere
  EXPECT_EQ(Block::getOP(0), 0);
  EXPECT_EQ(Block::getHP(0), 64 * 6);
  // The map has 3 × 2 blocks. Block 1 covers rows 0 to 7 but only columns 8 to 11, so 32 cells × 6
  // = 192; block 5 keeps rows 16 to 19 of those columns, 16 × 6 = 96. Points must count real
  // cells, not full blocks.
  EXPECT_EQ(Block::getHP(1), 8 * 4 * 6);
  EXPECT_EQ(Block::getHP(5), 4 * 4 * 6);
  EXPECT_EQ(mc->getMapIdx(1, 1), 0);
  // Puts 5 office points into the last, partial block on top of the house points, so the next fill
  // has both kinds to clear there.
  mc->setMapTyp(19, 11, 24);
  mc->setMapTypAll(4);
  for (int n = 0; n < Block::size(); n++) {
    EXPECT_EQ(Block::getHP(n), 0);
    EXPECT_EQ(Block::getOP(n), 0);
  }
  EXPECT_EQ(mc->getMapTyp(19, 11), 4);
}

TEST_F(MapGrid, RoadNeighbours) {
  make(16, 16, 100);
  mc->setMapTyp(5, 6, 8);   // east of (5, 5)
  mc->setMapTyp(4, 5, 23);  // south of (5, 5)
  EXPECT_EQ(mc->getRoadNeighbor(5, 5), 2);
  EXPECT_EQ(mc->searchNeiRoad4(5, 5, 0), 0);
  // The result is a direction as in Sub::getVY4 and getVX4: 0 is one column east, 3 one row south,
  // and -1 means no road beside the cell. Types 8 and 23 both count as road.
  EXPECT_EQ(mc->searchNeiRoad4(5, 5, 1), 3);
  EXPECT_EQ(mc->searchNeiRoad4(8, 8, 0), -1);
  // Two of the neighbours of (0, 0) are off the map and must simply not count.
  EXPECT_EQ(mc->getRoadNeighbor(0, 0), 0);
  EXPECT_TRUE(mc->isRoad(5, 6));
  EXPECT_FALSE(mc->isRoad(5, 16));
}

TEST_F(MapGrid, TrackLandIndexesAfterRebuild) {
  make(16, 16, 100);
  mc->setMapTyp(1, 1, 6, 12);
  mc->setMapTyp(1, 2, 7, 0);
  mc->setMapTyp(1, 3, 4, 9);
  mc->setMapIdxAll();
  EXPECT_EQ(mc->getMapIdx(1, 1), -1);
  // The index went in as 0 and must still change. For track land 0 is a real piece number, so "no
  // piece" has to be -1; other types such as the 4 below use 0.
  EXPECT_EQ(mc->getMapIdx(1, 2), -1);
  EXPECT_EQ(mc->getMapIdx(1, 3), 0);
}

TEST_F(MapGrid, ElevationIsAPlaneThroughThreeCorners) {
  make(4, 4, 100);
  Map::setSLv(1, 1, 100);   // south-west corner of cell (1, 1)
  Map::setSLv(2, 1, 300);   // north-west
  Map::setSLv(1, 2, 200);   // south-east
  Map::setSLv(2, 2, 9999);  // north-east: not part of the plane inside the cell
  // Halfway along both axes the plane gives 100 + (300 - 100) / 2 + (200 - 100) / 2 = 250. The
  // 9999 corner would show up at once if it were averaged in.
  EXPECT_FLOAT_EQ(Map::getZ_RYX(150, 150), 100 + 100 + 50);
  EXPECT_FLOAT_EQ(Map::getZ_RYX(100, 100), 100);
  EXPECT_FLOAT_EQ(Map::getZ_RY(125, 1), 150);
  EXPECT_FLOAT_EQ(Map::getZ_RX(1, 175), 175);
  Map::setSLv(4, 4, 555);
  // The far corner belongs to no cell, as there is none beyond the last row and column, so its own
  // node has to supply the height.
  EXPECT_FLOAT_EQ(Map::getZ_RYX(400, 400), 555);  // north-east corner of the map
  EXPECT_FLOAT_EQ(Map::getZ_RYX(-1, 0), -99999.0f);
  EXPECT_FLOAT_EQ(Map::getZ_RYX(0, 401), -99999.0f);
  // The cell average, unlike the plane, does use all four corners: 10599 / 4 = 2649 in integers.
  EXPECT_EQ(Map::getAZ(1, 1), (100 + 300 + 200 + 9999) / 4);
  EXPECT_FALSE(Map::isHorizontal(1, 1));
  EXPECT_TRUE(Map::isHorizontal(3, 0));
  Map::setSLv(5, 0, 1);  // beyond the last node: ignored
  Map::setSLv(-1, 0, 1);
  EXPECT_EQ(Map::getZ(4, 0), 80);
}

TEST_F(MapGrid, SlopeAndSeaFromMissingData) {
  make(4, 4, 100);
  Map::setSLv(1, 0, 180);
  Map::setSLv(1, 1, 180);
  // dY = (180 + 180) − (80 + 80) = 200, dX = 0.
  EXPECT_FLOAT_EQ(Map::getZAngle(0, 0, 1, 0), 200);
  EXPECT_FLOAT_EQ(Map::getZAngle(0, 0, 0, 1), 0);
  // Clears nodes 2 to 4 on both axes, which leaves cells (2, 2) to (3, 3) without data at any
  // corner. The whole map is made type 4 afterwards, so cells turned to sea stand out.
  for (int gy = 2; gy <= 4; gy++) {
    for (int gx = 2; gx <= 4; gx++) Map::setSLv(gy, gx, Map::NO_DATA);
  }
  mc->setMapTypAll(4);
  Map::checkTypSea();
  EXPECT_EQ(Map::getTyp(2, 2), 0);
  EXPECT_EQ(Map::getTyp(3, 3), 0);
  EXPECT_EQ(Map::getTyp(1, 2), 4);  // two corners still have data
  EXPECT_EQ(Map::getTyp(2, 1), 4);
}

TEST_F(MapGrid, BlendedElevation) {
  make(4, 4, 100);
  // The fourth argument weighs the height already there and the fifth the new one. An old weight
  // of 0 makes this a plain replacement: (80 × 0 + 200 × 5) / 5 = 200.
  Map::setSLvBlend(1, 1, 200, 0, 5);
  EXPECT_EQ(Map::getZ(1, 1), 200);
  Map::setSLvBlend(1, 1, 100, 3, 1);  // (200 × 3 + 100) / 4
  EXPECT_EQ(Map::getZ(1, 1), 175);
  Map::setSLvBlend(1, 1, -100, 1, 2);  // (175 − 200) / 3 = −8.33 → −8
  EXPECT_EQ(Map::getZ(1, 1), -8);
  Map::setSLvBlend(9, 9, 1, 1, 1);  // outside: ignored
}

TEST_F(MapGrid, SeaLevelChangeCoversTenMetres) {
  struct Case {
    int ms, y, x;
    std::vector<int> nodes;  // (gy, gx) pairs set
  } cases[] = {
      {100, 150, 250, {1, 2, 1, 3, 2, 2, 2, 3}},
      {100, 200, 200, {2, 2}},
      {200, 150, 250, {0, 1, 1, 1}},
      {50, 0, 0, {0, 0, 0, 1, 1, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    // A new map per case resets every node to 80, so a node at -20 can only come from this call.
    // The scan runs row by row, and the expected pairs must be listed in that order.
    make(8, 8, c.ms);
    mc->changeSeaLevel(-20, c.y, c.x);
    std::vector<int> got;
    for (int gy = 0; gy <= 8; gy++) {
      for (int gx = 0; gx <= 8; gx++) {
        if (Map::getZ(gy, gx) == -20) got.insert(got.end(), {gy, gx});
      }
    }
    EXPECT_EQ(got, c.nodes) << c.ms << " " << c.y << " " << c.x;
  }
  make(8, 8, 25);
  mc->changeSeaLevel(5, 190, 190);  // nodes 7..11 on each axis, 7 and 8 inside
  // The map ends at node 8, so nodes 9 to 11 of the affected range do not exist and must be
  // skipped.
  EXPECT_EQ(Map::getZ(8, 8), 5);
  EXPECT_EQ(Map::getZ(7, 8), 5);
  EXPECT_EQ(Map::getZ(6, 8), 80);
}

TEST_F(MapGrid, DrawIndexes) {
  make(256, 256, 100);
  EXPECT_EQ(Map::getDI_ryx(799, 800), 1);
  // The index is (row mod 49) × 49 + (column mod 49) over areas of 800 units. Row 50 wraps to 1
  // and column 49 to 0, giving 49; areas 49 apart therefore share an index.
  EXPECT_EQ(Map::getDI_ryx(800 * 50, 800 * 49), 49);
  EXPECT_EQ(Map::getDI_myx(16, 8), 2 * 49 + 1);
  EXPECT_EQ(Map::getDI_dyx(50, 51), 49 + 2);
}

TEST_F(MapGrid, FailedAllocationKeepsTheCurrentMap) {
  make(256, 256, 100);
  mc->setMapTyp(3, 4, 30);
  Map::setSLv(5, 5, 321);
  // These handles keep the present arrays for the same() checks below. A failed resize must leave
  // the very same storage in place, not an equal copy.
  JArray<int8_t> typ = Map::m_aTyp;
  JArray<int16_t> lv = Block::m_swLV;
  JArray<int32_t> idx = mc->m_sdwaMapIdx;
  Map::m_lMemoryLimit = 1 << 20;
  mc->m_iMsgWait = 0;
  EXPECT_FALSE(mc->setMapSize(8192, 8192));
  EXPECT_EQ(mc->m_iMsgWait, -1);  // the shortage is shown until dismissed
  EXPECT_FALSE(Map::init(8192, 8192, 100, 50));
  EXPECT_FALSE(Block::init(1 << 20));
  Map::m_lMemoryLimit = -1;
  // Arrays too long to index, whatever the memory.
  EXPECT_FALSE(mc->setMapSize(50000, 50000));
  EXPECT_FALSE(mc->setMapSize(-1, 256));
  EXPECT_EQ(mc->m_swa[0], 256);
  EXPECT_EQ(mc->m_swa[1], 256);
  EXPECT_EQ(Map::m_my, 256);
  EXPECT_EQ(Sub::m_iMY, 256);
  EXPECT_EQ(Sub::m_iBY, 32);
  EXPECT_TRUE(Map::m_aTyp.same(typ));
  EXPECT_TRUE(Block::m_swLV.same(lv));
  EXPECT_TRUE(mc->m_sdwaMapIdx.same(idx));
  EXPECT_EQ(Map::getTyp(3, 4), 30);
  EXPECT_EQ(Map::getZ(5, 5), 321);
  // Cell (3, 4) with type 30, house level 6, is the only built cell in block 0, so block points
  // survive the failed attempts too.
  EXPECT_EQ(Block::getHP(0), 6);
}

TEST_F(MapGrid, LargestMapIsAllocated) {
  make(8192, 8192, 25);
  EXPECT_EQ(Map::m_aTyp.length(), 8192 * 8192);
  EXPECT_EQ(Map::m_aPrm.length(), 8192 * 8192 * 2);
  EXPECT_EQ(Map::m_aSLv.length(), 8193 * 8193);
  EXPECT_EQ(Block::size(), 256 * 256);
  EXPECT_EQ(Map::getZ(8192, 8192), 80);
  mc->setMapTyp(8191, 8191, 25);
  EXPECT_EQ(Block::getHP(256 * 256 - 1), 1);
  EXPECT_FLOAT_EQ(Map::getZ_RYX(Map::getRYMax(), Map::getRXMax()), 80);
  // The map arrays are static and outlive the fixture's canvas, so the largest map would stay
  // allocated through the following tests.
  ASSERT_TRUE(mc->setMapSize(0, 0));  // give the memory back
}

TEST_F(MapGrid, EmptyLandMap) {
  make(64, 32, 50);
  // createMap takes block counts, not cells. Sub has them only after make: blocks of 800 / 50 = 16
  // cells give 4 × 2.
  mc->createMap(Sub::m_iBY, Sub::m_iBX, 2);
  EXPECT_EQ(mc->m_la[1], 10000000);
  EXPECT_EQ(Block::size(), 4 * 2);
  for (int y = 0; y < 64; y++) {
    for (int x = 0; x < 32; x++) ASSERT_EQ(Map::getTyp(y, x), 4);
  }
  for (int n = 0; n < Block::size(); n++) {
    EXPECT_EQ(Block::getLandValue(n), 0);
    EXPECT_EQ(Block::getHP(n), 0);
  }
}

TEST(Sub, DirectionSteps) {
  int d4[5][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {0, 0}};
  // The fifth step is "no movement". It also shows that 360 degrees is not wrapped round to 0 but
  // yields (0, 0), as does any angle tested that is no quarter turn.
  for (int d = 0; d < 5; d++) {
    EXPECT_EQ(Sub::getVY4(d), d4[d][0]);
    EXPECT_EQ(Sub::getVX4(d), d4[d][1]);
    EXPECT_EQ(Sub::getVY360(d * 90), d4[d][0]);
    EXPECT_EQ(Sub::getVX360(d * 90), d4[d][1]);
  }
  EXPECT_EQ(Sub::getVY360(45), 0);
  EXPECT_EQ(Sub::getVX360(45), 0);
  int d8[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
  for (int d = 0; d < 8; d++) {
    EXPECT_EQ(Sub::getVY8(d), d8[d][0]) << d;
    EXPECT_EQ(Sub::getVX8(d), d8[d][1]) << d;
  }
}

TEST(Sub, CellsTouchingAPoint) {
  Sub::init(8, 8, 100);
  EXPECT_EQ(vec(Sub::RtoM(250, 350)), (std::vector<int>{2, 3}));
  // A point on a cell corner touches four cells, one on an edge two, and one inside a cell only
  // its own. On the map border the cells at row or column -1 are left out.
  EXPECT_EQ(vec(Sub::RtoM(200, 300)), (std::vector<int>{2, 3, 1, 3, 2, 2, 1, 2}));
  EXPECT_EQ(vec(Sub::RtoM(200, 350)), (std::vector<int>{2, 3, 1, 3}));
  EXPECT_EQ(vec(Sub::RtoM(0, 300)), (std::vector<int>{0, 3, 0, 2}));
  EXPECT_EQ(vec(Sub::RtoM(0, 0)), (std::vector<int>{0, 0}));
}

TEST(Sub, NineCellsInsideTheMap) {
  Sub::init(8, 8, 100);
  EXPECT_EQ(vec(Sub::extendMesh9(3, 3)), (std::vector<int>{3, 3, 2, 2, 2, 3, 2, 4, 3, 2, 3, 4, 4, 2, 4, 3, 4, 4}));
  EXPECT_EQ(vec(Sub::extendMesh9(0, 7)), (std::vector<int>{0, 7, 0, 6, 1, 6, 1, 7}));
  // The vector is a temporary that is gone after this statement, so the array has to take over the
  // values while it is constructed.
  JArray<int32_t> two(std::vector<int32_t>{0, 0, 0, 1}.data(), 4);
  // The neighbourhoods of the two cells overlap; each cell may appear just once in the result.
  EXPECT_EQ(vec(Sub::extendMesh9(two)), (std::vector<int>{0, 0, 0, 1, 1, 0, 1, 1, 0, 2, 1, 2}));
}

TEST(Sub, CellsAlongALine) {
  Sub::init(8, 8, 100);
  EXPECT_EQ(vec(Sub::getUseMeshLine(50, 50, 50, 350)), (std::vector<int>{0, 0, 0, 1, 0, 2, 0, 3}));
  EXPECT_EQ(vec(Sub::getUseMeshLine(50, 350, 50, 50)), (std::vector<int>{0, 3, 0, 2, 0, 1, 0, 0}));
  // A line through the corner at (100, 100) goes straight to the diagonal cell without touching
  // its side neighbours. The end at (200, 200) only touches cell (2, 2), which is not included.
  EXPECT_EQ(vec(Sub::getUseMeshLine(0, 0, 200, 200)), (std::vector<int>{0, 0, 1, 1}));
  EXPECT_EQ(vec(Sub::getUseMeshLine(50, -150, 50, 150)), (std::vector<int>{0, 0, 0, 1}));
  // A line of zero length yields no cell, not even the one it lies in, whereas a zero-length track
  // segment does yield cells.
  EXPECT_TRUE(vec(Sub::getUseMeshLine(50, 50, 50, 50)).empty());
}

TEST(Sub, CellsUnderATrackSegment) {
  Sub::init(8, 8, 100);
  EXPECT_EQ(vec(Sub::getUseMeshRail(300, 400, 300, 400, 19)), (std::vector<int>{3, 4, 3, 3, 2, 4, 2, 3}));
  EXPECT_EQ(vec(Sub::getUseMeshRail(0, 0, 0, 0, 19)), (std::vector<int>{0, 0}));
  // Along X through the middle of row 1, lengthened by 19 at both ends: columns 0..5 of row 1.
  std::vector<int> v = vec(Sub::getUseMeshRail(150, 100, 150, 500, 19));
  std::vector<int> want;
  for (int x = 0; x <= 5; x++) want.insert(want.end(), {1, x});
  // Only the set of cells matters here, so the result is regrouped into pairs and sorted; want is
  // already built in ascending order.
  std::vector<std::pair<int, int>> got, exp;
  for (size_t i = 0; i < v.size(); i += 2) got.emplace_back(v[i], v[i + 1]);
  for (size_t i = 0; i < want.size(); i += 2) exp.emplace_back(want[i], want[i + 1]);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, exp);
  // Tunnels and cuttings: width −1 shortens the segment by one unit at both ends and narrows the band.
  v = vec(Sub::getUseMeshRail(150, 100, 150, 500, -1));
  got.clear();
  for (size_t i = 0; i < v.size(); i += 2) got.emplace_back(v[i], v[i + 1]);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 3}, {1, 4}}));
  // With 2.5 m cells the band is wider than a cell: the cells wholly inside it belong to the track too.
  Sub::init(64, 64, 25);
  // The band reaches 19 units to either side of 137, from 118 to 156, and so touches rows 4 to 6
  // of 25 units each. Row 5 lies wholly inside it and would be missed by following the band's
  // edges alone; row 7 starts at 175.
  v = vec(Sub::getUseMeshRail(137, 100, 137, 500, 19));
  got.clear();
  for (size_t i = 0; i < v.size(); i += 2) got.emplace_back(v[i], v[i + 1]);
  for (int x = 4; x <= 19; x++) {
    for (int y = 4; y <= 6; y++) {
      EXPECT_NE(std::find(got.begin(), got.end(), std::pair{y, x}), got.end()) << y << " " << x;
    }
  }
  EXPECT_EQ(std::find(got.begin(), got.end(), std::pair{7, 10}), got.end());
}

TEST(Sub, SegmentSplitAtCellEdges) {
  Sub::init(8, 8, 100);
  struct Case {
    int fz, fy, fx, tz, ty, tx;
    // Points as (z, y, x): the start, each edge crossing in travel order, then the end. Height is
    // interpolated and truncated: going from x 50 to 200 while rising 100, the edge at x 100 gets
    // 100 × 50 / 150 = 33.
    std::vector<int> want;
  } cases[] = {
      {0, 50, 50, 200, 250, 50, {0, 50, 50, 50, 100, 50, 150, 200, 50, 200, 250, 50}},
      // Downwards from the middle of a cell: the edge at 100 is crossed before the one at 0.
      {0, 150, 50, 130, 20, 50, {0, 150, 50, 50, 100, 50, 130, 20, 50}},
      // Through a corner: one crossing.
      {0, 50, 50, 0, 250, 250, {0, 50, 50, 0, 100, 100, 0, 200, 200, 0, 250, 250}},
      // Ending on an edge: the crossing is the end.
      {0, 50, 50, 100, 50, 200, {0, 50, 50, 33, 50, 100, 100, 50, 200}},
      // Inside one cell.
      {5, 10, 10, 7, 90, 20, {5, 10, 10, 7, 90, 20}},
      // Mixed edges, Y first: y = 100 at x = 140, then x = 200 at y = 130.
      {0, 90, 120, 0, 150, 240, {0, 90, 120, 0, 100, 140, 0, 130, 200, 0, 150, 240}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vec(Sub::divisionMesh(c.fz, c.fy, c.fx, c.tz, c.ty, c.tx)), c.want) << c.fy << " " << c.fx;
  }
}

TEST(Sub, PowersAndBookValues) {
  EXPECT_EQ(Sub::pow_2(0), 1);
  EXPECT_EQ(Sub::pow_2(-3), 1);
  EXPECT_EQ(Sub::pow_2(10), 1024);
  EXPECT_EQ(Sub::pow_2_8(0), 256);
  // Eight steps double the value, and the steps between use fixed fractions, so 256 × 253 / 232
  // truncates to 279. Negative exponents are treated as 0.
  EXPECT_EQ(Sub::pow_2_8(1), 256 * 253 / 232);
  EXPECT_EQ(Sub::pow_2_8(8), 512);
  EXPECT_EQ(Sub::pow_2_8(15), 512 * 255 / 139);
  EXPECT_EQ(Sub::pow_2_8(-3), 256);
  EXPECT_EQ(Sub::pow_2_16(0) / 4, 64);
  EXPECT_EQ(Sub::pow_2_16(1), 267);  // 256 × 1.0442737
  EXPECT_EQ(Sub::pow_2_16(32), 1024);
  EXPECT_EQ(Sub::toDark(0x80FF40, 0.5f), 0x407F20);
  // The value falls evenly over 10 × 12 = 120 steps: 1200 × 60 / 120 = 600. Past the end it stays
  // at 0 instead of going negative.
  EXPECT_EQ(Sub::getAssets(1200, 10, 60), 600);
  EXPECT_EQ(Sub::getAssets(1200, 10, 120), 0);
  EXPECT_EQ(Sub::getAssets(1200, 10, 121), 0);
  EXPECT_EQ(Sub::getBrakingDistance(3, 100, 10), 100 * 33 / 2 - 10 * 3 / 2);
  EXPECT_EQ(Sub::getLength_um(0, 0, 3, 4), 5 * 72000);
  // The root is cut to a whole number before scaling, so a diagonal of 1.41 counts as 1.
  EXPECT_EQ(Sub::getLength_um(0, 0, 1, 1), 1 * 72000);
}

TEST(Sub, ShuffleGenerator) {
  Sub::RND_type = 0;
  Sub::RND_count = 0;
  JArray<int32_t> one = Sub::RND_getAry(1);
  ASSERT_EQ(one.length(), 1);
  EXPECT_EQ(one[0], 0);
  EXPECT_EQ(Sub::RND_type, 1);
  EXPECT_EQ(Sub::RND_count, 2);
  JArray<int32_t> p = Sub::RND_getAry(50);
  std::vector<int> s = vec(p);
  std::sort(s.begin(), s.end());
  // Sorted values equal to their positions prove a permutation of 0 to 49, with no duplicate and
  // no gap, without fixing the shuffled order.
  for (int i = 0; i < 50; i++) EXPECT_EQ(s[i], i);
}

}  // namespace

namespace {

// The title menus only store the sizes; the new game makes the map of that size, or goes back to the
// title when the memory for it is missing.
TEST_F(MapGrid, NewGameMakesTheChosenMap) {
  make(256, 256, 100);
  mc->m_sba[6] = 0;
  mc->m_swa[6] = 50;
  // Writes the stored sizes without calling setMapSize, so the current map is still 256 × 256
  // until startGame allocates the new one.
  mc->m_swa[0] = mc->m_swa[1] = 512;
  mc->m_iState = 14;
  mc->startGame(false);
  EXPECT_EQ(mc->m_iState, 16);
  EXPECT_EQ(Map::m_my, 512);
  EXPECT_EQ(Map::m_ms, 50);
  EXPECT_EQ(Block::size(), 32 * 32);
  EXPECT_EQ(Map::getTyp(511, 511), 4);

  Map::m_lMemoryLimit = 1 << 20;
  mc->m_swa[6] = 25;
  mc->m_swa[0] = mc->m_swa[1] = 8192;
  mc->m_iState = 14;
  mc->startGame(false);
  EXPECT_EQ(mc->m_iState, 2);
  EXPECT_EQ(mc->m_iMsgWait, -1);
  // The failed start must leave the previous 512 × 512 map usable, although the stored sizes had
  // already been set to 8192.
  EXPECT_EQ(Map::m_my, 512);
  EXPECT_EQ(Map::getTyp(511, 511), 4);
}

}  // namespace
