// Long play: the benchmark's railway town for weeks of busy service with groups that join at stations, saved
// by the game's checked write, loaded, played on and saved again; and fifty years of a small busy line whose
// money keeps its rules and whose yearly saves load. Every save loads.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "../world/line_world.h"
#include "economy/Money.h"
#include "persist/SaveImage.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessPlatform.h"

namespace fs = std::filesystem;

namespace {

ByteArray readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string s((std::istreambuf_iterator<char>(in)), {});
  return ByteArray(reinterpret_cast<const int8_t*>(s.data()), static_cast<int>(s.size()));
}

constexpr int64_t DAY = 2160000;  // frames

class LongPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    setPlatform(&m_platform);
    m_old = fs::current_path();
    char tmpl[] = "/tmp/ensen_long_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
    fs::current_path(m_dir);
  }
  void TearDown() override {
    line_world::clear(mc);
    fs::current_path(m_old);
    std::error_code ec;
    fs::remove_all(m_dir, ec);
    setPlatform(nullptr);
  }
  HeadlessPlatform m_platform;
  fs::path m_old, m_dir;
  std::unique_ptr<MainCanvas> mc;
};

TEST_F(LongPlay, SixtyDaysWithMergesSaveLoadPlayAndSaveAgain) {
  line_world::Built built;
  mc = line_world::build(256, 1, 1, built);
  for (int h = 0; h < 36 && line_world::inService() < built.trains; h += 2) ASSERT_TRUE(line_world::run(*mc, 180000));
  line_world::town(*mc, 3, built);
  Traveler::m_iMergedFrom = -1;
  for (int d = 0; d < 60; d++) {
    ASSERT_TRUE(line_world::run(*mc, DAY)) << "day " << d;
  }
  EXPECT_GE(Traveler::m_iMergedFrom, 0);
  ASSERT_TRUE(mc->writeSaveChecked("first.bin")) << mc->m_sSaveError;
  const ByteArray first = readFile("first.bin");
  ASSERT_EQ(mc->loadGameFrom(first, 0), MainCanvas::LOAD_OK) << mc->m_sLoadError;
  // Saved again before anything runs, the loaded game writes the same bytes: the tables rebuilt from the
  // file (free slots, waiting lists, kept trips and indexes) hold what the file held.
  ASSERT_TRUE(mc->writeSaveChecked("again.bin")) << mc->m_sSaveError;
  const ByteArray again = readFile("again.bin");
  ASSERT_EQ(again.length(), first.length());
  EXPECT_EQ(std::memcmp(again.data(), first.data(), static_cast<size_t>(first.length())), 0);
  for (int d = 0; d < 10; d++) ASSERT_TRUE(line_world::run(*mc, DAY)) << "day " << d << " after loading";
  ASSERT_TRUE(mc->writeSaveChecked("second.bin")) << mc->m_sSaveError;
  const ByteArray second = readFile("second.bin");
  for (const ByteArray* f : {&first, &second}) {
    SaveImage img;
    EXPECT_TRUE(img.parse(*f)) << img.error();
    EXPECT_EQ(mc->loadGameFrom(*f, 0), MainCanvas::LOAD_OK) << mc->m_sLoadError;
  }
}

