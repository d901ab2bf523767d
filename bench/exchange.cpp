// GML import: GSI's DEM5A tile read and placed on a free map of 256 × 256 cells of 10 m (target ≤ 100 ms), the
// zip of eight DEM5B tiles (≤ 1 s), a grid of 4 × DEM5A's cells written by ary2xml (≤ 5 × DEM5A), line files of
// 1 000 and 10 000 posList items (10 000 ≤ 12 × 1 000), and the 2D map paint at 1280 × 720 with a sketch of
// 0 and 100 000 segments (≤ 5 ms more). The real files are read in place from the shared data folder.
// Track and stations in a game: a DXF of 20 000 segments imported (≤ 2 s, ≤ 12 × 2 000), 20 000 segments written
// (≤ 200 ms), and 1 000 stations written and read back into a game with their track (≤ 500 ms).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "exchange/ary2dxf.h"
#include "exchange/ary2xml.h"
#include "railway/Rail.h"
#include "railway/Station.h"
#include "shell/MainCanvas.h"
#include "world/Map.h"

namespace {

constexpr int W = 1280, H = 720;

std::string real(const std::string& rel) { return std::string(ENSEN_DATA_DIR) + "/gml/" + rel; }

/// A folder for the files the benchmarks write, removed at the end.
const std::string& scratch() {
  static const std::string dir = [] {
    std::string t = (std::filesystem::temp_directory_path() / "ensen-bench-XXXXXX").string();
    if (!mkdtemp(t.data())) t = ".";
    return t;
  }();
  return dir;
}

/// An empty-land game of size × size cells of ms.
std::unique_ptr<MainCanvas> game(int size, int ms) {
  auto mc = std::make_unique<MainCanvas>();
  mc->setScreen();
  mc->m_iWidth = W;
  mc->m_iHeight = H;
  mc->m_swa[7] = 50;
  mc->setMeshSize(ms);
  mc->setMapSize(size, size);
  mc->setMapTypAll(4);
  mc->m_sba[5] = 1;
  mc->m_la[1] = 100000000;
  return mc;
}

/// Imports files as elevation (use < 0) or as lines, to the end.
void import(MainCanvas& mc, const std::vector<std::string>& files, int use = -1) {
  if (use < 0)
    mc.loadTopogr(files, true);
  else
    mc.loadLines(files, static_cast<LineUse>(use));
  while (mc.m_pImportJob) mc.runImport();
}

/// An elevation file of cols × rows samples (DEM5A's corners and spacing scaled) written by ary2xml.
std::string gridFile(int cols, int rows) {
  std::string path = scratch() + "/grid-" + std::to_string(cols) + "x" + std::to_string(rows) + ".xml";
  std::vector<int16_t> z(static_cast<size_t>(cols) * rows);
  std::vector<int8_t> k(z.size(), -1);
  for (size_t i = 0; i < z.size(); i++) z[i] = static_cast<int16_t>(1200 + (i * 37) % 4800);
  ary2xml(z.data(), k.data(), cols, -rows, 50, 35.25, 138.5, path.c_str());
  return path;
}

/// A line file of n posList items of 11 points each around 35.25 N 138.5 E.
std::string lineFile(int n) {
  std::string path = scratch() + "/lines-" + std::to_string(n) + ".xml";
  FILE* f = std::fopen(path.c_str(), "w");
  std::fprintf(f, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Dataset xmlns=\"http://fgd.gsi.go.jp/spec/2008/"
                  "FGD_GMLSchema\" xmlns:gml=\"http://www.opengis.net/gml/3.2\">\n");
  for (int i = 0; i < n; i++) {
    std::fprintf(f, "<RdCompt><loc><gml:Curve><gml:segments><gml:LineStringSegment><gml:posList>\n");
    for (int p = 0; p <= 10; p++)
      std::fprintf(f, "%.9f %.9f\n", 35.25 + (i % 100) * 0.0002 + p * 0.00001, 138.5 + (i / 100) * 0.0002 + p * 0.00002);
    std::fprintf(f, "</gml:posList></gml:LineStringSegment></gml:segments></gml:Curve></loc></RdCompt>\n");
  }
  std::fprintf(f, "</Dataset>\n");
  std::fclose(f);
  return path;
}

void BM_ImportDem5a(benchmark::State& state) {
  auto mc = game(256, 100);
  const std::vector<std::string> files{real("dem5a/FG-GML-5238-74-00-DEM5A-20161001.xml")};
  for (auto _ : state) import(*mc, files);
  if (mc->m_importStats.files != 1) state.SkipWithError("DEM5A was not read");
  state.counters["cells"] = 225 * 150;
}
BENCHMARK(BM_ImportDem5a)->Unit(benchmark::kMillisecond);

void BM_ImportZip8(benchmark::State& state) {
  auto mc = game(256, 100);
  const std::vector<std::string> files{real("dem5b/FG-GML-3624-30-DEM5B.zip")};
  for (auto _ : state) import(*mc, files);
  if (mc->m_importStats.files != 8) state.SkipWithError("the zip was not read");
}
BENCHMARK(BM_ImportZip8)->Unit(benchmark::kMillisecond);

/// A grid written by ary2xml of DEM5A's cells (factor 1) and of four times as many (factor 4), read and placed.
void BM_ImportAry2xmlGrid(benchmark::State& state) {
  const int f = static_cast<int>(state.range(0));
  const int cols = f == 4 ? 450 : 225, rows = f == 4 ? 300 : 150;
  const std::vector<std::string> files{gridFile(cols, rows)};
  auto mc = game(512, 100);
  for (auto _ : state) import(*mc, files);
  if (mc->m_importStats.files != 1) state.SkipWithError("the grid was not read");
  state.counters["cells"] = cols * rows;
}
BENCHMARK(BM_ImportAry2xmlGrid)->ArgName("factor")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

/// Writing the map of 256 × 256 cells as an elevation file.
void BM_SaveTopogr(benchmark::State& state) {
  auto mc = game(256, 100);
  const std::string name = scratch() + "/saved";
  for (auto _ : state) mc->saveTopogr(name, true);
}
BENCHMARK(BM_SaveTopogr)->Unit(benchmark::kMillisecond);

/// A line file of n posList items as a sketch (the sketch is dropped between runs).
void BM_ImportLines(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<std::string> files{lineFile(n)};
  auto mc = game(256, 100);
  for (auto _ : state) {
    mc->m_iaSketchR = JArray<int32_t>();
    import(*mc, files, static_cast<int>(LineUse::SketchRail));
  }
  if (mc->m_iaSketchR.length() != 40 * n) state.SkipWithError("the lines were not read");
  state.counters["items"] = n;
}
BENCHMARK(BM_ImportLines)->ArgName("items")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

/// The 2D map paint at 1280 × 720 on a 1024 × 1024 map with the sketch on and n segments of sketch lines
/// spread over the whole map (about 4 % of them in view).
void BM_PaintSketch(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto mc = game(1024, 100);
  mc->m_sba[11] = 1;
  mc->m_swa[2] = 12;
  mc->m_swa[4] = mc->m_swa[5] = 512;
  mc->m_sdwa[13] = mc->m_sdwa[14] = mc->m_sdwa[15] = mc->m_sdwa[16] = 51200;
  mc->renewBlockSize(0);
  mc->m_bSketch = 1;
  JArray<int32_t> a(4 * n);
  for (int i = 0; i < n; i++) {
    // Short pieces of winding lines, as roads or shorelines give.
    int y = (i * 7919) % 102400, x = (i * 104729 / 3) % 102400;
    a[4 * i] = y, a[4 * i + 1] = x;
    a[4 * i + 2] = y + 300 * ((i % 7) - 3), a[4 * i + 3] = x + 250 * ((i % 5) - 2);
  }
  mc->m_iaSketchR = a;
  Graphics g;
  g._wm_size(H, W);
  g.lock();
  for (auto _ : state) {
    mc->putMap(g);
    benchmark::DoNotOptimize(g.pixels());
  }
  state.counters["segments"] = n;
}
BENCHMARK(BM_PaintSketch)->ArgName("segments")->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond);

