/** @file map_view_test.cpp  Cursor steps, edge scrolling, mouse placement, dragging, wheel zoom, region
 *  scans and the colours of the 2D map and the overview. */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "shell/MainCanvas.h"
#include "ui/QVW_Text.h"
#include "ui/QVWnd.h"

namespace {

/// A game object with a 256 × 256 map of 10 m cells in the 2D map, zoom 12, cursors in the middle.
class MapView : public ::testing::Test {
 protected:
  void SetUp() override { make(); }
  void make(int rows = 256, int cols = 256, int ms = 100, int w = 768, int h = 432) {
    mc = std::make_unique<MainCanvas>();
    mc->m_iWidth = w;
    mc->m_iHeight = h;
    mc->m_swa[7] = 50;
    mc->setMeshSize(ms);
    ASSERT_TRUE(mc->setMapSize(rows, cols));
    mc->m_sba[5] = 1;
    mc->m_swa[2] = 12;
    place(rows / 2, cols / 2);
    mc->renewBlockSize(0);
  }
  /// Both cursors and the view centre on the corner of cell (my, mx).
  void place(int my, int mx) {
    mc->m_swa[4] = static_cast<int16_t>(my);
    mc->m_swa[5] = static_cast<int16_t>(mx);
    mc->m_sdwa[13] = mc->m_sdwa[15] = my * Map::m_ms;
    mc->m_sdwa[14] = mc->m_sdwa[16] = mx * Map::m_ms;
  }
  /// Logical key k in state st (1 press, 2 repeat, 0 held without news) held for ms milliseconds.
  void key(int k, int st, int held) {
    for (int i = 0; i < 20; i++) mc->m_sbaKey[i] = 0, mc->m_swaKey[i] = 0;
    mc->m_sbaKey[k] = static_cast<int8_t>(st);
    mc->m_swaKey[k] = static_cast<int16_t>(held);
  }
  void release() { key(0, 0, 0); }
  std::unique_ptr<MainCanvas> mc;
};

TEST_F(MapView, StepCountsFollowZoomSpeedAndFrameTime) {
  struct Case {
    int st, held, zoom, speed, ms, steps;
  } cases[] = {
      {1, 40, 12, 2, 40, 1},                           // the first frame of a press is one step whatever the speed
      {0, 120, 12, 2, 40, 0},                          // held, waiting for the repeat
      {2, 160, 12, 0, 40, 1},                          // 12 × 1 × 40 / 384
      {2, 160, 12, 2, 40, 3},                          // 12 × 3 × 40 / 384
      {2, 160, 48, 1, 40, 10}, {2, 160, 3, 0, 40, 1},  // an auto-repeat frame moves at least one step
  };
  for (const Case& c : cases) {
    place(128, 128);
    mc->m_swa[2] = static_cast<int16_t>(c.zoom);
    mc->m_sba[23] = static_cast<int8_t>(c.speed);
    key(0, c.st, c.held);
    mc->checkCursorKeyM(c.ms);
    EXPECT_EQ(mc->m_swa[4] - 128, c.steps) << "cell cursor, zoom " << c.zoom << " speed " << c.speed;
    place(128, 128);
    key(3, c.st, c.held);
    mc->checkCursorKeyR(c.ms);
    EXPECT_EQ(mc->m_sdwa[14] - 12800, c.steps * 50) << "point cursor, zoom " << c.zoom << " speed " << c.speed;
  }
}

TEST_F(MapView, RepeatPhaseFramesWithoutTickStillMove) {
  mc->m_sba[23] = 2;
  key(0, 2, 160);
  mc->checkCursorKeyM(40);
  key(0, 0, 180);  // still repeating; this frame brought no auto-repeat tick
  mc->checkCursorKeyM(40);
  EXPECT_EQ(mc->m_swa[4], 128 + 3 + 3);
  key(0, 0, 0);
  mc->checkCursorKeyM(40);
  key(0, 0, 120);  // a new hold before its repeat does not move
  mc->checkCursorKeyM(40);
  EXPECT_EQ(mc->m_swa[4], 134);
}

TEST_F(MapView, CursorStaysInsideTheMapWithoutScrolling) {
  place(0, 0);
  int cy = mc->m_sdwa[15], cx = mc->m_sdwa[16];
  for (int i = 0; i < 5; i++) {
    key(1, 2, 160);
    mc->checkCursorKeyM(40);
    key(2, 2, 160);
    mc->checkCursorKeyM(40);
  }
  EXPECT_EQ(mc->m_swa[4], 0);
  EXPECT_EQ(mc->m_swa[5], 0);
  EXPECT_EQ(mc->m_sdwa[15], cy);
  EXPECT_EQ(mc->m_sdwa[16], cx);
  place(255, 255);
  key(0, 1, 40);
  mc->checkCursorKeyM(40);
  EXPECT_EQ(mc->m_swa[4], 255);
  place(256, 256);  // R cursor on the north-east corner
  key(3, 1, 40);
  mc->checkCursorKeyR(40);
  EXPECT_EQ(mc->m_sdwa[14], Map::getRXMax());
}

TEST_F(MapView, EdgeScrollingMovesTheViewWithTheCursor) {
  const int H = mc->getHeight(), W = mc->getWidth(), blk = mc->m_iBlockSize, fs = mc->getFontSize();
  int cy0 = mc->m_sdwa[15];
  for (int i = 0; i < 40; i++) {
    key(0, 1, 40);
    mc->checkCursorKeyM(40);
    release();
    int sy = mc->getSYfromMY(mc->m_swa[4]);
    ASSERT_LT(sy, H) << "the cursor stays on the screen";
  }
  EXPECT_EQ(mc->m_swa[4], 168);
  EXPECT_GT(mc->m_sdwa[15], cy0);
  EXPECT_EQ((mc->m_sdwa[15] - cy0) % 100, 0) << "the view moves by whole cells";
  // The view moved as soon as the cursor reached the top margin, so the cursor stays one cell below it.
  EXPECT_LT(mc->getSYfromMY(mc->m_swa[4]), H - fs - blk);
  EXPECT_GE(mc->getSYfromMY(mc->m_swa[4]), H - fs - 2 * blk);
  // East with the point cursor: the view follows by grid units.
  int cx0 = mc->m_sdwa[16];
  for (int i = 0; i < 200; i++) {
    key(3, 1, 40);
    mc->checkCursorKeyR(40);
    release();
    ASSERT_LE(mc->getSXfromRX(mc->m_sdwa[14]), W - 2 * blk + 50 * blk / 100);
  }
  EXPECT_GT(mc->m_sdwa[16], cx0);
  EXPECT_EQ((mc->m_sdwa[16] - cx0) % 50, 0);
  EXPECT_EQ(mc->m_swa[5], mc->m_sdwa[14] / 100) << "the cell cursor follows the point cursor";
}

TEST_F(MapView, MousePutsTheCursorsUnderIt) {
  mc->m_bCursorMap = 1;
  mc->m_iMouseX = 500;
  mc->m_iMouseY = 100;
  mc->m_bMouseMove = true;
  mc->checkCursorKeyR(40);
  double ry = mc->getRYfromPYf(100), rx = mc->getRXfromSXf(500);
  EXPECT_EQ(mc->m_sdwa[13] % 50, 0);
  EXPECT_EQ(mc->m_sdwa[14] % 50, 0);
  EXPECT_LE(std::abs(mc->m_sdwa[13] - ry), 25.0);
  EXPECT_LE(std::abs(mc->m_sdwa[14] - rx), 25.0);
  EXPECT_EQ(mc->m_swa[4], mc->m_sdwa[13] / 100);
  EXPECT_EQ(mc->m_sdwa[12], static_cast<int>(Map::getZ_RYX(mc->m_sdwa[13], mc->m_sdwa[14])));
  mc->m_iMouseX = 10;
  mc->m_iMouseY = 20;
  mc->m_bMouseMove = true;
  mc->checkCursorKeyM(40);
  EXPECT_EQ(mc->m_swa[4], mc->getMYfromPY(20));
  EXPECT_EQ(mc->m_swa[5], mc->getMXfromSX(10));
  EXPECT_EQ(mc->m_sdwa[13], mc->m_swa[4] * 100) << "the point cursor goes to the cell's corner";
  // Off the map the cell cursor stays on its last row and column.
  place(250, 250);
  mc->renewBlockSize(0);
  mc->m_iMouseX = mc->getWidth() - 1;
  mc->m_iMouseY = 0;
  mc->m_bMouseMove = true;
  mc->checkCursorKeyM(40);
  EXPECT_EQ(mc->m_swa[4], 255);
  EXPECT_EQ(mc->m_swa[5], 255);
}

TEST_F(MapView, DraggingMovesTheViewFiveTimesAsFarWithShift) {
  const int blk = mc->m_iBlockSize;
  for (bool shift : {false, true}) {
    place(128, 128);
    mc->m_bCursorMap = 1;
    mc->m_iMouseLY = 200;
    mc->m_iMouseLX = 300;
    mc->m_iMouseLRCY = mc->m_sdwa[15];
    mc->m_iMouseLRCX = mc->m_sdwa[16];
    mc->m_iMouseL = 200;
    mc->m_iMouseY = 200 + 3 * blk;
    mc->m_iMouseX = 300 - 2 * blk;
    mc->m_btaKey[42] = shift ? 1 : 0;
    mc->checkCursorKeyM(40);
    int f = shift ? 5 : 1;
    EXPECT_EQ(mc->m_sdwa[15], 12800 + 300 * f) << shift;
    EXPECT_EQ(mc->m_sdwa[16], 12800 + 200 * f) << shift;
    EXPECT_TRUE(mc->m_bRepaint);
  }
  mc->m_btaKey[42] = 0;
}

TEST_F(MapView, WheelZoomsUntilThePictureChanges) {
  int blk = mc->m_iBlockSize;
  mc->m_iMouseWheel = 1;  // away from the user: closer
  mc->checkCursorKeyM(40);
  EXPECT_LE(mc->m_swa[2], 12 - 2);
  EXPECT_GT(mc->m_iBlockSize, blk);
  EXPECT_EQ(mc->m_iMouseWheel, 0);
  blk = mc->m_iBlockSize;
  mc->m_iMouseWheel = -1;
  mc->checkCursorKeyR(40);
  EXPECT_LT(mc->m_iBlockSize, blk);
}

TEST_F(MapView, ConfirmAndCancel) {
  key(4, 1, 40);
  EXPECT_EQ(mc->checkCursorKeyR(40), 1);
  key(5, 1, 40);
  EXPECT_EQ(mc->checkCursorKeyM(40), -1);
  release();
  mc->m_iMouseR = -1;
  EXPECT_EQ(mc->checkCursorKeyM(40), -1);
  mc->m_iMouseR = 0;
  EXPECT_EQ(mc->checkCursorKeyM(40), 0);
}

/// A 16 × 16 map with a rice-field rectangle (2..5, 3..9) holding one cell of each interesting kind.
class Region : public MapView {
 protected:
  void SetUp() override {
    make(16, 16, 100);
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 16; x++) Map::setTyp(y, x, 4);
    Map::setTyp(2, 3, 2);   // company land
    Map::setTyp(2, 4, 6);   // railway land
    Map::setTyp(2, 5, 24);  // station building
    Map::setTyp(3, 3, 5);   // forest
    Map::setTyp(3, 4, 1);   // river
    Map::setTyp(3, 5, 25);  // house of level 1
    Map::setTyp(4, 4, 8);   // road
  }
};

