/** @file fonts_test.cpp  Font sizes from the frame size, and the game's choice of font. */
#include <gtest/gtest.h>

#include "gfx2d/DJFont.h"
#include "shell/MainCanvas.h"

namespace {

// Checks how DJFont turns the static frame size and a size code into pixel heights, and how
// MainCanvas picks among its three fonts. setFrameSize acts on fonts built after it, so each test
// sets the frame before it makes one. The canvas test goes through initFont, which fails until the
// canvas has a width and height.
TEST(DJFont, SizesFollowTheFrame) {
  struct Case {
    int h, w;
    int medium, small, tiny;
  };
  // 768 × 432: s = 324. 320 wide, 1000 high: s = 320, the width limits it.
  for (Case c :
       {Case{432, 768, 32, 20, 16}, Case{1000, 320, 32, 20, 16}, Case{720, 1280, 54, 36, 26}, Case{40, 40, 2, 2, 0}}) {
    DJFont::setFrameSize(c.h, c.w);
    // Medium comes out as s / 20 in whole numbers, doubled: 324 gives 16 and so 32, 540 gives 54.
    // Heights are thus even, and the tiny size can drop to 0 on a very small frame.
    EXPECT_EQ(DJFont(DJFont::SIZE_MEDIUM, 3, 4).getHeight(), c.medium) << c.w << "x" << c.h;
    EXPECT_EQ(DJFont(DJFont::SIZE_SMALL, 3, 4).getHeight(), c.small) << c.w << "x" << c.h;
    EXPECT_EQ(DJFont(DJFont::SIZE_TINY, 3, 4).getHeight(), c.tiny) << c.w << "x" << c.h;
  }
  // The loop left the frame at 40 by 40. Without the 3, 4 arguments the height is not cut to three
  // quarters.
  DJFont::setFrameSize(432, 768);
  EXPECT_EQ(DJFont(DJFont::SIZE_MEDIUM).getHeight(), 42);  // s = min(height, width) = 432
}

TEST(DJFont, OnlyTheSizeCodeOfTheTypeCounts) {
  DJFont::setFrameSize(432, 768);
  EXPECT_EQ(DJFont(DJFont::FACE_SYSTEM | DJFont::STYLE_BOLD | DJFont::SIZE_SMALL, 3, 4).getHeight(), 20);
  EXPECT_EQ(DJFont(0x70000300, 3, 4).getHeight(), 16);  // unknown code: tiny
}

TEST(DJFont, SizesFourteenToTwentyThreeAreDrawnTwoSmallerAndBold) {
  struct Case {
    int size, px, weight;
  };
  // s values that give sizes 12, 14, 22, 24
  for (Case c : {Case{12, 12, 400}, Case{14, 12, 700}, Case{22, 20, 700}, Case{24, 24, 400}}) {
    // Ten times the wanted size as height: 140 / 20 = 7, doubled 14. The width of 10000 keeps the
    // height as the limit.
    DJFont::setFrameSize(c.size * 20 / 2, 10000);
    DJFont f(DJFont::SIZE_MEDIUM);
    ASSERT_EQ(f.getHeight(), c.size);
    // getHeight still reports the nominal size, so layout is unaffected by the smaller, bolder
    // drawing.
    EXPECT_EQ(f.getPixelSize(), c.px);
    EXPECT_EQ(f.getWeight(), c.weight);
  }
}

TEST(DJFont, FixedPitch) {
  DJFont::setFrameSize(432, 768);
  DJFont f(DJFont::SIZE_SMALL, 3, 4);
  EXPECT_EQ(f.charWidth('A'), 10);
  EXPECT_EQ(f.charWidth(0xB1), 10);    // half-width katakana
  EXPECT_EQ(f.charWidth(0x8977), 20);  // 駅
  EXPECT_EQ(f.getAscent(), 0);
}

TEST(MainCanvasFonts, ChoiceBySettingAndState) {
  MainCanvas mc;
  EXPECT_FALSE(mc.initFont());  // no frame size yet
  mc.m_iWidth = 768;
  mc.m_iHeight = 432;
  ASSERT_TRUE(mc.initFont());
  EXPECT_EQ(mc.m_fontM.getHeight(), 32);
  EXPECT_EQ(mc.m_fontS.getHeight(), 20);
  EXPECT_EQ(mc.m_fontT.getHeight(), 16);
  struct Case {
    int state, setting, font, small;
  };
  // In state 2 the setting 2 does not shrink the main font; in state 17 the settings 0, 1 and 2
  // select medium, small and tiny.
  for (Case c : {Case{2, 2, 32, 16}, Case{17, 0, 32, 20}, Case{17, 1, 20, 16}, Case{17, 2, 16, 16}}) {
    mc.m_iState = c.state;
    mc.m_sba[16] = static_cast<int8_t>(c.setting);
    EXPECT_EQ(mc.getFontSize(), c.font) << c.state << "/" << c.setting;
    EXPECT_EQ(mc.getFontSizeBig(), c.font);
    EXPECT_EQ(mc.getFontSizeSmall(), c.small);
    // The width is in half-width cells, rounded down: 768 * 2 / 20 = 76.
    EXPECT_EQ(mc.getTextWidth(), 768 * 2 / c.font);
  }
}

}  // namespace
