// Train running: 10 loops of 72 × 100 m 中速 track, each with 4 stations (150 m platforms, rule 3), a signal
// every 600 m and 10 six-car 中速 trains; items are frames. Variants: time scale 1/1 and 1/32, ten times as
// much idle track beside it (compare the per-frame times), 10 trains against 100 (compare the time per
// handled event), a world without trains, and 100 trains waiting at turn-back platforms from 00:00 to 04:00.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/Platform.h"
#include "railway/Form.h"
#include "railway/Heisoku.h"
#include "railway/Rail.h"
#include "railway/Station.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "world/Map.h"
#include "world/Sub.h"

namespace {

constexpr int SIDE = 9;      // pieces per side of the octagon
constexpr int PIECE = 1000;  // 100 m
constexpr int DIAG = 707;    // a diagonal piece: (707, 707), about 100 m

std::unique_ptr<MainCanvas> g_mc;

/// A fresh game object with empty tables on a large map.
MainCanvas& fresh(int timesc) {
  g_mc = std::make_unique<MainCanvas>();
  // A map that holds every loop (a train whose record is full gets its window, and the panel then looks up
  // the land under its head).
  g_mc->m_swa[7] = 50;
  g_mc->setMeshSize(400);
  g_mc->setMapSize(512, 1536);
  g_mc->constructTrack();
  g_mc->constructTrains();
  Station::resize(0);
  Form::resize(0);
  FoBuild::resize(0);
  Train::m_timesc = timesc;
  g_mc->m_la[0] = 0;
  g_mc->m_la[1] = 1LL << 40;
  return *g_mc;
}

/// Unit step of side s of the octagon (45° turns, counter-clockwise from east).
void step(int s, int& dy, int& dx) {
  static constexpr int ys[8] = {0, 1, 1, 1, 0, -1, -1, -1}, xs[8] = {1, 1, 0, -1, -1, -1, 0, 1};
  const bool diag = s % 2 == 1;
  dy = ys[s] * (diag ? DIAG : PIECE);
  dx = xs[s] * (diag ? DIAG : PIECE);
}

/// Point at piece boundary k of a loop starting at (y0, x0).
void pointAt(int y0, int x0, int k, int& y, int& x) {
  y = y0, x = x0;
  for (int i = 0; i < k; i++) {
    int dy, dx;
    step(i / SIDE, dy, dx);
    y += dy, x += dx;
  }
}

/// One loop at (y0, x0): 72 pieces, platforms from boundaries 2, 20, 38, 56 on (rule v), signals at every
/// sixth boundary, and `trains` six-car 中速 trains centred on boundaries 6k + 3.
void loop(MainCanvas& mc, int y0, int x0, int trains, int v) {
  int y = y0, x = x0;
  for (int k = 0; k < 8 * SIDE; k++) {
    int dy, dx;
    step(k / SIDE, dy, dx);
    mc.addRail(0, 8, 0, y, x, 0, y + dy, x + dx);
    y += dy, x += dx;
  }
  for (int s = 0; s < 8; s += 2) {
    int fy, fx;
    pointAt(y0, x0, SIDE * s + 2, fy, fx);
    int dy, dx;
    step(s, dy, dx);
    int p = Heisoku::addFoBuild(false, 0, fy, fx, 0, fy + dy * 3 / 2, fx + dx * 3 / 2, -1, -1, 0);
    if (p >= 0) {
      int fo = FoBuild::m_fo[p];
      for (int t = 0; t < 144; t++) Form::m_DD[static_cast<size_t>(fo) * 144 + t] = static_cast<int8_t>(v);
    }
  }
  for (int k = 0; k < 8 * SIDE; k += 6) {
    int sy, sx;
    pointAt(y0, x0, k, sy, sx);
    mc.setSignal(0, sy, sx);
  }
  for (int t = 0; t < trains; t++) {
    int k = 6 * t + 3, ty, tx, dy, dx;
    pointAt(y0, x0, k, ty, tx);
    step(k / SIDE, dy, dx);
    int ti = Train::add(Train::count(), 2, 6, 0);
    std::vector<int32_t> segs = Rail::getAll_RZYX(0, ty, tx);
    if (ti < 0 || segs.empty()) continue;
    int n = segs.back();
    int vy = Rail::m_iTY[n] - Rail::m_iFY[n], vx = Rail::m_iTX[n] - Rail::m_iFX[n];
    if (static_cast<int64_t>(vy) * dy + static_cast<int64_t>(vx) * dx < 0) vy = -vy, vx = -vx;
    Train::setRail(ti, 0, ty, tx, vy, vx);
  }
}

/// The described world: `loops` loops with trains, then `idle` loops without.
MainCanvas& world(int timesc, int loops, int trainsPerLoop, int idle, int v = 3) {
  MainCanvas& mc = fresh(timesc);
  for (int i = 0; i < loops + idle; i++)
    loop(mc, 20000 + (i / 20) * 25000, 10000 + (i % 20) * 25000, i < loops ? trainsPerLoop : 0, v);
  return mc;
}

/// Runs ft frames, however many calls it takes.
void run(MainCanvas& mc, int ft) {
  while (ft > 0) {
    mc.m_dwPaintTime = platform().timeGetTime();
    int d = mc.advanceTrain(ft);
    if (d <= 0) break;
    ft -= d;
  }
}

/// args: time-scale factor, loops with trains, idle loops, trains per loop.
void BM_Running(benchmark::State& state) {
  MainCanvas& mc = world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                         static_cast<int>(state.range(3)), static_cast<int>(state.range(2)));
  run(mc, 20000);  // past the starts
  const int chunk = 9000;
  const int64_t events0 = mc.m_lTrainEvents;
  for (auto _ : state) run(mc, chunk);
  state.SetItemsProcessed(state.iterations() * chunk);
  const double ev = static_cast<double>(mc.m_lTrainEvents - events0);
  state.counters["events"] = benchmark::Counter(ev, benchmark::Counter::kIsRate);
  int placed = 0, moving = 0, recorded = 0;
  for (int ti = 0; ti < Train::size(); ti++) {
    placed += Train::isArrange(ti);
    moving += Train::isArrange(ti) && Train::m_SP[ti] > 0;
    recorded += Train::getDiaIdx(ti) >= 0;
  }
  state.counters["placed"] = placed;
  state.counters["moving"] = moving;
  state.counters["recorded"] = recorded;
}
BENCHMARK(BM_Running)
    ->ArgNames({"timesc", "loops", "idle", "perLoop"})
    ->Args({1536, 10, 0, 10})
    ->Args({48, 10, 0, 10})
    ->Args({1536, 10, 100, 10})
    ->Args({1536, 1, 0, 10})
    ->Unit(benchmark::kMicrosecond);

