/** @file world_view_test.cpp  The 3D world view on the off-screen context: terrain slots and their cache, piers and
 * pillars, daylight, the pixels whose colours are fixed (sky, sea, unlit terrain, ballast), picking, the
 * failure path, the car window and the driver's args. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "../gl_context.h"
#include "exchange/PluginModel.h"
#include "platform/headless/Driver.h"
#include "railway/Rail.h"
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"
#include "world/Map.h"

namespace {

constexpr int W = 640, H = 360;

/// Runs script lines; every one must succeed.
void run(Driver& d, std::initializer_list<const char*> lines) {
  int n = 0;
  for (const char* l : lines) ASSERT_EQ(d.runLine(l, ++n), 0) << l;
}

/// An empty-land game of 256 × 256 cells at 1/32 in play, paused, in the flat 3D view it opens in; the mesh
/// is 10 m, or the menu row `down` steps below it (1: 5 m).
MainCanvas& emptyLand(Driver& d, int down = 0) {
  run(d, {"size 640 360", "wait 500", "press enter", "press down", "press down", "press enter"});
  for (int i = 0; i < down; i++) run(d, {"press down"});
  run(d, {"press enter", "press enter", "press enter", "wait 80", "press kp1", "wait 600"});
  EXPECT_TRUE(d.m_bGL) << glContextError();
  EXPECT_EQ(g_mcp->m_iState, 17);
  EXPECT_EQ(g_mcp->m_sba[5], 2);
  return *g_mcp;
}

/// The pixel (x, y from the top) of the last OpenGL paint.
uint32_t pixel(const Driver& d, int x, int y) { return d.m_glPicture.at(static_cast<size_t>(y) * d.m_iWidth + x); }

/// Whether two colours differ by at most tol in every channel.
bool near(uint32_t a, uint32_t b, int tol) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs(static_cast<int>((a >> s) & 255) - static_cast<int>((b >> s) & 255)) > tol) return false;
  return true;
}

/// Centre of the view (R units) and its height, for the next frame.
void look(MainCanvas& mc, int y, int x, int z) {
  mc.m_la[15] = static_cast<int64_t>(y) * 1000;
  mc.m_la[16] = static_cast<int64_t>(x) * 1000;
  mc.m_lMCZ = static_cast<int64_t>(z) * 1000;
}

TEST(TerrainSlots, RowAndColumnGiveTilesOfA49By49AreaTheirOwnSlots) {
  // On 8192² (1024 tiles a side) an identifier mod 2401 gives tiles 7 rows and 35 columns apart one slot.
  const int pux = 1024;
  const int a = 100 * pux + 100, b = 107 * pux + 135;
  EXPECT_EQ(a % 2401, b % 2401);
  EXPECT_NE(MainCanvas::getGroundSlot(100, 100), MainCanvas::getGroundSlot(107, 135));
  std::set<int> slots;
  for (int ty = 300; ty < 349; ty++)
    for (int tx = 17; tx < 66; tx++) slots.insert(MainCanvas::getGroundSlot(ty, tx));
  EXPECT_EQ(slots.size(), 2401u);
  EXPECT_EQ(*slots.begin(), 0);
  EXPECT_EQ(*slots.rbegin(), 2400);
}

TEST(WorldView, PierAndPillarPositions) {
  struct Case {
    int len;
    std::vector<int> piers, platform, yard;
  } cases[] = {
      {250, {200, 100}, {210, 130, 50}, {245, 205, 165, 125, 85, 45, 5}},
      {100, {50}, {60}, {95, 55, 15}},
      {45, {}, {5}, {40, 5}},
      {48, {}, {8}, {43, 5}},
      {0, {}, {}, {5}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MainCanvas::getPierPositions(c.len), c.piers) << c.len;
    EXPECT_EQ(MainCanvas::getPillarPositions(c.len, false), c.platform) << c.len;
    EXPECT_EQ(MainCanvas::getPillarPositions(c.len, true), c.yard) << c.len;
  }
}

TEST(WorldView, DaylightOfTheHours) {
  constexpr int64_t DAY = 86400000, HOUR = 3600000;
  struct Case {
    int64_t t;
    double sun, ambient;
    int32_t color;
    double sky[3], vx;
  } cases[] = {
      {2 * HOUR, 0, 1.5, 0xFFFFFF, {0, 0.1, 0.2}, -10},
      {12 * HOUR, 1, 2.5, 0xFFFFFF, {0.8, 0.9, 1.0}, 0},
      {17 * HOUR, 0.6427876, 2.1427876, 0xFFC387, {1.0142301, 0.8642301, 0.7142301}, 5},
      {22 * HOUR, 0, 1.5, 0xFFFFFF, {0, 0.1, 0.2}, 10},
      {16 * HOUR + 2 * 60000,
       0.7622919,
       2.2622919,
       0xFFC387 + 29 * 256 + 58,
       {0.8681669, 0.8390002, 0.8098335},
       121.0 / 30},
  };
  for (const Case& c : cases) {
    const MainCanvas::Daylight3D l = MainCanvas::getDaylight3D(7 * DAY + c.t);
    EXPECT_NEAR(l.sun, c.sun, 1e-6) << c.t;
    EXPECT_NEAR(l.ambient, c.ambient, 1e-6) << c.t;
    EXPECT_NEAR(l.directional, c.sun, 1e-6) << c.t;
    EXPECT_EQ(l.color, c.color) << c.t;
    for (int i = 0; i < 3; i++) EXPECT_NEAR(l.sky[i], c.sky[i], 1e-6) << c.t << " " << i;
    EXPECT_NEAR(l.vector[0], c.vx, 1e-9) << c.t;
    EXPECT_EQ(l.vector[1], 2.0);
    EXPECT_EQ(l.vector[2], -3.0);
  }
}

TEST(WorldView, SkyPixelsFollowTheClockOfTheFrameBefore) {
  Driver d;
  MainCanvas& mc = emptyLand(d);
  run(d, {"press f6"});  // the perspective view, camera lowered until the sky shows above the far plane
  mc.m_iVA = 100;
  look(mc, 12800, 12800, 80);
  struct Case {
    const char* clock;
    uint32_t sky;
  } cases[] = {
      {"copydata t 7869600000", 0x001A33},  // 02:00 of the next day
      {"copydata t 7819200000", 0xCCE6FF},  // 12:00
      {"copydata t 7837200000", 0xFFDCB6},  // 17:00: red clamped
      {"copydata t 7855200000", 0x001A33},  // 22:00
  };
  uint32_t before = 0;
  for (const Case& c : cases) {
    run(d, {c.clock});
    d.paintNow();  // this frame sets the sky of the next, and is cleared with the one before
    if (before) EXPECT_TRUE(near(pixel(d, W - 40, 2), before, 1)) << c.clock;
    before = c.sky;
    d.paintNow();
    // Top right: neither the date nor the cursor's beam is there.
    EXPECT_TRUE(near(pixel(d, W - 40, 2), c.sky, 1)) << c.clock << " " << std::hex << pixel(d, W - 40, 2);
  }
}

TEST(WorldView, FixedColoursOfSeaUnlitTerrainAndBallast) {
  Driver d;
  MainCanvas& mc = emptyLand(d);
  mc.m_iPutChar = 2;  // no cursors over the points looked at
  // Tiles left of and below the map: sea at −20 wherever the map is not.
  look(mc, 0, 0, 0);
  d.paintNow();
  for (auto [x, y] : {std::pair{-400, -400}, std::pair{-400, 400}, std::pair{400, -400}}) {
    int px, py;
    ASSERT_TRUE(mc.project3D(x, y, -20, px, py));
    ASSERT_TRUE(px >= 0 && px < W && py >= 0 && py < H) << x << "," << y;
    EXPECT_EQ(pixel(d, px, py), 0x000099u) << x << "," << y;
  }
  // A vacant lot and a ground segment on railway land, drawn flat in their own colours.
  for (int my = 118; my <= 122; my++)
    for (int mx = 118; mx <= 122; mx++) mc.setMapTyp(my, mx, 3);
  for (int mx = 110; mx < 117; mx++) mc.setMapTyp(120, mx, 6);
  ASSERT_GE(Rail::add_main(0, 24, 80, 12050, 11000, 80, 12050, 11700), 0);
  Rail::renewPutList();
  look(mc, 12050, 11500, 80);
  d.paintNow();
  int px, py;
  ASSERT_TRUE(mc.project3D(12050, 12050, 80, px, py));
  EXPECT_EQ(pixel(d, px, py), 0xAA9933u);
  ASSERT_TRUE(mc.project3D(11400, 12050 + 14, 81, px, py));
  EXPECT_EQ(pixel(d, px, py), 0xB0A080u);
}

TEST(WorldView, CachedTilesAndBlocks) {
  Driver d;
  MainCanvas& mc = emptyLand(d);
  look(mc, 6400, 6400, 80);
  d.paintNow();
  EXPECT_GT(mc.m_frame3D.tilesBuilt, 0);
  // A second frame of the same view builds nothing.
  d.paintNow();
  const int tiles = mc.m_frame3D.tiles;
  EXPECT_GT(tiles, 0);
  EXPECT_EQ(mc.m_frame3D.tilesBuilt, 0);
  EXPECT_EQ(mc.m_frame3D.blocksBuilt, 0);
  // Scrolled 20 tiles east and back: the slots of the first view were not reused, their lists are called.
  look(mc, 6400, 6400 + 20 * 800, 80);
  d.paintNow();
  EXPECT_GT(mc.m_frame3D.tilesBuilt, 0);
  look(mc, 6400, 6400, 80);
  d.paintNow();
  EXPECT_EQ(mc.m_frame3D.tiles, tiles);
  EXPECT_EQ(mc.m_frame3D.tilesBuilt, 0);
  // A changed cell rebuilds its tile and its placement block only; a changed height the tiles around it.
  mc.setMapTyp(70, 70, 3);
  d.paintNow();
  EXPECT_EQ(mc.m_frame3D.tilesBuilt, 1);
  EXPECT_EQ(mc.m_frame3D.blocksBuilt, 1);
  mc.changeSeaLevel(200, 64 * 100, 64 * 100);
  d.paintNow();
  EXPECT_EQ(mc.m_frame3D.tilesBuilt, 4);
}

TEST(WorldView, PickingAGroundPoint) {
  Driver d;
  MainCanvas& mc = emptyLand(d, 1);  // cells of 5 m
  ASSERT_EQ(Map::m_ms, 50);
  run(d, {"press f6"});
  ASSERT_EQ(mc.m_sba[5], 4);
  for (int my = 20; my <= 28; my++)
    for (int mx = 7; mx <= 15; mx++) mc.setMapTyp(my, mx, 3);  // bare ground, no rice-field models
  look(mc, 1234, 567, 80);
  d.paintNow();
  int px, py, qx, qy, rx, ry;
  ASSERT_TRUE(mc.project3D(567, 1234, 80, px, py));
  ASSERT_TRUE(mc.project3D(567 + 10, 1234, 80, qx, qy));
  ASSERT_TRUE(mc.project3D(567, 1234 + 10, 80, rx, ry));
  // What one pixel covers on the ground there (R units).
  const double foot = 10.0 / std::min(std::hypot(qx - px, qy - py), std::hypot(rx - px, ry - py));
  ASSERT_LT(foot, 10.0);
  d.runLine("move " + std::to_string(px) + " " + std::to_string(py), 1);
  d.paintNow();
  EXPECT_NEAR(mc.m_la[17] / 1000.0, 1234, 1.5 * foot + 1);
  EXPECT_NEAR(mc.m_la[18] / 1000.0, 567, 1.5 * foot + 1);
  EXPECT_EQ(mc.m_swa[4], 24);
  EXPECT_EQ(mc.m_swa[5], 11);
  // The point cursor goes to the nearest grid point (5 m), at the ground's height.
  EXPECT_EQ(mc.m_sdwa[13], 1250);
  EXPECT_EQ(mc.m_sdwa[14], 550);
  EXPECT_EQ(mc.m_sdwa[12], 80);
}

TEST(WorldView, CopyDataRecordsDrawTheirPlugInModels) {
  Driver d;
  MainCanvas& mc = emptyLand(d);
  mc.m_iPutChar = 2;
  // One plug-in model (instead of any the game found): an unlit square of 20 m at 30 m, facing up.
  mc.m_modelPlugin.clear();
  mc.m_texPlugin.clear();
  PluginModel square;
  square.quadN.vertices = {-100, -100, 300, 100, -100, 300, 100, 100, 300, -100, 100, 300};
  mc.m_modelPlugin.push_back(square);
  // Record 0 stands at (12800, 12800) and is followed; record 1 names a model that is not loaded.
  run(d, {"copydata p 0;12800;12800;0;30,p 7;12600;12600;0;0,"});
  d.paintNow();
  EXPECT_EQ(mc.m_frame3D.records, 2);
  int px, py;
  ASSERT_TRUE(mc.project3D(12800, 12800, 300, px, py));
  EXPECT_EQ(pixel(d, px, py), 0xFFFFFFu);
  ASSERT_TRUE(mc.project3D(12600, 12600, 300, px, py));
  EXPECT_NE(pixel(d, px, py), 0xFFFFFFu);
}

TEST(WorldView, AFailingFrameGoesBackToThe2DMap) {
  Driver d;
  MainCanvas& mc = emptyLand(d);
  mc.m_pfnFrame3DCheck = [] { throw std::runtime_error("broken frame"); };
  d.paintNow();
  mc.m_pfnFrame3DCheck = nullptr;
  EXPECT_EQ(mc.m_sba[5], 1);
  EXPECT_EQ(mc.m_iFailed3D, 1);
  EXPECT_EQ(d.state().find("msg")->text, "3D表示に失敗");
  d.paintNow();
  EXPECT_FALSE(d.m_bLastPaintGL);  // the 2D map, drawn into the raster
}

TEST(WorldView, TheCarWindowLooksFromTheViewCentre) {
  Driver d;
  MainCanvas& mc = emptyLand(d);
  mc.m_bCursorR = 0;
  mc.m_bCarCmd = 1;
  QVWnd2::startCmd(mc.m_iWndCarCmd);
  run(d, {"press down", "press enter", "wait 80"});
  EXPECT_EQ(mc.m_bCarCmd, 0);
  EXPECT_EQ(mc.m_bCarLock, 1);
  EXPECT_EQ(mc.m_bCarView, 1);
  EXPECT_EQ(mc.m_sba[5], 4);
  EXPECT_EQ(mc.m_iVV, 12);
  const MainCanvas::Camera3D& c = mc.m_frame3D.camera;
  EXPECT_EQ(c.zNear, 40);
  EXPECT_NEAR(c.eye[0], mc.m_la[16] / 1000.0, 1e-6);
  EXPECT_NEAR(c.eye[2], mc.m_lMCZ / 1000.0 + 12, 1e-6);
  // Cancel: back to the car's window in the lit parallel view; cancel again: the point cursor.
  run(d, {"press x"});
  EXPECT_EQ(mc.m_bCarCmd, 1);
  EXPECT_EQ(mc.m_bCarView, 0);
  EXPECT_EQ(mc.m_sba[5], 3);
  run(d, {"press x"});
  EXPECT_EQ(mc.m_bCarCmd, 0);
  EXPECT_EQ(mc.m_bCarLock, 0);
  EXPECT_EQ(mc.m_bCursorR, 1);
}

TEST(DriverArgs, TheCommandLineComesBeforeTheGame) {
  Driver d;
  EXPECT_EQ(d.runLine("args -w320 -h200 -X/nowhere/terrain.xml -s/tmp/x.sock", 1), 0);
  d.ensureGame();
  EXPECT_EQ(d.m_iWidth, 320);
  EXPECT_EQ(d.m_iHeight, 200);
  EXPECT_EQ(g_mcp->m_sXML.toUtf8(), "/nowhere/terrain.xml");
  EXPECT_EQ(d.runLine("args -Xother.xml", 2), 2);
}

}  // namespace
