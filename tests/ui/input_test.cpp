/** @file input_test.cpp  Logical keys (press, auto-repeat, release) and the mouse words. */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "shell/MainCanvas.h"
#include "shell/WndProc.h"

namespace {
// The object is not booted; initKey alone prepares it for scanning. Tests that go through WndProc
// point g_mcp at mc and reset it to null before the fixture destroys mc.
struct Input : ::testing::Test {
  MainCanvas mc;
  void SetUp() override { mc.initKey(); }
};
constexpr int ENTER = 28, ESC = 1, X = 45, F1 = 59;
}  // namespace

TEST_F(Input, HeldSelectRepeatsFromTheFifthFrame) {
  mc.m_btaKey[ENTER] = 1;
  // 1 is a new press, 0 a key held but silent, and 2 an auto-repeat. At 40 ms a scan the repeat
  // begins with the fifth scan, 200 ms after counting starts, and then comes in every frame.
  int expected[] = {1, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2};
  for (int f = 0; f < 12; f++) {
    mc.m_scanKey(40);
    EXPECT_EQ(mc.m_sbaKey[4], expected[f]) << "frame " << f + 1;
  }
  mc.m_btaKey[ENTER] = 0;
  mc.m_scanKey(40);
  EXPECT_EQ(mc.m_sbaKey[4], 0);
  // The first scan after the release only resets the time to 0; from the second on it counts
  // downwards, here to −40.
  EXPECT_EQ(mc.m_swaKey[4], 0);
  mc.m_scanKey(40);
  EXPECT_EQ(mc.m_swaKey[4], -40);
}

TEST_F(Input, AReleaseNotSeenByAScanIsNoNewPress) {
  mc.m_btaKey[ENTER] = 1;
  mc.m_scanKey(40);
  mc.m_btaKey[ENTER] = 0;  // released and pressed again between two scans
  // The scan reads only the present state of the table. It finds the key down both times and takes
  // it as held; a new press needs one scan that sees 0 in between.
  mc.m_btaKey[ENTER] = 1;
  mc.m_scanKey(40);
  EXPECT_EQ(mc.m_sbaKey[4], 0);
  mc.m_btaKey[ENTER] = 0;
  mc.m_scanKey(40);
  mc.m_btaKey[ENTER] = 1;
  mc.m_scanKey(40);
  EXPECT_EQ(mc.m_sbaKey[4], 1);
}

TEST_F(Input, ReleaseTimeCountsDownAndStops) {
  // 40 scans of 1000 ms exceed the 16-bit range. The time must stop at its lowest value, because
  // wrapping to a positive one would look like a held key.
  for (int i = 0; i < 40; i++) mc.m_scanKey(1000);
  EXPECT_EQ(mc.m_swaKey[0], -32768);
}

