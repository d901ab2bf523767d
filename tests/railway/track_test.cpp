// Track segments, switches, blocks, detectors and signals: geometry edge cases, the renewal rules and a
// randomised run of additions, removals and splits checked after every step.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "base/QVJLib.h"
#include "empty_map.h"
#include "shell/MainCanvas.h"
#include "shell/state_dump.h"
#include "track_invariants.h"
#include "world/Map.h"

namespace {

// Exercises the static track stores (segments, switches, blocks, detectors and signals) by laying
// pieces at exact coordinates and reading the stores back. Some tests call Rail::add for bare
// segment geometry, while those using lay go through MainCanvas::addRail and then look at
// switches, blocks and detectors too. Because the stores are static, a test that lays several
// networks has to call SetUp again between them, or the earlier pieces would be counted.
// track_check::check returns an empty string for a consistent network and is the common final
// assertion. The randomised run picks operations from a seed, filters new pieces through
// acceptable, and repeats that check after each change.
constexpr int REV = RAIL_REV;

class Track : public EmptyMapTest {
 protected:
  void SetUp() override { newGame(8192, 400, false); }
  // The speed class comes first, then y before x for both ends; heights and kind come last because
  // most pieces are level ground track. The result serves as the index of the new segment.
  int lay(int spd, int fy, int fx, int ty, int tx, int fz = 0, int tz = 0, int typ = 0) {
    return mc->addRail(typ, spd, fz, fy, fx, tz, ty, tx);
  }
};

// ---------------------------------------------------------------- geometry of segments
TEST_F(Track, ABranchWhereARingClosesFreesTheRingsOldBlock) {
  // A triangle closed at A, then a branch from A: the switch divides the ring there and its segments go to a
  // new block; the old one, left without a segment, is freed.
  const int p[5][2] = {{686, 47}, {0, 664}, {715, 0}, {686, 47}, {482, 381}};
  // The points are (y, x). Pieces 0 to 2 close the triangle at (686, 47) and piece 3 leaves from
  // there; checking inside the loop tells a fault in closing the ring from one in branching off
  // it.
  for (int i = 0; i < 4; i++) {
    lay(12, p[i][0], p[i][1], p[i + 1][0], p[i + 1][1], 80, 80);
    EXPECT_EQ(track_check::check(), "") << "after piece " << i;
  }
  EXPECT_EQ(Bunki::count(), 1);
  // One block for the ring and one for the branch. A ring block left behind without segments would
  // make this 3.
  EXPECT_EQ(Heisoku::count(), 2);
}


TEST_F(Track, ZeroLengthPieceIsNotStored) {
  // The ends differ in height, 0 and 5, but not in the plane, and the plane alone decides whether
  // a piece has a length.
  EXPECT_EQ(Rail::add(0, 24, 0, 100, 100, 5, 100, 100), -1);
  EXPECT_EQ(Rail::count(), 0);
  int n = Rail::add_main(0, 24, 0, 100, 100, 5, 100, 100);
  EXPECT_FALSE(Rail::isValid(n));  // a slot whose ends coincide in the plane reads as free
  EXPECT_EQ(Rail::count(), 0);
}

TEST_F(Track, ExtensionStopsAt16384) {
  // 16000 + 384 is exactly 16384 and still merges into one segment. With 385 the sum is 16385, so
  // the second piece stays separate and the first keeps its 16000.
  struct Case {
    int extra, segments, firstLength;
  } cases[] = {{384, 1, 16384}, {385, 2, 16000}};
  for (const Case& c : cases) {
    SetUp();
    lay(24, 0, 0, 0, 16000);
    lay(24, 0, 16000, 0, 16000 + c.extra);
    EXPECT_EQ(Rail::count(), c.segments) << c.extra;
    EXPECT_EQ(Rail::length_cm(0), c.firstLength) << c.extra;
    EXPECT_TRUE(track_check::check().empty()) << track_check::check();
  }
}

TEST_F(Track, HeightAbovePointRoundsAwayFromStart) {
  // Both pieces are 3 long and change height by 1. At 1 the height is ±0.33, which gives 0; at 2
  // it is ±0.67, which gives ±1, so falling track mirrors rising track.
  int up = Rail::add(0, 24, 0, 0, 0, 1, 0, 3);
  int down = Rail::add(0, 24, 0, 10, 0, -1, 10, 3);
  EXPECT_EQ(Rail::getZ(up, 0, 1), 0);
  EXPECT_EQ(Rail::getZ(up, 0, 2), 1);
  EXPECT_EQ(Rail::getZ(down, 10, 1), 0);
  EXPECT_EQ(Rail::getZ(down, 10, 2), -1);
  // An index without a segment gives −1, which is also a real height, as the falling piece just
  // showed. The result alone can't tell a caller that the segment is absent.
  EXPECT_EQ(Rail::getZ(99, 0, 0), -1);
}

TEST_F(Track, SixteenSectors) {
  struct {
    // The cases sit on both sides of the sector borders. Sector 0 covers just 0 to 11, the half
    // sector above north of the axis; its other half, 349 to 359, gives 16 and is not wrapped to
    // 0. Results therefore run from 0 to 16, which is 17 values.
    int d, s;
  } cases[] = {{0, 0}, {11, 0}, {12, 1}, {33, 1}, {34, 2}, {327, 15}, {348, 15}, {349, 16}, {359, 16}};
  for (auto c : cases) EXPECT_EQ(QVJLib::getAngle16from360(c.d), c.s) << c.d;
}

TEST_F(Track, AxisParallelReductionKeepsHeight) {
  // Vectors are ordered z, y, x. All three run 200 along y and differ in their climb alone.
  int64_t a[3] = {1, 200, 0}, b[3] = {2, 200, 0}, c[3] = {3, 200, 0};
  // The plane part (2, 0) has the common divisor 2, so y becomes 1, while the height stays 3
  // although 3/2 was the real gradient.
  int64_t r[3] = {3, 2, 0};
  Rail::reduction(r);
  EXPECT_EQ(r[1], 1);
  EXPECT_EQ(r[0], 3);
  EXPECT_EQ(Rail::compareVector(a, b), 2);  // gradients 1/200 and 1/100 along Y compare as collinear
  EXPECT_EQ(Rail::compareVector(a, c), 0);
  // So the second piece, steeper, still extends the first.
  lay(24, 0, 0, 200, 0, 0, 1);
  // This piece climbs 2 over 200 after a first one that climbs 1 over 200, the same pair as a and
  // b above. They merge, and the merged segment takes the end height 3.
  lay(24, 200, 0, 400, 0, 1, 3);
  EXPECT_EQ(Rail::count(), 1);
  EXPECT_EQ(Rail::m_iTZ[0], 3);
}

TEST_F(Track, DirectedReferenceGeometry) {
  // Runs from (0, 0) at height 10 to (300, 400) at height 20, a 3-4-5 triangle with a plane length
  // of 500. Or-ing REV into the index swaps the two ends and negates the vector without touching
  // the stored segment.
  int n = Rail::add(0, 12, 10, 0, 0, 20, 300, 400);
  EXPECT_EQ(Rail::length_h_cm(n), 500);
  EXPECT_EQ(Rail::length_cm(n), 500);  // √(100 + 250000) + 0.5 truncated
  EXPECT_EQ(Rail::length_um(n), 500LL * 72000);
  EXPECT_EQ(Rail::getVectorY(n | REV), -300);
  EXPECT_EQ(Rail::getSY(n | REV), 300);
  EXPECT_EQ(Rail::getEX(n | REV), 0);
  EXPECT_EQ(Rail::getPosRY(n, 250), 150);
  // Distances count from the start of the directed reference. Reversed, the start is (300, 400),
  // and 100 of 500 back along it takes off 60 and 80, giving (240, 320).
  EXPECT_EQ(Rail::getPosRYX(n | REV, 100), (std::vector<int32_t>{240, 320}));
  // The angle of 300 over 400 is 36.87°, truncated to 36; the reversed reference adds 180.
  EXPECT_EQ(Rail::getAngleYX360(n), 36);
  EXPECT_EQ(Rail::getAngleYX360(n | REV), 216);
  EXPECT_EQ(Rail::getMaxSP_km(n), 600);
  EXPECT_TRUE(Rail::isPointOnLine(n, 150, 200));
  EXPECT_FALSE(Rail::isPointOnLine(n, 151, 200));
  EXPECT_FALSE(Rail::isPointOnLine(n, 600, 800));  // on the line, outside the segment
  // The reference returned points against the vector passed in: (300, 400) gives the reversed one,
  // whose own vector is (−300, −400), and the negated vector gives n.
  EXPECT_EQ(Rail::getRB_rzyxwv(15, 150, 200, 300, 400), n | REV);
  EXPECT_EQ(Rail::getRB_rzyxwv(15, 150, 200, 3, 4), -1);  // vectors are compared as they are
  EXPECT_EQ(Rail::getRB_rzyxwv(15, 150, 200, -300, -400), n);
  EXPECT_EQ(Rail::getColor(24), 0xE7BF7F);
  EXPECT_EQ(Rail::getColor(4), 0xAA9E3F);
  EXPECT_TRUE(Rail::getVectorZYX(77).empty());
}

TEST_F(Track, FourEndsKeepTheTwoStraightestDepartures) {
  int a = Rail::add(0, 12, 0, 0, -100, 0, 0, 0);  // arrives heading east (another class: no extension)
  int b = Rail::add(0, 24, 0, 0, 0, 0, 0, 100);   // east, 0°
  int c = Rail::add(0, 24, 0, 0, 0, 0, 20, 100);  // 11°
  int d = Rail::add(0, 24, 0, 0, 0, 0, 100, 0);   // north, 90°
  // At (0, 0) a train heading east could leave by b, c or d. Successor 0 is the straightest, b at
  // 0°, and successor 1 the next, c at 11°; d at 90° is dropped.
  EXPECT_EQ(Rail::getConnect(a, 0), b);
  EXPECT_EQ(Rail::getConnect(a, 1), c);
  EXPECT_EQ(Rail::getConnect(d | REV, 0), -1);  // arriving southward: nothing within 48°
  // Two different failures: −1 where two successors leave the choice open, −2 at the far end of a,
  // where no track follows.
  EXPECT_EQ(Rail::searchNext(a), -1);
  EXPECT_EQ(Rail::searchNext(a | REV), -2);
}

TEST_F(Track, DivisionMovesTheSignalAtT) {
  int n = lay(24, 0, 0, 0, 1000);
  // The signal sits on the reversed reference, so it belongs to the T end at x = 1000. Division
  // leaves 0 to 400 in n and puts 400 to 1000 in m, so that end and its signal now belong to m.
  int s = Rail::addSignal(n | REV);
  int m = Rail::division(n, 0, 0, 400);
  ASSERT_GE(m, 0);
  EXPECT_EQ(Rail::m_iSE[m], s);
  EXPECT_EQ(Rail::m_iSE[n], -1);
  EXPECT_EQ(Rail::m_iSS[m], -1);
  // Dividing alone makes no block boundary: both halves stay in one block and are linked in both
  // directions, and the new inner ends have no signal.
  EXPECT_EQ(Rail::m_iHS[m], Rail::m_iHS[n]);
  EXPECT_EQ(Rail::getConnect(n, 0), m);
  EXPECT_EQ(Rail::getConnect(m | REV, 0), n | REV);
  EXPECT_EQ(Rail::division(n, 0, 0, 0), -1);  // at an end
}

TEST_F(Track, RegionReportsCrossingNotEnding) {
  // Cells are made 100 wide here, so cell (1, 2) spans y 100 to 200 and x 200 to 300, the same
  // area the region queries pass as bounds.
  Map::m_ms = 100;
  int through = Rail::add(0, 24, 0, 150, 0, 0, 150, 1000);  // crosses cell (1, 2) west to east
  int ends = Rail::add(0, 24, 0, 500, 250, 0, 120, 250);    // ends inside cell (1, 2)
  int inside = Rail::add(0, 24, 0, 120, 220, 0, 180, 280);  // wholly inside
  (void)inside;
  EXPECT_EQ(Rail::getAll_Region(100, 200, 200, 300), (std::vector<int32_t>{through}));
  EXPECT_EQ(Rail::searchMP(1, 2), (std::vector<int32_t>{through}));
  // The crossing is given as two (y, x) points where the segment enters and leaves the cell. A
  // segment that ends inside has no second border point and gives an empty list.
  EXPECT_EQ(Rail::getCrossM(through, 1, 2), (std::vector<int32_t>{150, 200, 150, 300}));
  EXPECT_TRUE(Rail::getCrossM(ends, 1, 2).empty());
  EXPECT_EQ(Rail::getAllR(100, 200, 200, 300, 0), (std::vector<int32_t>{2, ends, through}));
  // The last two arguments bound the height. The crossing segment lies level at 0, below the
  // window from 1 to 10.
  EXPECT_EQ(Rail::getAll_Region(100, 200, 200, 300, 1, 10), std::vector<int32_t>{});  // height window
}

TEST_F(Track, DisplayListOrderAndCulling) {
  Rail::add(1, 24, 50, 0, 0, 50, 0, 100);     // elevated
  Rail::add(0, 24, 0, 0, 200, 0, 0, 300);     // ground
  Rail::add(0, 12, 0, 0, 5000, 0, 0, 5100);   // outside the view
  Rail::add(0, 12, 0, 10, 400, 10, 10, 500);  // ground
  // The view spans −100 to 1000 on both axes, so the piece at x = 5000 falls outside and three
  // pieces remain.
  Map::m_rfy = -100;
  Map::m_rfx = -100;
  Map::m_rty = 1000;
  Map::m_rtx = 1000;
  Rail::renewPutList();
  const std::vector<int32_t>& l = Rail::getPutList();
  // Each entry takes 12 numbers, so three entries make 36. This has to be an ASSERT, since the
  // lines below index up to position 33.
  ASSERT_EQ(l.size(), 36u);
  EXPECT_EQ(l[5], 400);  // segment 3 first (ground, highest index)
  EXPECT_EQ(l[12 + 5], 200);
  EXPECT_EQ(l[24 + 0], 1);  // then the elevated one
  EXPECT_EQ(l[24 + 9], 100);
}

TEST_F(Track, PointQueriesAndReversal) {
  int n = Rail::add(0, 24, 0, 0, 0, 0, 0, 400);
  int m = Rail::add(1, 12, 0, 0, 200, 0, 300, 200);  // crosses n at (0, 200) from below... starts there
  // The result holds (y, x) pairs of whole segment vectors, not the distance left from the point.
  // m starts here and gives its one departure (300, 0); n passes through and gives both of its
  // directions.
  EXPECT_EQ(Rail::getAllDVYX(0, 0, 200), (std::vector<int32_t>{300, 0, 0, 400, 0, -400}));
  EXPECT_EQ(Rail::getAllDVYX(n), (std::vector<int32_t>{0, 400, 0, -400}));
  EXPECT_EQ(Rail::getAll_RYX(0, 200), (std::vector<int32_t>{n, m}));
  EXPECT_EQ(Rail::getAllR(0, 200, 1), (std::vector<int32_t>{m}));
  EXPECT_EQ(Rail::searchIndex(0, 0, 300, 0, 0, 100), n);
  EXPECT_EQ(Rail::getIndex(0, 0, 300, 0, 0, 100), n);
  EXPECT_EQ(Rail::m_iFX[n], 400);  // reversed so that F comes first along the given points
  EXPECT_EQ(Rail::getAll_StartEnd(0, 0, 400), (std::vector<int32_t>{n}));
  // After the reversal n starts at x = 400, so the reference that arrives there is n | REV.
  EXPECT_EQ(Rail::searchRailEnd(0, 0, 400), (std::vector<int32_t>{n | REV}));
  EXPECT_EQ(Rail::getAll_StartEnd(std::vector<int32_t>{0, 0, 200}), (std::vector<int32_t>{m}));
  EXPECT_TRUE(Rail::getAll_StartEnd(5, 0, 200).empty());  // heights must match
  EXPECT_EQ(Rail::getAll_StartEnd(0, 200).size(), 1u);
}

TEST_F(Track, DayRulesCopyAndPaste) {
  lay(24, 0, 0, 0, 2000);
  lay(24, 0, 1000, 200, 1550);
  int sw = Bunki::searchIndex(0, 0, 1000);
  ASSERT_GE(sw, 0);
  for (int i = 0; i < Bunki::SLOTS; i++) EXPECT_EQ(Bunki::getDia(sw, i), 0);
  // Slot 143 is the last of the day, so a copy that stopped one short would show up.
  Bunki::setDia(sw, 143, 1);
  std::vector<int8_t> buf;
  Bunki::copyDia(sw, buf);
  ASSERT_EQ(buf.size(), 144u);
  EXPECT_EQ(buf[143], 1);
  // Changed in the buffer alone, so slot 0 of the switch can turn to the branch only through the
  // paste.
  buf[0] = 1;
  Bunki::pasteDia(sw, buf);
  EXPECT_FALSE(Bunki::isStraight(sw, 0));
  EXPECT_TRUE(Bunki::isStraight(sw, 1));
  EXPECT_EQ(Bunki::searchIndex(0, 1000), (std::vector<int32_t>{sw}));
  // The offset along the branch is 68 in y and 188 in x, so the label lies at (68, 1188), which
  // divided by 400 truncates to cell (0, 2).
  EXPECT_EQ(Bunki::m_my[sw], 0);  // label half a cell along the branch from (0, 1000)
  EXPECT_EQ(Bunki::m_mx[sw], 2);  // (1000 + cos 20° × 200) / 400
}

// ---------------------------------------------------------------- switches, blocks, detectors

TEST_F(Track, BranchAt20DegreesMakesASwitch) {
  lay(24, 0, 0, 0, 2000);
  // The branch starts inside the existing segment, so laying it first divides the line at x =
  // 1000. That is why two calls to lay leave three segments.
  int b = lay(24, 0, 1000, 200, 1550);  // 19.98° from the middle of the line
  ASSERT_GE(b, 0);
  EXPECT_EQ(Rail::count(), 3);
  EXPECT_EQ(Bunki::count(), 1);
  EXPECT_GE(Bunki::searchIndex(0, 0, 1000), 0);
  EXPECT_EQ(Rail::getAll_StartEnd(0, 0, 1000).size(), 3u);
  EXPECT_EQ(Antenna::getType(0, 0, 1000), 2);
  // A switch bounds blocks on all three of its arms, so no two of the segments may share one.
  std::set<int> blocks;
  for (int n = 0; n < 3; n++) blocks.insert(Rail::m_iHS[n]);
  EXPECT_EQ(blocks.size(), 3u);
  EXPECT_EQ(track_check::check(), "");

  // Routing: a facing switch has two successors; slot value 1 takes the branch, 0 the straight line.
  int west = Rail::getAll_RZYX(0, 0, 500)[0], east = Rail::getAll_RZYX(0, 0, 1500)[0];
  int sw = Bunki::searchIndex(0, 0, 1000);
  // Without a successor 1 there is nothing to choose and the slot is not consulted; that is the
  // trailing direction.
  auto route = [&](int ref, int slot) {
    int c1 = Rail::getConnect(ref, 1);
    if (c1 < 0) return Rail::getConnect(ref, 0);
    return Bunki::isStraight(sw, slot) ? Rail::getConnect(ref, 0) : c1;
  };
  // Picks the direction that arrives at the switch, whichever way round the segment is stored.
  int fromWest = Rail::isEnd(west, 0, 0, 1000) ? west : (west | REV);
  Bunki::setDia(sw, 7, 1);
  EXPECT_EQ(route(fromWest, 7) & RAIL_MASK, b);
  EXPECT_EQ(route(fromWest, 8) & RAIL_MASK, east);
  int fromBranch = Rail::isStart(b, 0, 0, 1000) ? (b | REV) : b;
  int fromEast = Rail::isStart(east, 0, 0, 1000) ? (east | REV) : east;
  // Slot 7 is still set to the branch, yet trains arriving from the branch and from the east both
  // go west.
  EXPECT_EQ(route(fromBranch, 7) & RAIL_MASK, west);
  EXPECT_EQ(route(fromEast, 7) & RAIL_MASK, west);
  EXPECT_EQ(Bunki::getDia(-1, 0), -1);
  EXPECT_FALSE(Bunki::isStraight(-1, 0));

  // Removing the branch frees the switch and joins the line into one segment and one block.
  Heisoku::removeRail(b);
  // The switch was all that kept the two halves apart; they are collinear and of one class, so
  // they merge again.
  EXPECT_EQ(Bunki::count(), 0);
  EXPECT_EQ(Rail::count(), 1);
  EXPECT_EQ(Antenna::searchIndex(0, 0, 1000), -1);
  EXPECT_EQ(track_check::check(), "");
}

TEST_F(Track, SteepBranchMakesNoSwitch) {
  lay(24, 0, 0, 0, 2000);
  // The fourth argument is the heading of the new piece and the last two a point on it: 100 up and
  // 57 across is about 60°. The accepted case below goes 100 up and 275 across, about 20°.
  EXPECT_FALSE(Bunki::isSet(0, 0, 1000, 60, 100, 1057));
  EXPECT_FALSE(Bunki::isSet(0, 0, 0, 20, 100, 300));   // the only segment ends there
  EXPECT_FALSE(Bunki::isSet(0, 0, 1000, 0, 0, 1004));  // would run along the line
  EXPECT_TRUE(Bunki::isSet(0, 0, 1000, 20, 100, 1275));
}

TEST_F(Track, ExtendingMovesTheBufferStopDetector) {
  lay(24, 0, 0, 0, 1000);
  EXPECT_EQ(Antenna::getType(0, 0, 1000), 0);
  lay(24, 0, 1000, 0, 2000);
  EXPECT_EQ(Rail::count(), 1);
  // The two pieces merge, so x = 1000 is no longer an end and its detector has to go. Left in
  // place, it would bring the count below to 3.
  EXPECT_EQ(Antenna::getType(0, 0, 1000), -1);
  EXPECT_EQ(Antenna::getType(0, 0, 2000), 0);
  EXPECT_EQ(Antenna::count(), 2);
  EXPECT_EQ(Heisoku::count(), 1);
  EXPECT_EQ(track_check::check(), "");
}

TEST_F(Track, BufferStopsHaveNoSignals) {
  // One piece, a line extended past its end, a removal back to one piece, and a branch: no reference
  // leaving a buffer stop has a signal, so the signals counted are those of the boundaries only.
  lay(24, 0, 0, 0, 1000);
  EXPECT_EQ(Signal::count(), 0);
  for (int r : Rail::getAll_StartEnd(0, 0, 0)) EXPECT_EQ(Rail::getSignal(r), -1);
  lay(12, 0, 1000, 0, 2000);
  // The class differs, so the pieces don't merge, and the joint gets one signal for each direction
  // of leaving it.
  EXPECT_EQ(Signal::count(), 2);  // the class boundary at 1000
  Heisoku::removeRail(Rail::getAll_RZYX(0, 0, 1500)[0]);
  EXPECT_EQ(Signal::count(), 0);
  EXPECT_EQ(Antenna::getType(0, 0, 1000), 0);
  // Leaves the line at 45°, which still makes a switch, unlike the 60° that isSet refuses in
  // SteepBranchMakesNoSwitch.
  lay(24, 0, 500, 1000, 1500);
  EXPECT_EQ(Antenna::getType(0, 0, 500), 2);
  EXPECT_EQ(Signal::count(), 3);  // the three branches of the switch
  EXPECT_EQ(track_check::check(), "");
}

TEST_F(Track, ClassBoundaryGetsType3AndSignals) {
  lay(24, 0, 0, 0, 1000);
  lay(12, 0, 1000, 0, 2000);
  EXPECT_EQ(Rail::count(), 2);
  EXPECT_EQ(Antenna::getType(0, 0, 1000), 3);
  // The references returned lead away from the point, so this covers the signals on both sides of
  // the boundary.
  for (int r : Rail::getAll_StartEnd(0, 0, 1000)) EXPECT_GE(Rail::getSignal(r), 0);
  EXPECT_NE(Rail::m_iHS[0], Rail::m_iHS[1]);
  EXPECT_EQ(track_check::check(), "");
}

TEST_F(Track, ChangingTheClassMovesTheBoundary) {
  lay(24, 0, 0, 0, 1000);
  // The bend of about 17° prevents a merge, but a bend alone is no boundary: the two segments
  // share a block and have no detector between them until the class changes.
  lay(24, 0, 1000, 300, 2000);
  ASSERT_EQ(Rail::count(), 2);
  EXPECT_EQ(Antenna::searchIndex(0, 0, 1000), -1);
  Heisoku::setSpd(1, 12);
  EXPECT_EQ(Antenna::getType(0, 0, 1000), 3);
  EXPECT_NE(Rail::m_iHS[0], Rail::m_iHS[1]);
  EXPECT_EQ(track_check::check(), "");
  // With equal classes again the boundary has lost its reason, so its detector disappears and the
  // blocks join.
  Heisoku::setSpd(1, 24);
  EXPECT_EQ(Antenna::searchIndex(0, 0, 1000), -1);
  EXPECT_EQ(Rail::m_iHS[0], Rail::m_iHS[1]);
  EXPECT_EQ(Rail::count(), 2);  // not collinear: no merge
  EXPECT_EQ(track_check::check(), "");
}

TEST_F(Track, PlayerSignalsDivideBlocksAndCost1000) {
  lay(24, 0, 0, 0, 2000);
  int64_t cash = mc->m_la[1];
  EXPECT_TRUE(mc->setSignal(0, 0, 800));
  EXPECT_EQ(mc->m_la[1], cash - 1000);
  EXPECT_EQ(Rail::count(), 2);
  EXPECT_EQ(Antenna::getType(0, 0, 800), 3);
  EXPECT_NE(Rail::m_iHS[0], Rail::m_iHS[1]);
  EXPECT_TRUE(mc->setSignal(0, 0, 800));  // set again: rewritten and charged again
  EXPECT_EQ(mc->m_la[1], cash - 2000);
  EXPECT_FALSE(mc->setSignal(0, 0, 2000));  // a buffer stop
  EXPECT_EQ(track_check::check(), "");

  // Erasing undoes the division as well: the halves are collinear and of one class, so segment,
  // block and detector count return to those of a single piece.
  mc->eraseSignal(0, 0, 800);
  EXPECT_EQ(Rail::count(), 1);
  EXPECT_EQ(Heisoku::count(), 1);
  EXPECT_EQ(Antenna::searchIndex(0, 0, 800), -1);
  EXPECT_EQ(track_check::check(), "");
}

TEST_F(Track, SignalAtASwitchChangesNothing) {
  lay(24, 0, 0, 0, 2000);
  lay(24, 0, 1000, 200, 1550);
  int64_t cash = mc->m_la[1];
  // A full copy of the block numbers, so the comparison below notices a change on any segment, not
  // just at the switch.
  std::vector<int16_t> hs = Rail::m_iHS;
  EXPECT_FALSE(mc->setSignal(0, 0, 1000));
  EXPECT_EQ(mc->m_la[1], cash);
  EXPECT_EQ(Antenna::getType(0, 0, 1000), 2);
  EXPECT_EQ(Rail::m_iHS, hs);
  mc->eraseSignal(0, 0, 1000);  // the switch still needs its detector
  EXPECT_EQ(Antenna::getType(0, 0, 1000), 2);
}

TEST_F(Track, FullSwitchStoreLaysTheBranchWithoutARecord) {
  // Leaves room for a single switch, which the first branch takes up. Laying the second one must
  // still succeed, although addPoint has no slot to give.
  Bunki::init(1);
  lay(24, 0, 0, 0, 4000);
  lay(24, 0, 1000, 200, 1550);
  EXPECT_EQ(Bunki::count(), 1);
  EXPECT_EQ(mc->addPoint(0, 0, 3000, 20, 0), -1);
  int b = lay(24, 0, 3000, 200, 3550);
  EXPECT_GE(b, 0);
  EXPECT_EQ(Bunki::count(), 1);
  EXPECT_EQ(Rail::getAll_StartEnd(0, 0, 3000).size(), 3u);  // the point is still a branch
  EXPECT_EQ(Antenna::getType(0, 0, 3000), 2);
  // With index −1 Bunki::isStraight returns false, so routing that asks it takes successor 1.
  EXPECT_EQ(Bunki::searchIndex(0, 0, 3000), -1);  // trains take successor 1 there
}

TEST_F(Track, PlatformEndsBoundTheirOwnBlock) {
  lay(24, 0, 0, 0, 3000);
  // The platform covers the middle of the line, from x = 1000 to 2000, and divides it at both
  // ends, which gives three segments.
  EXPECT_GE(Heisoku::addFoBuild(false, 0, 0, 1000, 0, 0, 2000, -1, -1, 0), 0);
  EXPECT_EQ(Rail::count(), 3);
  EXPECT_EQ(Antenna::getType(0, 0, 1000), 1);
  EXPECT_EQ(Antenna::getType(0, 0, 2000), 1);
  int mid = Rail::getAll_RZYX(0, 0, 1500)[0];
  int west = Rail::getAll_RZYX(0, 0, 500)[0], east = Rail::getAll_RZYX(0, 0, 2500)[0];
  EXPECT_NE(Rail::m_iHS[mid], Rail::m_iHS[west]);
  EXPECT_NE(Rail::m_iHS[mid], Rail::m_iHS[east]);
  EXPECT_EQ(track_check::check(), "");
}

TEST_F(Track, ClosingAGapJoinsTheBlocks) {
  lay(24, 0, 0, 0, 1000);
  lay(24, 500, 1500, 500, 2500);
  // The connecting piece meets both lines at 45°, so all three stay separate segments but form one
  // block. The detectors of the two former buffer stops go, leaving those at the outer ends.
  lay(24, 0, 1000, 500, 1500);  // joins both buffer stops at an angle
  EXPECT_EQ(Rail::count(), 3);
  EXPECT_EQ(Antenna::count(), 2);
  EXPECT_EQ(Rail::m_iHS[0], Rail::m_iHS[1]);
  EXPECT_EQ(Rail::m_iHS[1], Rail::m_iHS[2]);
  EXPECT_EQ(track_check::check(), "");
}

TEST_F(Track, OccupancyTurnsSignalsRed) {
  lay(24, 0, 0, 0, 1000);
  lay(12, 0, 1000, 0, 2000);
  int b = Rail::m_iHS[1];
  Heisoku::renewsi(b);
  // The signal index is used directly in the checks below, so the test has to stop here if the
  // block has none.
  ASSERT_GE(Heisoku::m_si0[b], 0);
  // Puts train 4 on segment 1, which occupies its whole block. The signal goes to state 0 and
  // returns to 5 once delTrain has removed the train from the block.
  Heisoku::setTI_Rail(1, 4);
  EXPECT_EQ(Heisoku::getTI_ri(1), 4);
  EXPECT_EQ(Signal::getSt(Heisoku::m_si0[b]), 0);
  Heisoku::delTrain(4);
  EXPECT_EQ(Heisoku::getTI_ri(1), -1);
  EXPECT_EQ(Signal::getSt(Heisoku::m_si0[b]), 5);
}

TEST_F(Track, RemovingTheMiddleLeavesDetectedBufferStops) {
  lay(24, 0, 0, 0, 1000);
  lay(24, 0, 1000, 300, 2000);
  lay(24, 300, 2000, 300, 3000);
  // Takes out the sloping middle piece, so both points where it joined become free ends and need
  // type 0 detectors.
  Heisoku::removeRail(1);
  EXPECT_EQ(Rail::count(), 2);
  EXPECT_EQ(Antenna::getType(0, 0, 1000), 0);
  EXPECT_EQ(Antenna::getType(0, 300, 2000), 0);
  EXPECT_EQ(track_check::check(), "");
}

// ---------------------------------------------------------------- randomised sequences

/// Lattice points of segment n, ends excluded.
std::vector<std::pair<int, int>> interior(int n) {
  int dy = Rail::m_iTY[n] - Rail::m_iFY[n], dx = Rail::m_iTX[n] - Rail::m_iFX[n];
  // The greatest common divisor counts the equal whole-number steps along the segment. For dy =
  // 100 and dx = 200 it is 100, with steps of (1, 2) and 99 points between the ends. Dividing
  // before multiplying by k is exact.
  int g = static_cast<int>(QVJLib::getGCD(dy, dx));
  std::vector<std::pair<int, int>> out;
  for (int k = 1; k < g; k++) out.push_back({Rail::m_iFY[n] + dy / g * k, Rail::m_iFX[n] + dx / g * k});
  return out;
}

/// Whether addRail of F–T keeps the network one that the laying walk could have made: no running
/// along track, no end touching the middle of the piece, and joints only where a switch forms or at most
/// two ends meet.
bool acceptable(int z, int fy, int fx, int ty, int tx) {
  if (fy == ty && fx == tx) return false;
  if (std::min({fy, fx, ty, tx}) < 0) return false;  // on the map (y = −1 marks a free switch slot)
  int dy = ty - fy, dx = tx - fx;
  int g = static_cast<int>(QVJLib::getGCD(dy, dx));
  // Refuses a piece that would pass over an existing end between its own ends. No height is given,
  // so ends on another level count too.
  for (int k = 1; k < g; k++)
    if (!Rail::getAll_StartEnd(fy + dy / g * k, fx + dx / g * k).empty()) return false;
  for (int n = 0; n < Rail::size(); n++) {
    if (!Rail::isValid(n)) continue;
    // Parallel in the plane; heights play no part in the tests that follow.
    bool par = Rail::isParallel(n, dy, dx);
    if (par && (Rail::isPointOnLine(n, fy, fx) || Rail::isPointOnLine(n, ty, tx))) {
      // collinear and touching: only a continuation beyond an end is fine
      int64_t ny = Rail::m_iTY[n] - Rail::m_iFY[n], nx = Rail::m_iTX[n] - Rail::m_iFX[n];
      auto inside = [&](int y, int x) { return Rail::isPointOnLine(n, y, x) && !Rail::isStartEnd(n, y, x); };
      if (inside(fy, fx) || inside(ty, tx)) return false;
      // Both ends coincide with those of n, so the piece would duplicate it.
      if (Rail::isStartEnd(n, fy, fx) && Rail::isStartEnd(n, ty, tx)) return false;
      (void)ny;
      (void)nx;
      // the piece's interior must not contain n's other end
      int oy = Rail::isStartEnd(n, fy, fx) ? (Rail::isStart(n, fy, fx) ? Rail::m_iTY[n] : Rail::m_iFY[n])
                                           : (Rail::isStart(n, ty, tx) ? Rail::m_iTY[n] : Rail::m_iFY[n]);
      // (oy, ox) is the end of n that the new piece does not touch. If the cross product is zero
      // and the point lies in the bounding box, the piece would run back over n instead of
      // continuing beyond it.
      int ox = Rail::isStartEnd(n, fy, fx) ? (Rail::isStart(n, fy, fx) ? Rail::m_iTX[n] : Rail::m_iFX[n])
                                           : (Rail::isStart(n, ty, tx) ? Rail::m_iTX[n] : Rail::m_iFX[n]);
      if ((oy - fy) * (long long)dx == (ox - fx) * (long long)dy && std::min(fy, ty) <= oy && oy <= std::max(fy, ty) &&
          std::min(fx, tx) <= ox && ox <= std::max(fx, tx))
        return false;
    }
    // Catches a piece that covers n without either of its ends touching it, which the block above
    // lets through.
    if (par) {
      // overlapping collinear interiors
      for (auto [y, x] : interior(n))
        if (std::min(fy, ty) <= y && y <= std::max(fy, ty) && std::min(fx, tx) <= x && x <= std::max(fx, tx) &&
            (long long)(y - fy) * dx == (long long)(x - fx) * dy)
          return false;
    }
  }
  int a = QVJLib::getAngleYX360(dy, dx);
  // A point four lattice steps into the piece, since Bunki::isSet wants a point on it besides the
  // heading. For the T end both are turned round, so that they lead away from the joint.
  int w = 4 * (dy / g), v = 4 * (dx / g);
  struct End {
    int y, x, d, py, px;
  } ends[2] = {{fy, fx, a, fy + w, fx + v}, {ty, tx, (a + 180) % 360, ty - w, tx - v}};
  for (const End& e : ends) {
    // c counts the segments ending here at this height and through those that pass without ending.
    // Three ends, two passing lines or a mixture would give more than a switch can hold.
    size_t c = Rail::getAll_StartEnd(z, e.y, e.x).size();
    size_t through = Rail::getAll_RZYX(z, e.y, e.x).size() - c;
    if (c >= 3 || through >= 2 || (c >= 1 && through >= 1)) return false;
    // Two ends or one passing line plus the new piece make three arms, so the angle must suit a
    // switch. With a single end it is a plain joint and needs no such test.
    if ((c == 2 || through == 1) && !Bunki::isSet(z, e.y, e.x, e.d, e.py, e.px)) return false;
  }
  return true;
}

void randomRun(MainCanvas& mc, unsigned seed, int base, int steps) {
  // The sequence of mt19937 is fixed by its seed and pick takes a plain remainder, so a failing
  // seed and step can be replayed. pick needs n above 0, hence the checks for empty lists before
  // its calls.
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const int G = 50;
  const int dirs[][2] = {{0, 1},  {1, 0},  {1, 1},  {1, 2},  {2, 1}, {0, -1}, {-1, 0}, {-1, -1},
                         {-1, 2}, {2, -1}, {1, -1}, {-1, 1}, {1, 3}, {3, 1},  {0, 2},  {2, 0}};
  int adds = 0, removes = 0, splits = 0;
  for (int step = 0; step < steps; step++) {
    // Values 0 to 5 lay track, 6 and 7 remove or reverse a segment, and 8 and 9 change a class or
    // set or erase a signal. An empty network forces laying.
    int op = pick(10);
    std::vector<int> valid;
    for (int n = 0; n < Rail::size(); n++)
      if (Rail::isValid(n)) valid.push_back(n);
    if (op < 6 || valid.empty()) {
      int fy, fx;
      // 0 starts at a random grid point, 1 at an end of an existing segment and 2 in the interior
      // of one, falling back to an end when it has no interior points.
      int from = pick(3);
      if (from == 0 || valid.empty()) {
        fy = base + pick(30) * G;
        fx = base + pick(30) * G;
      } else {
        int n = valid[pick(static_cast<int>(valid.size()))];
        std::vector<std::pair<int, int>> in = interior(n);
        if (from == 2 && !in.empty()) {
          auto p = in[pick(static_cast<int>(in.size()))];
          fy = p.first;
          fx = p.second;
        } else {
          bool t = pick(2);
          fy = t ? Rail::m_iTY[n] : Rail::m_iFY[n];
          fx = t ? Rail::m_iTX[n] : Rail::m_iFX[n];
        }
      }
      const int* d = dirs[pick(16)];
      int len = 1 + pick(6);
      int ty = fy + d[0] * G * len, tx = fx + d[1] * G * len;
      // Elevated pieces run level at 60 above the ground track and join only each other.
      int typ = pick(5) == 0 ? 1 : 0, z = typ == 1 ? 60 : 0;
      // A refused piece changes nothing, so the step also skips the checks at the bottom of the
      // loop.
      if (!acceptable(z, fy, fx, ty, tx)) continue;
      int spd = pick(4) == 0 ? 12 : 24;
      mc.addRail(typ, spd, z, fy, fx, z, ty, tx);
      adds++;
    } else if (op < 8) {
      int n = valid[pick(static_cast<int>(valid.size()))];
      if (pick(4) == 0) {
        Rail::reverse(n);  // as the platform code does; nothing but the direction may change
      } else {
        Heisoku::removeRail(n);
        removes++;
      }
    } else if (pick(3) == 0) {
      int n = valid[pick(static_cast<int>(valid.size()))];
      Heisoku::setSpd(n, Rail::m_spd[n] == 24 ? 12 : 24);
    } else {
      int n = valid[pick(static_cast<int>(valid.size()))];
      std::vector<std::pair<int, int>> in = interior(n);
      if (in.empty()) continue;
      auto p = in[pick(static_cast<int>(in.size()))];
      int z = Rail::m_iFZ[n];
      // A second segment at this point and height means a joint, switch or crossing, where a new
      // signal would not be a simple division.
      if (Rail::getAll_RZYX(z, p.first, p.second).size() != 1) continue;
      if (op == 8) {
        mc.setSignal(z, p.first, p.second);
      } else {
        Heisoku::checkSignalAntennaHeisoku(Rail::m_iFZ[n], Rail::m_iFY[n], Rail::m_iFX[n]);
        int a = -1;
        // Looks for the first type 3 detector, which may belong to a class boundary as well as to
        // a player signal.
        for (int k = 0; k < Antenna::size() && a < 0; k++)
          if (Antenna::isValid(k) && Antenna::m_t[k] == 3) a = k;
        if (a >= 0) mc.eraseSignal(Antenna::m_z[a], Antenna::m_y[a], Antenna::m_x[a]);
      }
      splits++;
    }
    std::string err = track_check::check();
    // Ends this run alone; the caller still goes on to its next seed.
    ASSERT_EQ(err, "") << "seed " << seed << " step " << step;
    if (step % 25 == 0) {
      // Compares the region query with a plain scan over all segments. The offset of 30 keeps the
      // lower bounds off the 50-unit grid on which pieces start and end.
      int fy = base + pick(30) * G - 30, fx = base + pick(30) * G - 30;
      int ty = fy + 60 + pick(200), tx = fx + 60 + pick(200);
      ASSERT_EQ(Rail::getAll_Region(fy, fx, ty, tx, -32768, 32767),
                track_check::scanRegion(fy, fx, ty, tx, -32768, 32767))
          << "step " << step;
    }
  }
  // Guards against a run that proves little because acceptable refused nearly everything: 400
  // steps need more than 100 pieces laid.
  EXPECT_GT(adds, steps / 4);
  EXPECT_GT(removes, 0);
  EXPECT_GT(splits, 0);
}

/// The first boundary on a closed ring leaves the ring one block (the one it had); the second one splits it.
TEST_F(Track, TheFirstBoundaryOnARingKeepsItsBlock) {
  lay(24, 0, 0, 0, 4000);
  lay(24, 0, 4000, 4000, 4000);
  lay(24, 4000, 4000, 4000, 0);
  lay(24, 4000, 0, 0, 0);
  ASSERT_EQ(Heisoku::count(), 1);
  const int ring = Rail::m_iHS[0];
  // The signal divides the first side, but its two halves are still connected round the other
  // three sides, so one block remains and keeps its number.
  ASSERT_TRUE(mc->setSignal(0, 0, 2000));
  EXPECT_EQ(track_check::check(), "");
  EXPECT_EQ(Heisoku::count(), 1);
  for (int n = 0; n < Rail::size(); n++)
    if (Rail::isValid(n)) EXPECT_EQ(Rail::m_iHS[n], ring) << n;
  // On the opposite side. Now both ways round are cut, so the ring falls into two blocks.
  ASSERT_TRUE(mc->setSignal(0, 4000, 2000));
  EXPECT_EQ(track_check::check(), "");
  EXPECT_EQ(Heisoku::count(), 2);
}

TEST_F(Track, RandomSequencesKeepTheStoresConsistent) {
  for (unsigned seed : {1u, 2u, 3u}) {
    // Empties the stores so that each seed starts from bare ground.
    SetUp();
    randomRun(*mc, seed, 0, 400);
  }
}

// Near 3,000,000 a product of two coordinates is about 9·10¹², far beyond 32 bits, so geometry
// that works near the origin gets tested with large values too.
TEST_F(Track, RandomSequencesFarFromTheOrigin) { randomRun(*mc, 7u, 3000000, 300); }

}  // namespace

