// Town costs: the two-hourly town step on a 256 × 256 world, the traffic decay of the blocks, building
// adds and removes in a large table, and the crossing path search on a grid of crossings.
// Targets (24 game days a wall second is 290 town steps a second within a 500 ms step budget):
// a town step ≤ 0.3 ms; Block::restore ≤ 4 ns a block, at 16.7 M blocks within 2× a block of 1 024;
// a building add and remove at 100 000 buildings within 3× of 1 000; getTimeNeed over 10 000 crossings
// ≤ 5 ms and at most 40× its cost over 1 000.
#include <benchmark/benchmark.h>

#include <memory>

#include "railway/Form.h"
#include "railway/Rail.h"
#include "railway/Station.h"
#include "shell/MainCanvas.h"

namespace {

/// A fresh rice-field world of rows × cols cells of 10 m with plenty of money.
std::unique_ptr<MainCanvas> world(int rows, int cols) {
  Rail::resize(0);
  FoBuild::resize(0);
  Form::resize(0);
  StBuild::resize(0);
  Station::resize(0);
  auto mc = std::make_unique<MainCanvas>();
  mc->setMeshSize(100);
  mc->setMapSize(rows, cols);
  mc->setMapTypAll(4);
  mc->m_la[1] = 1LL << 40;
  mc->m_sba[17] = 1;
  mc->RND_type = 3;
  mc->RND_count = 0;
  return mc;
}

/// One town step (decay, decline at the day's first step, development, road growth) on a 256² world
/// with 2 000 buildings and 20 station buildings.
void BM_TownStep(benchmark::State& state) {
  auto mc = world(256, 256);
  for (int i = 0; i < 20; i++) {
    mc->m_swa[4] = static_cast<int16_t>(40 + (i / 5) * 50);
    mc->m_swa[5] = static_cast<int16_t>(40 + (i % 5) * 45);
    mc->constructStation();
  }
  while (Building::count() < 2000) {
    int y = mc->RND_get(256), x = mc->RND_get(256);
    if (Map::getTyp(y, x) == 4) mc->constructBuilding(y, x, 25 + mc->RND_get(24), -1);
  }
  int step = 0;
  for (auto _ : state) {
    mc->renewPassenger((step % 12) * 2);
    mc->develop();
    step++;
  }
  state.counters["buildings"] = Building::count();
}
// A fixed run of 200 game days, so that the town measured is the grown one and not a declined one.
BENCHMARK(BM_TownStep)->Unit(benchmark::kMicrosecond)->Iterations(2400);

/// Traffic decay of n blocks that all carry traffic, reported per block (blocks without traffic are not
/// visited: the counters are set again before each pass).
void BM_BlockRestore(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (!Block::init(n)) {
    state.SkipWithError("not enough memory for the blocks");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < n; i++) {
      Block::m_swaValue[2 * i] = static_cast<int16_t>(i & 63);
      for (int k = 0; k < 4; k++) Block::m_sw[4 * i + k] = static_cast<int16_t>((i * 7 + k) & 1023);
    }
    Block::touchAll();
    state.ResumeTiming();
    Block::restore();
    benchmark::DoNotOptimize(Block::m_sw.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_block"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  Block::init(0);
}
BENCHMARK(BM_BlockRestore)->Arg(1024)->Arg(4096 * 4096)->Unit(benchmark::kMicrosecond)->Iterations(5);

/// One building added and one removed in a table of n buildings.
void BM_BuildingAddRemove(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Building::resize(0);
  Property::resize(0);
  for (int i = 0; i < n; i++) Building::add(i / 1000, i % 1000, 25, 0, -1);
  int k = 0;
  for (auto _ : state) {
    int victim = (k * 7919) % n;
    Building::remove(victim);
    benchmark::DoNotOptimize(Building::add(victim / 1000, victim % 1000, 26, 0, -1));
    k++;
  }
  Building::resize(0);
}
BENCHMARK(BM_BuildingAddRemove)->Arg(1000)->Arg(100000);

/// The path search between opposite corners of a grid of k × k crossings two cells apart.
void BM_GetTimeNeed(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  const int size = 2 * k + 1;
  auto mc = world(size, size);
  for (int y = 1; y < size; y += 2)
    for (int x = 0; x < size; x++) Map::setTyp(y, x, 8);
  for (int x = 1; x < size; x += 2)
    for (int y = 0; y < size; y++) Map::setTyp(y, x, 8);
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++)
      if (Map::isRoad(Map::getTyp(y, x))) mc->createRoad_main(y, x);
  int a = Crossing::searchIndex(1, 1), b = Crossing::searchIndex(size - 2, size - 2);
  if (a < 0 || b < 0) {
    state.SkipWithError("no grid");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(Crossing::getTimeNeed(a, b));
  state.counters["crossings"] = Crossing::count();
}
BENCHMARK(BM_GetTimeNeed)->Arg(32)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