/// A busy small world: a 440 m line of 中速 track on empty land of 2.5 m cells (64 blocks of 80 m) with a
/// terminus at each end and a station in the middle, one two-car train stopping everywhere (a departure
/// every hour), a station building and the town around each station.
std::unique_ptr<MainCanvas> busyLine() {
  auto mc = line_world::emptyLand(256, 25);
  constexpr int Y = 3200, X = 2200;
  const std::vector<int> keys = {1000, 1600, 2900, 3500, 4800, 5400};
  for (size_t i = 0; i + 1 < keys.size(); i++) mc->addRail(0, 8, 0, Y, keys[i], 0, Y, keys[i + 1]);
  for (size_t i = 0; i + 1 < keys.size(); i += 2) {
    const int p = mc->constructFoBuild(0, 0, Y, keys[i], 0, Y, keys[i + 1], -1, -1);
    if (p < 0) continue;
    const int fo = FoBuild::m_fo[p];
    for (int slot = 0; slot < 144; slot++) Form::m_DD[static_cast<size_t>(fo) * 144 + slot] = slot % 6 == 0 ? 34 : 2;
    // The station building on the first free cell south of the platform that belongs to its station.
    const int mx = (keys[i] + keys[i + 1]) / 50;
    for (int my = Y / 25 + 1; my <= Y / 25 + 4; my++) {
      if (mc->getMapTyp(my, mx) != 4 || mc->searchStIndexNeighbor(my, mx) != Form::m_st[fo]) continue;
      mc->m_swa[4] = static_cast<int16_t>(my);
      mc->m_swa[5] = static_cast<int16_t>(mx);
      mc->constructStation();
      break;
    }
  }
  const int ti = Train::add(0, 2, 2, 0);
  const std::vector<int32_t> segs = Rail::getAll_RZYX(0, Y, X);
  if (!segs.empty()) {
    const int n = segs.front();
    Train::setRail(ti, 0, Y, X, Rail::m_iTY[n] - Rail::m_iFY[n], Rail::m_iTX[n] - Rail::m_iFX[n]);
  }
  line_world::Built built;
  line_world::town(*mc, 40, built);
  return mc;
}

/// The land book value is the price of every company cell (company land, railway land, station
/// buildings) at its block's land value.
int64_t companyLand(const MainCanvas& mc) {
  int64_t sum = 0;
  for (int my = 0; my < Map::m_my; my++)
    for (int mx = 0; mx < Map::m_mx; mx++) {
      const int t = mc.getMapTyp(my, mx);
      if (t == 2 || t == 6 || t == 24) sum = money::add(sum, mc.getLandValue_myx(my, mx));
    }
  return sum;
}

/// Fifty game years of the busy line at the top speed, under the sanitizers: every year the money keeps its
/// rules (no amount at the limits, the land book value is the company land's price, the assets are the
/// month-end book values, the company state follows cash and assets, bankruptcy only as the rules say)
/// and a save of that moment loads.
TEST_F(LongPlay, FiftyYearsOfABusyLineKeepTheMoneySoundAndEverySaveLoads) {
  mc = busyLine();
  ASSERT_EQ(Station::count(), 3);
  ASSERT_EQ(StBuild::count(), 3);
  ASSERT_TRUE(Train::isArrange(0));
  const int64_t start = mc->m_la[0];
  int year = 0;
  while (year < 50) {
    if (!line_world::run(*mc, 1 << 21)) {
      // Only a company in debt beyond its assets goes bankrupt; nothing else stops the step.
      ASSERT_GE(mc->m_iCapitalState, 5) << "the step stopped, pause bits " << static_cast<int>(mc->m_sba[2]);
      EXPECT_LT(mc->getAssets(), -mc->m_la[1]);
      break;
    }
    const int y = static_cast<int>((mc->m_la[0] - start) / (365LL * 86400000));
    if (y == year) continue;
    year = y;
    SCOPED_TRACE(year);
    // No amount reached the limit of the arithmetic: every sum so far is exact.
    for (int i = 1; i < 20; i++) ASSERT_LT(std::abs(mc->m_la[i]), money::MAX) << "m_la[" << i << "]";
    EXPECT_EQ(mc->m_la[7], companyLand(*mc));
    EXPECT_EQ(static_cast<__int128>(mc->getAssets()),
              static_cast<__int128>(mc->m_la[4]) + mc->m_la[6] + mc->m_la[8] + mc->m_la[10]);
    EXPECT_EQ(mc->getCapitalState() == 4, mc->getAssets() < -mc->m_la[1]);
    EXPECT_EQ(mc->m_iCapitalState, mc->getCapitalState());
    ASSERT_TRUE(mc->writeSaveChecked("soak.bin")) << mc->m_sSaveError;
    SaveImage img;
    ASSERT_TRUE(img.parse(readFile("soak.bin"))) << img.error();
  }
  EXPECT_EQ(Train::m_lStalls, 0);
  EXPECT_EQ(mc->m_lRunStalls, 0);
}

}  // namespace
