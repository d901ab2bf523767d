/** @file view3d.cpp  Frames of the 3D world view on the off-screen context (Mesa's llvmpipe), 1280 × 720, in the
 * perspective view at zoom 12, against the 2D map of the same view. World A: a 1024 × 1024 map of 10 m cells with
 * town blocks around the view centre, 1 000 track segments and 50 trains of 10 cars there; world B: A and 19 000
 * further segments with 950 trains outside the view. A 3D frame is drawn on the context and finished
 * (glFinish); the 2D frame is the paint into the raster, and the 2D frame as the window shows it is that paint
 * and the present of the new picture through the kept texture (the view moved by a cell, as when it scrolls
 * or follows a train). Targets: a steady frame of A at most 4 × the presented 2D frame; B within 1.2 × A with the same
 * frame counts; a steady frame builds no list; the first frame after entering the perspective view at most 10 × a
 * steady one. Counters: the frame's counts (tiles, blocks, segments, cars, draw calls) and the built lists of the timed
 * frames. */
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/GLPresenter.h"
#include "platform/headless/Driver.h"
#include "railway/Rail.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "world/Map.h"

namespace {

constexpr int W = 1280, H = 720;

/// A game in play on an empty 1024 × 1024 map of 10 m cells made by keys, paused, then the world put in
/// directly: town blocks (a road every 8 cells, houses and offices between them) around the view centre (512,
/// 512), 50 rows of 20 segments of 120 R with a 10-car train on each row there, and with far, 950 further rows
/// outside the view (19 000 segments, 950 trains).
std::unique_ptr<Driver> makeWorld(bool far) {
  setenv("ENSEN_PLUGIN_DIR", "", 1);  // the buildings are the game's own models
  auto d = std::make_unique<Driver>();
  const char* lines[] = {"size 1280 720", "wait 500",    "press enter", "press down", "press down",
                         "press enter",   "press enter", "press down",  "press down", "press enter",
                         "press enter",   "wait 80",     "press kp1",   "wait 200"};
  for (const char* l : lines) d->runLine(l, 1);
  MainCanvas& mc = *g_mcp;
  if (mc.m_iState != 17 || Map::m_mx != 1024) return nullptr;
  mc.m_gl.setSwapper([] { glFinish(); });  // the picture is not read back: only the frame is timed
  for (int my = 480; my < 546; my++)
    for (int mx = 480; mx < 546; mx++) {
      if (my % 8 == 0)
        mc.setMapTyp(my, mx, 13);
      else if (mx % 8 == 0)
        mc.setMapTyp(my, mx, 18);
      else
        mc.constructBuilding2(my, mx, (my * 7 + mx * 3) % 2 ? 25 + (mx % 4) : 37 + (my % 4), 0, -1);
    }
  // A row zigzags by 10 R a segment, so that its segments neither merge nor meet at class changes (no
  // detectors or signals between them); the train's head stands on the last segment.
  auto row = [&](int y, int x) {
    for (int k = 0; k < 20; k++)
      mc.addRail(0, 24, 80, y + (k % 2) * 10, x + k * 120, 80, y + ((k + 1) % 2) * 10, x + (k + 1) * 120);
    const int ti = Train::add(Train::count(), Train::count() % 5, 10, 0);
    Train::setRail(ti, 80, y + 5, x + 2340, -10, 120);
  };
  for (int i = 0; i < 50; i++) row(48000 + 130 * i, 50000);
  if (far)
    for (int i = 0; i < 950; i++) row(2000 + 100 * i, 1000);
  mc.m_swa[2] = 12;
  mc.renewBlockSize(0);
  mc.m_la[15] = mc.m_la[17] = 51200000;
  mc.m_la[16] = mc.m_la[18] = 51200000;
  mc.m_lMCZ = 80000;
  mc.m_sdwa[15] = mc.m_sdwa[16] = 51200;
  Rail::renewPutList();
  return d;
}

/// Enters the perspective view and draws its first frame.
void toPerspective(MainCanvas& mc) {
  mc.to3D();
  mc.paint(mc.m_gl);
}

/// Milliseconds of one frame: the best of 7 rounds of 8 frames (a loaded machine only makes rounds slower).
double frameMs(const std::function<void()>& frame) {
  double best = 1e30;
  for (int r = 0; r < 7; r++) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 8; i++) frame();
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / 8);
  }
  return best;
}

void counters(benchmark::State& state, const MainCanvas::Frame3D& f) {
  state.counters["tiles"] = f.tiles;
  state.counters["blocks"] = f.blocks;
  state.counters["segments"] = f.segments;
  state.counters["cars"] = f.cars;
  state.counters["calls"] = static_cast<double>(f.calls);
}

/// A steady frame of the perspective view of world A (range 0) or B (range 1).
void BM_Frame3D(benchmark::State& state) {
  auto d = makeWorld(state.range(0) != 0);
  if (!d || !d->m_bGL) return state.SkipWithError("no game or no OpenGL context");
  MainCanvas& mc = *g_mcp;
  toPerspective(mc);
  mc.paint(mc.m_gl);
  int built = 0;
  for (auto _ : state) {
    mc.paint(mc.m_gl);
    built += mc.m_frame3D.tilesBuilt + mc.m_frame3D.blocksBuilt + mc.m_frame3D.platformsBuilt;
  }
  counters(state, mc.m_frame3D);
  state.counters["built"] = built;
  if (built) state.SkipWithError("a frame of an unchanged view built lists");
}
BENCHMARK(BM_Frame3D)->Arg(0)->Arg(1)->ArgName("far")->Unit(benchmark::kMillisecond)->UseRealTime();

