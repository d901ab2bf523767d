// Autosaves and the company history on the 1024 × 1024 bench world of the save benchmarks. Targets: an autosave
// within 1.2 times a データ保存 of the same world (both written to files in a scratch folder, with their history
// and the settings file), the month-end history entry under 10 µs, the graph window's paint at 1280 × 720 under
// 1 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "gfx2d/Graphics.h"
#include "save_world.h"

namespace {

using save_world::World;
using save_world::world;

/// The bench world in play, working in a scratch folder, with 30 months of history.
World& playing() {
  World& w = world(1024);
  // A scratch folder as the working directory, removed when the program ends.
  static const struct Scratch {
    std::string dir;
    Scratch() {
      char tmpl[] = "/tmp/ensen_bench_autosave_XXXXXX";
      if (mkdtemp(tmpl)) dir = tmpl;
      if (!dir.empty()) std::filesystem::current_path(dir);
    }
    ~Scratch() {
      std::error_code ec;
      if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
  } scratch;
  w.mc->m_iState = 17;
  if (w.mc->m_history.size() < 30)
    for (int k = 0; k < 30; k++) w.mc->closeHistoryMonth(1000 * k);
  return w;
}

void BM_SaveGameFiles(benchmark::State& state) {
  World& w = playing();
  for (auto _ : state) benchmark::DoNotOptimize(w.mc->saveGame(false));
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size("savedata_256.bin"));
}

void BM_AutoSaveFiles(benchmark::State& state) {
  World& w = playing();
  w.mc->m_settings.interval = Settings::MONTHLY;
  for (auto _ : state) w.mc->autoSave();
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size("autosave_1.bin"));
}

void BM_HistoryMonthEnd(benchmark::State& state) {
  World& w = playing();
  w.mc->m_settings.interval = Settings::OFF;
  MainCanvas& mc = *w.mc;
  for (auto _ : state) {
    // One month on, as the date tick leaves the month that closes.
    if (++mc.m_iBeforeMonth > 12) mc.m_iBeforeMonth = 1, mc.m_iBeforeYear++;
    mc.closeHistoryMonth(12345);
  }
  state.counters["entries"] = w.mc->m_history.size();
}

void BM_GraphPaint(benchmark::State& state) {
  World& w = playing();
  MainCanvas& mc = *w.mc;
  // The windows once (the pool would fill up if every run made them again).
  static const bool laidOut = [&] {
    mc._wm_size(720, 1280);
    if (!mc.initFont()) return false;
    mc.setScreen();
    mc.wm_size();
    return true;
  }();
  if (!laidOut) {
    state.SkipWithError("no font");
    return;
  }
  Graphics g;
  g._wm_size(720, 1280);
  const int chart = static_cast<int>(state.range(0));
  for (auto _ : state) {
    mc.paintGraphInto(g, chart);
    benchmark::DoNotOptimize(g.pixels());
  }
}

BENCHMARK(BM_SaveGameFiles)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_AutoSaveFiles)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_HistoryMonthEnd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GraphPaint)->Arg(MainCanvas::GRAPH_CASH)->Arg(MainCanvas::GRAPH_TRAINS)->Unit(benchmark::kMicrosecond);

}  // namespace
