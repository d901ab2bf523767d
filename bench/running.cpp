// Train running: 10 loops of 72 × 100 m 中速 track, each with 12 stations (150 m platforms, 停車 in every
// slot with the departure mark in every third one, a signal at each platform's far end) and four six-car
// 中速 trains; items are frames, timed once every train runs in service (the counter service). Variants:
// time scale 1/1 and 1/32, ten times as much idle track beside it (compare the per-frame times), 4 trains
// against 40 (compare the time per handled event), a world without trains, and 100 trains waiting at
// turn-back platforms from 00:00 to 04:00. Every world is an empty-land game of 2048 × 2048 cells of 40 m
// set up as the game starts one (tests/world/line_world.h), its platforms built by the game's own
// command. (Stops of a fixed length, with no departure mark, let a train's departures drift through the
// day: its test run never closes, and after 1024 stops its record is full.)
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "../tests/world/line_world.h"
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
constexpr int MARK = 34;     // 停車 with the departure mark
constexpr int STOP = 2;      // 停車

std::unique_ptr<MainCanvas> g_mc;

/// A fresh empty-land game at the time-scale factor given (1536 = 1/1, 48 = 1/32) on a map of 2048 × 2048
/// cells of 40 m, which holds every world below.
MainCanvas& fresh(int timesc) {
  int code = 6;
  while (code > 1 && (48 << (6 - code)) < timesc) code--;
  g_mc = line_world::emptyLand(2048, 400, code);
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

/// The point `q` quarter pieces along side s of a loop starting at (y0, x0).
void sidePoint(int y0, int x0, int s, int q, int& y, int& x) {
  int dy, dx;
  pointAt(y0, x0, SIDE * s, y, x);
  step(s, dy, dx);
  y += dy * q / 4, x += dx * q / 4;
}

/// One loop at (y0, x0): 72 pieces; on each of its four straight sides three platforms of 1.5 pieces
/// from 0.5, 3.5 and 6.5 pieces along the side (停車 in every slot, the departure mark in every third),
/// each with a signal at its far end; and `trains` (at most four) six-car 中速 trains, one on each of the
/// first straight sides, centred between its first two platforms. A train stops at every platform and
/// leaves at the next mark: the short runs take one mark, the run round a corner one or two, the same on
/// every side, so every train's loop takes 6 or 8 hours, the trains never meet, and their test runs close
/// after a day.
void loop(MainCanvas& mc, int y0, int x0, int trains) {
  int y = y0, x = x0;
  for (int k = 0; k < 8 * SIDE; k++) {
    int dy, dx;
    step(k / SIDE, dy, dx);
    mc.addRail(0, 8, 0, y, x, 0, y + dy, x + dx);
    y += dy, x += dx;
  }
  for (int s = 0; s < 8; s += 2)
    for (int q : {2, 14, 26}) {
      int fy, fx, ty, tx;
      sidePoint(y0, x0, s, q, fy, fx);
      sidePoint(y0, x0, s, q + 6, ty, tx);
      int p = mc.constructFoBuild(0, 0, fy, fx, 0, ty, tx, -1, -1);
      if (p >= 0) {
        int fo = FoBuild::m_fo[p];
        for (int t = 0; t < 144; t++) Form::m_DD[static_cast<size_t>(fo) * 144 + t] = static_cast<int8_t>(t % 3 == 0 ? MARK : STOP);
      }
      mc.setSignal(0, ty, tx);
    }
  for (int t = 0; t < trains && t < 4; t++) {
    int ty, tx, dy, dx;
    sidePoint(y0, x0, 2 * t, 11, ty, tx);
    step(2 * t, dy, dx);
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
MainCanvas& world(int timesc, int loops, int trainsPerLoop, int idle) {
  MainCanvas& mc = fresh(timesc);
  for (int i = 0; i < loops + idle; i++)
    loop(mc, 20000 + (i / 20) * 25000, 10000 + (i % 20) * 25000, i < loops ? trainsPerLoop : 0);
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
  // The test runs close within two days.
  for (int h = 0; h < 72 && line_world::inService() < Train::count(); h += 2) run(mc, 180000);
  if (line_world::inService() < Train::count()) {
    state.SkipWithError("a train's test run did not close");
    return;
  }
  const int chunk = 9000;
  const int64_t events0 = mc.m_lTrainEvents;
  for (auto _ : state) run(mc, chunk);
  state.SetItemsProcessed(state.iterations() * chunk);
  const double ev = static_cast<double>(mc.m_lTrainEvents - events0);
  state.counters["events"] = benchmark::Counter(ev, benchmark::Counter::kIsRate);
  int placed = 0, moving = 0;
  for (int ti = 0; ti < Train::size(); ti++) {
    placed += Train::isArrange(ti);
    moving += Train::isArrange(ti) && Train::m_SP[ti] > 0;
  }
  state.counters["placed"] = placed;
  state.counters["moving"] = moving;
  state.counters["service"] = line_world::inService();
}
BENCHMARK(BM_Running)
    ->ArgNames({"timesc", "loops", "idle", "perLoop"})
    ->Args({1536, 10, 0, 4})
    ->Args({48, 10, 0, 4})
    ->Args({1536, 10, 100, 4})
    ->Args({1536, 1, 0, 4})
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
    mc.m_la[0] -= 9 * 3600000LL;  // 00:00 of the game's first day
    for (int i = 0; i < 100; i++) {
      int y = 20000 + i * 2000;
      mc.addRail(0, 8, 0, y, 0, 0, y, 20000);
      int p = mc.constructFoBuild(0, 0, y, 4000, 0, y, 5500, -1, -1);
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
BENCHMARK(BM_NightWait)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
