/** @file map_paint_pixels_test.cpp  The 2D map and the overview paint exactly the same pixels as the
 *  first, plain implementation (per-cell fills, one span fill per pen): a table of scenes (zooms, grid,
 *  class colours, views near the map edges, short and long track of both layers) with the FNV-1a hash
 *  of the plain implementation's back buffer. */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "railway/Form.h"
#include "railway/Rail.h"
#include "railway/Signal.h"
#include "railway/Station.h"
#include "shell/MainCanvas.h"
#include "world/Map.h"

namespace {

struct Scene {
  const char* name;
  int mode;       ///< view mode: 0 overview, 1 2D map
  int zoom;       ///< m_swa[2]
  int grid;       ///< m_sba[11]
  int kinds;      ///< m_sba[14]
  int cy, cx;     ///< view centre in R units
  uint64_t hash;  ///< hash of the plain implementation's pixels
};

/// FNV-1a over the pixels of the back buffer.
uint64_t hashPixels(const Graphics& g) {
  uint64_t h = 1469598103934665603ull;
  const uint32_t* p = g.pixels();
  for (size_t i = 0; i < static_cast<size_t>(g.width()) * g.height(); i++) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

/// A 160 × 120 map of 10 m cells with every cell type, in a 500 × 300 window, and track of both
/// layers in many directions and lengths (short pieces up to long ones across the window and beyond).
std::unique_ptr<MainCanvas> makeScene(const Scene& s) {
  auto mc = std::make_unique<MainCanvas>();
  mc->m_sba[5] = static_cast<int8_t>(s.mode);
  mc->m_iWidth = 500;
  mc->m_iHeight = 300;
  mc->m_swa[7] = 50;
  mc->setMeshSize(100);
  mc->setMapSize(120, 160);
  for (int y = 0; y < 120; y++)
    for (int x = 0; x < 160; x++) {
      int t = (y * 7 + x * 3 + (x / 5) * (y / 3)) % 49;
      Map::setTyp(y, x, (y / 4 + x / 6) % 3 == 0 ? 4 : t);
    }
  mc->setMapTyp(60, 80, 6, -1);
  // The type-6 cells above carry index 0: piece 0 is a yard piece, drawn in the yard colour.
  int fo = Form::add(Station::add(true, 0, 0));
  FoBuild::add(0, fo, -1, 80, 0, 0, 80, 0, 1, 0);
  mc->m_sba[11] = static_cast<int8_t>(s.grid);
  mc->m_sba[14] = static_cast<int8_t>(s.kinds);
  mc->m_swa[2] = static_cast<int16_t>(s.zoom);
  mc->m_swa[4] = static_cast<int16_t>(s.cy / 100);
  mc->m_swa[5] = static_cast<int16_t>(s.cx / 100);
  mc->m_sdwa[13] = mc->m_sdwa[15] = s.cy;
  mc->m_sdwa[14] = mc->m_sdwa[16] = s.cx;
  mc->renewBlockSize(0);
  Map::m_rfy = Map::m_rfx = 0;
  Map::m_rty = 12000;
  Map::m_rtx = 16000;
  Rail::resize(0);
  static const int kSpd[5] = {4, 6, 8, 12, 24};
  int k = 0;
  for (int fy = 100; fy < 12000; fy += 730)
    for (int fx = 150; fx < 16000; fx += 910, k++) {
      static const int kV[12][2] = {{0, 300},   {300, 0},    {200, 200}, {-150, 350}, {50, 700}, {-700, 60},
                                    {2500, 30}, {10, -4000}, {0, 0},     {90, -120},  {333, 17}, {-17, -333}};
      int ty = fy + kV[k % 12][0], tx = fx + kV[k % 12][1];
      int r = Rail::add_main(k % 3 == 1 ? 1 : 0, kSpd[k % 5], 80, fy, fx, 80, ty, tx);
      if (r >= 0 && k % 4 == 0) {
        Rail::m_iSS[r] = static_cast<int16_t>(Signal::add());
        Rail::m_iSE[r] = static_cast<int16_t>(Signal::add());
      }
    }
  Rail::renewPutList();
  return mc;
}

const Scene kScenes[] = {
    {"start zoom", 1, 12, 1, 1, 6000, 8000, 0x2a47478261caa80full},
    {"start zoom without grid", 1, 12, 0, 0, 6000, 8000, 0x2fc74a40936caef7ull},
    {"close", 1, 3, 1, 1, 6100, 8050, 0x7ce396e4dc5f7515ull},
    {"mid", 1, 30, 1, 1, 6000, 8000, 0x4791dac285c6a7a2ull},
    {"six pixels, no grid", 1, 40, 1, 1, 6000, 8000, 0xac93daa25ca1349eull},
    {"seven pixels", 1, 34, 1, 1, 6000, 8000, 0x8c868a8b66d71416ull},
    {"small cells", 1, 60, 1, 0, 6000, 8000, 0x96310cf686776c0bull},
    {"fully out", 1, 400, 1, 1, 6000, 8000, 0xc7cb44b717c865efull},
    {"south-west corner", 1, 12, 1, 1, 300, 200, 0x20c0ee953b9d6da9ull},
    {"north-east corner", 1, 20, 0, 1, 11900, 15950, 0xbff8ff4ed6223cfdull},
    {"outside the map", 1, 12, 1, 1, -2000, 17500, 0xff409ad95023cdc3ull},
    {"overview", 0, 12, 1, 1, 6000, 8000, 0xf1f89b25ef650ba7ull},
    {"overview without kinds", 0, 12, 0, 0, 6000, 8000, 0xb33ab9b337cf49a0ull},
};

TEST(MapPaintPixels, SameAsThePlainImplementation) {
  for (const Scene& s : kScenes) {
    auto mc = makeScene(s);
    Graphics g;
    g._wm_size(mc->getHeight(), mc->getWidth());
    g.lock();
    mc->putMap(g);
    mc->putMap(g);  // a second paint over the first gives the same picture
    uint64_t h = hashPixels(g);
    EXPECT_EQ(h, s.hash) << s.name << " (cells of " << mc->m_iBlockSize << " px): 0x" << std::hex << h;
  }
}

/// The track display list covers the whole 2D map window at every zoom: fully zoomed out a wide
/// window shows more than 190 cells to each side of the centre.
TEST(MapPaintPixels, DisplayListCoversTheWindowAtEveryZoom) {
  auto mc = std::make_unique<MainCanvas>();
  mc->m_sba[5] = 1;
  mc->m_iWidth = 1280;
  mc->m_iHeight = 720;
  mc->setMeshSize(100);
  mc->m_swa[6] = 100;
  ASSERT_TRUE(mc->setMapSize(1024, 1024));
  mc->m_swa[2] = 12;
  mc->m_sdwa[13] = mc->m_sdwa[14] = mc->m_sdwa[15] = mc->m_sdwa[16] = 51200;
  mc->renewBlockSize(0);
  for (int step = 0; step < 80; step++) {
    mc->setPutArea();
    const int blk = mc->m_iBlockSize;
    EXPECT_LE(Map::m_rfx, mc->getRXfromSX(0)) << "cells of " << blk << " px";
    EXPECT_GE(Map::m_rtx, mc->getRXfromSX(mc->getWidth() - 1)) << "cells of " << blk << " px";
    EXPECT_LE(Map::m_rfy, mc->getRYfromPY(mc->getHeight() - 1)) << "cells of " << blk << " px";
    EXPECT_GE(Map::m_rty, mc->getRYfromPY(0)) << "cells of " << blk << " px";
    if (blk == 2) break;
    mc->renewBlockSize(8);
  }
  EXPECT_EQ(mc->m_iBlockSize, 2);
}

}  // namespace
