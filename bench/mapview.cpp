// 2D map paint at 1280 × 720 on a 1024 × 1024 map of 10 m cells with 10 000 track segments in view:
// the 2D map (mode 1) and the overview (mode 0), at the starting zoom and fully zoomed out. Every cell
// holds something other than rice fields, so no cell is left to the background.
#include <benchmark/benchmark.h>

#include <memory>

#include "railway/Rail.h"
#include "railway/Signal.h"
#include "shell/MainCanvas.h"

namespace {

constexpr int W = 1280, H = 720;

/// A game object with the map, the view centred on the map, and 100 × 100 segments (every third one
/// elevated, every fifth with signals, 64 different vectors) spread over the part of the map that the
/// window shows.
std::unique_ptr<MainCanvas> makeWorld(int mode, bool zoomedOut) {
  auto mc = std::make_unique<MainCanvas>();
  mc->m_sba[5] = static_cast<int8_t>(mode);
  mc->m_iWidth = W;
  mc->m_iHeight = H;
  mc->m_swa[7] = 50;
  mc->setMeshSize(100);
  mc->setMapSize(1024, 1024);
  for (int y = 0; y < 1024; y++)
    for (int x = 0; x < 1024; x++) {
      int t = (y * 7 + x * 3) % 48 + 1;
      Map::setTyp(y, x, t == 4 ? 5 : t);
    }
  mc->m_sba[11] = 1;
  mc->m_sba[14] = 1;
  mc->m_swa[2] = 12;
  mc->m_swa[4] = mc->m_swa[5] = 512;
  mc->m_sdwa[13] = mc->m_sdwa[14] = mc->m_sdwa[15] = mc->m_sdwa[16] = 51200;
  mc->renewBlockSize(0);
  if (zoomedOut)
    while (mc->m_iBlockSize > 2) mc->renewBlockSize(8);
  // The R rectangle the window shows.
  int ry0 = mc->getRYfromPY(H - 1), ry1 = mc->getRYfromPY(0);
  int rx0 = mc->getRXfromSX(0), rx1 = mc->getRXfromSX(W - 1);
  Map::m_rfy = ry0;
  Map::m_rty = ry1;
  Map::m_rfx = rx0;
  Map::m_rtx = rx1;
  Rail::resize(0);
  const int sy = (ry1 - ry0) / 100, sx = (rx1 - rx0) / 100;
  static const int kSpd[5] = {4, 6, 8, 12, 24};
  for (int i = 0; i < 100; i++)
    for (int j = 0; j < 100; j++) {
      int fy = ry0 + i * sy, fx = rx0 + j * sx;
      int typ = (i + j) % 3 == 1 ? 1 : 0;
      // 64 different directions and lengths, as a network of straight runs and curves has.
      int v = (i * 31 + j * 17) % 64;
      int ty = fy + sy * (v % 8 - 3) / 4, tx = fx + sx * (v / 8 + 1) / 8;
      int r = Rail::add_main(typ, kSpd[(i * 100 + j) % 5], 80, fy, fx, 80, ty, tx);
      if (r >= 0 && (i + j) % 5 == 0) {
        Rail::m_iSS[r] = static_cast<int16_t>(Signal::add());
        Rail::m_iSE[r] = static_cast<int16_t>(Signal::add());
      }
    }
  Rail::renewPutList();
  return mc;
}

/// One paint of view mode `state.range(0)` (0 overview, 1 2D map), zoomed out when `state.range(1)`.
void BM_PaintMap(benchmark::State& state) {
  auto mc = makeWorld(static_cast<int>(state.range(0)), state.range(1) != 0);
  Graphics g;
  g._wm_size(H, W);
  g.lock();
  if (Rail::getPutList().size() / 12 < 10000) state.SkipWithError("fewer than 10 000 segments in view");
  for (auto _ : state) {
    mc->putMap(g);
    mc->putCursorR(g);
    benchmark::DoNotOptimize(g.pixels());
  }
  state.counters["blk"] = mc->m_iBlockSize;
  state.counters["listed"] = static_cast<double>(Rail::getPutList().size() / 12);
}
BENCHMARK(BM_PaintMap)
    ->ArgNames({"mode", "zoomed_out"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
