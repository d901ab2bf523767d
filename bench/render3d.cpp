/** @file render3d.cpp  The 3D renderer on the off-screen context (Mesa's llvmpipe): placement blocks of 1 and
 * 64 buildings drawn and built, the block cache, the float caches of primitives and the train textures.
 * Counters: draws (draw calls a block costs, at most 9), builds (blocks built during the timed loop),
 * floats (float views built during the timed loop), textures (train textures after the loop). */
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "../tests/gl_context.h"
#include "shell/MainCanvas.h"
#include "view3d/Graphics3D.h"
#include "view3d/Put3D.h"

namespace {

constexpr int W = 1280, H = 720;

/// A 64 × 64 map of 10 m cells whose block (0, 0) holds n buildings (houses and offices of the three
/// low levels in turn, from the first cell on), with the textures and models of a game in a lit view.
std::unique_ptr<MainCanvas> world(int n, bool lit) {
  auto mc = std::make_unique<MainCanvas>();
  mc->m_swa[7] = 50;
  mc->setMeshSize(100);
  mc->setMapSize(64, 64);
  mc->readTexture();
  Put3D::init(800, 1, lit);
  mc->setPrimitiveBuilding(lit);
  for (int i = 0; i < n; i++) mc->constructBuilding2(i / 8, i % 8, (i % 2 ? 25 : 37) + i / 2 % 3, 0, -1);
  return mc;
}

/// A camera over block (0, 0).
void camera(Graphics3D& g3) {
  g3.setPerspectiveView(10, 100000, W, H);
  Transform::lookAt(Vector3D(400, -800, 1200), Vector3D(400, 400, 0), Vector3D(0, 0, 1));
}

/// Draws block (0, 0), already built: the draw calls of one block whatever it holds.
void BM_DrawBlock(benchmark::State& state) {
  if (!glContext(W, H)) return state.SkipWithError(glContextError().c_str());
  std::unique_ptr<MainCanvas> mc = world(static_cast<int>(state.range(0)), state.range(1) != 0);
  Graphics3D g3;
  camera(g3);
  Put3D::start(&g3, mc->m_texMain[5], {});
  Put3D::put(0, 0);  // built here, outside the loop
  glFinish();
  const int64_t built = Put3D::s_iCreated, floats = Primitive::s_iFloatBuilds;
  Graphics3D::s_count = {};
  for (auto _ : state) {
    Put3D::put(0, 0);
    glFinish();
  }
  state.counters["draws"] =
      static_cast<double>(Graphics3D::s_count.drawCalls()) / static_cast<double>(state.iterations());
  state.counters["builds"] = static_cast<double>(Put3D::s_iCreated - built);
  state.counters["floats"] = static_cast<double>(Primitive::s_iFloatBuilds - floats);
  if (Graphics3D::s_count.drawCalls() > 9 * static_cast<int64_t>(state.iterations()))
    state.SkipWithError("a block costs more than nine draw calls");
}
BENCHMARK(BM_DrawBlock)->ArgsProduct({{1, 64}, {0, 1}})->ArgNames({"buildings", "lit"})->Unit(benchmark::kMicrosecond);

/// Builds block (0, 0) from its buildings and its nine primitives (the first draw's work), again and again.
void BM_BuildBlock(benchmark::State& state) {
  std::unique_ptr<MainCanvas> mc = world(static_cast<int>(state.range(0)), true);
  for (auto _ : state) {
    Put3D p(0, 0);
    p.create(true, 0, 0);
    benchmark::DoNotOptimize(p.m_3dg->getGroup());
  }
  state.counters["instances"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_BuildBlock)->Arg(1)->Arg(64)->ArgName("buildings")->Unit(benchmark::kMicrosecond);

/// The ratio of building a block of 64 buildings to one of 1 (target: within 80).
void BM_BuildGrowth(benchmark::State& state) {
  auto time = [](int n, int reps) {
    std::unique_ptr<MainCanvas> mc = world(n, true);
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; i++) {
      Put3D p(0, 0);
      p.create(true, 0, 0);
      benchmark::DoNotOptimize(p.m_3dg->getGroup());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / reps;
  };
  double t1 = 0, t64 = 0;
  for (auto _ : state) {
    t1 = time(1, 400);
    t64 = time(64, 40);
  }
  state.counters["ratio"] = t64 / t1;
  if (t64 > 80 * t1) state.SkipWithError("a block of 64 buildings costs more than 80 blocks of one");
}
BENCHMARK(BM_BuildGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

/// putAll over the 3 × 3 blocks around the centre once the cache holds them: nothing is built again.
void BM_PutAllCached(benchmark::State& state) {
  if (!glContext(W, H)) return state.SkipWithError(glContextError().c_str());
  std::unique_ptr<MainCanvas> mc = world(64, true);
  for (int y = 8; y < 24; y++)
    for (int x = 8; x < 24; x++) mc->constructBuilding2(y, x, 25 + (x + y) % 24, 0, -1);
  Graphics3D g3;
  camera(g3);
  Put3D::setCYX(1200, 1200);
  Put3D::start(&g3, mc->m_texMain[5], {});
  Put3D::putAll();
  const int64_t built = Put3D::s_iCreated, groups = QV3DGroup::s_iBuilds, floats = Primitive::s_iFloatBuilds;
  for (auto _ : state) {
    Put3D::putAll();
    glFinish();
  }
  state.counters["builds"] = static_cast<double>(Put3D::s_iCreated - built + QV3DGroup::s_iBuilds - groups);
  state.counters["floats"] = static_cast<double>(Primitive::s_iFloatBuilds - floats);
  if (Put3D::s_iCreated != built || QV3DGroup::s_iBuilds != groups)
    state.SkipWithError("a cached block was built again");
}
BENCHMARK(BM_PutAllCached)->Unit(benchmark::kMicrosecond);

/// The train texture of one (type, colour) asked for on every car of every frame: made once.
void BM_TrainTexture(benchmark::State& state) {
  if (!glContext(W, H)) return state.SkipWithError(glContextError().c_str());
  std::unique_ptr<MainCanvas> mc = world(0, true);
  for (auto _ : state) {
    for (int car = 0; car < 100; car++) mc->setPrimitiveTrainClr(3, 0x3366CC);
  }
  state.counters["textures"] = static_cast<double>(mc->m_texTrain.size());
  if (mc->m_texTrain.size() != 1) state.SkipWithError("a train texture was made more than once");
}
BENCHMARK(BM_TrainTexture)->Unit(benchmark::kMicrosecond);

}  // namespace
