/** @file exchange_dxf.cpp  Benchmarks of track and station exchange and of model plug-ins: DXF import and
 *  export through libary2dxf, a CSV round trip of station lines through libary2csv, and loading 1024
 *  plug-ins as boot does.
 *
 *  Targets: importing 20 000 segments ≤ 2 s and ≤ 12 × 2 000; exporting 20 000 ≤ 200 ms; a CSV round trip
 *  of 1 000 stations ≤ 500 ms; 1024 plug-ins ≤ 200 ms. */
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "exchange/ary2csv.h"
#include "exchange/ary2dxf.h"
#include "platform/PngFile.h"
#include "shell/MainCanvas.h"

namespace {

/// A scratch folder for the benchmark files, removed at the end.
const std::string& scratch() {
  // The initialiser runs on the first call alone, so all benchmarks here share one folder and tell
  // their files apart by name.
  static const std::string dir = [] {
    // mkdtemp replaces the six X's in place, which is why t is a writable string and not a
    // literal.
    std::string t = (std::filesystem::temp_directory_path() / "ensen-bench-XXXXXX").string();
    std::string d = mkdtemp(t.data()) ? t : "/tmp";
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratch(), ec);
    });
    return d;
  }();
  return dir;
}

// Views a flat buffer as rows of 16 characters, one row per segment, as the DXF calls take their
// names. The size must be a multiple of 16, and the pointer must be taken again after a resize,
// which may move the buffer.
char (*slots(std::vector<char>& v))[16] { return reinterpret_cast<char(*)[16]>(v.data()); }

/// n segments of a winding line over a 10 km square, kinds and classes in turn.
struct Track {
  // Six values per segment: x, y, z of the start, then of the end.
  std::vector<int32_t> xyz;
  std::vector<char> layers;
  std::vector<int8_t> classes;
  explicit Track(int n) {
    static const char* kinds[4] = {"secchi", "kouka", "horiwari", "tunnel"};
    static const int8_t cls[5] = {4, 6, 8, 12, 24};
    // Zero filling ends every name: the longest kind has 8 characters, and the copy below writes
    // no terminator.
    layers.assign(static_cast<size_t>(n) * 16, 0);
    int32_t x = 0, y = 0;
    for (int i = 0; i < n; i++) {
      // Steps are 37 to 89 in x and 91 to 107 in y, wrapped at 100000; segment 0 runs from (0, 0)
      // to (37, 91). Each segment starts where the last one ended, in z too, as (i + 1) % 300 is
      // the next segment's i % 300.
      int32_t nx = (x + 37 + i % 53) % 100000, ny = (y + 91 + i % 17) % 100000;
      int32_t seg[6] = {x, y, static_cast<int32_t>(i % 300), nx, ny, static_cast<int32_t>((i + 1) % 300)};
      xyz.insert(xyz.end(), seg, seg + 6);
      std::string k = kinds[i % 4];
      std::copy(k.begin(), k.end(), layers.begin() + static_cast<ptrdiff_t>(i) * 16);
      classes.push_back(cls[i % 5]);
      x = nx, y = ny;
    }
  }
};

