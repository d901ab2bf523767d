/** @file commands_test.cpp  The direction arrow and the gradient entries of the in-game commands. */
#include <gtest/gtest.h>

#include <memory>

#include "railway/Rail.h"
#include "shell/MainCanvas.h"

namespace {

/// A game object with an empty 256 × 256 map of 10 m cells and one east–west track through (5000, 5000).
class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    mc = std::make_unique<MainCanvas>();
    mc->m_swa[7] = 50;
    mc->setMeshSize(100);
    ASSERT_TRUE(mc->setMapSize(256, 256));
    mc->addRail(0, 24, 80, 5000, 4000, 80, 5000, 6000);
    mc->m_sdwa[12] = 80, mc->m_sdwa[13] = 5000, mc->m_sdwa[14] = 5000;
  }
  /// Only logical key k pressed in this frame (−1 none).
  void key(int k) {
    for (int i = 0; i < 20; i++) mc->m_sbaKey[i] = 0;
    if (k >= 0) mc->m_sbaKey[k] = 1;
  }
  std::unique_ptr<MainCanvas> mc;
};

TEST_F(Commands, TheArrowTurnsThroughTheTrackDirectionsAndWraps) {
  mc->m_iArrowR = -1;
  mc->m_iArrowY = 0, mc->m_iArrowX = 2000;
  key(3);
  EXPECT_EQ(mc->checkArrowKey(), 0);
  EXPECT_EQ(mc->m_iArrowX, -2000);
  key(0);
  mc->checkArrowKey();
  EXPECT_EQ(mc->m_iArrowX, 2000);
  // A wheel notch turns it as well; select and cancel answer.
  key(-1);
  mc->m_iMouseWheel = 1;
  mc->checkArrowKey();
  EXPECT_EQ(mc->m_iArrowX, -2000);
  EXPECT_EQ(mc->m_iMouseWheel, 0);
  key(4);
  EXPECT_EQ(mc->checkArrowKey(), 1);
  key(5);
  EXPECT_EQ(mc->checkArrowKey(), -1);
}

TEST_F(Commands, GradientEntries) {
  const int expected[9] = {8, 4, 2, 1, 0, -1, -2, -4, -8};
  for (int e = 1; e <= 9; e++) EXPECT_EQ(MainCanvas::getGradientPrm(e), expected[e - 1]) << e;
}

}  // namespace
