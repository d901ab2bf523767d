// The small world of the trip and traveler tests: a 256 × 256 rice-field map of 10 m cells at time scale
// 1/1 (walking reach 96 cells), no trains, empty trip tables with the 256-row limits.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "railway/Rail.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"

class TripWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    Rail::resize(0);
    mc = std::make_unique<MainCanvas>();
    mc->setMeshSize(100);
    ASSERT_TRUE(mc->setMapSize(256, 256));
    mc->m_swa[0] = mc->m_swa[1] = 256;
    mc->m_swa[6] = 100;
    mc->setMapTypAll(4);
    mc->m_sba[17] = 1;
    mc->initTimeScale();
    Train::init();
    mc->initTrips();
    mc->applyTableLimits();
  }
  void TearDown() override {
    mc->initTrips();
    mc.reset();
    Rail::resize(0);
  }
  std::unique_ptr<MainCanvas> mc;
};
