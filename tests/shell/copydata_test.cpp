/** @file copydata_test.cpp  The viewer's copy-data records: clock, vehicles, camera, and what is ignored. */
#include <gtest/gtest.h>

#include "shell/MainCanvas.h"

namespace {
struct CopyData : ::testing::Test {
  MainCanvas mc;
  void SetUp() override { mc.m_iState = 17; }
};
}  // namespace

TEST_F(CopyData, ClockRecordSetsTheGameClock) {
  mc.copyData("tX7808400000");
  EXPECT_EQ(mc.m_la[0], 7808400000LL);
}

TEST_F(CopyData, VehicleRecordsAreKeptAndTheFollowedOneMovesTheCamera) {
  int ms = mc.copyDataMeshSize();
  mc.copyData("p:0;100;200;50;90,p:1;0;0;0;0");
  EXPECT_EQ(mc.m_sCopyData.toUtf8(), "0;100;200;50;90,1;0;0;0;0");
  EXPECT_EQ(mc.m_lMCZ, (50 + 25) * 10LL * ms);
  EXPECT_EQ(mc.m_la[15], 200 * 10LL * ms);
  EXPECT_EQ(mc.m_la[16], 100 * 10LL * ms);
  EXPECT_EQ(mc.m_swa[3], 0);  // the heading follows only in view mode 4
}

TEST_F(CopyData, SecondRecordFollowedInFollowMode) {
  mc.m_i3DView = 1;
  mc.m_sba[5] = 4;
  mc.copyData("p 0;1;1;1;1,t 40,p 1;3;4;5;270");
  EXPECT_EQ(mc.m_la[0], 40);
  EXPECT_EQ(mc.m_la[16], 3 * 10LL * mc.copyDataMeshSize());
  EXPECT_EQ(mc.m_swa[3], (270 + 180) % 360);
}

TEST_F(CopyData, ShortRecordIsKeptButDoesNotMoveTheCamera) {
  mc.m_la[15] = 77;
  mc.copyData("p.1;2;3;4");
  EXPECT_EQ(mc.m_sCopyData.toUtf8(), "1;2;3;4");
  EXPECT_EQ(mc.m_la[15], 77);
}

TEST_F(CopyData, EveryMessageReplacesTheRecordsAndOtherTypesAreSkipped) {
  mc.copyData("p 1;1;1;1;1,");
  mc.copyData("q junk,z,p 2;2;2;2;2");
  EXPECT_EQ(mc.m_sCopyData.toUtf8(), "2;2;2;2;2");
}

TEST_F(CopyData, IgnoredBeforeAGameRuns) {
  mc.m_iState = 2;
  mc.copyData("tX123,p 1;1;1;1;1");
  EXPECT_EQ(mc.m_la[0], 0);
  EXPECT_EQ(mc.m_sCopyData.toUtf8(), "");
}

TEST_F(CopyData, TruncatedRecordsEndTheParse) {
  mc.copyData("t");
  mc.copyData("p");
  EXPECT_EQ(mc.m_sCopyData.toUtf8(), "");
}
