// Blocks, land value, prices, buildings and the town step: traffic decay, decline, development rules and
// the land-asset bookkeeping of the land value.
#include <gtest/gtest.h>

#include <memory>

#include "base/QVJLib.h"
#include "shell/MainCanvas.h"
#include "town_invariants.h"

namespace {

/// A game object with a rice-field map of rows × cols cells of mesh ms, land value 0, no money booked.
class Town : public ::testing::Test {
 protected:
  // A test can call this again to start over with a new game object, as the table-driven tests do
  // for each case. A failed ASSERT in here ends just this helper, not the test that called it.
  void make(int rows, int cols, int ms) {
    mc = std::make_unique<MainCanvas>();
    mc->setMeshSize(ms);
    ASSERT_TRUE(mc->setMapSize(rows, cols));
    mc->setMapTypAll(4);
    // The amounts are cleared after the map is set up, so the tests can compare them with exact
    // totals counted from 0.
    for (int i = 0; i < 20; i++) mc->m_la[i] = 0;
    mc->m_sba[17] = 1;
    mc->RND_type = 1;
    mc->RND_count = 0;
  }
  void SetUp() override { make(64, 64, 100); }
  // The model list is static and outlives the game object. Without this, the plug-ins entered by
  // the model test would still be there for the next test's buildings.
  void TearDown() override { Building::m_aModelLv.clear(); }
  std::unique_ptr<MainCanvas> mc;
};

TEST_F(Town, RestoreDecaysEachCounterWithItsPoints) {
  // A counter loses a sixteenth of itself, one more, and one per 16 points of its own kind, and
  // stops at −1. For 20 with 160 points: 20 − 1 − 1 − 10 = 8. For 32767 without points: 32767 −
  // 2047 − 1 = 30719.
  struct Case {
    int c, points, after;
  } cases[] = {{100, 0, 93},      {-1, 0, -1}, {0, 0, -1},   {0, 32, -1},  {16, 16, 13},
               {32767, 0, 30719}, {1, 0, 0},   {20, 160, 8}, {-1, 320, -1}};
  for (const Case& c : cases) {
    make(16, 16, 100);  // 2 × 2 blocks
    // House points in block 0, office points in block 1; each block's counters start at c.
    for (int i = 0; i < c.points; i++) Block::addHP(0, 1), Block::addOP(1, 1);
    for (int k = 0; k < 4; k++) Block::setCounter(0, k, c.c), Block::setCounter(1, k, c.c);
    Block::restore();
    // The decay without the points' share. It applies to the office counters of block 0 and the
    // house counters of block 1, which shows that points speed up the decay of their own kind
    // alone.
    const int plain = std::max(-1, c.c - (c.c >> 4) - 1);
    EXPECT_EQ(Block::getHIn(0), c.after) << c.c << " " << c.points;
    EXPECT_EQ(Block::getHOut(0), c.after);
    EXPECT_EQ(Block::getOIn(0), plain);
    EXPECT_EQ(Block::getOIn(1), c.after);
    EXPECT_EQ(Block::getOOut(1), c.after);
    EXPECT_EQ(Block::getHOut(1), plain);
  }
}

TEST_F(Town, CountersSaturateAndCapacitiesFollowThePoints) {
  // 40000 does not fit the 16-bit counter, so the sum has to stop at 32767 rather than turn
  // negative.
  Block::addHIn(0, 40000);
  EXPECT_EQ(Block::getHIn(0), 32767);
  Block::addHIn(0, 100);
  EXPECT_EQ(Block::getHIn(0), 32767);
  Block::setOOut(0, -1);
  Block::addOOut(0, -5);
  EXPECT_EQ(Block::getOOut(0), -1);
  Block::addHP(1, 3);
  Block::addOP(1, 2);
  Block::setHOut(1, 10);
  Block::setOIn(1, 40);
  // The capacity is 16 per point, less the counter: 3 × 16 − 0 = 48 arrivals and 48 − 10 = 38
  // departures for the houses. An overfull block gives a negative rest, as in 2 × 16 − 40 = −8.
  EXPECT_EQ(Block::resHInRest(1), 48);
  EXPECT_EQ(Block::resHOutRest(1), 38);
  EXPECT_EQ(Block::resOInRest(1), -8);
  EXPECT_EQ(Block::resOOutRest(1), 32);
  // The larger number of points decides: 3 house points against 2 office points here, against 4
  // after the next addition.
  EXPECT_TRUE(Block::isHouse(1));
  Block::addOP(1, 2);
  EXPECT_FALSE(Block::isHouse(1));
  EXPECT_EQ(Block::getHIn(-1), 0);
  for (int i = 0; i < 8; i++) EXPECT_EQ(Block::m_swaDH[8 * 5 + i], -1);
}

TEST_F(Town, LandPriceDoublesEvery32ValuesWithoutWrapping) {
  // The price is 64 at value 0 and doubles with each 32. Values 0 and 1, like 30 and 31, cost the
  // same, because the lowest bit marks a block due for relaxation and is not part of the height.
  EXPECT_EQ(MainCanvas::getLandValue(0), 64);
  EXPECT_EQ(MainCanvas::getLandValue(1), 64);
  EXPECT_EQ(MainCanvas::getLandValue(30), MainCanvas::getLandValue(31));
  EXPECT_EQ(MainCanvas::getLandValue(32), 128);
  EXPECT_EQ(MainCanvas::getLandValue(64), 256);
  int64_t last = 0;
  for (int v = 0; v <= 4000; v++) {
    int64_t p = MainCanvas::getLandValue(v);
    ASSERT_GE(p, last) << v;
    last = p;
  }
  EXPECT_GT(MainCanvas::getLandValue(738), MainCanvas::getLandValue(734));
  // Plain doubling would need about 1023 steps here, far beyond 64 bits, so a positive result
  // shows that the price is capped.
  EXPECT_GT(MainCanvas::getLandValue(32767), 0);
}

/// Company land at the highest land price in more blocks than 64 bits can sum: the land assets, a purchase
/// preview and a sale stop at the largest amount instead of wrapping.
TEST_F(Town, TheLandAssetsStopAtTheLargestAmount) {
  make(64, 64, 25);  // 2 × 2 blocks of 32 × 32 cells
  for (int my = 0; my < 64; my++)
    for (int mx = 0; mx < 64; mx++) mc->setMapTyp(my, mx, 2);
  const int64_t top = MainCanvas::getLandValue(32767);
  for (int b = 0; b < 4; b++) mc->setMapVal_byx(b / 2, b % 2, 32767);
  // Checks the test's own premise in 128 bits: 4096 cells at this price really exceed the 64-bit
  // range.
  EXPECT_GT(static_cast<__int128>(top) * 64 * 64, static_cast<__int128>(INT64_MAX));
  EXPECT_EQ(mc->m_la[7], INT64_MAX);
  mc->m_iFY = 0, mc->m_iFX = 0, mc->m_swa[4] = 63, mc->m_swa[5] = 63;
  mc->m_la[1] = 0;
  mc->sellTochi();
  // A sale pays 95 percent. Multiplying the full amount by 95 would overflow, so quotient and
  // remainder are taken separately. The remainder of INT64_MAX is 7 and adds 7 × 95 / 100 = 6.
  EXPECT_EQ(mc->m_la[1], INT64_MAX / 100 * 95 + INT64_MAX % 100 * 95 / 100);
  // The assets must return to exactly 0 although the stored total had been cut off at the limit.
  EXPECT_EQ(mc->m_la[7], 0);
}

TEST_F(Town, PurchasePriceByType) {
  // Value 32 makes the bare land cost 128, the part shared by the nonzero prices below. Forest
  // adds 100, a level 1 house or office 1000, and land the company already holds costs 0.
  mc->setMapVal_byx(0, 0, 32);
  struct Case {
    int t;
    int64_t price;
  } cases[] = {{2, 0},    {6, 0},   {5, 228}, {25, 1128}, {37, 1128}, {32, 128 + 576000}, {48, 128 + 13312000},
               {13, 128}, {7, 128}, {0, 128}, {3, 128},   {24, 128}};
  for (const Case& c : cases) {
    // Houses and offices need an entry in the building table as well as a cell type, so they go
    // through the construction call.
    if (Map::isHouse(c.t) || Map::isOffice(c.t))
      mc->constructBuilding2(1, 1, c.t, 0, -1);
    else
      mc->setMapTyp(1, 1, c.t);
    EXPECT_EQ(mc->getPrice(1, 1), c.price) << c.t;
  }
  EXPECT_EQ(MainCanvas::getConstructionCost(36), 13312000);
  // −1 tells a type without a construction cost apart from one that costs nothing.
  EXPECT_EQ(MainCanvas::getConstructionCost(24), -1);
}

TEST_F(Town, LandValueWritesKeepTheLandAssets) {
  // Block (0, 0) holds three company cells, one of railway land, a station building and trench land.
  mc->setMapTyp(0, 0, 2), mc->setMapTyp(0, 1, 2), mc->setMapTyp(1, 0, 2);
  mc->setMapTyp(2, 2, 6, -1), mc->setMapTyp(3, 3, 24), mc->setMapTyp(4, 4, 7, -1);
  mc->setMapTyp(8, 0, 2);  // block (1, 0)
  // Six of the seven cells placed count as assets, five in block (0, 0) and one in block (1, 0),
  // each at the starting price of 64. The later writes change this total by differences, so it has
  // to be right first.
  mc->m_la[7] = 6 * 64;
  expectLandAssets(*mc);
  mc->setMapVal_byx(0, 0, 32);
  EXPECT_EQ(mc->m_la[7], 5 * 128 + 64);
  expectLandAssets(*mc);
  // This call takes cell coordinates: cell (9, 1) lies in block (1, 0), whose one counted cell
  // rises from 64 to 256.
  mc->addMapVal_myx(9, 1, 64);
  EXPECT_EQ(mc->m_la[7], 5 * 128 + 256);
  // A negative value and blocks outside the 8 × 8 grid are ignored, and the total stays as it was.
  // Reading outside the grid gives −1.
  mc->setMapVal_byx(0, 0, -1);
  mc->setMapVal_byx(-1, 0, 64);
  mc->setMapVal_byx(0, 8, 64);
  EXPECT_EQ(mc->getMapVal_byx(0, 0), 32);
  EXPECT_EQ(mc->getMapVal_byx(-1, 0), -1);
  expectLandAssets(*mc);
  // Buying and selling through the commands keep it too.
  mc->m_iFY = 10, mc->m_iFX = 10, mc->m_swa[4] = 12, mc->m_swa[5] = 11;
  mc->buyTochi();
  // The rectangle includes both corners: rows 10 to 12 and columns 10 to 11 are 6 cells at 64
  // each.
  EXPECT_EQ(mc->m_la[7], 5 * 128 + 256 + 6 * 64);
  expectLandAssets(*mc);
  mc->setMapVal_byx(1, 1, 10);
  expectLandAssets(*mc);
  mc->sellTochi();
  expectLandAssets(*mc);
}

TEST_F(Town, RelaxationMovesOneStepAndWakesTheNeighbours) {
  // An odd value is due for a step. In these cases it rises by one if the highest neighbour
  // exceeds it by more than s, and otherwise falls by one. With s = 6, 11 − 5 = 6 is not enough
  // and 12 − 5 = 7 is. The even value 4 stays, whatever its neighbours.
  struct Case {
    int v, top, s, after;
  } cases[] = {{5, 10, 1, 6}, {5, 6, 1, 4}, {5, 7, 1, 6}, {5, 11, 6, 4}, {5, 12, 6, 6}, {4, 20, 1, 4}, {1, 0, 1, 0}};
  for (const Case& c : cases) {
    make(40, 40, 100);  // 5 × 5 blocks
    mc->m_sba[17] = static_cast<int8_t>(c.s);
    mc->setMapVal_byx(2, 2, c.v);
    mc->setMapVal_byx(2, 3, c.top);
    mc->setMapVal_byx(1, 2, 2);
    mc->checkMapVal_byx(2, 2);
    EXPECT_EQ(mc->getMapVal_byx(2, 2), c.after) << c.v << " " << c.top << " " << c.s;
    // A step sets the lowest bit of the four direct neighbours, so they become due in turn. An
    // even block takes no step and wakes nobody, and the diagonal neighbour stays at 0 either way.
    bool woke = (c.v & 1) != 0;
    EXPECT_EQ(mc->getMapVal_byx(1, 2), woke ? 3 : 2);
    EXPECT_EQ(mc->getMapVal_byx(3, 2), woke ? 1 : 0);
    EXPECT_EQ(mc->getMapVal_byx(2, 1), woke ? 1 : 0);
    EXPECT_EQ(mc->getMapVal_byx(2, 3), c.top | (woke ? 1 : 0));
    EXPECT_EQ(mc->getMapVal_byx(1, 1), 0);
  }
  // At the grid's corner only the neighbours inside are touched.
  mc->setMapVal_byx(0, 0, 3);
  mc->checkMapVal_byx(0, 0);
  EXPECT_EQ(mc->getMapVal_byx(0, 0), 2);
  EXPECT_EQ(mc->getNeiMapValMax_byx(0, 0), 1);
  // The average divides by the neighbours that exist, two at a corner: (1 + 1) / 2 = 1, then (8 +
  // 1) / 2 = 4. Dividing by four would give 0 and 2.
  EXPECT_EQ(mc->getNeiMapValAvg_byx(0, 0), 1);
  mc->setMapVal_byx(0, 1, 8);
  EXPECT_EQ(mc->getNeiMapValAvg_byx(0, 0), 4);
}

TEST_F(Town, DeclineTakesAHouseOrOfficeWithoutArrivals) {
  // What counts is the arrival counter of the building's own kind, hin for houses and oin for
  // offices. A 0 decays to −1 and one building goes; a 1 decays to 0 and all stay. With nt = 1
  // nothing declines.
  struct Case {
    bool office;
    int hin, oin, nt;
    bool declines;
  } cases[] = {
      {false, 0, 5, 0, true}, {false, 0, 0, 0, true}, {false, 3, 0, 0, false}, {true, 3, 0, 0, true},
      {true, 0, 0, 0, true},  {true, 5, 2, 0, false}, {false, 0, 0, 1, false}, {false, 0, 1, 0, true},
      {true, 1, 0, 0, true},  {true, 0, 1, 0, false},
  };
  for (const Case& c : cases) {
    make(2, 2, 400);  // one block of four cells, four points: the decay is c − (c >> 4) − 1
    for (int y = 0; y < 2; y++)
      for (int x = 0; x < 2; x++) mc->constructBuilding2(y, x, c.office ? 37 : 25, 0, -1);
    mc->setMapVal_byx(0, 0, 10);
    Block::setHIn(0, c.hin);
    Block::setOIn(0, c.oin);
    int32_t count = mc->RND_count;
    mc->renewPassenger(c.nt);
    EXPECT_EQ(Building::count(), c.declines ? 3 : 4) << c.office << " " << c.hin << " " << c.oin << " " << c.nt;
    // A lost building also takes 2 off the block's land value. An even step leaves the lowest bit
    // alone.
    EXPECT_EQ(mc->getMapVal_byx(0, 0), c.declines ? 8 : 10);
    // Each draw advances the count by 2, and three draws are made whether or not a building goes.
    // Drawing only on a decline would shift the random sequence for everything after it.
    EXPECT_EQ(mc->RND_count - count, c.nt == 0 ? 2 + 2 + 2 : 0);
    expectTownConsistent(*mc);
  }
}

TEST_F(Town, DevelopmentLevelAndBuildRule) {
  // The level falls one for one with e, as 35 − 3 = 32 shows, and a higher draw or a nearby road
  // can raise it. The last row checks that subtracting the largest e does not wrap round to a
  // positive level.
  struct Case {
    int draw, p, dist, roads, e, b, level;
  } cases[] = {{0, 16, 0, 0, 0, 0, 1},
               {0, 16, 0, 1, 0, 0, 1},
               {0, 16, 1, 0, 0, 0, 0},
               {0, 16, 1, 1, 0, 0, 1},
               {7999, 16, 0, 4, 0, 0, 2},
               {0, 2386092, 0, 0, 0, 0, 35},
               {0, 2386092, 0, 0, 3, 0, 32},
               {0, 2386092, 0, 0, 0, -1, 34},
               {1193045999, 2386092, 0, 0, 0, 0, 43},
               {0, 2386092, 3, 0, 0, 0, 8},
               {0, 200, 0, 0, 2, 0, 1},
               {99999, 200, 0, 0, 2, 0, 2},
               {0, 16, 0, 0, 2147483647, 0, -2147483645}};
  for (const Case& c : cases)
    EXPECT_EQ(MainCanvas::getDevelopLevel(c.draw, c.p, c.dist, c.roads, c.e, c.b), c.level) << c.draw << " " << c.p;
  // Building needs a level of at least 1 that reaches e. On forest one level less is enough, so
  // (1, 2) and (12, 13) build there, while (0, 2) does not.
  struct Rule {
    int L, e;
    bool forest, builds;
  } rules[] = {{0, 0, false, false}, {1, 0, false, true}, {1, 2, false, false}, {1, 2, true, true},
               {2, 2, false, true},  {0, 2, true, false}, {3, 4, false, false}, {12, 13, true, true}};
  for (const Rule& r : rules) EXPECT_EQ(MainCanvas::isDevelop(r.L, r.e, r.forest), r.builds) << r.L << " " << r.e;
  EXPECT_EQ(MainCanvas::getDevelopRange(1), 784);
  EXPECT_EQ(MainCanvas::getDevelopRange(1) / 2, 392);
  EXPECT_EQ(MainCanvas::getDevelopRange(6), 324);
  EXPECT_EQ(MainCanvas::getDevelopRange(6) / 2, 162);
}

TEST_F(Town, FifteenHousePointsNeverBuildSixteenMay) {
  int32_t pdh = 15, pdo = 0;
  // The points are passed by reference and spent by a successful build, so an unchanged 15 shows
  // that no try got through.
  for (int i = 0; i < 300; i++) mc->developAt(32, 32, pdh, pdo, 0);
  EXPECT_EQ(Building::count(), 0);
  EXPECT_EQ(pdh, 15);
  mc->m_sba[17] = 6;
  for (int i = 0; i < 3000 && Building::count() == 0; i++) {
    // Refilled before each try, because a try may spend the points. The loop's limit keeps an
    // unlucky random sequence from running forever.
    pdh = 16;
    mc->developAt(32, 32, pdh, pdo, 0);
  }
  ASSERT_EQ(Building::count(), 1);
  EXPECT_TRUE(Building::isHouse(0));
  int level = Building::getType(0) - 24;
  // A build costs 128 times the square of its level, and the rest stops at 0. Level 1 already
  // costs 128, so the 16 points are used up.
  EXPECT_EQ(pdh, std::max(0, 16 - level * level * 128));
  EXPECT_EQ(Building::m_owner[0], -1);
  expectTownConsistent(*mc);
}

TEST_F(Town, StrongResultsAreCappedAtLevelTwelve) {
  mc->m_sba[17] = 6;
  bool twelve = false;
  for (int i = 0; i < 3000 && !twelve; i++) {
    int32_t pdh = 2000000, pdo = 0;
    int before = Building::count();
    mc->developAt(32, 32, pdh, pdo, 0);
    for (int b = 0; b < Building::size(); b++) ASSERT_LE(Building::getType(b), 36);
    // Neither the number of buildings nor the points changed, so this try built nothing. Checking
    // the points too catches a build that replaced another and left the count the same.
    if (Building::count() == before && pdh == 2000000) continue;
    // 18432 is 12 × 12 × 128, the cost of level 12. Seeing it shows that the cap is reached, not
    // merely respected.
    if (pdh == 2000000 - 18432)
      twelve = true;
    else
      EXPECT_EQ((2000000 - pdh) % 128, 0);
  }
  EXPECT_TRUE(twelve);
  expectTownConsistent(*mc);
}

TEST_F(Town, ForestIsBuiltOnBelowItsEvictionValue) {
  mc->setMapTypAll(5);
  mc->m_sba[17] = 6;
  int ones = 0;
  for (int i = 0; i < 3000 && ones == 0; i++) {
    int32_t pdh = 200, pdo = 0;
    mc->developAt(32, 32, pdh, pdo, 0);
    // Type 25 is a level 1 house. Finding one on forest shows that developAt passes the forest
    // allowance on to the build rule.
    for (int b = 0; b < Building::size(); b++) ones += Building::getType(b) == 25;
  }
  EXPECT_GT(ones, 0);
  expectTownConsistent(*mc);
}

TEST_F(Town, BuildingsTakeTheLowestFreeSlotAndFollowTheirCells) {
  int a = mc->constructBuilding2(1, 1, 25, 0, -1);
  int b = mc->constructBuilding2(1, 2, 38, 0, 0);
  int c = mc->constructBuilding2(1, 3, 26, 0, -1);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(Property::count(), 1);
  EXPECT_TRUE(mc->isOwner(1, 2));
  EXPECT_FALSE(mc->isOwner(1, 1));
  // A new type on an office cell removes its building and the company's entry.
  mc->setMapTyp(1, 2, 3);
  EXPECT_EQ(Building::count(), 2);
  EXPECT_EQ(Property::count(), 0);
  // Slot 1 was freed by the type change above and is taken again before the table grows.
  EXPECT_EQ(mc->constructBuilding2(5, 5, 30, 0, 0), 1);
  // Building over a house replaces it.
  EXPECT_EQ(mc->constructBuilding2(1, 1, 40, 0, -1), 0);
  EXPECT_EQ(Building::getType(1, 1), 40);
  EXPECT_EQ(Building::count(), 3);
  // An office gives as many points as its level, 40 − 36 = 4. A sum of 6 would mean that the
  // removed type 38 had left its 2 points behind.
  EXPECT_EQ(Block::getOP(0), 4);
  EXPECT_EQ(Building::searchIndex(5, 5), 1);
  expectTownConsistent(*mc);
  // The rotating scans.
  Building::m_ni = 0;
  // The scan goes on after the last hit and wraps round. Slot 0 now holds an office, so the houses
  // come as 1, 2 and 1 again.
  EXPECT_EQ(Building::nextHouse(), 1);
  EXPECT_EQ(Building::nextHouse(), 2);
  EXPECT_EQ(Building::nextHouse(), 1);
  EXPECT_EQ(Building::nextOffice(), 0);
  // A slot given by map generation; a taken slot is refused.
  EXPECT_TRUE(mc->constructBuilding_main(7, 9, 9, 25, 0, -1));
  EXPECT_FALSE(mc->constructBuilding_main(7, 9, 10, 25, 0, -1));
  EXPECT_EQ(Building::size(), 8);
  // Using slot 7 stretched the table to 8 entries and left 3 to 6 empty, so the next building goes
  // into 3.
  EXPECT_EQ(mc->constructBuilding2(9, 12, 25, 0, -1), 3);
  expectTownConsistent(*mc);
  // After loading the indexes and points are rebuilt from the table.
  std::fill_n(mc->m_sdwaMapIdx.data(), mc->m_sdwaMapIdx.length(), 0);
  std::fill_n(Block::m_swaValue.data(), Block::m_swaValue.length(), static_cast<int16_t>(0));
  mc->setMapIdxAll();
  expectTownConsistent(*mc);
  Building::m_owner.assign(Building::size(), -1);
  // Owners are worked out again from the company's property list, which still names building 1 as
  // its entry 0.
  Building::renewOwner();
  EXPECT_EQ(Building::m_owner[1], 0);
  EXPECT_EQ(Property::searchBuilding(1), 0);
}

TEST_F(Town, ModelDrawIsOneDrawAmongMatchingPlugins) {
  int32_t before = mc->RND_count;
  EXPECT_EQ(mc->rndID(25), 0);
  // The draw is made even when there is no plug-in to choose from, so the random count moves on
  // equally with and without plug-ins.
  EXPECT_EQ(mc->RND_count - before, 2);
  // Each pair holds the house level and the office level of one plug-in. Type 25 matches entries 0
  // and 2, type 37 entry 1. The result is 65536 plus the entry's index, or 0 for the built-in
  // model.
  Building::m_aModelLv = {{1, 0}, {0, 1}, {1, 0}, {2, 0}};
  bool seen[3] = {false, false, false};
  for (int i = 0; i < 60; i++) {
    int id = mc->rndID(25);
    ASSERT_TRUE(id == 0 || id == 65536 || id == 65538) << id;
    seen[id == 0 ? 0 : id == 65536 ? 1 : 2] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
  for (int i = 0; i < 20; i++) {
    int id = mc->rndID(37);
    EXPECT_TRUE(id == 0 || id == 65537) << id;
  }
}

}  // namespace

namespace {

TEST_F(Town, BuildingCostsAndRefusals) {
  // The cost is the cell's price plus 1000 for the chosen type 25: 64 + 1000 on rice, 0 + 1000 on
  // company land, 64 + 100 + 1000 on forest. It is 0 for types 6, 7 and 24 and for the company's
  // own house.
  struct Case {
    int t, owner;
    int64_t cost;
  } cases[] = {{4, -1, 1064}, {2, -1, 1000}, {6, -1, 0},     {7, -1, 0},    {24, -1, 0},
               {5, -1, 1164}, {25, 0, 0},    {26, -1, 4064}, {13, -1, 1064}};
  for (const Case& c : cases) {
    if (Map::isHouse(c.t))
      mc->constructBuilding2(3, 3, c.t, 0, c.owner);
    else
      mc->setMapTyp(3, 3, c.t);
    mc->m_swa[4] = 3, mc->m_swa[5] = 3;
    mc->m_iBuildTyp = 25;
    mc->renewCostBuildProp();
    EXPECT_EQ(mc->m_sqwCost, c.cost) << c.t << " " << c.owner;
  }
  mc->setMapTyp(3, 3, 7);
  EXPECT_FALSE(mc->isBuyLand(3, 3));
  // Trench land inside a purchase is skipped: it was paid for with its track.
  mc->m_iFY = 3, mc->m_iFX = 3, mc->m_swa[4] = 3, mc->m_swa[5] = 4;
  mc->m_la[1] = 1000;
  mc->buyTochi();
  EXPECT_EQ(Map::getTyp(3, 3), 7);
  EXPECT_EQ(Map::getTyp(3, 4), 2);
  // Two cells were selected and one was paid for, at 64.
  EXPECT_EQ(mc->m_la[1], 1000 - 64);
  // A building dearer than cash and assets is refused with the message and nothing is booked.
  mc->m_swa[4] = 9, mc->m_swa[5] = 9;
  mc->m_iBuildTyp = 30;
  mc->buildProp();
  EXPECT_EQ(Map::getTyp(9, 9), 4);
  EXPECT_EQ(mc->m_la[1], 1000 - 64);
  EXPECT_EQ(mc->m_iMsgWait, 2000);
  // A road too.
  mc->m_la[1] = 100;
  mc->createRoad();
  EXPECT_EQ(Map::getTyp(9, 9), 4);
  EXPECT_EQ(mc->m_la[1], 100);
}

TEST_F(Town, BlockArraysSurviveCompression) {
  make(40, 40, 100);
  // Each array gets a pattern that depends on the block number, so swapped or shifted entries
  // would show. The counters include −1, their lowest value.
  for (int n = 0; n < Block::size(); n++) {
    Block::m_swLV[n] = static_cast<int16_t>(n * 3);
    Block::setHOut(n, n % 7 - 1);
    Block::m_sb[2 * n + 1] = static_cast<int8_t>(n % 8);
  }
  Block::compress();
  // Wiping the arrays makes sure that the values checked below come from the compressed copy.
  std::fill_n(Block::m_swLV.data(), Block::size(), static_cast<int16_t>(0));
  std::fill_n(Block::m_sw.data(), Block::m_sw.length(), static_cast<int16_t>(0));
  ASSERT_TRUE(Block::decompress());
  EXPECT_EQ(Block::m_swC.length(), 0);
  for (int n = 0; n < Block::size(); n++) {
    EXPECT_EQ(Block::m_swLV[n], n * 3);
    EXPECT_EQ(Block::getHOut(n), n % 7 - 1);
    EXPECT_EQ(Block::m_sb[2 * n + 1], n % 8);
  }
  // A copy of another size changes nothing.
  Block::compress();
  // Three entries cannot fill the 25 blocks. The length has to be checked before anything is
  // written, so block 5 keeps 5 × 3 = 15.
  Block::m_swLVC = QVJLib::compressSW(JArray<int16_t>(3));
  EXPECT_FALSE(Block::decompress());
  EXPECT_EQ(Block::m_swLV[5], 15);
}

}  // namespace

namespace {

TEST_F(Town, PlacedObjectListsOfARectangle) {
  // 10 m cells: the R square of block (1, 0) is y 800..1599, x 0..799.
  mc->constructBuilding2(8, 1, 25, 0, -1);
  mc->constructBuilding2(9, 2, 25, 0, -1);
  mc->constructBuilding2(9, 3, 26, 0, -1);
  mc->constructBuilding2(2, 2, 25, 0, -1);
  EXPECT_EQ(Building::getListBYX(1, 0, 800, {}, 25), (std::vector<int32_t>{0, 1}));
  // The pair names a cell to leave out, row first, so building 1 at (9, 2) drops out of the list.
  EXPECT_EQ(Building::getListBYX(1, 0, 800, {9, 2}, 25), (std::vector<int32_t>{0}));
  EXPECT_EQ(Building::getList(0, 0, 300, 300, {}, 25), (std::vector<int32_t>{3}));
  // Positions are cell centres: row 8 gives 8 × 100 + 50 = 850 and column 1 gives 150.
  EXPECT_EQ(Building::obj[0]->getRCY(), 850);
  EXPECT_EQ(Building::obj[0]->getRCX(), 150);
  EXPECT_EQ(Building::obj[0]->getAngle(), 0.0);
  // Rice-field scenery: one object per rice cell, turned by the parity of its row and column.
  mc->setMapTyp(20, 20, 5), mc->setMapTyp(21, 21, 5);
  // The square covers rows and columns 20 and 21. Two of its cells are now forest and (21, 20) is
  // left out, so the rice cell (20, 21) remains.
  std::vector<BaseBuildEx> v = BaseBuildEx::getList(2000, 2000, 200, 200, {21, 20}, 4);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].getRCY(), 2050);
  EXPECT_EQ(v[0].getRCX(), 2150);
  EXPECT_NEAR(v[0].getAngle(), 90 * 3.141592653589793 / 180, 1e-12);
  v = BaseBuildEx::getList(2100, 2100, 100, 100, {}, 5);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_NEAR(v[0].getAngle(), 180 * 3.141592653589793 / 180, 1e-12);
}

}  // namespace

namespace {

TEST_F(Town, OfficePointsDoubleInSixtyFourBitsBeforeTheCap) {
  mc->m_sba[17] = 6;
  // 25 × 25 level 2 offices surround the cell, giving developAt a dense office district to work
  // with.
  for (int y = 20; y <= 44; y++)
    for (int x = 20; x <= 44; x++) mc->constructBuilding2(y, x, 38, 0, -1);
  bool twelve = false;
  for (int i = 0; i < 500 && !twelve; i++) {
    // Twice this amount is 4000000000, beyond the 32-bit limit of 2147483647. Doubled in 32 bits
    // it would turn negative, and level 12 would not be reached.
    int32_t pdh = 0, pdo = 2000000000;
    mc->developAt(32, 32, pdh, pdo, 0);
    ASSERT_GE(pdo, 2000000000 - 18432);
    twelve = pdo == 2000000000 - 18432;
  }
  EXPECT_TRUE(twelve);
  expectTownConsistent(*mc);
}

}  // namespace
