/** @file Graphics_test.cpp  Raster primitives of the back buffer, the back buffer's life, text pixels. */
#include "gfx2d/Graphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx2d/FontFile.h"

namespace {

// Draws small shapes into a back buffer and compares the pixels, then checks the buffer's life
// from sizing to presenting, text output and the splitting of glyph rows into runs. Colours come
// in two forms: setColor takes a reference with red in the low byte, while getPixel returns
// 0xRRGGBB, the form of this constant. A buffer exists after _wm_size and lock, and unlock hands
// the picture to the presenter. Most shape tests share the Raster frame and read it as rows of
// text.
constexpr uint32_t RED = 0xFF0000;

/// A 16 × 12 frame, locked, black, drawing in red.
class Raster : public ::testing::Test {
 protected:
  void SetUp() override {
    // Height comes first: 12 rows of 16 columns. The size has to be set before lock, which creates
    // the buffer.
    g._wm_size(12, 16);
    g.lock();
    g.setColor(Graphics::getColorOfRGB(255, 0, 0));
  }
  /// The frame as rows of '#' (red) and '.' (anything else).
  std::vector<std::string> rows() const {
    std::vector<std::string> r;
    for (int y = 0; y < g.height(); y++) {
      std::string s;
      for (int x = 0; x < g.width(); x++) s += g.getPixel(x, y) == RED ? '#' : '.';
      r.push_back(s);
    }
    return r;
  }
  // Counts through rows(), so pixels of another colour than red are left out.
  int count() const {
    int n = 0;
    for (auto& r : rows())
      for (char c : r) n += c == '#';
    return n;
  }
  Graphics g;
};

TEST(GraphicsColor, ReferencePackingAndPixels) {
  EXPECT_EQ(Graphics::getColorOfRGB(0x12, 0x34, 0x56), 0x563412);
  EXPECT_EQ(Graphics::getColorOfRGB(0x112, 0x134, 0x156), 0x563412);  // components cut to 8 bits
  EXPECT_EQ(Graphics::toPixel(0x563412), 0x123456u);
}

TEST_F(Raster, LineDrawsBothEndPoints) {
  g.drawLine(1, 1, 7, 3);
  EXPECT_EQ(g.getPixel(1, 1), RED);
  EXPECT_EQ(g.getPixel(7, 3), RED);
  // At a slope of 1/3 no column falls halfway between two rows, so drawing there and back hits the
  // same 7 pixels.
  EXPECT_EQ(count(), 7);  // one pixel per column
}

TEST_F(Raster, LineThereAndBackTakesBothPixelsOfATie) {
  // The exact heights are 1.5 at x = 2 and 2.5 at x = 4. One direction rounds up and the other
  // down, so both columns get two pixels.
  g.drawLine(1, 1, 5, 3);  // halfway between two rows at x = 2 and x = 4
  EXPECT_EQ(rows()[1], ".##.............");
  EXPECT_EQ(rows()[2], "..###...........");
  EXPECT_EQ(rows()[3], "....##..........");
}

TEST_F(Raster, ZeroLengthLineDrawsNothing) {
  g.drawLine(3, 3, 3, 3);
  EXPECT_EQ(count(), 0);
}

TEST_F(Raster, SteepAndReversedLines) {
  g.drawLine(2, 10, 2, 1);
  EXPECT_EQ(count(), 10);
  g.drawLine(10, 0, 0, 10);  // diagonal through (5, 5)
  EXPECT_EQ(g.getPixel(5, 5), RED);
  EXPECT_EQ(g.getPixel(0, 10), RED);
}

TEST_F(Raster, WidePenCoversItsWidth) {
  struct Case {
    int d, rows;
  };
  for (Case c : {Case{2, 2}, Case{3, 3}, Case{4, 4}, Case{5, 5}}) {
    // Blackens the frame between cases, or the rows of a narrower pen would be counted again.
    g.setColor(0);
    g.fillRect(0, 0, 16, 12);
    g.setColor(Graphics::getColorOfRGB(255, 0, 0));
    g.drawLine(4, 6, 11, 6, c.d);
    int n = 0;
    // Column 8 lies well inside the line from 4 to 11, so the shape of its ends does not matter.
    for (int y = 0; y < 12; y++) n += g.getPixel(8, y) == RED;
    EXPECT_EQ(n, c.rows) << "width " << c.d;
  }
}

TEST_F(Raster, RectanglesLeaveOutRightAndBottomEdges) {
  g.fillRect(2, 3, 4, 2);
  EXPECT_EQ(count(), 8);
  EXPECT_EQ(rows()[3], "..####..........");
  EXPECT_EQ(rows()[4], "..####..........");
  g.setColor(0);
  g.fillRect(0, 0, 16, 12);
  g.setColor(Graphics::getColorOfRGB(255, 0, 0));
  // The outline covers columns 1 to 5 and rows 1 to 4, so width and height count the border pixels
  // and row 5 stays black.
  g.drawRect(1, 1, 5, 4);
  EXPECT_EQ(rows()[1], ".#####..........");
  EXPECT_EQ(rows()[2], ".#...#..........");
  EXPECT_EQ(rows()[4], ".#####..........");
  EXPECT_EQ(rows()[5], "................");
}

TEST_F(Raster, EmptyRectanglesDrawNothing) {
  g.fillRect(2, 2, 0, 5);
  g.fillRect(2, 2, 5, -1);
  g.drawRect(2, 2, -3, 3);
  EXPECT_EQ(count(), 0);
}

TEST_F(Raster, DrawingIsClippedToTheFrame) {
  g.fillRect(-5, -5, 100, 100);
  EXPECT_EQ(count(), 16 * 12);
  // The frame is already fully red, so these calls cannot change the count; they have to return
  // without touching memory outside the buffer.
  g.drawLine(-50, 3, 50, 3);
  g.drawLine(-50, -50, 50, 50, 4);
  g.setPixel(-1, 0);
  g.setPixel(16, 11);
  SUCCEED();
}

TEST_F(Raster, PolylineLeavesOutItsLastPoint) {
  int xs[] = {1, 5, 5};
  int ys[] = {1, 1, 4};
  g.drawPolyline(xs, ys, 3);
  // Five pixels from (1,1) to the corner (5,1), then (5,2) and (5,3).
  EXPECT_EQ(count(), 7);
  EXPECT_EQ(g.getPixel(5, 1), RED);
  EXPECT_NE(g.getPixel(5, 4), RED);
}

TEST_F(Raster, PolygonFillMatchesRectangleFill) {
  int xs[] = {2, 6, 6, 2};
  int ys[] = {3, 3, 5, 5};
  // Corners at x 2 and 6, y 3 and 5 fill columns 2 to 5 and rows 3 to 4, the same pixels as
  // fillRect(2, 3, 4, 2).
  g.fillPolygon(xs, ys, 4);
  EXPECT_EQ(rows()[3], "..####..........");
  EXPECT_EQ(rows()[4], "..####..........");
  EXPECT_EQ(count(), 8);
}

TEST_F(Raster, PolygonUsesTheAlternateRule) {
  // A frame drawn as one polygon that runs around twice in opposite senses: the hole stays empty.
  int xs[] = {0, 10, 10, 0, 0, 2, 2, 8, 8, 2, 2, 0};
  int ys[] = {0, 0, 10, 10, 0, 2, 8, 8, 2, 2, 0, 0};
  g.fillPolygon(xs, ys, 12);
  // Going right from (1,5) crosses the edges at x = 2, 8 and 10, an odd number, so it is filled.
  // From (5,5) there are two crossings, at 8 and 10, so it is not.
  EXPECT_EQ(g.getPixel(1, 5), RED);
  EXPECT_NE(g.getPixel(5, 5), RED);
  EXPECT_EQ(g.getPixel(9, 9), RED);
  EXPECT_NE(g.getPixel(10, 5), RED);
}

TEST_F(Raster, TriangleAndDegeneratePolygons) {
  int xs[] = {0, 8, 0};
  int ys[] = {0, 0, 8};
  g.fillPolygon(xs, ys, 3);
  // A centre (x + 0.5, y + 0.5) is inside when x + y + 1 < 8, so row 0 has x = 0 to 6. Centres on
  // the slanted edge are left out.
  EXPECT_EQ(count(), 7 + 6 + 5 + 4 + 3 + 2 + 1);  // pixel centres strictly inside
  int before = count();
  // Fewer than three points, or a null coordinate array, draws nothing.
  g.fillPolygon(xs, ys, 2);
  g.fillPolygon(nullptr, ys, 3);
  EXPECT_EQ(count(), before);
}

TEST_F(Raster, PixelInOwnColour) {
  g.setPixel(3, 4, Graphics::getColorOfRGB(0, 0, 255));
  EXPECT_EQ(g.getPixel(3, 4), 0x0000FFu);
  // The colour passed to setPixel is used for that pixel and leaves the pen colour alone.
  EXPECT_EQ(g.getColor(), Graphics::getColorOfRGB(255, 0, 0));
}

TEST(GraphicsBuffer, ResizeDropsTheBufferAndTheNextLockStartsFromTheOldPicture) {
  Graphics g;
  EXPECT_EQ(g.pixels(), nullptr);
  g._wm_size(4, 6);
  g.lock();
  ASSERT_NE(g.pixels(), nullptr);
  EXPECT_EQ(g.width(), 6);
  EXPECT_EQ(g.height(), 4);
  g.setColor(Graphics::getColorOfRGB(0, 255, 0));
  g.fillRect(0, 0, 6, 4);
  int presented = 0;
  // Adds one if the presenter is called with the finished green picture, so the count shows both
  // that unlock calls it and that it does so once.
  g.setPresenter([&](const Graphics& s) { presented += s.getPixel(0, 0) == 0x00FF00u; });
  g.unlock();
  EXPECT_EQ(presented, 1);
  g._wm_size(8, 3);
  g.lock();
  EXPECT_EQ(g.width(), 3);
  EXPECT_EQ(g.height(), 8);
  // The old picture was 6 by 4 and the new frame is 3 by 8, so 3 by 4 pixels carry over. (2,3) is
  // their last corner and (2,4) the first row below.
  EXPECT_EQ(g.getPixel(2, 3), 0x00FF00u);  // copied from the old picture
  EXPECT_EQ(g.getPixel(2, 4), 0u);         // new area
  g.unlock();
}

TEST(GraphicsText, DrawsGlyphPixelsInsideTheCellOnly) {
  Graphics g;
  g._wm_size(40, 80);
  g.lock();
  DJFont::setFrameSize(432, 768);
  g.setFont(DJFont(DJFont::SIZE_MEDIUM, 3, 4));  // 32 pixels
  g.setColor(Graphics::getColorOfRGB(255, 255, 255));
  g.drawString(TX("駅A"), 4, 2);
  int inside = 0, outside = 0;
  for (int y = 0; y < 40; y++)
    for (int x = 0; x < 80; x++) {
      // The full-width glyph takes 32 pixels and the A half of that, so the text may touch x 4 to
      // 51 and y 2 to 33.
      bool cell = x >= 4 && x < 4 + 32 + 16 && y >= 2 && y < 2 + 32;
      if (g.getPixel(x, y) != 0) (cell ? inside : outside)++;
    }
  EXPECT_GT(inside, 50);
  EXPECT_EQ(outside, 0);
  uint32_t sum = 0;
  // ORs the pixels together; drawing the two empty strings below must add no new bit.
  for (int i = 0; i < 80 * 40; i++) sum |= g.pixels()[i];
  g.drawString(J_String(), 0, 0);
  g.drawString("", 0, 0);
  uint32_t after = 0;
  for (int i = 0; i < 80 * 40; i++) after |= g.pixels()[i];
  EXPECT_EQ(sum, after);
}

}  // namespace

namespace {

TEST(GlyphRuns, StrokesOfARowWithTheirCoverage) {
  GlyphBitmap g;
  g.w = 8;
  g.h = 2;
  g.cov = {0, 255, 255, 0, 40, 255, 200, 0,  //
           0, 0,   0,   0, 0,  0,   0,   255};
  // Splits each row at zero coverage. A run is solid when its pixels are all 255, so 40, 255, 200
  // makes one soft run of three. off is its start within cov.
  g.makeRuns();
  ASSERT_EQ(g.runs.size(), 3u);
  EXPECT_EQ(g.runs[0].x, 1);
  EXPECT_EQ(g.runs[0].len, 2);
  EXPECT_TRUE(g.runs[0].solid);
  EXPECT_EQ(g.runs[1].x, 4);
  EXPECT_EQ(g.runs[1].len, 3);
  EXPECT_FALSE(g.runs[1].solid);
  EXPECT_EQ(g.runs[1].off, 4u);
  EXPECT_EQ(g.runs[2].row, 1);
  EXPECT_EQ(g.runs[2].x, 7);
}

}  // namespace
