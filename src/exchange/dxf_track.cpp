/** @file dxf_track.cpp  Track as DXF files: the import job that reads a whole file and then lays its segments,
 *  and the writer. */
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "exchange/ExchangeLib.h"
#include "exchange/ImportFiles.h"
#include "exchange/RailPieces.h"
#include "exchange/ary2dxf.h"
#include "exchange/dxf_csv_convert.h"
#include "shell/MainCanvas.h"

namespace {

/// A segment as read: kind, class, ends, and whether its ends take the ground height.
struct DxfSegment {
  int8_t typ, spd;
  bool ground;
  int32_t fz, fy, fx, tz, ty, tx;
};

/// Segments laid in one step of the import.
constexpr size_t SEGMENTS_A_STEP = 64;

/// Reads a DXF file whole (the only step that may be cancelled), then lays SEGMENTS_A_STEP segments a step.
class DxfJob : public ImportJob {
 public:
  explicit DxfJob(std::string path) : m_path(std::move(path)) {}

  bool reading() const override { return !m_read; }

  bool step(MainCanvas& mc) override {
    if (!m_read) return read(mc);
    if (m_next >= m_segments.size()) {
      mc.m_bNoPutMap = 0;
      mc.m_bRenewPutArea = 1;
      mc.m_bRepaint = true;
      mc.putMsg(TX("読込完了"), 3000);
      return false;
    }
    rail_pieces::TrainsAfterPieces batch;
    for (size_t end = std::min(m_segments.size(), m_next + SEGMENTS_A_STEP); m_next < end; m_next++) {
      const DxfSegment& s = m_segments[m_next];
      rail_pieces::segment(mc, s.typ, s.spd, {s.ground, true}, s.fz, s.fy, s.fx, s.tz, s.ty, s.tx);
    }
    return true;
  }

 private:
  bool refuse(MainCanvas& mc, const J_String& msg) {
    mc.putMsg(msg, -1);
    return false;
  }

  bool read(MainCanvas& mc) {
    auto dxf2aryFn = ExchangeLib::get<decltype(dxf2ary)>("ary2dxf", "dxf2ary");
    if (!dxf2aryFn) return refuse(mc, ExchangeLib::missingMessage("ary2dxf"));
    const std::string& file = m_path;
    const std::string name = ImportFiles::baseName(file);
    if (!ImportFiles::isReadableFile(file)) return refuse(mc, ImportFiles::refusal("読み込めません", name));
    // The capacity a file's size suggests; a file of shorter entities says how many it holds and is read again.
    const int64_t size = MainCanvas::m_GetFileSize(file);
    int32_t cap = static_cast<int32_t>(std::clamp<int64_t>(size / 83 + 1, 1, INT32_MAX / ARY2DXF_VALUES));
    std::vector<char> layers;
    std::vector<int32_t> values;
    int32_t count = 0, r = 0;
    for (int tries = 0; tries < 2; tries++) {
      layers.assign(static_cast<size_t>(cap) * 16, 0);
      values.assign(static_cast<size_t>(cap) * ARY2DXF_VALUES, 0);
      count = 0;
      r = dxf2aryFn(file.c_str(), reinterpret_cast<char(*)[16]>(layers.data()), values.data(), cap, &count);
      if (r != 0 || count <= cap || count > INT32_MAX / ARY2DXF_VALUES) break;
      cap = count;
    }
    if (r == 0) return refuse(mc, ImportFiles::refusal("読み込めません", name));
    if (count == 0) return refuse(mc, ImportFiles::refusal("線データがありません", name));
    // A drawing whose segments without our XDATA all lie at height 0 is flat: those take the ground's height.
    bool flat = true;
    for (int32_t i = 0; i < count && flat; i++) {
      const int32_t* v = &values[static_cast<size_t>(i) * ARY2DXF_VALUES];
      if (v[6] == 0) flat = v[0] == 0 && v[3] == 0;
    }
    m_segments.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; i++) {
      const int32_t* v = &values[static_cast<size_t>(i) * ARY2DXF_VALUES];
      char layer[16];
      std::copy_n(&layers[static_cast<size_t>(i) * 16], 16, layer);
      layer[15] = 0;
      m_segments.push_back({static_cast<int8_t>(railKindOfLayer(layer)), static_cast<int8_t>(v[6] == 0 ? 12 : v[6]),
                            v[6] == 0 && flat, v[0], v[1], v[2], v[3], v[4], v[5]});
    }
    mc.m_importStats.files = 1;
    mc.m_bNoPutMap = 1;
    m_read = true;
    return true;
  }

  std::string m_path;
  std::vector<DxfSegment> m_segments;
  size_t m_next = 0;
  bool m_read = false;
};

}  // namespace

int64_t MainCanvas::m_GetFileSize(const std::string& file) {
  struct stat st;
  if (stat(file.c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

void MainCanvas::loadRail(const std::string& path) { startImport(std::make_unique<DxfJob>(path)); }

void MainCanvas::saveRail(const std::string& name) {
  auto ary2dxfFn = ExchangeLib::get<decltype(ary2dxf)>("ary2dxf", "ary2dxf");
  if (!ary2dxfFn) {
    putMsg(ExchangeLib::missingMessage("ary2dxf"), -1);
    return;
  }
  RailExport e = railExportArrays();
  const std::string file = withExtension(name, ".dxf");
  int32_t r = ary2dxfFn(e.xyz.data(), reinterpret_cast<const char(*)[16]>(e.layers.data()), e.classes.data(),
                        e.count(), file.c_str());
  putMsg(TX(r == 1 ? "保存しました" : "保存できませんでした"), r == 1 ? 1000 : -1);
}
