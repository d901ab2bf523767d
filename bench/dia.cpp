// Trip queries on the trains' records: searchFirstArrive and searchRoute over n stations and n trains
// (50 and 200), each train running out and back along a line of 10 stations, the lines overlapping so that
// most trips change trains. Each query is timed as the game answers it (kept index) and by a plain scan of
// every train; items are queries. The "touched" variants mark one train's record as changed before every
// query, which costs the index a rebuild of that train and of the connections.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "../tests/railway/dia_plain.h"
#include "railway/Form.h"
#include "railway/Station.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "world/Map.h"
#include "world/Sub.h"

namespace {

constexpr int LINE = 10;  // stations per line
constexpr int32_t MIN10 = 600000;

std::unique_ptr<MainCanvas> g_mc;

/// n stations with a platform each and n placed trains in service; line k starts at station 3k mod n.
void world(int n) {
  g_mc = std::make_unique<MainCanvas>();
  Map::m_my = Map::m_mx = 2048;
  Map::m_ms = 400;
  Sub::init(2048, 2048, 400);
  Train::init();
  Station::resize(0);
  Form::resize(0);
  std::vector<int> fo(n);
  for (int s = 0; s < n; s++) fo[s] = Form::add(Station::add(false, 10 + (s / 40) * 20, 10 + (s % 40) * 20));
  std::mt19937 rng(7);
  for (int t = 0; t < n; t++) {
    const int ti = Train::add(t, 2, 1, 0);
    const size_t b = static_cast<size_t>(ti) * Train::DIA_SIZE;
    const int first = (3 * (t % (n / 2))) % n;
    std::vector<int> stops;
    for (int k = 0; k < LINE; k++) stops.push_back((first + k) % n);
    for (int k = LINE - 2; k >= 1; k--) stops.push_back((first + k) % n);
    const int32_t t0 = static_cast<int32_t>(rng() % 86400000);
    const int s = static_cast<int>(stops.size());
    for (int i = 0; i < s; i++) {
      Train::m_aDiaFo[b + i] = static_cast<int16_t>(fo[stops[i]]);
      Train::m_aDiaAr[b + i] = t0 + i * MIN10;
      Train::m_aDiaLe[b + i] = t0 + i * MIN10 + 60000;
    }
    Train::m_aDiaFo[b + s] = Train::m_aDiaFo[b];
    Train::m_aDiaAr[b + s] = Train::m_aDiaAr[b];
    Train::m_aDiaLe[b + s] = Train::m_aDiaLe[b + s + 1] = -1;
    Train::m_DiaIdx[ti] = static_cast<int16_t>(rng() % s);
    Train::m_NF[ti] = -1;
    Train::touchDia(ti);
  }
}

/// Station pairs asked in turn.
std::vector<std::pair<int, int>> pairs(int n) {
  std::mt19937 rng(11);
  std::vector<std::pair<int, int>> p;
  for (int i = 0; i < 256; i++) p.emplace_back(static_cast<int>(rng() % n), static_cast<int>(rng() % n));
  return p;
}

// ---- cases: arg 0 = stations and trains, arg 1 = 0 plain, 1 kept index, 2 kept index with a touched train

void BM_FirstArrive(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0)), mode = static_cast<int>(state.range(1));
  world(n);
  const auto p = pairs(n);
  size_t i = 0;
  int found = 0;
  for (auto _ : state) {
    const auto [a, b] = p[i++ % p.size()];
    if (mode == 2) Train::touchDia(static_cast<int>(i % n));
    const int r = mode == 0 ? Train::scanFirstArrive(a, b) : Train::searchFirstArrive(a, b);
    found += r >= 0;
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_Route(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0)), mode = static_cast<int>(state.range(1));
  world(n);
  const auto p = pairs(n);
  size_t i = 0;
  double legs = 0;
  for (auto _ : state) {
    const auto [a, b] = p[i++ % p.size()];
    if (mode == 2) Train::touchDia(static_cast<int>(i % n));
    const std::vector<int32_t> r = mode == 0 ? dia_plain::route(a, b) : Train::searchRoute(a, b);
    legs += static_cast<double>(r.size());
    benchmark::DoNotOptimize(r.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["stations"] = legs / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_FirstArrive)->ArgsProduct({{50, 200}, {0, 1, 2}});
BENCHMARK(BM_Route)->ArgsProduct({{50, 200}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);