TEST_F(Region, ModesQualifyPriceAndChangeCells) {
  const int64_t lv = MainCanvas::getLandValue(0);
  ASSERT_EQ(lv, 64);
  struct Case {
    int s;
    int64_t cost, result;
    int listed;
  } cases[] = {
      {-1, 21 * lv + (lv + 100) + lv + (lv + 1000) + lv, 25 * lv, 0},  // purchase
      {-2, lv, 0, 0},                                                  // company land
      {-10, 20, 0, 0},                                                 // railway land
      {-20, 0, 0, 23},                                                 // paintable land
  };
  for (const Case& c : cases) {
    int64_t r = mc->selectRegion(5, 9, 2, 3, c.s);
    EXPECT_EQ(mc->m_sqwCost, c.cost) << c.s;
    EXPECT_EQ(r, c.result) << c.s;
    EXPECT_EQ(mc->m_iaMeshList.length(), c.listed * 2) << c.s;
  }
  EXPECT_EQ(Map::getTyp(3, 5), 25) << "previews change nothing";
  mc->selectRegion(2, 3, 5, 9, -3);
  EXPECT_EQ(Map::getTyp(2, 3), 3) << "a sale leaves a vacant lot";
  mc->selectRegion(2, 3, 5, 9, 2);
  EXPECT_EQ(Map::getTyp(3, 5), 2);
  EXPECT_EQ(Map::getTyp(2, 4), 6) << "railway land is not bought again";
  EXPECT_EQ(Map::getTyp(2, 5), 24);
}