// The track is built before the loop, so the time covers ary2dxf alone, rewriting the same file on
// each run.
void BM_DxfExport(benchmark::State& state) {
  Track t(static_cast<int>(state.range(0)));
  std::string file = scratch() + "/export.dxf";
  for (auto _ : state) {
    if (ary2dxf(t.xyz.data(), slots(t.layers), t.classes.data(), static_cast<int32_t>(t.classes.size()),
                file.c_str()) != 1)
      state.SkipWithError("ary2dxf failed");
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}
BENCHMARK(BM_DxfExport)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

/// Reads a file as the game does: capacity file size / 83 + 1, asked again when too small.
void BM_DxfImport(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Track t(n);
  std::string file = scratch() + "/import" + std::to_string(n) + ".dxf";
  if (ary2dxf(t.xyz.data(), slots(t.layers), t.classes.data(), n, file.c_str()) != 1) {
    state.SkipWithError("ary2dxf failed");
    return;
  }
  // The + 1 keeps the capacity above zero for a very short file; 8300 bytes give 101.
  int32_t cap = static_cast<int32_t>(std::filesystem::file_size(file) / 83 + 1);
  for (auto _ : state) {
    // Allocated inside the loop on purpose of the measurement: a real import pays for these
    // buffers too. Values take seven numbers per segment, one more than the six coordinates
    // written.
    std::vector<char> names(static_cast<size_t>(cap) * 16);
    std::vector<int32_t> values(static_cast<size_t>(cap) * 7);
    int32_t count = 0;
    int32_t r = dxf2ary(file.c_str(), slots(names), values.data(), cap, &count);
    // A result of 0 with count above cap means the buffers were too small; count then holds the
    // number needed, and both buffers must grow to it before the second call.
    if (r == 0 && count > cap) {
      names.resize(static_cast<size_t>(count) * 16);
      values.resize(static_cast<size_t>(count) * 7);
      r = dxf2ary(file.c_str(), slots(names), values.data(), count, &count);
    }
    if (r != 1 || count != n) state.SkipWithError("dxf2ary did not read every segment");
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["segments"] = n;
}
BENCHMARK(BM_DxfImport)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

/// 1 000 stations with two buildings and two platforms of two segments each: written line by line, read
/// back in 4096-byte blocks and split.
void BM_CsvRoundTrip(benchmark::State& state) {
  const int stations = static_cast<int>(state.range(0));
  std::string file = scratch() + "/stations.csv", pf(144, '1');
  int64_t lines = 0;
  for (auto _ : state) {
    int fd = CSV_CreateFile_WRITE(file.c_str());
    // Once a write fails, ok stays false and the && chains skip the remaining writes.
    bool ok = fd >= 0;
    for (int s = 0; ok && s < stations; s++) {
      ok = CSV_WriteST(fd, "\x93\x8c\x8b\x9e", s * 1000, s * 500) == 0;
      for (int b = 0; b < 2; b++) ok = ok && CSV_WriteSB(fd, s * 1000 + b * 100, s * 500) == 0;
      for (int p = 0; p < 2; p++) {
        ok = ok && CSV_WritePF(fd, pf.c_str()) == 0;
        for (int k = 0; k < 2; k++) ok = ok && CSV_WriteFB(fd, s * 1000, p * 40, 0, s * 1000 + 400, p * 40, 0) == 0;
      }
    }
    // Closed before the file is opened again for reading, so one descriptor is in use at a time.
    if (fd >= 0) ::close(fd);
    fd = CSV_CreateFile_READ(file.c_str());
    // line lives outside the block loop because a line can straddle two 4096-byte blocks; its
    // first half waits here for the rest.
    std::string buf(4096, '\0'), line;
    char fields[16][256];
    lines = 0;
    for (ssize_t got; fd >= 0 && (got = ::read(fd, buf.data(), buf.size())) > 0;) {
      for (ssize_t i = 0; i < got; i++) {
        char c = buf[static_cast<size_t>(i)];
        // Either character ends a line and empty lines are skipped, so a CR LF pair counts once.
        // Text after the last line end would not be counted.
        if (c == '\r' || c == '\n') {
          if (!line.empty()) lines += CSV_division(fields, line.c_str()) > 0;
          line.clear();
        } else {
          line += c;
        }
      }
    }
    if (fd >= 0) ::close(fd);
    // Nine lines per station: 1 station, 2 buildings and 2 platforms of 1 + 2 lines each, so 1000
    // stations must give 9000.
    if (!ok || lines != stations * 9) state.SkipWithError("the round trip lost lines");
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_CsvRoundTrip)->Arg(1000)->Unit(benchmark::kMillisecond);

/// A plug-in folder of n copies of a textured house (8 faces, a 64 × 64 PNG each), loaded as boot does.
void BM_PluginsAtBoot(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::string dir = scratch() + "/plugin";
  std::filesystem::create_directories(dir);
  // One face per line: the corner count, then x, y, z of each corner. Six faces have four corners
  // and the two gable ends three. All n models share this file and the next two.
  std::ofstream(dir + "/p.txt") << "4,-30,-30,0,30,-30,0,30,-30,40,-30,-30,40\n4,30,-30,0,30,30,0,30,30,40,30,-30,40\n"
                                   "4,30,30,0,-30,30,0,-30,30,40,30,30,40\n4,-30,30,0,-30,-30,0,-30,-30,40,-30,30,40\n"
                                   "4,-30,-30,40,30,-30,40,30,0,60,-30,0,60\n4,30,30,40,-30,30,40,-30,0,60,30,0,60\n"
                                   "3,30,-30,40,30,30,40,30,0,60\n3,-30,30,40,-30,-30,40,-30,0,60\n";
  // Texture positions in pairs, one per corner in the order of p.txt, so the line lengths must
  // match it: 8 numbers for four corners, 6 for three. Walls and gables use rows 0 to 31 of the 64
  // × 64 picture, the roof 32 to 63.
  std::ofstream(dir + "/c.txt") << "0,31,63,31,63,0,0,0\n0,31,63,31,63,0,0,0\n0,31,63,31,63,0,0,0\n0,31,63,31,63,0,0,0\n"
                                   "0,63,63,63,63,32,0,32\n0,63,63,63,63,32,0,32\n0,31,63,31,32,0\n0,31,63,31,32,0\n";
  // One value per face, in the same order as the faces.
  std::ofstream(dir + "/l.txt") << "-1\n-1\n-1\n-1\n-1\n-1\n0\n0\n";
  std::vector<uint32_t> px(64 * 64);
  // Multiplying scatters the colours so the PNGs hold little repetition; the OR forces the top
  // byte to full. Pixel 1 becomes 0xFF9E3779.
  for (size_t i = 0; i < px.size(); i++) px[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
  std::ofstream list(dir + "/list.txt");
  std::string error;
  for (int i = 0; i < n; i++) {
    std::string name = "m" + std::to_string(i);
    if (!writePngFile(dir + "/" + name + ".png", px.data(), 64, 64, false, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    // The temporary stream closes at the end of the statement, so each file is complete on disk.
    // house_lv cycles through 1 to 12: model 11 gets 12, model 12 gets 1.
    std::ofstream(dir + "/" + name + ".ini") << "[file]\npolygon=p.txt\ncoordinate=c.txt\nlight=l.txt\ntexture=" << name
                                              << ".png\n[color]\ntransparent=255,0,255\n[status]\nhouse_lv="
                                              << 1 + i % 12 << "\noffice_lv=0\n";
    list << name << ".ini\r\n";
  }
  // The list must be flushed before loadPlugin reads it, or its last names could still sit in the
  // stream's buffer.
  list.close();
  auto mc = std::make_unique<MainCanvas>();
  for (auto _ : state) {
    mc->loadPlugin(dir);
    // Checked after every load on the same game object, so the count must be n each time and not
    // add up over the runs.
    if (mc->m_iMPCnt != n) state.SkipWithError("not every plug-in loaded");
  }
  state.counters["models"] = mc->m_iMPCnt;
  mc->loadPlugin("");
}
BENCHMARK(BM_PluginsAtBoot)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
