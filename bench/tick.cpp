/** @file tick.cpp  Cost of the worker's ticks: an idle tick at the title and a frame tick there. */
#include <benchmark/benchmark.h>

#include "platform/headless/Driver.h"
#include "shell/MainCanvas.h"
#include "shell/WndProc.h"

/// A tick of the title state between two frames: what the worker does a thousand times a second.
static void BM_IdleTitleTick(benchmark::State& state) {
  Driver d;
  d.ensureGame();
  d.advance(100);
  for (auto _ : state) {
    d.m_platform.m_now = g_mcp->m_dwCount + 1;  // always within the frame
    WndProc::execThreadStep();
  }
}
BENCHMARK(BM_IdleTitleTick);

/// One whole millisecond of the driver at the title, paints included, averaged over 40 ms (one frame).
static void BM_TitleFrame(benchmark::State& state) {
  Driver d;
  d.ensureGame();
  d.advance(100);
  for (auto _ : state) d.advance(40);
  state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_TitleFrame);
