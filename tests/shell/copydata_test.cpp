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

TEST_F(CopyData, ClockRecordsAreRoundedDownToTheFrameGrid) {
  mc.copyData("t 7811999961");
  EXPECT_EQ(mc.m_la[0], 7811999960LL);
  mc.copyData("t 0,t 315537983940000");  // the epoch and the last minute of game year 9999
  EXPECT_EQ(mc.m_la[0], 315537983940000LL);
}

TEST_F(CopyData, HostileRecordsChangeNothing) {
  const char* hostile[] = {
      "t 9223372036854775807",  // the ends of the 64-bit range
      "t -9223372036854775808",
      "t 99999999999999999999",         // beyond them
      "t -40",                          // before the epoch
      "t 315537984000000",              // after game year 9999
      "t 315537983999999",              // the last millisecond of game year 9999: past the clock's end
      "t 315537983940001",              // just past the clock's end
      "p 0;0;0;9223372036854775807;0",  // z, whose product with the mesh would overflow
      "p 0;9223372036854775807;0;0;0",
      "p 0;0;-9223372036854775808;0;0",
      "p 0;0;0;0;9223372036854775807",  // the angle
      "p 0;0;0;0;-9223372036854775808",
      "p 9223372036854775807;0;0;0;0",  // the model
      "p 0;268435457;0;0;0",            // just beyond the largest position
      "p 0;0;0;-268435457;0",
      "p 0;0;0;99999999999999999999",  // a short record out of range is dropped too
  };
  mc.m_sba[5] = 4;
  mc.m_la[0] = 7808400000LL;
  mc.m_la[15] = 11, mc.m_la[16] = 22, mc.m_lMCZ = 33, mc.m_swa[3] = 44;
  mc.m_sCopyData = J_String("9;9;9;9;9");  // the records of the last message
  for (const char* h : hostile) {
    SCOPED_TRACE(h);
    mc.copyData(h);
    EXPECT_EQ(mc.m_la[0], 7808400000LL);
    EXPECT_EQ(mc.m_la[15], 11);
    EXPECT_EQ(mc.m_la[16], 22);
    EXPECT_EQ(mc.m_lMCZ, 33);
    EXPECT_EQ(mc.m_swa[3], 44);
    EXPECT_EQ(mc.m_sCopyData.toUtf8(), "9;9;9;9;9");
  }
}

TEST_F(CopyData, ADroppedVehicleIsNotCountedAndTheOthersStay) {
  int64_t ms = mc.copyDataMeshSize();
  mc.m_i3DView = 1;
  mc.copyData("p 0;1;1;1;1,p 0;9223372036854775807;0;0;0,t 99999999999999999999,p 1;-268435456;268435456;5;6");
  EXPECT_EQ(mc.m_sCopyData.toUtf8(), "0;1;1;1;1,1;-268435456;268435456;5;6");
  EXPECT_EQ(mc.m_la[16], -268435456LL * 10 * ms);
  EXPECT_EQ(mc.m_la[15], 268435456LL * 10 * ms);
  EXPECT_EQ(mc.m_lMCZ, (5 + 25) * 10LL * ms);
}

TEST_F(CopyData, AnEmptyMessageStillEmptiesTheRecords) {
  mc.copyData("p 1;1;1;1;1");
  mc.copyData("");
  EXPECT_EQ(mc.m_sCopyData.toUtf8(), "");
}