/// A DXF file of n segments laid as lines of 200 segments of 10 m, 10 m apart, whose classes change from one
/// segment to the next (so none joins its neighbour), kinds by line.
std::string trackFile(int n) {
  static const char* kinds[4] = {"secchi", "kouka", "horiwari", "tunnel"};
  static const int8_t cls[5] = {4, 6, 8, 12, 24};
  std::vector<int32_t> xyz;
  std::vector<char> layers(static_cast<size_t>(n) * 16, 0);
  std::vector<int8_t> classes;
  for (int i = 0; i < n; i++) {
    const int line = i / 200, k = i % 200, y = 1000 + line * 100, z = line % 4 == 1 ? 150 : line % 4 == 3 ? -100 : 80;
    int32_t seg[6] = {500 + k * 100, y, z, 600 + k * 100, y, z};
    xyz.insert(xyz.end(), seg, seg + 6);
    std::string kind = kinds[line % 4];
    std::copy(kind.begin(), kind.end(), layers.begin() + static_cast<ptrdiff_t>(i) * 16);
    classes.push_back(cls[k % 5]);
  }
  std::string file = scratch() + "/track" + std::to_string(n) + ".dxf";
  ary2dxf(xyz.data(), reinterpret_cast<const char(*)[16]>(layers.data()), classes.data(), n, file.c_str());
  return file;
}

