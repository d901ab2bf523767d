/** @file rail_layer_test.cpp  Track lines, grid marks, signals, detectors and highlights in the 2D map and
 *  the overview; with ENSEN_SHOT_DIR set it also writes PNG shots of the 2D map at several zooms. */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "railway/Antenna.h"
#include "railway/Rail.h"
#include "railway/Signal.h"
#include "shell/MainCanvas.h"
#include "world/Map.h"

namespace {

/// Writes the back buffer as an RGB PNG.
void savePng(const Graphics& g, const std::string& file) {
  FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr) << file;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, g.width(), g.height(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<size_t>(g.width()) * 3);
  for (int y = 0; y < g.height(); y++) {
    for (int x = 0; x < g.width(); x++) {
      uint32_t p = g.getPixel(x, y);
      row[x * 3] = static_cast<png_byte>(p >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

/// A 64 × 64 map of 10 m cells in a 1024 × 1024 window at zoom 12 (cells of 68 pixels), centred on
/// R (3200, 3200).
class RailLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    mc = std::make_unique<MainCanvas>();
    mc->m_iWidth = 1024;
    mc->m_iHeight = 1024;
    mc->m_swa[7] = 50;
    mc->setMeshSize(100);
    ASSERT_TRUE(mc->setMapSize(64, 64));
    for (int y = 0; y < 64; y++)
      for (int x = 0; x < 64; x++) Map::setTyp(y, x, 4);
    mc->m_sba[5] = 1;
    mc->m_swa[2] = 12;
    mc->m_swa[4] = mc->m_swa[5] = 32;
    mc->m_sdwa[13] = mc->m_sdwa[14] = mc->m_sdwa[15] = mc->m_sdwa[16] = 3200;
    mc->renewBlockSize(0);
    Map::m_rfy = Map::m_rfx = 0;
    Map::m_rty = Map::m_rtx = 6400;
  }
  void paint() {
    Rail::renewPutList();
    g._wm_size(mc->getHeight(), mc->getWidth());
    g.lock();
    mc->putMap(g);
  }
  /// Pixel at R point (y, x) moved by (dy, dx) pixels on the screen.
  uint32_t at(int y, int x, int dy = 0, int dx = 0) const {
    return g.getPixel(mc->getSXfromRX(x) + dx, mc->getPYfromRY(y) + dy);
  }
  std::unique_ptr<MainCanvas> mc;
  Graphics g;
};

TEST_F(RailLayer, TrackLinesByKindAndClass) {
  ASSERT_EQ(mc->m_iBlockSize, 68);
  Rail::add(0, 24, 80, 3000, 2800, 80, 3000, 3600);  // ground, east-west
  Rail::add(1, 8, 80, 3400, 2800, 80, 3400, 3600);   // elevated
  paint();
  // White band (half width 12) around a black centre line (half width 6); no outline on the ground.
  EXPECT_EQ(at(3000, 3200), 0x000000u);
  EXPECT_EQ(at(3000, 3200, 9), 0xffffffu);
  EXPECT_EQ(at(3000, 3200, 13), 0x66dd33u);
  EXPECT_EQ(at(3400, 3200, 13), 0xAA4422u) << "elevated outline";
  mc->m_sba[14] = 1;
  paint();
  EXPECT_EQ(at(3000, 3200, 9), static_cast<uint32_t>(Rail::getColor(24)));
  EXPECT_EQ(at(3400, 3200, -9), static_cast<uint32_t>(Rail::getColor(8)));
  EXPECT_EQ(Rail::getColor(24), 0xE7BF7F);
}

TEST_F(RailLayer, GridMarksOnlyWhileTheTrackMenusAreOpen) {
  Rail::add(0, 24, 80, 3000, 2800, 80, 3000, 3600);
  paint();
  EXPECT_NE(at(3000, 3050, 2), 0xFF0000u);
  mc->m_bRailGrid = 1;
  paint();
  // Frames of 5 and 3 pixels around every 5 m grid point on the track; the point itself stays black.
  EXPECT_EQ(at(3000, 3050, 2), 0xFF0000u);
  EXPECT_EQ(at(3000, 3050, 0, 1), 0xFF0000u);
  EXPECT_EQ(at(3000, 3050), 0x000000u);
  EXPECT_NE(at(3000, 3070, 2), 0xFF0000u) << "no mark between grid points";
}

TEST_F(RailLayer, SignalsBesideTheTrackRedAndGreen) {
  int r = Rail::add(0, 24, 80, 3000, 2800, 80, 3000, 3600);
  ASSERT_GE(r, 0);
  int red = Signal::add(), green = Signal::add();
  Signal::setSt(red, 0);
  Signal::setSt(green, 5);
  Rail::m_iSS[r] = static_cast<int16_t>(red);
  Rail::m_iSE[r] = static_cast<int16_t>(green);
  paint();
  // b = 68: 8 pixels along the travel, 13 to its left, a square of 11 from 6 pixels before that point.
  EXPECT_EQ(at(3000, 2800, -13 - 6 + 5, 8 - 6 + 5), 0xFF0000u) << "eastbound signal at F, north of the line";
  EXPECT_EQ(at(3000, 3600, 13 - 6 + 5, -8 - 6 + 5), 0x00FF00u) << "westbound signal at T, south of the line";
}

TEST_F(RailLayer, DetectorsAndHighlightedTrack) {
  int r = Rail::add(0, 24, 80, 3000, 2800, 80, 3000, 3600);
  ASSERT_GE(Antenna::add(0, 80, 3000, 3600), 0);
  paint();
  EXPECT_EQ(at(3000, 3600), 0xffffccu);
  JArray<int32_t> list(5);
  list[0] = r;
  mc->m_iaRailList = list;
  paint();
  EXPECT_EQ(at(3000, 3200, 9), 0x0000ffu);
}

TEST_F(RailLayer, OverviewDrawsOnePixelLines) {
  Rail::add(0, 24, 80, 1000, 1000, 80, 1000, 3000);
  Rail::add(1, 24, 80, 2000, 1000, 80, 2000, 3000);
  mc->m_sba[5] = 0;
  paint();
  const int ox = 512 - 32, oyBottom = 512 - 32 + 63;
  EXPECT_EQ(g.getPixel(ox + 20, oyBottom - 10), 0xffffffu);
  EXPECT_EQ(g.getPixel(ox + 20, oyBottom - 20), 0xffeeeeu);
  EXPECT_EQ(g.getPixel(ox + 20, oyBottom - 11), 0x225511u);
}

TEST_F(RailLayer, Shots) {
  const char* dir = std::getenv("ENSEN_SHOT_DIR");
  if (!dir) GTEST_SKIP() << "set ENSEN_SHOT_DIR to write the shots";
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++) {
      int t = (x * 7 + y * 13) % 23 == 0 ? 25 + (x + y) % 12 : (x * 5 + y * 3) % 31 == 0 ? 5 : 4;
      if (y == 20) t = 8 + 5;
      Map::setTyp(y, x, t);
    }
  // A straight line, a curve of short pieces, an elevated branch and a few signals.
  mc->addRail(0, 24, 80, 3000, 1000, 80, 3000, 3000);
  int y = 3000, x = 3000, dy = 0, dx = 200;
  for (int i = 0; i < 8; i++) {
    mc->addRail(0, 12, 80, y, x, 80, y + dy, x + dx);
    y += dy;
    x += dx;
    int ndy = dy + 50, ndx = dx - 50;
    dy = ndy > 200 ? 200 : ndy;
    dx = ndx < 0 ? 0 : ndx;
  }
  mc->addRail(1, 8, 80, 2600, 1000, 120, 2600, 4000);
  mc->addRail(0, 4, 80, 3400, 1500, 80, 3400, 2500);
  for (int i = 0; i < Rail::size(); i += 2) {
    if (!Rail::isValid(i)) continue;
    int s = Signal::add();
    Signal::setSt(s, i % 4 == 0 ? 0 : 5);
    Rail::m_iSS[i] = static_cast<int16_t>(s);
  }
  mc->m_sba[11] = 1;
  mc->m_sba[14] = 1;
  mc->m_bRailGrid = 1;
  for (int zoom : {6, 12, 24, 48}) {
    mc->m_swa[2] = static_cast<int16_t>(zoom);
    mc->renewBlockSize(0);
    paint();
    mc->putCursorR(g);
    savePng(g, std::string(dir) + "/map2d_zoom" + std::to_string(zoom) + ".png");
  }
  mc->m_sba[5] = 0;
  paint();
  savePng(g, std::string(dir) + "/overview.png");
}

}  // namespace
