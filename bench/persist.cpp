// Saving a large game to memory, the game's checked save to a file, and loading it back (parse, check,
// install, rebuild). They run inside one tick: at 4096 × 4096 cells the save should take at most 500 ms and
// the load 1 s; at 1024 × 1024 each at most 80 ms (one paint interval), and the larger world at most 20 times
// the smaller (it has 16 times the cells).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "save_world.h"

namespace {

using save_world::World;
using save_world::world;

void BM_SaveToMemory(benchmark::State& state) {
  World& w = world(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    DataOutputStream out;
    benchmark::DoNotOptimize(w.mc->saveGameTo(out));
  }
  state.counters["bytes"] = static_cast<double>(w.saved.size());
  state.counters["segments"] = Rail::count();
  state.counters["stations"] = Station::count();
  state.counters["trains"] = Train::count();
}

void BM_LoadFromMemory(benchmark::State& state) {
  World& w = world(static_cast<int>(state.range(0)));
  ByteArray file(w.saved.data(), static_cast<int>(w.saved.size()));
  for (auto _ : state) {
    int r = w.mc->loadGameFrom(file, 0);
    if (r != MainCanvas::LOAD_OK) {
      state.SkipWithError(w.mc->m_sLoadError.c_str());
      break;
    }
  }
}

/// The game's own save: serialised, checked by the loader in memory, written to a temporary file and renamed
/// over the target (here in the system's temporary folder).
void BM_CheckedSave(benchmark::State& state) {
  World& w = world(static_cast<int>(state.range(0)));
  char dir[] = "/tmp/ensen_bench_save_XXXXXX";
  if (mkdtemp(dir) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = std::string(dir) + "/savedata_256.bin";
  for (auto _ : state)
    if (!w.mc->writeSaveChecked(path)) {
      state.SkipWithError(w.mc->m_sSaveError.c_str());
      break;
    }
  std::remove(path.c_str());
  rmdir(dir);
}

BENCHMARK(BM_SaveToMemory)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CheckedSave)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadFromMemory)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