TEST_F(Region, CornersInEitherOrderScanTheSameCells) {
  mc->m_sba[5] = 2;  // the 3D views mark the qualifying cells
  auto marked = [&] {
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 16; x++)
        if (mc->m_sbaSelectRegion[y * 16 + x]) s.insert({y, x});
    return s;
  };
  mc->selectRegion(5, 9, 2, 3, -20);
  auto a = marked();
  mc->selectRegion(2, 3, 5, 9, -20);
  EXPECT_EQ(marked(), a);
  mc->selectRegion(2, 9, 5, 3, -20);
  EXPECT_EQ(marked(), a);
  EXPECT_EQ(a.size(), 23u);
  mc->selectRegion(0, 0, 0, 0, -10);
  EXPECT_TRUE(marked().empty()) << "a new scan clears the old marks";
}

/// Paints into a frame-sized back buffer.
class MapPaint : public MapView {
 protected:
  void paint() {
    g._wm_size(mc->getHeight(), mc->getWidth());
    g.lock();
    mc->putMap(g);
  }
  /// Pixel inside cell (my, mx), a quarter cell in from its north-west corner.
  uint32_t cell(int my, int mx) {
    int blk = mc->m_iBlockSize;
    return g.getPixel(mc->getSXfromMX(mx) + blk / 4 + 1, mc->getPYfromMY(my + 1) + blk / 4 + 1);
  }
  Graphics g;
};

