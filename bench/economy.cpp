/** @file economy.cpp  One game year of an empty world at the top speed through the simulation step. */
#include <benchmark/benchmark.h>

#include <memory>

#include "shell/MainCanvas.h"

namespace {

/// Starts a free game on an empty 256 × 256 map of 10 m cells, then runs a whole game year at speed 22
/// (2^21 frames per step) through nextFrame, day, month and fiscal-year ends included.
void BM_EmptyWorldYear(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto mc = std::make_unique<MainCanvas>();
    mc->m_sba[6] = 0;
    mc->m_sba[17] = 6;
    mc->m_swa[6] = 100;
    mc->m_swa[0] = mc->m_swa[1] = 256;
    mc->startGame_main1();
    mc->startGame_main2();
    mc->m_sba[3] = 22;
    int64_t end = mc->m_la[0] + 365LL * 86400000;
    state.ResumeTiming();
    while (mc->m_la[0] < end) {
      int64_t left = (end - mc->m_la[0]) / 40;
      int ft = static_cast<int>(left < (1 << 21) ? left : (1 << 21));
      if (mc->nextFrame(ft, true) <= 0) break;
    }
    benchmark::DoNotOptimize(mc->m_la[1]);
  }
}
BENCHMARK(BM_EmptyWorldYear)->Unit(benchmark::kMillisecond);

}  // namespace
