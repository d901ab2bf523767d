// Trains in the 2D map at 1280 × 720 on a 1024 × 1024 map of 10 m cells, zoomed out to 4-pixel cells so that
// 1000 placed trains of 10 cars (200 m each) lie side by side in view: the whole paint, the cars alone
// (positions and shapes), and the cars when the view shows none of them.
#include <benchmark/benchmark.h>

#include <memory>

#include "gfx2d/Graphics.h"
#include "railway/Rail.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "world/Map.h"

namespace {

constexpr int W = 1280, H = 720;

/// The game object with the view on the middle of the map and 1000 straight pieces of 210 m in view,
/// each holding a 10-car train (10 columns of 100 rows).
std::unique_ptr<MainCanvas> makeWorld() {
  auto mc = std::make_unique<MainCanvas>();
  mc->m_sba[5] = 1;
  mc->m_iWidth = W;
  mc->m_iHeight = H;
  mc->m_swa[7] = 50;
  mc->setMeshSize(100);
  mc->setMapSize(1024, 1024);
  mc->m_swa[2] = 12;
  mc->m_swa[4] = mc->m_swa[5] = 512;
  mc->m_sdwa[13] = mc->m_sdwa[14] = mc->m_sdwa[15] = mc->m_sdwa[16] = 51200;
  mc->renewBlockSize(0);
  while (mc->m_iBlockSize > 4) mc->renewBlockSize(8);
  const int ry0 = mc->getRYfromPY(H - 1), rx0 = mc->getRXfromSX(0), rx1 = mc->getRXfromSX(W - 1);
  Map::m_rfy = ry0;
  Map::m_rty = mc->getRYfromPY(0);
  Map::m_rfx = rx0;
  Map::m_rtx = rx1;
  Train::init();
  const int len = 2100, ry1 = Map::m_rty, dx = (rx1 - rx0) / 10, dy = (ry1 - ry0 - 40) / 100;
  for (int i = 0; i < 1000; i++) {
    int y = ry0 + 20 + (i / 10) * dy, x = rx0 + 20 + (i % 10) * dx;
    mc->addRail(0, 24, 0, y, x, 0, y, x + len);
    int ti = Train::add(i, i % 5, 10, 0);
    Train::setRail(ti, 0, y, x + len - 100, 0, len);
  }
  Rail::renewPutList();
  return mc;
}

/// The whole 2D map with the trains (mode 1).
void BM_PaintWithTrains(benchmark::State& state) {
  auto mc = makeWorld();
  Graphics g;
  g._wm_size(H, W);
  g.lock();
  if (Train::count() != 1000) state.SkipWithError("not 1000 trains");
  for (auto _ : state) {
    mc->putMap(g);
    benchmark::DoNotOptimize(g.pixels());
  }
  state.counters["blk"] = mc->m_iBlockSize;
}
BENCHMARK(BM_PaintWithTrains)->Unit(benchmark::kMillisecond);

/// The cars alone: positions of all 10 000 cars, then their shapes and labels; with range(0) the view
/// is moved away so that no car is on the screen.
void BM_PutCars(benchmark::State& state) {
  auto mc = makeWorld();
  if (state.range(0) != 0) mc->m_sdwa[15] = mc->m_sdwa[16] = 90000;
  Graphics g;
  g._wm_size(H, W);
  g.lock();
  for (auto _ : state) {
    mc->renewTrainPos2D();
    mc->putTrains2D(g, 0);
    mc->putTrains2D(g, 1);
    benchmark::DoNotOptimize(g.pixels());
  }
}
BENCHMARK(BM_PutCars)->ArgNames({"off_screen"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