TEST_F(MapPaint, CellColoursAndGrid) {
  mc->m_sba[11] = 1;
  Map::setTyp(128, 128, 25);
  Map::setTyp(128, 129, 36);
  Map::setTyp(128, 130, 48);
  Map::setTyp(128, 131, 37);
  Map::setTyp(129, 128, 5);
  Map::setTyp(129, 129, 4);
  Map::setTyp(129, 130, 12);
  mc->setMapTyp(129, 131, 6, -1);  // plain track land
  ASSERT_GT(mc->m_iBlockSize, 6);
  paint();
  EXPECT_EQ(cell(128, 128), 0xbbbbffu);
  EXPECT_EQ(cell(128, 129), 0x0000ffu);
  EXPECT_EQ(cell(128, 130), 0xff0000u);
  EXPECT_EQ(cell(128, 131), 0xffbbbbu);
  EXPECT_EQ(cell(129, 128), 0x449955u);
  EXPECT_EQ(cell(129, 129), 0x66dd33u);
  EXPECT_EQ(cell(129, 130), 0xaaaaaau);
  EXPECT_EQ(cell(129, 131), 0xc0b890u);
  EXPECT_EQ(cell(127, 127), 0x000099u) << "sea";
  // The grid shows on the cell's west column and north row.
  EXPECT_EQ(g.getPixel(mc->getSXfromMX(128), mc->getPYfromMY(128) - 3), 0xbbaa44u);
  // Without the grid the whole map lies on the rice-field colour.
  mc->m_sba[11] = 0;
  paint();
  EXPECT_EQ(g.getPixel(mc->getSXfromMX(129), mc->getPYfromMY(128) - 3), 0xbbbbffu);
  EXPECT_EQ(cell(129, 129), 0x66dd33u);
}

TEST_F(MapPaint, OutsideTheMapIsDarkBlue) {
  place(0, 0);
  mc->renewBlockSize(0);
  paint();
  EXPECT_EQ(g.getPixel(2, mc->getHeight() - 3), 0x000066u);
}

TEST_F(MapPaint, GridLinesOnlyAboveSixPixels) {
  make(256, 256, 100, 1024, 1024);
  EXPECT_EQ(mc->m_iBlockSize, (1024 * 8 / 12) / 10);
  mc->m_sba[11] = 1;
  mc->m_swa[2] = 140;
  mc->renewBlockSize(0);
  ASSERT_LE(mc->m_iBlockSize, 6);
  paint();
  EXPECT_EQ(cell(128, 128), 0x000099u);
  EXPECT_EQ(g.getPixel(mc->getSXfromMX(128), mc->getPYfromMY(128)), 0x000099u) << "no grid line";
}

TEST_F(MapPaint, OverviewHasOnePixelPerCell) {
  mc->m_sba[5] = 0;
  Map::setTyp(0, 0, 5);
  Map::setTyp(255, 255, 25);
  Map::setTyp(10, 20, 40);
  paint();
  const int ox = mc->getWidth() / 2 - 128, oyBottom = mc->getHeight() / 2 - 128 + 255;
  EXPECT_EQ(g.getPixel(0, 0), 0x000066u);
  EXPECT_EQ(g.getPixel(ox + 20, oyBottom - 10), 0xffbbbbu) << "every office";
  EXPECT_EQ(g.getPixel(ox + 21, oyBottom - 10), 0x225511u) << "sea keeps the background";
}

}  // namespace

