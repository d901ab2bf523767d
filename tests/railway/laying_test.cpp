/** @file laying_test.cpp  The laying walk's stop rules, the heights per grid step and the prices of track. */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "railway/Bunki.h"
#include "railway/Rail.h"
#include "shell/MainCanvas.h"
#include "track_invariants.h"
#include "world/Building.h"
#include "world/Map.h"

namespace {

/// A game object with an empty 256 × 256 map of 10 m cells (ground at 8 m), grid unit 5 m, class 24.
class Laying : public ::testing::Test {
 protected:
  void SetUp() override {
    mc = std::make_unique<MainCanvas>();
    mc->m_iWidth = 768;
    mc->m_iHeight = 432;
    mc->m_swa[7] = 50;
    mc->setMeshSize(100);
    ASSERT_TRUE(mc->setMapSize(256, 256));
    mc->m_sba[5] = 1;
    mc->m_la[1] = 100000000;
  }
  /// The pen at (z, y, x) with gradient p.
  void pen(int z, int y, int x, int p = 32767) {
    mc->m_iFZ = z, mc->m_iFY = y, mc->m_iFX = x;
    mc->m_iCmdPrm = p;
    mc->m_sqwCost = -1;
  }
  /// Previews towards the cursor at (y, x) with the ground's height there; returns the end point.
  std::array<int, 3> preview(int y, int x, int typ = 0) {
    mc->m_sdwa[13] = y, mc->m_sdwa[14] = x;
    mc->m_sdwa[12] = static_cast<int>(Map::getZ_RYX(y, x));
    mc->m_iNZ = mc->m_iNY = mc->m_iNX = -1;
    mc->extendRail(0, typ);
    return {mc->m_iNZ, mc->m_iNY, mc->m_iNX};
  }
  /// Ground track from F to T.
  void lay(int fy, int fx, int ty, int tx) { mc->addRail(0, 24, 80, fy, fx, 80, ty, tx); }
  std::unique_ptr<MainCanvas> mc;
};

TEST_F(Laying, PricesAreClassSquaredPer10m) {
  EXPECT_EQ(MainCanvas::getRailCost(100, 24), 576);
  EXPECT_EQ(MainCanvas::getRailCost(500, 24), 2880);
  EXPECT_EQ(MainCanvas::getRailCost(150, 4), 24);
  EXPECT_EQ(MainCanvas::getRailCost(99, 6), 35);  // 99 × 36 / 100, truncated
  // The length of the vector is rounded to the nearest R unit: √(3² + 4²) = 5, √(1 + 1) → 1.
  EXPECT_EQ(MainCanvas::getRailCost(0, 300, 400, 24), 2880);
  EXPECT_EQ(MainCanvas::getRailCost(0, 1, 1, 100), 100);
}

TEST_F(Laying, OpenGroundLaysStraightToTheCursorAndPricesIt) {
  pen(80, 5000, 5000);
  auto e = preview(5000, 5500);
  EXPECT_EQ(e, (std::array<int, 3>{80, 5000, 5500}));
  // The cost window shows the track and the land under it: rows 49 and 50 from column 49 to 55, 64 each.
  EXPECT_EQ(mc->m_sqwCost, 2880 + 14 * 64);
  // A cursor off the grid is taken at its grid point; a target of (4, 11) grid steps is one step.
  e = preview(5200, 5550);
  EXPECT_EQ(e, (std::array<int, 3>{80, 5200, 5550}));
  EXPECT_EQ(mc->m_sqwCost, MainCanvas::getRailCost(0, 200, 550, 24) +
                               mc->getTochiCost(mc->getUseMeshRail_Buy(5000, 5000, 5200, 5550, 19), false));
}

TEST_F(Laying, TheCostWindowShowsWhatThePieceCharges) {
  // A 5 m piece (5050, 5050)–(5050, 5100) has cells (50, 50) and (50, 51) in its band: the first is the
  // case's land, the second rice field at 64. Track: 50 R units of class 24 = 288.
  struct Case {
    const char* land;
    int typ;      // land-use type of cell (50, 50)
    int kind;     // construction kind mark: 0 ground, 1 elevated
    int64_t price;  // its purchase price
  } cases[] = {
      {"rice field", 4, 0, 64},  {"forest", 5, 0, 164},         {"company land", 2, 0, 0},
      {"vacant lot", 3, 1, 64},  {"house, level 1", 25, 0, 1064}, {"office, level 2", 38, 1, 3064},
      {"railway land", 6, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.typ >= 25)
      mc->constructBuilding(50, 50, c.typ, -1);
    else
      mc->setMapTyp(50, 50, c.typ, -1);
    const int buildings = Building::count();
    mc->m_iFT = c.kind;
    pen(80, 5050, 5050);
    preview(5050, 5100, c.kind);
    const int64_t charge = 288 + c.price + 64;
    EXPECT_EQ(mc->m_sqwCost, charge) << c.land;
    const int64_t cash = mc->m_la[1];
    mc->constructRail();
    EXPECT_EQ(cash - mc->m_la[1], charge) << c.land;
    EXPECT_EQ(mc->m_la[9], 288) << c.land;
    EXPECT_EQ(Map::getTyp(50, 50), 6) << c.land;
    // The building under the track is bought out.
    EXPECT_EQ(Building::count(), c.typ >= 25 ? buildings - 1 : buildings) << c.land;
  }
}

/// Purchase prices of every cell of the 256 × 256 map.
std::vector<int64_t> prices(const MainCanvas& mc) {
  std::vector<int64_t> p(256 * 256);
  for (int my = 0; my < 256; my++)
    for (int mx = 0; mx < 256; mx++) p[my * 256 + mx] = mc.getPrice(my, mx);
  return p;
}

TEST_F(Laying, TrenchLandIsPaidOnceAndTunnelNothing) {
  // From a pen 3 m under the ground (at 8 m) the cover is too thin for a tunnel: the piece is trench;
  // from 0 m it is tunnel and buys nothing. A house stands in the way. Each case is followed by a trench
  // crossing it, which pays only for the cells the company does not hold yet.
  const int64_t track = MainCanvas::getRailCost(0, 0, 300, 24), cross = MainCanvas::getRailCost(0, 500, 0, 24);
  for (int z : {50, 0}) {
    SetUp();
    mc->constructBuilding(50, 51, 25, -1);
    for (int piece = 0; piece < 2; piece++) {
      std::vector<int64_t> before = prices(*mc);
      std::vector<int> typ(256 * 256);
      for (int c = 0; c < 256 * 256; c++) typ[c] = Map::getTyp(c / 256, c % 256);
      mc->m_iFT = 2;
      if (piece == 0) {
        pen(z, 5050, 5000);
        mc->m_sdwa[13] = 5050, mc->m_sdwa[14] = 5300, mc->m_sdwa[12] = z;
      } else {
        pen(50, 4800, 5200);
        mc->m_sdwa[13] = 5300, mc->m_sdwa[14] = 5200, mc->m_sdwa[12] = 50;
      }
      mc->extendRail(0, 2);
      const int64_t shown = mc->m_sqwCost;
      const int64_t cash = mc->m_la[1];
      mc->constructTunnel();
      int64_t land = 0;
      for (int c = 0; c < 256 * 256; c++)
        if (Map::getTyp(c / 256, c % 256) == 7 && typ[c] != 7) land += before[c];
      EXPECT_EQ(cash - mc->m_la[1], shown) << z << " " << piece;
      EXPECT_EQ(shown, (piece == 0 ? track : cross) + land) << z << " " << piece;
      if (piece == 0) EXPECT_EQ(land > 1000, z == 50) << z;  // the house is bought out of the trench
    }
  }
}

TEST_F(Laying, FromTheMiddleOfATrackOnlyShallowBranchesStart) {
  lay(5000, 4000, 5000, 6000);
  pen(80, 5000, 5000);
  auto e = preview(5500, 5000);  // due north: 90° from the track
  EXPECT_EQ(e[1], -1);
  EXPECT_EQ(mc->m_sqwCost, -1);
  e = preview(5200, 5550);  // about 20°
  EXPECT_EQ(e, (std::array<int, 3>{80, 5200, 5550}));
  // Along the track itself: no switch can be made there.
  e = preview(5000, 5500);
  EXPECT_EQ(e, (std::array<int, 3>{80, 5000, 5000}));
  EXPECT_EQ(mc->m_sqwCost, 0);
}

TEST_F(Laying, TheWalkStopsAtTheMapEdge) {
  pen(80, 5000, 25000);
  auto e = preview(5000, 25600);  // the cursor stays on the map: its last column is the east edge
  EXPECT_EQ(e, (std::array<int, 3>{80, 5000, 25600}));
  pen(80, 25400, 25400);
  e = preview(25600, 25600);
  EXPECT_EQ(e, (std::array<int, 3>{80, 25600, 25600}));
}

TEST_F(Laying, JointsAndCrossings) {
  // Three ends meet at (5000, 6000): a walk towards it stops one grid point before.
  lay(5000, 5000, 5000, 6000);
  lay(5000, 6000, 5000, 7000);
  lay(5000, 6000, 5200, 6550);
  pen(80, 5000, 8000);
  auto e = preview(5000, 5500);
  EXPECT_EQ(e, (std::array<int, 3>{80, 5000, 7000}));  // joins the collinear end of (6000)–(7000)
  pen(80, 3000, 6000);
  e = preview(6000, 6000);  // northwards through the joint from the south
  EXPECT_EQ(e, (std::array<int, 3>{80, 4950, 6000}));

  // A lone track running north–south at x = 10000.
  lay(3000, 10000, 7000, 10000);
  // Crossing it at about 63° passes over it.
  pen(80, 4000, 9500);
  e = preview(6000, 10500);
  EXPECT_EQ(e, (std::array<int, 3>{80, 6000, 10500}));
  // Reaching its end at 45° stops one grid point before.
  pen(80, 6000, 9000);
  e = preview(8000, 11000);
  EXPECT_EQ(e, (std::array<int, 3>{80, 6950, 9950}));
  // Reaching its end collinearly joins it.
  pen(80, 9000, 10000);
  e = preview(5000, 10000);
  EXPECT_EQ(e, (std::array<int, 3>{80, 7000, 10000}));
}

TEST_F(Laying, GroundLayingDoesNotClimbFromBelow) {
  // A slope rising eastwards by 1 m per cell from x = 5000.
  for (int gy = 0; gy <= 256; gy++)
    for (int gx = 50; gx <= 256; gx++) Map::setSLv(gy, gx, 80 + (gx - 50) * 10);
  pen(80, 5000, 5000);
  auto e = preview(5000, 5500);
  EXPECT_EQ(e, (std::array<int, 3>{-1, -1, -1}));  // nothing: the ground rises 1 m per cell
  EXPECT_EQ(mc->m_sqwCost, -1);
  // On the slope, following it: from the top down works.
  pen(130, 5000, 5500);
  e = preview(5000, 5000);
  EXPECT_EQ(e[1], 5000);
  EXPECT_EQ(e[2], 5000);
  EXPECT_EQ(e[0], 80);
}

TEST_F(Laying, GradientsChangeTheHeightPerGridStep) {
  struct Case {
    int p, steps, dz;
  } cases[] = {{-2, 1, -1}, {-2, 10, -10}, {8, 1, 4}, {8, 5, 20}, {0, 4, 0}, {4, 3, 6}};
  for (const Case& c : cases) {
    pen(200, 5000, 5000, c.p);
    auto e = preview(5000, 5000 + 50 * c.steps, 1);
    EXPECT_EQ(e, (std::array<int, 3>{200 + c.dz, 5000, 5000 + 50 * c.steps})) << c.p << " " << c.steps;
  }
  // Elevated track may not go below the ground: from 8.3 m at −20‰ it stops where the next step would.
  pen(83, 5000, 5000, -2);
  auto e = preview(5000, 6000, 1);
  EXPECT_EQ(e, (std::array<int, 3>{79, 5000, 5200}));
}

TEST_F(Laying, BuildingMovesThePenAndBooksTrackAndLand) {
  pen(80, 5000, 5000);
  mc->m_sdwa[13] = 5000, mc->m_sdwa[14] = 5500, mc->m_sdwa[12] = 80;
  int64_t cash = mc->m_la[1];
  mc->m_iFT = 0;
  mc->constructRail();
  ASSERT_EQ(Rail::count(), 1);
  EXPECT_EQ(mc->m_iFY, 5000);
  EXPECT_EQ(mc->m_iFX, 5500);
  EXPECT_EQ(mc->m_sdwa[14], 6000);  // the cursor moves on by the piece
  EXPECT_EQ(mc->m_la[9], 2880);
  // The cells of the band under the track become railway land and are paid at 64 each.
  int cells = 0;
  for (int my = 0; my < 256; my++)
    for (int mx = 0; mx < 256; mx++) cells += Map::getTyp(my, mx) == 6;
  EXPECT_GT(cells, 0);
  EXPECT_EQ(mc->m_la[1], cash - 2880 - 64 * cells);
  EXPECT_EQ(mc->m_la[7], 64 * cells);
}

TEST_F(Laying, ARoadUnderTrackStaysARoad) {
  // A road cell in the band of a line along y = 5000 (rows 49 and 50): a level crossing.
  mc->setMapTyp(50, 53, 8, -1);
  int64_t cash = mc->m_la[1];
  lay(5000, 5000, 5000, 6000);
  EXPECT_EQ(Map::getTyp(50, 53), 8);
  EXPECT_EQ(Map::getTyp(50, 52), 6);
  EXPECT_EQ(Map::getTyp(49, 53), 6);
  int rail = 0;
  for (int my = 0; my < 256; my++)
    for (int mx = 0; mx < 256; mx++) rail += Map::getTyp(my, mx) == 6;
  EXPECT_EQ(mc->m_la[1], cash - 64 * rail);
  // Removing the track clears the railway land and leaves the road.
  mc->m_sdwa[12] = 80, mc->m_sdwa[13] = 5000, mc->m_sdwa[14] = 5300;
  mc->getRailListR(0);
  ASSERT_EQ(mc->m_iaRailList.length(), 5);
  mc->removeRail();
  EXPECT_EQ(Rail::count(), 0);
  EXPECT_EQ(Map::getTyp(50, 53), 8);
  EXPECT_EQ(Map::getTyp(50, 52), 2);
  EXPECT_EQ(Map::getTyp(49, 53), 2);
}

TEST_F(Laying, RemovingABranchTakesItsSwitchAndJoinsTheLine) {
  lay(5000, 5000, 5000, 7000);
  // A 20° branch from the middle: the line is divided there and a switch is made.
  lay(5000, 6000, 5200, 6550);
  ASSERT_EQ(Bunki::count(), 1);
  ASSERT_EQ(Rail::count(), 3);
  ASSERT_EQ(Heisoku::count(), 3);
  EXPECT_EQ(track_check::check(), "");
  // Re-classing the branch alone makes a class boundary only at the switch, where its detector stays.
  mc->m_iFY = 5100, mc->m_iFX = 6500;
  mc->m_sdwa[13] = 5300, mc->m_sdwa[14] = 6600;
  mc->getRailListRA(0);
  ASSERT_EQ(mc->m_iaRailList.length(), 5);
  mc->m_iRailSpd = 12;
  mc->changeRail();
  EXPECT_EQ(track_check::check(), "");
  EXPECT_EQ(Bunki::count(), 1);
  EXPECT_EQ(Heisoku::count(), 3);
  // 撤去 at the branch's far end: the switch goes and the two halves of the line join into one block.
  mc->m_sdwa[12] = 80, mc->m_sdwa[13] = 5200, mc->m_sdwa[14] = 6550;
  mc->getRailListR(0);
  ASSERT_EQ(mc->m_iaRailList.length(), 5);
  mc->removeRail();
  EXPECT_EQ(track_check::check(), "");
  EXPECT_EQ(Bunki::count(), 0);
  EXPECT_EQ(Heisoku::count(), 1);
  EXPECT_EQ(Antenna::count(), 2);
  ASSERT_EQ(Rail::count(), 1);
  int n = 0;
  while (!Rail::isValid(n)) n++;
  EXPECT_EQ(Rail::m_spd[n], 24);
  EXPECT_EQ(std::min(Rail::m_iFX[n], Rail::m_iTX[n]), 5000);
  EXPECT_EQ(std::max(Rail::m_iFX[n], Rail::m_iTX[n]), 7000);
}

TEST_F(Laying, ReclassingChargesOnlyChangedSegments) {
  mc->addRail(0, 24, 80, 5000, 5000, 80, 5000, 6000);
  mc->addRail(0, 12, 80, 5000, 6000, 80, 5000, 7000);
  ASSERT_EQ(Rail::count(), 2);
  mc->m_iFY = 4900, mc->m_iFX = 4900;
  mc->m_sdwa[13] = 5100, mc->m_sdwa[14] = 7100;
  mc->getRailListRA(0);
  ASSERT_EQ(mc->m_iaRailList.length(), 10);
  mc->m_iRailSpd = 24;
  int64_t cash = mc->m_la[1];
  mc->changeRail();
  EXPECT_EQ(mc->m_la[1], cash - 1000 * 576 / 100);
  EXPECT_EQ(Rail::m_spd[0], 24);
  EXPECT_EQ(Rail::m_spd[1], 24);
}

}  // namespace

