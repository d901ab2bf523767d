// Costs of the base helpers that grow by exact lengths: byte-string appends and QVJLib::arrayadd.
#include <benchmark/benchmark.h>

#include "base/J_String.h"
#include "base/QVJLib.h"

namespace {

/// Builds a screen line by appending short texts and numbers (each append allocates a new array).
void BM_JStringAppends(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  J_String word = TX("駅");
  for (auto _ : state) {
    J_String s;
    for (int i = 0; i < n; i++) {
      s += word;
      s += static_cast<int32_t>(i);
      s += " ";
    }
    benchmark::DoNotOptimize(s.length());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_JStringAppends)->RangeMultiplier(4)->Range(16, 1024)->Complexity();

/// Grows a pair list one pair at a time, as the world tables do (quadratic by design).
void BM_ArrayaddGrowth(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    JArray<int32_t> a;
    for (int i = 0; i < n; i++) a = QVJLib::arrayadd(a, i, -i);
    benchmark::DoNotOptimize(a.length());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_ArrayaddGrowth)->RangeMultiplier(4)->Range(16, 4096)->Complexity();

/// Searches a pair list for its last pair.
void BM_SearchIndex2(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  JArray<int32_t> a(2 * n);
  for (int i = 0; i < n; i++) a[2 * i] = i, a[2 * i + 1] = -i;
  for (auto _ : state) benchmark::DoNotOptimize(QVJLib::searchIndex2(a, n - 1, 1 - n));
}
BENCHMARK(BM_SearchIndex2)->Range(64, 65536);

}  // namespace
