// Drawing a toolkit window: background, quarter background, highlight box, shadow, underlines, frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx2d/QVGrph.h"
#include "ui/QVWnd.h"

namespace {

/// Records every primitive with its geometry and colour (0xRRGGBB).
class Recorder : public Graphics {
 public:
  void drawBytes(const int8_t* b, int n, int x, int y) override {
    add("text " + J_String(b, n, 0, n).toUtf8(), x, y, 0, 0);
  }
  void fillRect(int x, int y, int w, int h) override { add("fill", x, y, w, h); }
  void drawLine(int x1, int y1, int x2, int y2) override { add("line", x1, y1, x2, y2); }
  std::vector<std::string> ops;

 private:
  void add(const std::string& what, int a, int b, int c, int d) {
    // m_iColor holds red in its lowest byte, so red and blue change places to print 0xRRGGBB:
    // 0x3333FF is recorded as #FF3333.
    int rgb = ((m_iColor & 0xFF) << 16) | (m_iColor & 0xFF00) | ((m_iColor >> 16) & 0xFF);
    char buf[96];
    snprintf(buf, sizeof buf, " %d,%d,%d,%d #%06X", a, b, c, d, rgb);
    ops.push_back(what + buf);
  }
};

using Ops = std::vector<std::string>;

class Put : public ::testing::Test {
 protected:
  void SetUp() override {
    QVWnd2::init();
    // On this 480-pixel frame a screen unit is one pixel, and with the 24-pixel font a font unit
    // (a twelfth of it) is two.
    QVWnd2::_wm_size(480, 480, 24);
    DJFont::setFrameSize(480, 480);
    q.setGraphics(&r);
    q.setFont(DJFont(DJFont::SIZE_TINY));  // 24 pixels on a 480-pixel frame
    QVWnd2::m_tug = &q;
  }
  // m_tug is static while q belongs to the fixture, so the pointer must be cleared before q is
  // destroyed.
  void TearDown() override { QVWnd2::m_tug = nullptr; }
  Recorder r;
  QVGrph q;
};

TEST_F(Put, FramedMenuWithTheCursorOnItsSecondEntry) {
  int w = QVWnd2::add(100, 50, 60, 120, 0x000000);
  QVWnd2::m_iaF[w] = 0xFFFFFF;
  QVWnd2::addText(w, 0x2000, 0x2000, 0xFFFFFF, 0x000000, TX("AB"));
  QVWnd2::addText(w, 0x200C, 0x2000, 0xFFFFFF, 0x000000, TX("CD"));
  QVWnd2::startCmd(w);
  QVWnd2::cmdDown(w);
  QVWnd2::put(w);
  EXPECT_EQ(r.ops, (Ops{
                       "fill 50,100,120,60 #000000",
                       "fill 50,100,24,24 #000000",
                       "text AB 50,100,0,0 #FFFFFF",
                       "fill 50,124,24,24 #FFFFFF",
                       "text CD 50,124,0,0 #000000",
                       "line 52,101,167,101 #FFFFFF",
                       "line 51,102,51,157 #FFFFFF",
                       "line 168,102,168,157 #FFFFFF",
                       "line 52,158,167,158 #FFFFFF",
                   }));
}

// The background fills the lowest quarter of the 40-pixel height, from y 30. The shadow's three
// offset copies come first so that the text ends on top. Neither item gets a box: the first's
// background colour serves as its shadow, the second has none.
TEST_F(Put, QuarterBackgroundShadowAndUnderlines) {
  int w = QVWnd2::add(0, 0, 40, 200, QVWnd::QUARTER | 0x123456);
  QVWnd2::addText(w, 0, 0, 0xFFFFFF, QVW_Text::SHADOW | 0x333333, TX("S"));
  QVWnd2::addText(w, 0x2000, 0x2018, QVW_Text::UNDERLINE | 0xFF3333, TX("U"));
  QVWnd2::put(w);
  EXPECT_EQ(r.ops, (Ops{
                       "fill 0,30,200,10 #123456",
                       "text S 1,1,0,0 #333333",
                       "text S 0,1,0,0 #333333",
                       "text S 1,0,0,0 #333333",
                       "text S 0,0,0,0 #FFFFFF",
                       "line 48,22,59,22 #FF3333",
                       "text U 48,0,0,0 #FF3333",
                   }));
}

// Slot 5 is put while the target is still set, so only its being unused stops the drawing; the
// second window exists, so there it is the null target.
TEST_F(Put, FreeWindowsAndAMissingTargetDrawNothing) {
  QVWnd2::put(5);
  int w = QVWnd2::add(0, 0, 40, 200, 0);
  QVWnd2::m_tug = nullptr;
  QVWnd2::put(w);
  EXPECT_TRUE(r.ops.empty());
}

}  // namespace