/// The 2D map of the same view (mode 1).
void to2DView(MainCanvas& mc) {
  mc.to2D();
  mc.m_sdwa[15] = mc.m_sdwa[16] = 51200;
  mc.syncFineCentre();
  mc.paint(mc.m_g);
}

/// One 2D frame: the paint into the raster and, with present, the picture shown through the kept texture on
/// the context; the view moves by a cell and back from frame to frame, so that the whole picture is new, as
/// when the map scrolls or follows a train.
void frame2D(MainCanvas& mc, GLPresenter* present) {
  static int k = 0;
  mc.m_sdwa[16] = 51200 + (k++ % 2) * 100;
  mc.syncFineCentre();
  mc.paint(mc.m_g);
  if (!present) return;
  present->present(mc.m_g.pixels(), W, H, W, H, false);
  glFinish();
}

/// The 2D map of the same view: the paint alone (range 0) and with the present (range 1).
void BM_Frame2D(benchmark::State& state) {
  auto d = makeWorld(false);
  if (!d) return state.SkipWithError("no game");
  MainCanvas& mc = *g_mcp;
  to2DView(mc);
  GLPresenter p;
  for (auto _ : state) frame2D(mc, state.range(0) ? &p : nullptr);
  p.release();
}
BENCHMARK(BM_Frame2D)->Arg(0)->Arg(1)->ArgName("present")->Unit(benchmark::kMillisecond)->UseRealTime();

/// The first frame after entering the perspective view from the flat one: models with normals, every tile,
/// block and platform list built again.
void BM_FirstFrame3D(benchmark::State& state) {
  auto d = makeWorld(false);
  if (!d || !d->m_bGL) return state.SkipWithError("no game or no OpenGL context");
  MainCanvas& mc = *g_mcp;
  for (auto _ : state) {
    state.PauseTiming();
    mc.toQV2();
    mc.paint(mc.m_gl);
    state.ResumeTiming();
    toPerspective(mc);
  }
  state.counters["tilesBuilt"] = mc.m_frame3D.tilesBuilt;
  state.counters["blocksBuilt"] = mc.m_frame3D.blocksBuilt;
}
BENCHMARK(BM_FirstFrame3D)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

/// The targets at once, over frames timed in turn: ratioShown2D (A / the presented 2D frame, at most 4; ratio2D
/// is A / the paint alone), ratioB (B / A, at most 1.2), ratioFirst (first / steady, at most 10); the counts of
/// A and B must agree.
void BM_Targets(benchmark::State& state) {
  for (auto _ : state) {
    double a = 0, first = 1e30, twoD = 0, shown = 0, b = 0;
    MainCanvas::Frame3D fa, fb;
    {
      auto d = makeWorld(false);
      if (!d || !d->m_bGL) return state.SkipWithError("no game or no OpenGL context");
      MainCanvas& mc = *g_mcp;
      // The first frame after entering the perspective view: the best of three entries from the flat view.
      for (int r = 0; r < 3; r++) {
        mc.toQV2();
        mc.paint(mc.m_gl);
        mc.to3D();
        const auto t0 = std::chrono::steady_clock::now();
        mc.paint(mc.m_gl);
        first =
            std::min(first, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      }
      a = frameMs([&] { mc.paint(mc.m_gl); });
      fa = mc.m_frame3D;
      to2DView(mc);
      twoD = frameMs([&] { frame2D(mc, nullptr); });
      GLPresenter p;
      shown = frameMs([&] { frame2D(mc, &p); });
      p.release();
    }
    {
      auto d = makeWorld(true);
      if (!d) return state.SkipWithError("no game");
      MainCanvas& mc = *g_mcp;
      toPerspective(mc);
      b = frameMs([&] { mc.paint(mc.m_gl); });
      fb = mc.m_frame3D;
    }
    state.counters["frameA_ms"] = a;
    state.counters["frameB_ms"] = b;
    state.counters["frame2D_ms"] = twoD;
    state.counters["shown2D_ms"] = shown;
    state.counters["first_ms"] = first;
    state.counters["ratio2D"] = a / twoD;
    state.counters["ratioShown2D"] = a / shown;
    state.counters["ratioB"] = b / a;
    state.counters["ratioFirst"] = first / a;
    state.counters["calls"] = static_cast<double>(fa.calls);
    std::fprintf(stderr, "A %.2f ms, B %.2f ms, 2D paint %.2f ms, presented %.2f ms, first %.2f ms\n", a, b, twoD,
                 shown, first);
    const bool same = fa.tiles == fb.tiles && fa.blocks == fb.blocks && fa.segments == fb.segments &&
                      fa.cars == fb.cars && fa.calls == fb.calls && fa.platforms == fb.platforms;
    state.counters["sameCounts"] = same;
    if (!same) state.SkipWithError("the frames of A and B differ in their counts");
    if (a > 4 * shown) state.SkipWithError("a 3D frame costs more than 4 × the presented 2D frame");
    if (b > 1.2 * a) state.SkipWithError("world B costs more than 1.2 × world A");
    if (first > 10 * a) state.SkipWithError("the first 3D frame costs more than 10 × a steady one");
  }
}
BENCHMARK(BM_Targets)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
