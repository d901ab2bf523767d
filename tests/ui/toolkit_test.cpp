// Window toolkit: virtual geometry, menu cursor, choice windows and the pool limits.
#include <gtest/gtest.h>

#include "ui/QVWnd.h"

namespace {

constexpr int F = QVWnd2::FONT;

class Toolkit : public ::testing::Test {
 protected:
  void SetUp() override {
    QVWnd2::init();
    QVWnd2::_wm_size(432, 768, 32);
  }
  /// A menu of white-on-black entries one font size apart.
  static int menu(int n) {
    int w = QVWnd2::add(0x700C, 0x7018, F | (12 * n), F | 48, 0);
    for (int i = 0; i < n; i++) QVWnd2::addText(w, F | (12 * i), F | 0, 0xFFFFFF, 0x000000, TX("始めから"));
    return w;
  }
  static bool highlighted(int w, int i) { return QVW_Text::m_iaFC[QVWnd::getText(w, i)] == 0x000000; }
};

TEST_F(Toolkit, VirtualGeometryOnA768PixelFrame) {
  struct Case {
    int v, frame;
    bool edge;
    int px;
  } cases[] = {
      {0x7015, 768, true, 328},   // 21 twelfths before the centre with a 32-pixel font
      {0x6015, 768, true, 440},   // 21 twelfths after the centre
      {0x700C, 432, true, 184},   // a top one font size above the middle
      {240, 768, true, 384},      // screen units: 240 / 480 of the width
      {480, 432, false, 432},     // a full-height screen-unit height
      {0x2030, 768, false, 128},  // 48 twelfths = four font sizes
      {0x1010, 768, true, -25},   // negated screen units
      {0x3006, 768, true, -16},   // negated font units
  };
  for (const Case& c : cases) EXPECT_EQ(QVWnd2::toPixel(c.v, c.frame, 32, c.edge), c.px) << std::hex << c.v;
  // Sizes never take the edge flags: only the magnitude and the unit count.
  EXPECT_EQ(QVWnd2::toPixel(0x7015, 768, 32, false), 56);
  int w = QVWnd2::add(0x700C, 0x7015, F | 36, F | 48, 0);
  EXPECT_EQ(QVWnd::m_iaY[w], 184);
  EXPECT_EQ(QVWnd::m_iaX[w], 328);
  EXPECT_EQ(QVWnd::m_iaW[w], 96);
  EXPECT_EQ(QVWnd::m_iaV[w], 128);
}

TEST_F(Toolkit, TextItemsAreOneFontHighAndHalfAFontPerByte) {
  int w = QVWnd2::add(0, 0, 480, 480, 0);
  int t = QVWnd2::addText(w, F | 12, F | 6, 0xFFFFFF, TX("ﾒｯｼｭｻｲｽﾞ 40m"));
  ASSERT_GE(t, 0);
  EXPECT_EQ(QVW_Text::m_iaY[t], 32);
  EXPECT_EQ(QVW_Text::m_iaX[t], 16);
  EXPECT_EQ(QVW_Text::m_iaW[t], 32);
  EXPECT_EQ(QVW_Text::m_iaV[t], 12 * 16);
  EXPECT_EQ(QVW_Text::m_iaBC[t], -1);
  // Screen units for items ignore the window's centre flags.
  int s = QVWnd2::addText(w, 48, 120, 0xFFFFFF, TX("ID"));
  EXPECT_EQ(QVW_Text::m_iaY[s], 43);
  EXPECT_EQ(QVW_Text::m_iaX[s], 192);
  // A resize recomputes windows and items from their virtual values.
  QVWnd2::_wm_size(720, 1280, 54);
  EXPECT_EQ(QVW_Text::m_iaY[t], 54);
  EXPECT_EQ(QVW_Text::m_iaV[t], 12 * 27);
  EXPECT_EQ(QVWnd::m_iaV[w], 1280);
  EXPECT_EQ(QVW_Text::m_iaX[s], 320);
}

TEST_F(Toolkit, MenuCursorWrapsBothWays) {
  int w = menu(3);
  QVWnd2::startCmd(w);
  EXPECT_TRUE(highlighted(w, 0));
  QVWnd2::cmdUp(w);
  EXPECT_EQ(QVWnd2::m_ia2Pos[w], 2);
  EXPECT_TRUE(highlighted(w, 2));
  EXPECT_FALSE(highlighted(w, 0));
  QVWnd2::cmdDown(w);
  EXPECT_EQ(QVWnd2::m_ia2Pos[w], 0);
  EXPECT_TRUE(highlighted(w, 0));
  EXPECT_FALSE(highlighted(w, 2));
  QVWnd2::endCmd(w);
  for (int i = 0; i < 3; i++) EXPECT_FALSE(highlighted(w, i));
}

TEST_F(Toolkit, MouseMovesTheCursorOnlyOverAnotherEntry) {
  int w = menu(3);
  QVWnd2::startCmd(w);
  int top = QVWnd::m_iaY[w], left = QVWnd::m_iaX[w];
  EXPECT_FALSE(QVWnd2::cmdSet(w, top + 5, left + 5));          // the highlighted entry itself
  EXPECT_TRUE(QVWnd2::cmdSet(w, top + 2 * 32 + 5, left + 5));  // the third entry
  EXPECT_EQ(QVWnd2::m_ia2Pos[w], 2);
  EXPECT_TRUE(highlighted(w, 2));
  EXPECT_FALSE(highlighted(w, 0));
  EXPECT_FALSE(QVWnd2::cmdSet(w, top - 1, left + 5));  // above the window
  EXPECT_EQ(QVWnd2::searchTextIndex(w, top + 32 + 1, left + 127), 1);
  EXPECT_EQ(QVWnd2::searchTextIndex(w, top + 32 + 1, left + 128), -1);  // right of the text
}

TEST_F(Toolkit, ChoiceWindowGrowsWithItsEntries) {
  int w = QVWnd2::add(0x700C, 0x7018, 0x200C, 0x200C, 0);
  QVWnd2::addTextChoice(w, TX("STAGE 1"));
  EXPECT_EQ(QVWnd2::m_iaVW[w], F | 16);
  EXPECT_EQ(QVWnd2::m_iaVV[w], F | 46);
  QVWnd2::addTextChoice(w, TX("STAGE 2"));
  QVWnd2::addTextChoice(w, TX("STAGE 10"));
  EXPECT_EQ(QVWnd2::m_iaVW[w], F | 42);
  EXPECT_EQ(QVWnd2::m_iaVV[w], F | 52);
  EXPECT_EQ(QVWnd::m_iaW[w], 42 * 32 / 12);
  int tops[] = {2, 15, 28};
  for (int i = 0; i < 3; i++) {
    int t = QVWnd::getText(w, i);
    EXPECT_EQ(QVW_Text2::m_iaVY[t], F | tops[i]);
    EXPECT_EQ(QVW_Text2::m_iaVX[t], F | 2);
    EXPECT_EQ(QVW_Text::m_iaFC[t], 0xFFFFFF);
    EXPECT_EQ(QVW_Text::m_iaBC[t], 0x000000);
  }
  // A wider virtual width is never narrowed.
  QVWnd2::addTextChoice(w, TX("A"));
  EXPECT_EQ(QVWnd2::m_iaVV[w], F | 52);
  EXPECT_EQ(QVWnd2::m_iaVW[w], F | 55);
}

TEST_F(Toolkit, PoolsStopAtTheirLimitsAndEraseFrees) {
  int last = -1;
  for (int i = 0; i < QVWnd::MAX; i++) last = QVWnd2::add(0, 0, 10, 10);
  EXPECT_EQ(last, QVWnd::MAX - 1);
  EXPECT_EQ(QVWnd2::add(0, 0, 10, 10), -1);
  // A window holds at most 256 items; the pool as a whole 1024.
  for (int i = 0; i < 300; i++) QVWnd2::addText(0, 0, 0, 0xFFFFFF, TX("x"));
  EXPECT_EQ(QVWnd::getTextCount(0), 256);
  EXPECT_EQ(QVWnd::countText(0), 256);
  for (int n = 1; n <= 3; n++)
    for (int i = 0; i < 256; i++) QVWnd2::addText(n, 0, 0, 0xFFFFFF, TX("x"));
  EXPECT_EQ(QVWnd2::addText(4, 0, 0, 0xFFFFFF, TX("x")), -1);
  EXPECT_EQ(QVWnd::getTextCount(4), 0);
  QVWnd2::erase(2);
  EXPECT_FALSE(QVWnd2::isUsed(2));
  EXPECT_EQ(QVWnd2::add(0, 0, 10, 10), 2);
  EXPECT_EQ(QVWnd::getTextCount(2), 0);
  EXPECT_GE(QVWnd2::addText(4, 0, 0, 0xFFFFFF, TX("x")), 0);
}

TEST_F(Toolkit, FontSizeFollowsSetTextFont) {
  int w = menu(2);
  QVWnd2::setTextFont(20);
  int t = QVWnd::getText(w, 1);
  EXPECT_EQ(QVW_Text::m_iaY[t], 20);
  EXPECT_EQ(QVW_Text::m_iaW[t], 20);
  EXPECT_EQ(QVWnd::m_iaW[w], 40);
}

}  // namespace
