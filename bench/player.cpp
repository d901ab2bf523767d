// The figure a player sees: the 1024² railway town of the whole step (tests/world/line_world.h: 200
// trains, 289 stations, the town) in an empty-land game started by keys, played at the top speed (22)
// through the real tick as the desktop runs it: the worker's tick with a 1 ms sleep between ticks, each
// requested paint carried out before the next tick, on the platform's clock, which here follows the wall
// clock. The game is built and warmed on the headless driver's virtual clock (the test runs, then the town
// and three game days, as the whole step warms it), then run for range(0) wall seconds, in a folder of
// its own (the autosave of a month end, the game's default, is part of the figure). Counters: days/s (game
// days a wall second, paints included), paints, paint_ms (wall time of a paint), step_share (the part of
// the wall time inside the simulation step), frames_per_tick.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "../tests/world/line_world.h"
#include "../tests/world/new_game.h"
#include "platform/Platform.h"
#include "shell/WndProc.h"

namespace {

using Clock = std::chrono::steady_clock;

/// The headless platform on the wall clock: milliseconds since `m_start` on from `m_base`, real sleeps.
class WallPlatform : public HeadlessPlatform {
 public:
  uint32_t timeGetTime() override {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_start).count();
    m_now = m_base + static_cast<uint64_t>(ms);
    return static_cast<uint32_t>(m_now);
  }
  void sleepMs(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  Clock::time_point m_start = Clock::now();
  uint64_t m_base = 0;
};

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

/// args: wall seconds played.
void BM_PlayerFigure(benchmark::State& state) {
  const double wall = static_cast<double>(state.range(0));
  // The game writes its status record and, at a month end, its autosaves into the working folder: a
  // folder of its own, removed afterwards.
  const std::filesystem::path home = std::filesystem::current_path();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ensen-bench-player-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  struct Back {
    std::filesystem::path home, dir;
    ~Back() {
      std::filesystem::current_path(home);
      std::filesystem::remove_all(dir);
    }
  } back{home, dir};
  Driver d;
  if (!new_game::start(d, new_game::EMPTY_LAND, 1024)) {
    state.SkipWithError("the game did not start");
    return;
  }
  MainCanvas& mc = *g_mcp;
  mc.setFund(1LL << 40);
  line_world::Built built;
  line_world::railway(mc, 4, 10, built);
  for (int h = 0; h < 48 && line_world::inService() < built.trains; h += 2) line_world::run(mc, 180000);
  line_world::town(mc, line_world::TOWN, built);
  line_world::run(mc, 3 * 2160000);
  if (mc.m_iState != 17 || mc.m_sba[2] != 0) {
    state.SkipWithError("the game is not running");
    return;
  }
  mc.m_sba[3] = 22;
  d.advance(200);  // a paint of the town, then ticks on
  WallPlatform wp;
  wp.m_base = d.m_platform.m_now;
  wp.m_bPaintPending = d.m_platform.m_bPaintPending;
  setPlatform(&wp);
  const int64_t clock0 = mc.m_la[0];
  int paints = 0, ticks = 0;
  Clock::duration painting{}, stepping{};
  for (auto _ : state) {
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wall));
    while (Clock::now() < end) {
      if (wp.m_bPaintPending) {
        wp.m_bPaintPending = false;
        const Clock::time_point p0 = Clock::now();
        WndProc::paint(false);
        painting += Clock::now() - p0;
        paints++;
      }
      const int64_t before = mc.m_la[0];
      const Clock::time_point t0 = Clock::now();
      WndProc::execThreadStep();
      if (mc.m_la[0] != before) stepping += Clock::now() - t0;
      ticks++;
      wp.sleepMs(1);
    }
  }
  setPlatform(&d.m_platform);
  const double days = static_cast<double>(mc.m_la[0] - clock0) / 86400000.0;
  const double total = wall * static_cast<double>(state.iterations());
  state.counters["days/s"] = days / total;
  state.counters["paints"] = paints;
  state.counters["paint_ms"] = paints > 0 ? seconds(painting) * 1e3 / paints : 0;
  state.counters["step_share"] = seconds(stepping) / total;
  state.counters["frames_per_tick"] = static_cast<double>(mc.m_la[0] - clock0) / 40.0 / ticks;
  state.counters["groups"] = Traveler::count();
  state.counters["trains"] = line_world::inService();
}
BENCHMARK(BM_PlayerFigure)->ArgName("seconds")->Arg(10)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