/// Track and platforms without trains at the top speed's step: a frame with no event costs nothing.
void BM_NoTrains(benchmark::State& state) {
  MainCanvas& mc = world(48, 0, 0, 10);
  const int chunk = 1 << 21;
  for (auto _ : state) run(mc, chunk);
  state.SetItemsProcessed(state.iterations() * chunk);
}
BENCHMARK(BM_NoTrains)->Unit(benchmark::kMicrosecond);

/// 100 trains that stop at turn-back platforms just after 00:00 and wait there until 04:00.
void BM_NightWait(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    MainCanvas& mc = fresh(1536);
    for (int i = 0; i < 100; i++) {
      int y = 20000 + i * 2000;
      mc.addRail(0, 8, 0, y, 0, 0, y, 20000);
      int p = Heisoku::addFoBuild(false, 0, y, 4000, 0, y, 5500, -1, -1, 0);
      if (p >= 0) {
        int fo = FoBuild::m_fo[p];
        for (int t = 0; t < 144; t++)
          Form::m_DD[static_cast<size_t>(fo) * 144 + t] = static_cast<int8_t>(t == 23 ? 33 : 1);
      }
      int ti = Train::add(i, 2, 6, 0);
      std::vector<int32_t> segs = Rail::getAll_RZYX(0, y, 2500);
      if (ti < 0 || segs.empty()) continue;
      int n = segs.back();
      int vx = Rail::m_iTX[n] - Rail::m_iFX[n];
      Train::setRail(ti, 0, y, 2500, 0, vx > 0 ? vx : -vx);
    }
    state.ResumeTiming();
    run(mc, 4 * 90000);
  }
  state.SetItemsProcessed(state.iterations() * 4 * 90000);
}
BENCHMARK(BM_NightWait)->Unit(benchmark::kMillisecond);

}  // namespace