namespace {

/// Text of the coordinate window n.
std::string label(int n) { return QVW_Text::m_sa[QVWnd::getText(n, 0)].toUtf8(); }

TEST_F(MapPaint, CoordinateLabels) {
  QVWnd2::init();
  mc->setScreen();
  struct Case {
    int gs, z;
    const char* text;
  } cases[] = {
      {50, 80, "[1280,1280,8.0]"},
      {5, 80, "[1280.0,1280.0,8.0]"},
      {50, -5, "[1280,1280,-0.5]"},  // the minus sign stays below one metre
      {50, -123, "[1280,1280,-12.3]"},
  };
  for (const Case& c : cases) {
    mc->m_swa[7] = static_cast<int16_t>(c.gs);
    mc->m_sdwa[12] = c.z;
    mc->putCoordinateR();
    EXPECT_EQ(label(mc->m_iWndCoordinateR), c.text);
  }
  mc->m_swa[7] = 50;
  mc->m_sdwa[12] = 100;
  mc->m_iFY = 12800 - 300;
  mc->m_iFX = 12800 - 400;
  mc->putCoordinateR();
  EXPECT_EQ(label(mc->m_iWndCoordinateR), "50.0 [1280,1280,10.0]") << "distance from the first point in front";
  EXPECT_EQ(label(mc->m_iWndCoordinateH), "+20") << "20 R units above the ground at 8.0 m";
  mc->m_iFY = -1;
  mc->putCursorM(g);
  EXPECT_EQ(label(mc->m_iWndCoordinateM), "(128,128)");
}

TEST_F(MapPaint, RegionPreviewFramesQualifyingCells) {
  for (int y = 126; y <= 130; y++)
    for (int x = 126; x <= 130; x++) Map::setTyp(y, x, 4);
  Map::setTyp(128, 128, 2);
  paint();
  mc->m_iFY = 127;
  mc->m_iFX = 127;
  mc->m_iFT = 100;  // land purchase from (127, 127) to the cursor at (128, 128)
  mc->putCursorM(g);
  EXPECT_EQ(mc->m_sqwCost, 3 * 64);
  // The purchasable cell (128, 127) is framed grey on its border (its top row); the company land (128, 128) is not.
  EXPECT_EQ(g.getPixel(mc->getSXfromMX(127) + 5, mc->getPYfromMY(129) + 1), 0x666666u);
  EXPECT_EQ(cell(128, 128), 0xddcc66u);
}

}  // namespace

namespace {

TEST_F(MapPaint, SketchModeShowsTheUnderlayThroughCellOutlines) {
  mc->m_sba[11] = 1;
  mc->m_bSketch = 1;
  mc->m_iBmpHeight = mc->m_iBmpWidth = 256;
  mc->m_aBMP.assign(256 * 256, 0x123456u);
  Map::setTyp(128, 128, 25);
  int track[4] = {12600, 12000, 12600, 13600};  // a sketched track line 2 cells south of the centre
  mc->m_iaSketchR = JArray<int32_t>(track, 4);
  paint();
  EXPECT_EQ(cell(128, 128), 0x123456u) << "the picture shows inside the cell";
  const int blk = mc->m_iBlockSize;
  EXPECT_EQ(g.getPixel(mc->getSXfromMX(128) + 2, mc->getPYfromMY(128) - blk / 2), 0xbbbbffu) << "outline";
  EXPECT_EQ(g.getPixel(mc->getSXfromRX(12800), mc->getPYfromRY(12600)), 0xffff99u);
}

}  // namespace

