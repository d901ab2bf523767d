// Passenger groups, items are game hours (90000 frames): (a) a 256 × 256 map of 10 m cells at 1/32 with
// about 7,000 groups and the calls of 50 trains (4,000 advances a game hour), boarding and alighting at
// 50 stations; (b) 1024 × 1024 with about 32,768 groups and 200 trains; (c) one advance in which nobody
// changes state, over 7,000 and 32,768 riding groups (compare the two times). The whole step: the game's
// own step at the top speed over a real railway town (tests/world/line_world.h), the trains' test runs, then
// three game days warm and game days as items, without its town (the trains alone) and with it. The
// passenger work a game hour (passengers_ms/h, CPU time) is the whole step less the trains alone of the
// same side: the trains run the same either way (the label's trains digest is equal in the two cases).
// The label carries the world's digests after the timed days (tests/world/world_digest.h); digests_kept is
// 1 when they are the ones the world gave before its step was made faster.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "railway/Rail.h"
#include "railway/Station.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "world/Block.h"
#include "world/Destination.h"
#include "world/Map.h"
#include "world/Route.h"
#include "world/Sub.h"
#include "world/Transfer.h"
#include "world/Traveler.h"
#include "../tests/world/line_world.h"
#include "../tests/world/world_digest.h"

namespace {

std::unique_ptr<MainCanvas> g_mc;

/// A rice-field map of side cells of 10 m at 1/32 with `stations` stations on a row and one two-car
/// train per station pair, and trip plans: walks of up to 15 cells, and walk – ride – walk trips between
/// neighbouring stations.
MainCanvas& world(int side, int stations, int trains) {
  g_mc = std::make_unique<MainCanvas>();
  Rail::resize(0);
  g_mc->setMeshSize(100);
  g_mc->setMapSize(side, side);
  g_mc->setMapTypAll(4);
  g_mc->m_sba[17] = 6;
  g_mc->initTimeScale();
  Train::init();
  Station::resize(0);
  g_mc->initTrips();
  g_mc->applyTableLimits();
  for (int s = 0; s < stations; s++) Station::add(false, side / 2, 4 + s * (side - 8) / stations);
  for (int t = 0; t < trains; t++) Train::add(t, 2, 2, 0);
  return *g_mc;
}

struct Plans {
  std::vector<int> walks, rides;
};

Plans plans(MainCanvas& mc, int side, int stations) {
  Plans p;
  std::mt19937 rnd(1);
  for (int k = 0; k < 2000; k++) {
    const int y = static_cast<int>(rnd() % (side - 16)), x = static_cast<int>(rnd() % (side - 16));
    const int ty = y + static_cast<int>(rnd() % 8), tx = x + static_cast<int>(rnd() % 8);
    std::vector<int32_t> l;
    if (!mc.createTransferW(0, y * 100, x * 100, ty * 100, tx * 100, true, l)) continue;
    const int d = Destination::add(y, x, ty, tx, l);
    if (d >= 0) p.walks.push_back(d);
  }
  for (int s = 0; s + 1 < stations; s++)
    for (int k = 0; k < 8; k++) {
      const int sy = Station::m_y[s], sx = Station::m_x[s], ey = Station::m_y[s + 1], ex = Station::m_x[s + 1];
      std::vector<int32_t> a, b;
      if (!mc.createTransferW(1, (sy - 1 - k) * 100, sx * 100, sy * 100, sx * 100, true, a)) continue;
      if (!mc.createTransferW(1, ey * 100, ex * 100, (ey + 1 + k) * 100, ex * 100, true, b)) continue;
      const int t = Transfer::add(6, sy, sx, ey, ex, {Transfer::STATION + s, Transfer::STATION + s + 1});
      const int d = Destination::add(sy - 1 - k, sx, ey + 1 + k, ex, {a[0], t, b[0]});
      if (d >= 0) p.rides.push_back(d);
    }
  return p;
}

/// Adds groups up to n, delays up to four game hours; one in four rides.
void refill(const Plans& p, int n, std::mt19937& rnd) {
  while (Traveler::count() < n) {
    const bool ride = rnd() % 4 == 0 && !p.rides.empty();
    const int d = ride ? p.rides[rnd() % p.rides.size()] : p.walks[rnd() % p.walks.size()];
    if (Traveler::add(d, -static_cast<int>(rnd() % 360000), ride ? 1 + static_cast<int>(rnd() % 20) : 1) < 0) break;
  }
}

/// One game hour: `calls` advances; at every call one train stops at a station (alighting, boarding).
void hour(MainCanvas& mc, int calls, int stations, std::mt19937& rnd) {
  const int aft = 90000 / calls;
  for (int c = 0; c < calls; c++) {
    Traveler::advance(aft);
    const int t = static_cast<int>(rnd() % Train::size());
    const int s = static_cast<int>(rnd() % (stations - 1));
    for (int32_t g : Traveler::getRiders(t, s + 1)) {
      Train::m_iPassenger[t] -= Traveler::obj[g].m_swNP;
      Traveler::alight(g, t);
    }
    for (int32_t g : Traveler::getWaiters(s))
      if (!mc.boardGroup(g, t)) break;
  }
}

/// args: map side, stations, trains, groups, advances a game hour.
void BM_Passengers(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0)), stations = static_cast<int>(state.range(1));
  const int trains = static_cast<int>(state.range(2)), groups = static_cast<int>(state.range(3));
  const int calls = static_cast<int>(state.range(4));
  MainCanvas& mc = world(side, stations, trains);
  const Plans p = plans(mc, side, stations);
  std::mt19937 rnd(2);
  // Three game days warm.
  for (int h = 0; h < 72; h++) {
    if (h % 2 == 0) refill(p, groups, rnd);
    hour(mc, calls, stations, rnd);
  }
  int h = 0;
  const int64_t handled0 = Traveler::m_lHandled;
  for (auto _ : state) {
    if (h++ % 2 == 0) refill(p, groups, rnd);
    hour(mc, calls, stations, rnd);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["groups"] = Traveler::count();
  state.counters["handled/h"] = static_cast<double>(Traveler::m_lHandled - handled0) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Passengers)
    ->ArgNames({"side", "stations", "trains", "groups", "calls"})
    ->Args({256, 50, 50, 7000, 4000})
    ->Args({1024, 200, 200, 32768, 16000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(24);

/// One advance of one frame over n groups that all ride trains: nothing changes state.
void BM_IdlePass(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  MainCanvas& mc = world(1024, 200, 200);
  const Plans p = plans(mc, 1024, 200);
  for (int k = 0; Traveler::count() < n; k++) {
    const int g = Traveler::add(p.rides[k % p.rides.size()], 0, 1);
    if (g < 0) break;
    Traveler::obj[g].m_sbDTI = 1;
    Traveler::obj[g].m_sbTRI = 1;
    Traveler::obj[g].m_sdwFT = -1 - g % 200;
  }
  Traveler::init_ary();
  for (auto _ : state) Traveler::advance(1);
  state.counters["groups"] = Traveler::count();
}
BENCHMARK(BM_IdlePass)->Arg(7000)->Arg(32768)->Unit(benchmark::kNanosecond);

/// Milliseconds a game day of the trains alone, by map side (the trains-only case runs first).
std::map<int, double> g_trainsMsPerDay;

/// CPU time of this thread in milliseconds.
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

/// The digests of the whole step's worlds before the step was made faster, by side and town.
const std::map<std::pair<int, int>, std::string> KEPT = {
    {{256, 0}, "trains=68ae618706e9dc0a passengers=b894da5b6932a86f town=5bed860c0b1e19a6 funds=1099481142326 groups=27"},
    {{256, 1}, "trains=68ae618706e9dc0a passengers=2bbfdeb8e1a146a7 town=349ed66c775e3116 funds=1099481683565 groups=6778"},
    {{1024, 0}, "trains=8c4b2a9757c248ab passengers=21f6da8d19e1acc4 town=a04b8defb007213f funds=1099389697333 groups=116"},
    {{1024, 1}, "trains=8c4b2a9757c248ab passengers=a627a757fb5b18b9 town=3cb23283e11df190 funds=1099392090835 groups=32078"},
};

/// One game day through the game's step. args: map side, networks of 50 trains, town (1) or trains only.
void BM_WholeStep(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  line_world::Built built;
  auto mc = line_world::build(side, static_cast<int>(state.range(1)), 10, built);
  constexpr int64_t DAY = 2160000;
  // The test runs close within the first day and a half; the town comes once the trains serve it.
  for (int h = 0; h < 48 && line_world::inService() < built.trains; h += 2) line_world::run(*mc, 180000);
  if (state.range(2) != 0) line_world::town(*mc, line_world::TOWN, built);
  if (!line_world::run(*mc, 3 * DAY)) {
    state.SkipWithError("the step stopped while warming up");
    return;
  }
  const int64_t fares0 = mc->m_la[11], handled0 = Traveler::m_lHandled;
  const double cpu0 = cpuMs();
  for (auto _ : state)
    if (!line_world::run(*mc, DAY)) {
      state.SkipWithError("the step stopped");
      return;
    }
  const double cpu1 = cpuMs();
  const int service = line_world::inService(), buildings = Building::count();
  const double days = static_cast<double>(state.iterations());
  const double msPerDay = (cpu1 - cpu0) / days;
  const world_digest::Digests digests = world_digest::of(*mc);
  const double fares = static_cast<double>(mc->m_la[11] - fares0) / days;
  const double handled = static_cast<double>(Traveler::m_lHandled - handled0) / days;
  int riding = 0;
  for (int g = 0; g < Traveler::size(); g++) riding += Traveler::isTrain(g) >= 0;
  // Groups over one more day (not timed), every two hours: the count swings with the hourly profiles.
  int most = 0;
  double mean = 0;
  for (int h = 0; h < 24; h += 2) {
    line_world::run(*mc, 180000);
    most = std::max(most, Traveler::count());
    mean += Traveler::count() / 12.0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["days/s"] = benchmark::Counter(days, benchmark::Counter::kIsRate);
  state.counters["trains"] = built.trains;
  state.counters["service"] = service;
  state.counters["stations"] = built.stations;
  state.counters["buildings"] = buildings;
  state.counters["groups"] = mean;
  state.counters["groups_max"] = most;
  state.counters["riding"] = riding;
  state.counters["fares/day"] = fares;
  state.counters["handled/day"] = handled;
  state.counters["ms/day"] = msPerDay;
  state.SetLabel(digests.text());
  const auto kept = KEPT.find({side, static_cast<int>(state.range(2))});
  state.counters["digests_kept"] = kept != KEPT.end() && kept->second == digests.text();
  if (state.range(2) == 0) {
    g_trainsMsPerDay[side] = msPerDay;
  } else if (g_trainsMsPerDay.count(side) != 0) {
    // Passenger work: the whole step less the same railway without the town, a game hour.
    state.counters["passengers_ms/h"] = (msPerDay - g_trainsMsPerDay[side]) / 24;
  }
}
BENCHMARK(BM_WholeStep)
    ->ArgNames({"side", "nets", "town"})
    ->Args({256, 1, 0})
    ->Args({256, 1, 1})
    ->Args({1024, 4, 0})
    ->Args({1024, 4, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

}  // namespace
