/** @file town_invariants.h  Consistency of the town tables with the map: buildings and cell indexes, block points, the
 *  company's property list and the crossing graph. */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "shell/MainCanvas.h"

/// Checks every invariant of the town tables against the map; failures are reported through gtest.
inline void expectTownConsistent(const MainCanvas& mc) {
  const int rows = Map::m_my, cols = Map::m_mx, bms = Map::m_bms;
  // Both tallies are rebuilt from the cells alone and compared with the Block counters only near
  // the end, so a counter that missed one change of a cell shows up there.
  std::vector<int> hp(Block::size(), 0), op(Block::size(), 0);
  for (int y = 0; y < rows; y++) {
    for (int x = 0; x < cols; x++) {
      int t = Map::getTyp(y, x);
      // Blocks are numbered row by row, Sub::m_iBX to a row; with bms 8, cell (17, 9) falls in
      // block 2 * m_iBX + 1.
      int n = (y / bms) * Sub::m_iBX + x / bms;
      // A house adds its level: type 25 gives 1, type 36 gives 12.
      if (Map::isHouse(t)) hp[n] += t - 24;
      if (Map::isOffice(t)) op[n] += t - 36;
      if (t == 24) op[n] += 5;
      if (Map::isHouse(t) || Map::isOffice(t)) {
        int b = mc.getMapIdx(y, x);
        // Must be fatal, because the next lines dereference obj[b]; it ends this function but not
        // the calling test.
        ASSERT_TRUE(Building::isValid(b)) << "cell " << y << "," << x;
        EXPECT_EQ(Building::obj[b]->m_my, y);
        EXPECT_EQ(Building::obj[b]->m_mx, x);
        EXPECT_EQ(Building::obj[b]->m_type, t);
      }
      if (Map::isRoadCross(t)) {
        int c = Crossing::searchIndex(y, x);
        EXPECT_GE(c, 0) << "crossing cell " << y << "," << x;
      }
    }
  }
  // The cells were matched to buildings above; this opposite pass finds entries whose cell has
  // since changed, and two buildings on one cell, since the cell's index can equal only one of
  // them.
  int buildings = 0;
  for (int b = 0; b < Building::size(); b++) {
    if (!Building::isValid(b)) continue;
    buildings++;
    const Building& o = *Building::obj[b];
    EXPECT_EQ(Map::getTyp(o.m_my, o.m_mx), o.m_type) << "building " << b;
    EXPECT_EQ(mc.getMapIdx(o.m_my, o.m_mx), b) << "building " << b;
    if (Building::m_owner[b] >= 0) EXPECT_GE(Property::searchBuilding(b), 0) << "building " << b;
  }
  EXPECT_EQ(buildings, Building::count());
  int props = 0;
  for (int i = 0; i < Property::size(); i++) {
    if (!Property::isValid(i)) continue;
    props++;
    int b = Property::m_bi[i];
    ASSERT_TRUE(Building::isValid(b)) << "property " << i;
    EXPECT_EQ(Building::m_owner[b], 0);
  }
  EXPECT_EQ(props, Property::count());
  for (int n = 0; n < Block::size(); n++) {
    EXPECT_EQ(Block::getHP(n), hp[n]) << "block " << n;
    EXPECT_EQ(Block::getOP(n), op[n]) << "block " << n;
  }
  for (int c = 0; c < Crossing::size(); c++) {
    if (!Crossing::isValid(c)) continue;
    // Getting c itself back also rules out a second crossing entry for the same cell.
    EXPECT_EQ(Crossing::searchIndex(Crossing::m_my[c], Crossing::m_mx[c]), c);
    for (int d = 0; d < 4; d++) {
      int j = Crossing::getNI(c, d);
      if (j < 0) continue;
      ASSERT_TRUE(Crossing::isValid(j)) << "crossing " << c << " link " << d;
      int dist = std::abs(Crossing::m_my[c] - Crossing::m_my[j]) + std::abs(Crossing::m_mx[c] - Crossing::m_mx[j]);
      // Each cell of row or column distance costs 2, so a link from (5, 2) to (8, 6) must hold 2 *
      // (3 + 4) = 14.
      EXPECT_EQ(Crossing::getNT(c, d), 2 * dist) << "crossing " << c << " link " << d;
    }
  }
}

/// The land assets equal the price of every company cell (types 2, 6, 24) at its block's land value.
inline void expectLandAssets(const MainCanvas& mc) {
  int64_t sum = 0;
  for (int y = 0; y < Map::m_my; y++)
    for (int x = 0; x < Map::m_mx; x++) {
      int t = Map::getTyp(y, x);
      if (t == 2 || t == 6 || t == 24) sum += mc.getLandValue_myx(y, x);
    }
  // The match is exact, so m_la[7] has to follow changes in block land value as well as cells
  // gained or lost.
  EXPECT_EQ(mc.m_la[7], sum);
}
