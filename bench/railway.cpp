// Track network at 1 000 and 20 000 segments: building it by addRail, point look-ups and region queries.
// Compare the per-item times of the two sizes: they stay within a small factor (no scans of the store).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "railway/Antenna.h"
#include "railway/Heisoku.h"
#include "railway/Rail.h"
#include "shell/MainCanvas.h"
#include "world/Map.h"

namespace {

MainCanvas& game() {
  static std::unique_ptr<MainCanvas> mc = [] {
    auto p = std::make_unique<MainCanvas>();
    return p;
  }();
  Map::m_my = Map::m_mx = 8192;
  Map::m_ms = 400;
  return *mc;
}

/// Lays n segments: zig-zag and straight lines side by side, a branch (switch) every tenth piece and a straight line
/// crossing each zig-zag line. Returns the end points of the lines (y, x pairs) for look-ups.
std::vector<int> build(MainCanvas& mc, int n) {
  mc.constructTrack();
  std::vector<int> pts;
  int line = 0;
  while (Rail::count() < n) {
    int oy = 2000 + (line / 200) * 3000, ox = 2000 + (line % 200) * 12000;
    int y = oy, x = ox;
    bool straight = line % 3 == 2;  // a straight line of alternating classes: a boundary at every joint
    for (int k = 0; k < 50 && Rail::count() < n; k++) {
      int ty = y + ((k & 1) ? 100 : 0), tx = x + 200;
      if (k & 1) ty = y - 100 + 200 * ((k >> 1) & 1);
      if (straight) ty = y;
      mc.addRail(0, straight && (k & 1) ? 12 : 24, 0, y, x, 0, ty, tx);
      if (k % 10 == 4 && y == ty) mc.addRail(0, 24, 0, y, x + 100, 0, y + 100, x + 400);
      pts.push_back(y);
      pts.push_back(x);
      y = ty;
      x = tx;
    }
    if (Rail::count() < n) mc.addRail(0, 12, 0, oy - 1000, ox + 5050, 0, oy + 1000, ox + 5050);
    line++;
  }
  return pts;
}

void BM_AddRail(benchmark::State& state) {
  MainCanvas& mc = game();
  int n = static_cast<int>(state.range(0));
  for (auto _ : state) build(mc, n);
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_PointLookup(benchmark::State& state) {
  MainCanvas& mc = game();
  std::vector<int> pts = build(mc, static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    int y = pts[i], x = pts[i + 1];
    benchmark::DoNotOptimize(Rail::getAll_RZYX(0, y, x));
    std::vector<int32_t> e = Rail::getAll_StartEnd(0, y, x);
    if (!e.empty()) benchmark::DoNotOptimize(Rail::searchNext(e[0]));
    benchmark::DoNotOptimize(Antenna::searchIndex(0, y, x));
    i = (i + 2) % pts.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_RegionQuery(benchmark::State& state) {
  MainCanvas& mc = game();
  std::vector<int> pts = build(mc, static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    int my = pts[i] / Map::m_ms, mx = pts[i + 1] / Map::m_ms;
    benchmark::DoNotOptimize(Rail::searchMP(my, mx));
    benchmark::DoNotOptimize(Rail::getAllM(my, mx, 0));
    benchmark::DoNotOptimize(Rail::getAllR(pts[i] - 300, pts[i + 1] - 300, pts[i] + 300, pts[i + 1] + 300, 0));
    i = (i + 2) % pts.size();
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_AddRail)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointLookup)->Arg(1000)->Arg(20000);
BENCHMARK(BM_RegionQuery)->Arg(1000)->Arg(20000);
