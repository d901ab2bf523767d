// The bench world of the save benchmarks: a free game of n × n cells of 10 m with terrain the run-length code
// cannot shorten (random land use and heights), 20 000 track segments in separate pieces, 1000 stations and
// 100 trains with full timetables. One world at a time: the tables are shared.
#pragma once

#include <map>
#include <memory>
#include <random>
#include <vector>

#include "persist/DataOutputStream.h"
#include "railway/Rail.h"
#include "railway/Station.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "world/Building.h"
#include "world/Crossing.h"
#include "world/Map.h"

namespace save_world {

/// The world and its save in memory.
struct World {
  std::unique_ptr<MainCanvas> mc = std::make_unique<MainCanvas>();
  std::vector<int8_t> saved;

  explicit World(int n) {
    mc->m_sba[6] = 0;
    mc->m_sba[17] = 6;
    mc->m_swa[6] = 100;
    mc->m_swa[0] = mc->m_swa[1] = static_cast<int16_t>(n);
    mc->m_iState = 14;
    mc->startGame(false);
    mc->m_iState = 17;
    mc->setFund(int64_t{1} << 50);
    // The generated town goes: the random terrain below has no houses or roads for it.
    Building::resize(0);
    Property::resize(0);
    Crossing::init(0);
    RoadExtend::resize(0);
    std::mt19937 rng(7);
    int8_t* typ = Map::m_aTyp.data();
    for (int i = 0; i < Map::m_aTyp.length(); i++) typ[i] = static_cast<int8_t>(1 + rng() % 5);
    int16_t* slv = Map::m_aSLv.data();
    for (int i = 0; i < Map::m_aSLv.length(); i++) slv[i] = static_cast<int16_t>(rng() % 2000);
    // 10 000 pieces of two segments each (a class change in the middle), on a grid of 100 m steps.
    const int side = n * 100;
    for (int k = 0; k < 10000; k++) {
      int y = 500 + (k / 100) * (side - 1000) / 100, x = 500 + (k % 100) * (side - 1000) / 100;
      mc->addRail(0, 24, 0, y, x, 0, y, x + 300);
      mc->addRail(0, 12, 0, y, x + 300, 0, y, x + 600);
    }
    // 1000 stations, each one building.
    for (int s = 0; s < 1000; s++) {
      mc->m_swa[4] = static_cast<int16_t>(5 + (s / 40) * (n - 10) / 25);
      mc->m_swa[5] = static_cast<int16_t>(5 + (s % 40) * (n - 10) / 40);
      mc->constructStation();
    }
    for (int t = 0; t < 100; t++) mc->buyTrain_main(t % 5, 4, t);
    for (size_t i = 0; i < Train::m_aDiaAr.size(); i++) {
      Train::m_aDiaAr[i] = static_cast<int32_t>(rng() % 604800000);
      Train::m_aDiaLe[i] = static_cast<int32_t>(rng() % 604800000);
    }
    Train::touchDia(-1);
    DataOutputStream out;
    mc->saveGameTo(out);
    ByteArray a = out.toByteArray();
    saved.assign(a.begin(), a.end());
  }
};

inline World& world(int n) {
  static std::map<int, std::unique_ptr<World>> worlds;
  auto& w = worlds[n];
  if (!w) {
    worlds.clear();  // one world at a time: the tables are shared
    worlds[n] = std::make_unique<World>(n);
    return *worlds[n];
  }
  return *w;
}

}  // namespace save_world
