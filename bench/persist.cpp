// Saving a large game to memory, the game's checked save to a file, and loading it back (parse, check,
// install, rebuild). They run inside one tick: at 4096 × 4096 cells the save should take at most 500 ms and
// the load 1 s; at 1024 × 1024 each at most 80 ms (one paint interval), and the larger world at most 20 times
// the smaller (it has 16 times the cells).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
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

namespace {

/// A free game of n × n cells of 10 m with terrain the run-length code cannot shorten (random land use and
/// heights), 20 000 track segments in separate pieces, 1000 stations and 100 trains with full timetables.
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

World& world(int n) {
  static std::map<int, std::unique_ptr<World>> worlds;
  auto& w = worlds[n];
  if (!w) {
    worlds.clear();  // one world at a time: the tables are shared
    worlds[n] = std::make_unique<World>(n);
    return *worlds[n];
  }
  return *w;
}

void BM_SaveToMemory(benchmark::State& state) {
  World& w = world(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    DataOutputStream out;
    benchmark::DoNotOptimize(w.mc->saveGameTo(out));
  }
  state.counters["bytes"] = static_cast<double>(w.saved.size());
  state.counters["segments"] = Rail::count();
  state.counters["stations"] = Station::count();
  state.counters["trains"] = Train::count();
}

void BM_LoadFromMemory(benchmark::State& state) {
  World& w = world(static_cast<int>(state.range(0)));
  ByteArray file(w.saved.data(), static_cast<int>(w.saved.size()));
  for (auto _ : state) {
    int r = w.mc->loadGameFrom(file, 0);
    if (r != MainCanvas::LOAD_OK) {
      state.SkipWithError(w.mc->m_sLoadError.c_str());
      break;
    }
  }
}

/// The game's own save: serialised, checked by the loader in memory, written to a temporary file and renamed
/// over the target (here in the system's temporary folder).
void BM_CheckedSave(benchmark::State& state) {
  World& w = world(static_cast<int>(state.range(0)));
  char dir[] = "/tmp/ensen_bench_save_XXXXXX";
  if (mkdtemp(dir) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = std::string(dir) + "/savedata_256.bin";
  for (auto _ : state)
    if (!w.mc->writeSaveChecked(path)) {
      state.SkipWithError(w.mc->m_sSaveError.c_str());
      break;
    }
  std::remove(path.c_str());
  rmdir(dir);
}

BENCHMARK(BM_SaveToMemory)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CheckedSave)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadFromMemory)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
