// The open worlds at the top speed, started by keys as a player starts them (10 m cells, 1/32): empty land
// of 1024², 4096² and 8192² cells, and generated free games of 1024² and 8192² (a town and roads, no
// railway). Items are game days through the game's own step after three days warm. Counters: days/s,
// blocks, ns/block/day (CPU time of a game day over the blocks of the map), block_cost_vs_1024 (that cost
// over the same mode's at 1024², which must run first), groups, trains; the label carries the digests
// of the world after the timed days, and digests_kept is 1 when they are the ones the world gave before
// its step was made faster.
#include <benchmark/benchmark.h>

#include <ctime>
#include <map>
#include <string>
#include <utility>

#include "../tests/world/line_world.h"
#include "../tests/world/new_game.h"
#include "../tests/world/world_digest.h"
#include "world/Block.h"

namespace {

/// CPU time of this thread in milliseconds.
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

/// The digests each world gave before its step was made faster, by side and mode.
const std::map<std::pair<int, int>, std::string> KEPT = {
    {{1024, new_game::EMPTY_LAND},
     "trains=14650fb0739d0383 passengers=6cdb6181ebb693b3 town=d48c643011330383 funds=160000000 groups=0"},
    {{4096, new_game::EMPTY_LAND},
     "trains=14650fb0739d0383 passengers=6be0ed6bd836df32 town=5fc2dec39cfd0383 funds=2560000000 groups=0"},
    {{8192, new_game::EMPTY_LAND},
     "trains=14650fb0739d0383 passengers=a682ebbc88f7c747 town=0e3ad4da911d0383 funds=10240000000 groups=0"},
    {{1024, new_game::FREE},
     "trains=14650fb0739d0383 passengers=580a7047f3d35bba town=18e6ce06ef1a29ca funds=16000000 groups=1"},
    {{8192, new_game::FREE},
     "trains=14650fb0739d0383 passengers=a6a10b151968ee35 town=1a32d1064cc4fc23 funds=1024000000 groups=1"},
};

/// ns/block/day of each mode at 1024².
std::map<int, double> g_blockCost1024;

/// args: map side, mode (1 free, 2 empty land).
void BM_OpenLand(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const auto mode = static_cast<new_game::Mode>(state.range(1));
  Driver d;
  if (!new_game::start(d, mode, side)) {
    state.SkipWithError("the game did not start");
    return;
  }
  MainCanvas& mc = *g_mcp;
  constexpr int64_t DAY = 2160000;
  if (!line_world::run(mc, 3 * DAY)) {
    state.SkipWithError("the step stopped while warming up");
    return;
  }
  const double cpu0 = cpuMs();
  for (auto _ : state)
    if (!line_world::run(mc, DAY)) {
      state.SkipWithError("the step stopped");
      return;
    }
  const double days = static_cast<double>(state.iterations());
  const double nsPerBlock = (cpuMs() - cpu0) * 1e6 / days / Block::size();
  state.SetItemsProcessed(state.iterations());
  state.counters["days/s"] = benchmark::Counter(days, benchmark::Counter::kIsRate);
  state.counters["blocks"] = Block::size();
  state.counters["ns/block/day"] = nsPerBlock;
  state.counters["groups"] = Traveler::count();
  state.counters["trains"] = Train::count();
  if (side == 1024) g_blockCost1024[mode] = nsPerBlock;
  else if (g_blockCost1024.count(mode) != 0) state.counters["block_cost_vs_1024"] = nsPerBlock / g_blockCost1024[mode];
  const std::string digests = world_digest::of(mc).text();
  state.SetLabel(digests);
  const auto kept = KEPT.find({side, mode});
  state.counters["digests_kept"] = kept != KEPT.end() && kept->second == digests;
}
BENCHMARK(BM_OpenLand)
    ->ArgNames({"side", "mode"})
    ->Args({1024, new_game::EMPTY_LAND})
    ->Args({4096, new_game::EMPTY_LAND})
    ->Args({8192, new_game::EMPTY_LAND})
    ->Args({1024, new_game::FREE})
    ->Args({8192, new_game::FREE})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(8);

}  // namespace
