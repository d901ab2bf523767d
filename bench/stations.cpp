// Station look-ups at 100 pieces / 10 stations and at 16 000 pieces / 1 000 stations: the piece on a segment,
// the platform of a segment, the station of a cell, and adding and removing one piece with its cells.
// Compare the per-item times of the two sizes: they stay within a small factor (indexes, no scans).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "railway/Form.h"
#include "railway/Heisoku.h"
#include "railway/Rail.h"
#include "railway/Station.h"
#include "shell/MainCanvas.h"
#include "world/Map.h"

namespace {

MainCanvas& game() {
  static std::unique_ptr<MainCanvas> mc = [] {
    auto p = std::make_unique<MainCanvas>();
    p->setMeshSize(100);
    p->setMapSize(1024, 1024);
    return p;
  }();
  return *mc;
}

/// Stations side by side (40 a row, 2500 × 3000 R apart), each a 2000 R line with one platform of
/// `pieces` pieces of 100 R. Returns the midpoints (y, x) of the pieces.
std::vector<int> build(MainCanvas& mc, int stations, int pieces) {
  mc.constructTrack();
  std::vector<int> mid;
  for (int s = 0; s < stations; s++) {
    int y = 2000 + (s / 40) * 3000, x0 = 2000 + (s % 40) * 2500;
    mc.addRail(0, 24, 0, y, x0, 0, y, x0 + 2000);
    for (int k = 0; k < pieces; k++) {
      int fx = x0 + 100 + 100 * k;
      mc.constructFoBuild(0, 0, y, fx, 0, y, fx + 100, -1, -1);
      mid.push_back(y);
      mid.push_back(fx + 50);
    }
  }
  return mid;
}

/// 10 stations × 10 pieces, or 1000 × 16.
std::vector<int> world(MainCanvas& mc, int64_t big) { return big ? build(mc, 1000, 16) : build(mc, 10, 10); }

void BM_FoBuildSearchIndex_Rail(benchmark::State& state) {
  MainCanvas& mc = game();
  world(mc, state.range(0));
  std::vector<int> ri;
  for (int p = 0; p < FoBuild::size(); p++)
    if (FoBuild::isValid(p)) ri.push_back(FoBuild::m_ri[p]);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FoBuild::searchIndex_Rail(ri[i]));
    i = (i + 1) % ri.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["pieces"] = FoBuild::count();
}

void BM_FormSearchIndex_ri(benchmark::State& state) {
  MainCanvas& mc = game();
  world(mc, state.range(0));
  std::vector<int> ri;
  for (int p = 0; p < FoBuild::size(); p++)
    if (FoBuild::isValid(p)) ri.push_back(FoBuild::m_ri[p] | (p & 1 ? RAIL_REV : 0));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Form::searchIndex_ri(ri[i]));
    i = (i + 1) % ri.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_SearchStIndex_myx(benchmark::State& state) {
  MainCanvas& mc = game();
  std::vector<int> mid = world(mc, state.range(0));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Station::searchStIndex_myx(mid[i] / Map::m_ms, mid[i + 1] / Map::m_ms));
    i = (i + 2) % mid.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["stations"] = Station::count();
}

/// One piece added at the free end of the first platform and removed again, cells and blocks included.
void BM_AddRemovePiece(benchmark::State& state) {
  MainCanvas& mc = game();
  world(mc, state.range(0));
  const int y = 2000, fx = 2000 + 1800;
  for (auto _ : state) {
    int p = mc.constructFoBuild(0, 0, y, fx, 0, y, fx + 100, -1, -1);
    benchmark::DoNotOptimize(p);
    mc.m_iFZ = 0, mc.m_iFY = y, mc.m_iFX = fx;
    mc.m_sdwa[12] = 0, mc.m_sdwa[13] = y, mc.m_sdwa[14] = fx + 100;
    mc.removeFoBuild();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["pieces"] = FoBuild::count();
}

}  // namespace

BENCHMARK(BM_FoBuildSearchIndex_Rail)->Arg(0)->Arg(1);
BENCHMARK(BM_FormSearchIndex_ri)->Arg(0)->Arg(1);
BENCHMARK(BM_SearchStIndex_myx)->Arg(0)->Arg(1);
BENCHMARK(BM_AddRemovePiece)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
