// World set-up costs: the largest map of the menu (8192 × 8192 cells) allocated and made empty land.
#include <benchmark/benchmark.h>

#include <memory>

#include "shell/MainCanvas.h"

namespace {

/// setMapSize and the empty-land map for 8192 × 8192 cells of the mesh size given as argument
/// (25 = 2.5 m; 400 = 40 m, the most blocks).
void BM_EmptyLand8192(benchmark::State& state) {
  auto mc = std::make_unique<MainCanvas>();
  mc->setMeshSize(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!mc->setMapSize(8192, 8192)) {
      state.SkipWithError("not enough memory for the 8192 x 8192 map");
      break;
    }
    mc->createMap(Sub::m_iBY, Sub::m_iBX, 2);
    benchmark::DoNotOptimize(Map::m_aTyp.data());
    state.PauseTiming();
    mc->setMapSize(0, 0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EmptyLand8192)->Arg(25)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
