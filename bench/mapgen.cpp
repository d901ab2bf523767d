// Map generation costs: a new game must not hold up its first paint.
//   BM_GenerateFree/256      createMap of a free game on 256 × 256 cells: at most 10 ms
//   BM_GenerateScenario      a new scenario world with its starter railway: at most 20 ms
//   BM_ScenarioStage         a stage through its 32-day pre-run: at most 1.5 s (47 ms a game day)
//   BM_NewMap8192/1 vs /2    setMapSize and createMap on 8192 × 8192 cells (2.5 m), free mode against
//                            empty land: the town may cost at most 1.5 × the empty map, and per cell at
//                            most twice the cost per cell of 256 × 256 (see the counters)
#include <benchmark/benchmark.h>

#include <memory>

#include "shell/MainCanvas.h"

namespace {

/// A game object with a map of size × size cells of mesh ms and time scale 1/32.
std::unique_ptr<MainCanvas> makeGame(int size, int ms) {
  auto mc = std::make_unique<MainCanvas>();
  mc->m_sba[17] = 6;
  mc->setMeshSize(ms);
  if (!mc->setMapSize(size, size)) return nullptr;
  return mc;
}

/// createMap alone (the map exists already) over seeds 1, 2, 3, …
void BM_GenerateFree(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  auto mc = makeGame(size, 100);
  if (!mc) {
    state.SkipWithError("not enough memory");
    return;
  }
  int32_t seed = 1;
  for (auto _ : state) {
    mc->RND_type = seed++;
    mc->RND_count = 0;
    Crossing::init(0);  // as setMapSize leaves it for a new game
    mc->createMap(Sub::m_iBY, Sub::m_iBX, 1);
    benchmark::DoNotOptimize(Map::m_aTyp.data());
  }
  state.counters["ns_per_cell"] = benchmark::Counter(static_cast<double>(size) * size,
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_GenerateFree)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

/// setMapSize and createMap for 8192 × 8192 cells of 2.5 m in mode 1 (free) or 2 (empty land).
void BM_NewMap8192(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  auto mc = std::make_unique<MainCanvas>();
  mc->m_sba[17] = 6;
  mc->setMeshSize(25);
  int32_t seed = 1;
  for (auto _ : state) {
    if (!mc->setMapSize(8192, 8192)) {
      state.SkipWithError("not enough memory for the 8192 x 8192 map");
      break;
    }
    mc->RND_type = seed++;
    mc->RND_count = 0;
    mc->createMap(Sub::m_iBY, Sub::m_iBX, mode);
    benchmark::DoNotOptimize(Map::m_aTyp.data());
    state.PauseTiming();
    mc->setMapSize(0, 0);
    state.ResumeTiming();
  }
  state.counters["ns_per_cell"] = benchmark::Counter(
      8192.0 * 8192.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NewMap8192)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

namespace {

/// A scenario stage from its start to the end of the 32-day pre-run (starter railway, train and town
/// running a day per step): at most 1.5 s, 47 ms a game day.
void BM_ScenarioStage(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto mc = std::make_unique<MainCanvas>();
    mc->m_sba[17] = 6;
    mc->RND_type = 1;
    mc->RND_count = 0;
    state.ResumeTiming();
    mc->startScenario(1);
    mc->startGame(false);
    while (mc->m_iState == 15) mc->createScenario();
    benchmark::DoNotOptimize(mc->m_la[1]);
    state.PauseTiming();
    mc.reset();
    state.ResumeTiming();
  }
  state.counters["s_per_day"] =
      benchmark::Counter(32, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScenarioStage)->Unit(benchmark::kMillisecond)->Iterations(2);

/// A new scenario world on 256 × 256 (map set-up, the town and the starter railway, before the pre-run):
/// at most 20 ms.
void BM_GenerateScenario(benchmark::State& state) {
  auto mc = std::make_unique<MainCanvas>();
  mc->m_sba[17] = 6;
  int32_t seed = 1;
  for (auto _ : state) {
    mc->startScenario(1);
    mc->RND_type = seed++;
    mc->RND_count = 0;
    mc->startGame(false);
    benchmark::DoNotOptimize(Map::m_aTyp.data());
  }
}
BENCHMARK(BM_GenerateScenario)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
