// A free game on 256 × 256 cells of 10 m in play, in a fresh working folder with a headless platform: a ground
// track with a station, a platform and a placed train in its test run. Shared by the tests of the history and
// of the autosaves.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/headless/HeadlessPlatform.h"
#include "railway/Rail.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"

class ScratchGame : public ::testing::Test {
 protected:
  void SetUp() override {
    setPlatform(&m_platform);
    m_old = std::filesystem::current_path();
    char tmpl[] = "/tmp/ensen_game_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
    std::filesystem::current_path(m_dir);
    mc = std::make_unique<MainCanvas>();
    mc->m_sba[6] = 0;
    mc->m_sba[17] = 6;
    mc->m_swa[6] = 100;
    mc->m_swa[0] = mc->m_swa[1] = 256;
    mc->m_iState = 14;
    mc->startGame(false);
    mc->m_iState = 17;
    mc->addRail(0, 24, 0, 12800, 12800, 0, 12800, 17800);
    mc->m_swa[4] = 126;
    mc->m_swa[5] = 155;
    ASSERT_GE(mc->constructStation(), 0);
    ASSERT_GE(mc->constructFoBuild(0, 0, 12800, 15000, 0, 12800, 16000, -1, -1), 0);
    ASSERT_TRUE(mc->buyTrain_main(0, 2, 0));
    std::vector<int32_t> on = Rail::getAll_RZYX(0, 12800, 17000);
    ASSERT_FALSE(on.empty());
    const int n = on[0];
    ASSERT_TRUE(Train::setRail(0, 0, 12800, 17000, Rail::m_iTY[n] - Rail::m_iFY[n], Rail::m_iTX[n] - Rail::m_iFX[n]));
  }
  void TearDown() override {
    mc.reset();
    Train::init();
    std::filesystem::current_path(m_old);
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
    setPlatform(nullptr);
  }
  /// Runs the clock to t exactly (t on the two-hour grid).
  void runTo(int64_t t) {
    while (mc->m_la[0] < t)
      ASSERT_GT(mc->nextFrame(static_cast<int>(std::min<int64_t>((t - mc->m_la[0]) / 40, 1 << 20)), true), 0);
    ASSERT_EQ(mc->m_la[0], t);
  }
  /// Moves the clock to two hours before t (days pass as a date tick sees them) and runs it to t.
  void jumpTo(int64_t t) {
    mc->m_la[0] = t - 7200000;
    mc->putDT();
    runTo(t);
  }
  static std::vector<int8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(in)), {});
    return std::vector<int8_t>(s.begin(), s.end());
  }

  static constexpr int64_t DAY = 86400000;
  /// 1 May … 1 September of year 1, 00:00.
  static constexpr int64_t MAY_1 = 10368000000LL, JUN_1 = 13046400000LL, JUL_1 = 15638400000LL,
                           AUG_1 = 18316800000LL, SEP_1 = 20995200000LL;
  HeadlessPlatform m_platform;
  std::filesystem::path m_old, m_dir;
  std::unique_ptr<MainCanvas> mc;
};