namespace {

TEST_F(MapPaint, CursorFramesAndFirstPoints) {
  paint();
  mc->m_iFY = 126;
  mc->m_iFX = 126;
  mc->m_iFT = 0;
  mc->putCursorM(g);
  const int blk = mc->m_iBlockSize;
  // The cell cursor: black on the border and two pixels out, white in between.
  const int x = mc->getSXfromMX(128), y = mc->getPYfromMY(129) + 1 + blk / 2;
  EXPECT_EQ(g.getPixel(x, y), 0x000000u);
  EXPECT_EQ(g.getPixel(x - 1, y), 0xffffffu);
  EXPECT_EQ(g.getPixel(x - 2, y), 0x000000u);
  // Its first point: yellow on the border, black one pixel out.
  const int fx = mc->getSXfromMX(126), fy = mc->getPYfromMY(127) + 1 + blk / 2;
  EXPECT_EQ(g.getPixel(fx, fy), 0xffff00u);
  EXPECT_EQ(g.getPixel(fx - 1, fy), 0x000000u);
  // The point cursor: a white cross-hair over the whole window, red and black marks at the first point.
  paint();
  mc->m_iFY = 12600;
  mc->m_iFX = 12600;
  mc->m_iFT = 210;  // a point rectangle: a thin grey frame
  mc->putCursorR(g);
  const int px = mc->getSXfromRX(12800), py = mc->getPYfromRY(12800);
  EXPECT_EQ(g.getPixel(0, py), 0xffffffu);
  EXPECT_EQ(g.getPixel(px, mc->getHeight() - 1), 0xffffffu);
  EXPECT_EQ(g.getPixel(px - 3, py - 3), 0xffffffu) << "the 7-pixel square";
  EXPECT_EQ(g.getPixel(px - 4, py - 4), 0x000000u) << "the 9-pixel square";
  const int qx = mc->getSXfromRX(12600), qy = mc->getPYfromRY(12600);
  EXPECT_EQ(g.getPixel(qx - 5, qy - 5), 0xff0000u);
  EXPECT_EQ(g.getPixel(qx - 4, qy - 4), 0x000000u);
  EXPECT_EQ(g.getPixel(qx - 3, qy - 3), 0xff0000u);
  EXPECT_EQ(g.getPixel(qx, (py + qy) / 2), 0x888888u) << "the rectangle's west side";
  // The embankment preview between them is a blue line, drawn over the marks.
  paint();
  mc->m_iFT = 50;
  mc->m_sdwa[12] = 0;
  mc->putCursorR(g);
  EXPECT_EQ(g.getPixel((px + qx) / 2 + 4, (py + qy) / 2 + 4), 0x0000ffu);
  EXPECT_EQ(g.getPixel((px + qx) / 2, (py + qy) / 2), 0x000000u) << "black centre line";
}

}  // namespace

namespace {

TEST_F(MapView, StationNamesKeepClearOfLabelsAndTheClock) {
  QVWnd2::init();
  mc->setScreen();
  mc->m_bPutDate = 1;
  mc->m_iPutChar = 0;
  const std::array<int, 4> date = QVWnd2::getPaintedBox(mc->m_iWndDate, mc->getFontSize());
  const std::array<int, 4> time = QVWnd2::getPaintedBox(mc->m_iWndTime, mc->getFontSize());
  const int dateBottom = date[0] + date[2], timeLeft = time[1], timeRight = time[1] + time[3];
  ASSERT_GT(dateBottom, 2);
  mc->m_vMapLabels.clear();
  // Nothing in the way: the name stays where it stands.
  EXPECT_EQ(mc->placeStationName(200, 100, 10, 60), 200);
  // Under the date or the time it goes below the clock line; beside it (right of the time) it stays.
  EXPECT_EQ(mc->placeStationName(2, 10, 10, 60), dateBottom);
  EXPECT_EQ(mc->placeStationName(2, timeLeft + 5, 10, 60), dateBottom);
  EXPECT_EQ(mc->placeStationName(2, timeRight, 10, 60), 2);
  // Without the date shown the clock is no obstacle.
  mc->m_bPutDate = 0;
  EXPECT_EQ(mc->placeStationName(2, 10, 10, 60), 2);
  // A train's label and a name drawn before: below them both, each step below what it would cover.
  mc->m_vMapLabels.push_back({0, J_String("12"), 200, 120, 12, 14});
  mc->m_vMapLabels.push_back({1, J_String("x"), 210, 90, 12, 60});
  EXPECT_EQ(mc->placeStationName(195, 100, 10, 60), 222);
  // Touching edges do not cover each other.
  EXPECT_EQ(mc->placeStationName(188, 100, 12, 60), 188);
  // A crowd of labels: the search stops after four steps.
  mc->m_vMapLabels.clear();
  for (int k = 0; k < 8; k++) mc->m_vMapLabels.push_back({1, J_String("x"), 300 + 10 * k, 100, 10, 60});
  EXPECT_EQ(mc->placeStationName(300, 100, 10, 60), 340);
}

}  // namespace