namespace {

TEST_F(Laying, HeightTextsOfObjects) {
  // Ground at 8 m: 接地 at its height, else 地表 with the sign and the difference in metres.
  EXPECT_EQ(mc->getHeightText(80, 5000, 5000).toUtf8(), "接地");
  EXPECT_EQ(mc->getHeightText(65, 5000, 5000).toUtf8(), "地表-1.5");
  EXPECT_EQ(mc->getHeightText(100, 5000, 5000).toUtf8(), "地表+2.0");
  EXPECT_EQ(mc->getHeightText(83, 5000, 5000).toUtf8(), "地表+0.3");
}

}  // namespace

namespace {

TEST_F(Laying, StationBuildingsStopTheWalkBeforeThem) {
  Map::setTyp(50, 60, 24);  // the cell from (5000, 6000) to (5100, 6100)
  pen(80, 5050, 5000);
  auto e = preview(5050, 7000);
  EXPECT_EQ(e[0], 80);
  EXPECT_EQ(e[1], 5050);
  EXPECT_LT(e[2], 6000);
  EXPECT_GT(e[2], 5000);
  // Beside it, out of its band, the walk goes on.
  pen(80, 5300, 5000);
  e = preview(5300, 7000);
  EXPECT_EQ(e[2], 7000);
}

}  // namespace