TEST_F(Input, KeysOfTheKeypadTable) {
  struct Case {
    int key;
    std::vector<int> logical;
    bool shift = false;
  } cases[] = {
      {ESC, {5, 10}}, {X, {5, 8}}, {F1, {11}}, {44, {4}}, {284, {4}}, {328, {0}}, {78, {9}}, {40, {6}},
      // The top-row digits are the number keys 0–9 (key 0 also cancels); the 3 key with Shift is "#".
      {2, {11}}, {4, {13}}, {4, {7}, true}, {8, {17}}, {10, {19}}, {11, {5, 10}}, {74, {7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    SCOPED_TRACE(c.shift);
    MainCanvas m;
    m.initKey();
    if (c.shift) m.m_btaKey[42] = 1;
    m.m_btaKey[c.key] = 1;
    m.m_scanKey(40);
    for (int i = 0; i < 20; i++) {
      bool want = std::find(c.logical.begin(), c.logical.end(), i) != c.logical.end();
      EXPECT_EQ(m.m_sbaKey[i], want ? 1 : 0) << "logical key " << i;
    }
  }
}

TEST_F(Input, KeyCountsSaturateAndIgnoreReservedIndexes) {
  g_mcp = &mc;
  // The count stops at 255; wrapping in a byte would leave 300 − 256 = 44. A single keyUp clears
  // it whole, however many keyDown calls came before.
  for (int i = 0; i < 300; i++) WndProc::keyDown(ENTER);
  EXPECT_EQ(mc.m_btaKey[ENTER], 255);
  WndProc::keyUp(ENTER);
  EXPECT_EQ(mc.m_btaKey[ENTER], 0);
  WndProc::keyDown(512);  // out of the table: nothing
  for (int i = 0; i < 3; i++) WndProc::keyDown(57);
  EXPECT_EQ(mc.m_iPutChar, 0);
  g_mcp = nullptr;
}

TEST_F(Input, ClickNeedsTheSamePixel) {
  g_mcp = &mc;
  for (int dx : {0, 1}) {
    // Both passes press at (100, 50). The release at x = 100 is a click, the one at x = 101 is
    // not.
    SCOPED_TRACE(dx);
    WndProc::mouseMove(100, 50, false, false, false);
    WndProc::button(0, true);
    mc.ageMouse(40);  // the press frame records the position
    WndProc::mouseMove(100 + dx, 50, true, false, false);
    WndProc::button(0, false);
    EXPECT_EQ(mc.isMouseClickL(), dx == 0);
    // These frames age the release word, so the next pass does not begin with a fresh release.
    mc.ageMouse(40);
    mc.ageMouse(40);
  }
  g_mcp = nullptr;
}

TEST_F(Input, ButtonWordsAgeAndStop) {
  mc.m_iMouseL = 1;
  mc.ageMouse(40);
  // The sign tells pressed from released and the size grows by the frame time: 1 + 40 = 41. 200
  // more frames would add 8000, but the word stops at 4096, and at −4096 on the released side.
  EXPECT_EQ(mc.m_iMouseL, 41);
  for (int i = 0; i < 200; i++) mc.ageMouse(40);
  EXPECT_EQ(mc.m_iMouseL, 4096);
  mc.m_iMouseR = -1;
  mc.ageMouse(40);
  EXPECT_EQ(mc.m_iMouseR, -41);
  for (int i = 0; i < 200; i++) mc.ageMouse(40);
  EXPECT_EQ(mc.m_iMouseR, -4096);
}

TEST_F(Input, ConsumedClickLatchHoldsUntilTheWordAges) {
  mc.m_iMouseL = -1;
  mc.m_bMouseClick = 1;  // consumed by a handler in this frame
  // A word of −1 is a fresh release; the latch hides it from later handlers in the same frame.
  // Ageing clears the latch, so it cannot block the next click.
  EXPECT_FALSE(mc.isMouseClickL());
  mc.ageMouse(40);
  EXPECT_EQ(mc.m_bMouseClick, 0);
}

TEST_F(Input, MoveWithTheButtonUpResetsItsWord) {
  g_mcp = &mc;
  mc.m_iMouseL = 500;
  mc.m_iMouseR = 500;
  // The move reports left up and right down, so only the left word is reset. It becomes 0 rather
  // than −1, so a release that never arrived as a button event does not turn into a click.
  WndProc::mouseMove(3, 4, false, true, false);
  EXPECT_EQ(mc.m_iMouseL, 0);
  EXPECT_EQ(mc.m_iMouseR, 500);
  g_mcp = nullptr;
}

namespace {
/// A booted game object in play following a train, with the logical keys of one frame set by hand.
struct FunctionKeys : ::testing::Test {
  MainCanvas mc;
  void SetUp() override {
    // The size must come before the timer call, since the boot waits in state 0 until it has one.
    mc._wm_size(432, 768);
    mc.wm_timer();  // boot
    mc.m_iState = 17;
    mc.m_sba[3] = 8;
    mc.m_sba[5] = 1;
    mc.m_swa[3] = 0;
  }
  void key(int logical) {
    // Clearing every word first makes this the only key of the frame. No scan runs here, so the
    // words reach checkFunctionKey exactly as set.
    for (auto& k : mc.m_sbaKey) k = 0;
    mc.m_sbaKey[logical] = 1;
    mc.checkFunctionKey(40);
  }
};
}  // namespace

TEST_F(FunctionKeys, PauseSpeedHeadingAndAltitude) {
  key(11);  // key 1
  EXPECT_EQ(mc.m_sba[2], 1);
  key(11);
  EXPECT_EQ(mc.m_sba[2], 0);
  key(12);  // key 2
  EXPECT_EQ(mc.m_sba[3], 7);
  key(13);  // key 3
  key(13);
  EXPECT_EQ(mc.m_sba[3], 9);
  // The heading stays within 0 to 359: 0 − 3 gives 357, and two steps of +3 pass through 0 to 3.
  // In view mode 2 the step is 45, hence 3 + 45 = 48.
  key(19);  // key 9: heading −3, wrapping
  EXPECT_EQ(mc.m_swa[3], 357);
  key(18);
  key(18);
  EXPECT_EQ(mc.m_swa[3], 3);
  mc.m_sba[5] = 2;  // 45 degrees in view mode 2
  key(18);
  EXPECT_EQ(mc.m_swa[3], 48);
  int va = mc.m_iVA;
  key(6);  // asterisk
  EXPECT_EQ(mc.m_iVA, va + 100);
}

TEST_F(FunctionKeys, WheelWithShiftChangesTheSpeed) {
  mc.m_btaKey[42] = 1;   // left Shift
  mc.m_iMouseWheel = 2;  // two notches away from the user: slower
  mc.checkFunctionKey(40);
  // The notches are subtracted from the speed: 8 − 2 = 6, then 6 − (−1) = 7. The wheel word is set
  // back to 0 so that the same notches do not count again.
  EXPECT_EQ(mc.m_sba[3], 6);
  EXPECT_EQ(mc.m_iMouseWheel, 0);
  mc.m_iMouseWheel = -1;
  mc.checkFunctionKey(40);
  EXPECT_EQ(mc.m_sba[3], 7);
}

TEST_F(FunctionKeys, RidingViewAdjustsItsOwnCamera) {
  // With this flag set, the heading key turns m_iVR by 1 instead of moving m_swa[3] by 3.
  mc.m_iTrainView = 1;
  mc.m_iVV = 3;
  key(1);  // down
  key(1);  // not below 2
  EXPECT_EQ(mc.m_iVV, 2);
  key(19);
  EXPECT_EQ(mc.m_iVR, 359);
  EXPECT_EQ(mc.m_swa[3], 0);  // the map heading stays
}