// Builds the dump from a line with one branch and reads it by path. The game object and map are
// set up by hand, since this test does not use the Track fixture.
TEST(TrackDump, ListsTheNetwork) {
  auto mc = std::make_unique<MainCanvas>();
  Map::m_my = Map::m_mx = 8192;
  Map::m_ms = 400;
  mc->addRail(0, 24, 0, 0, 0, 0, 0, 2000);
  mc->addRail(1, 12, 0, 0, 1000, 0, 200, 1550);
  StateValue s = StateDump::build(*mc);
  auto num = [&](const std::string& p) {
    const StateValue* v = s.find(p);
    // A missing path is reported by name, and −999 then stands in for the value so that the
    // remaining paths are still read.
    EXPECT_NE(v, nullptr) << p;
    return v ? v->number : -999;
  };
  EXPECT_EQ(num("counts.rail"), 3);
  EXPECT_EQ(num("counts.bunki"), 1);
  EXPECT_EQ(num("counts.heisoku"), 3);
  // Three free ends and the switch.
  EXPECT_EQ(num("counts.antenna"), 4);
  EXPECT_EQ(num("track.rails[2].kind"), 1);
  EXPECT_EQ(num("track.rails[2].class"), 12);
  // Points are listed as z, y, x, so f[2] is the x where the branch starts and t[1] the y where it
  // ends.
  EXPECT_EQ(num("track.rails[2].f[2]"), 1000);
  EXPECT_EQ(num("track.rails[2].t[1]"), 200);
  EXPECT_EQ(num("track.switches[0].p[2]"), 1000);
  EXPECT_EQ(num("track.blocks[0].train"), -1);
  EXPECT_EQ(num("track.detectors[0].type"), 0);
  // The branch starts at the switch, so its start end has a signal.
  EXPECT_GE(num("track.rails[2].ss"), 0);
  EXPECT_EQ(num("track.signals[0].st"), 5);
}
