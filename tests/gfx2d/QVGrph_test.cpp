/** @file QVGrph_test.cpp  Line breaking, character counting, shadowed text, point arrays, depth slots. */
#include "gfx2d/QVGrph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx2d/Graphics_GL.h"

namespace {

/// Records the strings it is asked to draw, with position and colour reference.
class Recorder : public Graphics {
 public:
  // One recorded call. The colour is the reference held by the Graphics object at that moment,
  // with red in the low byte.
  struct Op {
    std::string what;  // UTF-8 text, or "fill"
    int x, y;
    int32_t color;
  };
  // Receives the text as n raw bytes and turns them into UTF-8, so that tests can compare them
  // with plain literals.
  void drawBytes(const int8_t* b, int n, int x, int y) override {
    ops.push_back({J_String(b, n, 0, n).toUtf8(), x, y, m_iColor});
  }
  void fillRect(int x, int y, int w, int h) override {
    ops.push_back({"fill " + std::to_string(w) + "x" + std::to_string(h), x, y, m_iColor});
  }
  std::vector<Op> ops;
};

/// A drawing helper on a recorder with a 20-pixel font.
class Text : public ::testing::Test {
 protected:
  void SetUp() override {
    // The frame size is static in DJFont and decides the font height, so it is set before the font
    // is made.
    DJFont::setFrameSize(432, 768);
    q.setGraphics(&r);
    q.setFont(DJFont(DJFont::SIZE_SMALL, 3, 4));
    // The box sizes and expected positions below are multiples of h, so the tests stop here if the
    // font is not 20 pixels high.
    ASSERT_EQ(q.getFont().getHeight(), h);
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    for (auto& o : r.ops) v.push_back(o.what);
    return v;
  }
  const int h = 20;
  Recorder r;
  QVGrph q;
};

using Lines = std::vector<std::string>;

TEST_F(Text, TenFullWidthCharactersInABoxOfSixCells) {
  // 60 pixels are six cells of 10. A full-width character takes two, so three fit on a line and
  // ten need four lines.
  q.drawStringML(TX("一二三四五六七八九十"), 5, 7, 3 * h, 10 * h);
  EXPECT_EQ(lines(), (Lines{"一二三", "四五六", "七八九", "十"}));
  ASSERT_EQ(r.ops.size(), 4u);
  EXPECT_EQ(r.ops[0].y, 7);
  // Lines follow each other at the font height without a gap, so the fourth starts at 7 + 60 = 67.
  EXPECT_EQ(r.ops[3].y, 7 + 3 * h);
  EXPECT_EQ(r.ops[3].x, 5);
}

TEST_F(Text, AFullWidthCharacterDoesNotTakeTheLastSingleCell) {
  // 50 pixels are five cells. Two characters use four, and the third needs two where one is left.
  q.drawStringML(TX("一二三四五六七八九十"), 0, 0, 5 * h / 2, 10 * h);
  EXPECT_EQ(lines(), (Lines{"一二", "三四", "五六", "七八", "九十"}));
}

TEST_F(Text, TheBoxHeightLimitsTheLines) {
  // 50 pixels of height hold two lines of 20; a third would end at 60.
  q.drawStringML(TX("一二三四五六七八九十"), 0, 0, 3 * h, 2 * h + h / 2);
  EXPECT_EQ(lines(), (Lines{"一二三", "四五六"}));
  r.ops.clear();
  q.drawStringML(TX("一二三四五六七八九十"), 0, 0, 3 * h, 0);  // the first line is always drawn
  EXPECT_EQ(lines(), (Lines{"一二三"}));
}

TEST_F(Text, TextThatFitsOrHasNoWidthIsOneLine) {
  q.drawStringML(TX("ABCDEF"), 0, 0, 3 * h, h);  // 6 bytes × 10 pixels = 60 = v
  // A width of 0 turns line breaking off, so the ten characters come out as one string.
  q.drawStringML(TX("一二三四五六七八九十"), 0, 0, 0, h);
  EXPECT_EQ(lines(), (Lines{"ABCDEF", "一二三四五六七八九十"}));
  r.ops.clear();
  q.drawStringML(J_String(), 0, 0, 0, h);
  EXPECT_TRUE(r.ops.empty());
}

TEST_F(Text, MixedWidthsBreakByCells) {
  q.drawStringML(TX("AB駅CD"), 0, 0, 3 * h / 2, 10 * h);  // 3 cells a line
  // After AB one cell is left, too few for 駅, which opens the next line and shares it with C.
  EXPECT_EQ(lines(), (Lines{"AB", "駅C", "D"}));
}

// Counts the characters from start that fit whole into n cells. In A一B with n = 2 the A leaves one
// cell, too few for 一, so the answer is 1. A start beyond the end gives 0.
TEST(GetCountOfByte, CountsCellsNotBytes) {
  struct Case {
    const char* s;
    int start, n, want;
  };
  for (Case c : {Case{"ABCDE", 0, 3, 3}, Case{"ABCDE", 3, 3, 2}, Case{"一二三", 0, 5, 2}, Case{"一二三", 0, 6, 3},
                 Case{"A一B", 0, 2, 1}, Case{"A一B", 0, 3, 2}, Case{"ﾀｲﾑ", 0, 2, 2}, Case{"一", 0, 1, 0},
                 Case{"ABC", 5, 3, 0}, Case{"ABC", 0, 0, 0}}) {
    EXPECT_EQ(QVGrph::getCountOfByte(TX(c.s), c.start, c.n), c.want) << c.s << " " << c.start << " " << c.n;
  }
}

TEST_F(Text, ShadowBackgroundOrTextAlone) {
  int blue = Graphics::getColorOfRGB(0, 0, 255), white = Graphics::getColorOfRGB(255, 255, 255);
  // The 0x1000000 bit in the last argument asks for a shadow instead of a filled background. The
  // shadow is drawn first, moved by d = max(1, 20 / 16) = 1 pixel, so the text covers it.
  q.drawStringEx(TX("駅"), 10, 20, 0, h, 0xFFFFFF, 0x10000FF);
  ASSERT_EQ(r.ops.size(), 2u);
  int d = std::max(1, h / 16);
  EXPECT_EQ(r.ops[0].x, 10 + d);
  EXPECT_EQ(r.ops[0].y, 20 + d);
  EXPECT_EQ(r.ops[0].color, blue);
  EXPECT_EQ(r.ops[1].x, 10);
  EXPECT_EQ(r.ops[1].color, white);
  r.ops.clear();
  // A background of -1 means none, leaving the text as the single operation.
  q.drawStringEx(TX("駅"), 10, 20, 0, h, 0x2FFFFFF, -1);  // flag bits of the text colour are masked off
  ASSERT_EQ(r.ops.size(), 1u);
  EXPECT_EQ(r.ops[0].color, white);
  r.ops.clear();
  q.drawStringEx(TX("駅名"), 10, 20, 0, h, 0xFFFFFF, 0x000099);
  ASSERT_EQ(r.ops.size(), 2u);
  EXPECT_EQ(r.ops[0].what, "fill 40x20");  // h × 4 bytes / 2
  EXPECT_EQ(r.ops[0].color, Graphics::getColorOfRGB(0, 0, 0x99));
}

TEST(QVGrphArrays, PointsAreYFirstAndEmptyArraysDrawNothing) {
  Graphics g;
  g._wm_size(10, 10);
  g.lock();
  QVGrph q;
  q.setGraphics(&g);
  q.setColor(0x00FF00);
  int32_t pts[] = {1, 2, 1, 6, 4, 6, 4, 2};  // (y, x) pairs: x 2–6, y 1–4
  // The length counts array values, not points: 8 values are four corners. Columns 2 to 5 and rows
  // 1 to 3 are filled, without the right and bottom edges.
  q.fillPolygon(pts, 8);
  EXPECT_EQ(g.getPixel(2, 1), 0x00FF00u);
  EXPECT_EQ(g.getPixel(5, 3), 0x00FF00u);
  EXPECT_EQ(g.getPixel(6, 3), 0u);
  EXPECT_EQ(g.getPixel(2, 4), 0u);
  q.fillPolygon(JArray<int32_t>());
  q.drawPolyline(JArray<int32_t>());
  q.drawLineD(3, 3, 3, 3, 4);  // length 0: nothing
  EXPECT_EQ(g.getPixel(3, 6), 0u);
}

TEST(QVGrphArrays, ThickLineIsTheRectangleAroundIt) {
  Graphics g;
  g._wm_size(30, 30);
  g.lock();
  QVGrph q;
  q.setGraphics(&g);
  q.setColor(0xFF0000);
  // The line is horizontal, so the pixels found in column 10 are its thickness.
  q.drawLineD(0, 10, 20, 10, 4);  // x1, y1, x2, y2
  int n = 0;
  for (int y = 0; y < 30; y++) n += g.getPixel(10, y) == 0xFF0000u;
  EXPECT_EQ(n, 4);
}

TEST(DepthSlots, LaterPrimitivesLieNearerAndThe502ndIsOutOfRange) {
  Graphics_GL gl;  // no context: only the slots are taken
  gl._wm_size(432, 768);
  gl.lock();
  EXPECT_EQ(gl.m_iDSCnt, -500);
  std::vector<int> seen;
  for (int i = 0; i < 502; i++) {
    int before = gl.m_iDSCnt;
    // The four kinds of primitive take turns, to show that they draw from one counter and use one
    // slot apiece.
    switch (i % 4) {
      case 0:
        gl.fillRect(0, 0, 10, 10);
        break;
      case 1:
        gl.drawLine(0, 0, 5, 5);
        break;
      case 2:
        gl.drawRect(0, 0, 3, 3);
        break;
      default:
        gl.drawString(TX("駅"), 0, 0);
        break;
    }
    seen.push_back(before);
  }
  for (size_t i = 1; i < seen.size(); i++) EXPECT_EQ(seen[i], seen[i - 1] + 1);
  EXPECT_TRUE(Graphics_GL::isVisibleDepth(seen[500]));
  // Counting from -500, the 501st primitive gets slot 0, the last visible one; the 502nd gets 1.
  EXPECT_EQ(seen[500], 0);
  EXPECT_FALSE(Graphics_GL::isVisibleDepth(seen[501]));
  int before = gl.m_iDSCnt;
  gl.drawString(TX("駅"), 0, 432);  // at the bottom edge: not drawn, no slot
  gl.drawString(J_String(), 0, 0);
  EXPECT_EQ(gl.m_iDSCnt, before);
  gl.unlock();
  EXPECT_EQ(gl.m_iDSCnt, -500);
  // Drawn outside lock and unlock. The next lock sets the counter back to its start whatever was
  // used in between.
  gl.fillRect(0, 0, 1, 1);
  gl.lock();
  EXPECT_EQ(gl.m_iDSCnt, -500);
}

TEST(DepthSlots, ColourReferenceBackToRGB) { EXPECT_EQ(Graphics_GL::toGLColor(0x563412), 0x123456); }

}  // namespace