/// loadRail of n segments onto a new empty-land game of 256 × 256 cells of 10 m, to the end of the import.
void BM_LoadRail(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string file = trackFile(n);
  for (auto _ : state) {
    state.PauseTiming();
    auto mc = game(256, 100);
    state.ResumeTiming();
    mc->loadRail(file);
    while (mc->m_pImportJob) mc->runImport();
    if (Rail::count() != n) state.SkipWithError("not every segment was laid");
  }
  state.counters["segments"] = n;
}
BENCHMARK(BM_LoadRail)->ArgName("segments")->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

/// saveRail of a game with n segments.
void BM_SaveRail(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto mc = game(256, 100);
  mc->loadRail(trackFile(n));
  while (mc->m_pImportJob) mc->runImport();
  const std::string name = scratch() + "/saved";
  for (auto _ : state) {
    mc->saveRail(name);
    if (mc->m_iMsgWait < 0) state.SkipWithError("saveRail failed");
  }
  state.counters["segments"] = Rail::count();
}
BENCHMARK(BM_SaveRail)->ArgName("segments")->Arg(20000)->Unit(benchmark::kMillisecond);

/// A game of 50 lines of 2 km, 40 m apart, with 20 stations each (a building beside the line and a platform
/// piece of 20 m on it): with stations when built, else the lines alone.
std::unique_ptr<MainCanvas> stationGame(bool built) {
  auto mc = game(256, 100);
  for (int l = 0; l < 50; l++) {
    const int y = 400 + l * 400;
    mc->addRail(0, 24, 80, y, 200, 80, y, 20200);
    for (int s = 0; built && s < 20; s++) {
      const int x = 500 + s * 1000;
      mc->constructStation(y / 100 - 2, x / 100, -1);
      mc->constructFoBuild(0, 80, y, x, 80, y, x + 200, -1, -1);
    }
  }
  return mc;
}

/// saveStation of 1 000 stations, then loadStation of the file into a game with the same track.
void BM_StationRoundTrip(benchmark::State& state) {
  const std::string name = scratch() + "/stations.csv";
  for (auto _ : state) {
    state.PauseTiming();
    auto mc = stationGame(true);
    if (Station::count() != 1000) state.SkipWithError("the world has not 1000 stations");
    state.ResumeTiming();
    mc->saveStation(name);
    state.PauseTiming();
    mc = stationGame(false);
    state.ResumeTiming();
    mc->loadStation(name);
    while (mc->m_pImportJob) mc->runImport();
    if (Station::count() != 1000 || mc->m_importStats.skipped != 0) state.SkipWithError("stations were lost");
  }
  state.counters["stations"] = Station::count();
}
BENCHMARK(BM_StationRoundTrip)->ArgName("stations")->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
