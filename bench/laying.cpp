// The laying preview that every paint repeats while a pen is placed: the longest piece the walk allows
// (16384 R units) across open ground, at the 5 m and at the 0.1 m grid unit.
#include <benchmark/benchmark.h>

#include <memory>

#include "shell/MainCanvas.h"
#include "world/Map.h"

namespace {

void BM_PreviewLongestPiece(benchmark::State& state) {
  auto mc = std::make_unique<MainCanvas>();
  mc->m_swa[7] = static_cast<int16_t>(state.range(0));
  mc->setMeshSize(100);
  if (!mc->setMapSize(256, 256)) {
    state.SkipWithError("no map");
    return;
  }
  mc->m_sba[5] = 1;
  mc->m_iFZ = 80, mc->m_iFY = 5000, mc->m_iFX = 1000;
  mc->m_iCmdPrm = 32767;
  mc->m_sdwa[12] = 80, mc->m_sdwa[13] = 5000, mc->m_sdwa[14] = 25000;
  for (auto _ : state) benchmark::DoNotOptimize(mc->extendRail(0, 0));
}
BENCHMARK(BM_PreviewLongestPiece)->Arg(50)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
