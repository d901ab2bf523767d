/** @file gml_lines.cpp  GML line files (posList items): the import job that reads and checks a whole selection
 *  and then marks water, lays ground track or adds sketch lines; the coordinate conversion of the map's origin. */
#include <algorithm>
#include <cmath>

#include "exchange/ExchangeLib.h"
#include "exchange/GmlFile.h"
#include "exchange/GmlJob.h"
#include "exchange/ImportFiles.h"
#include "exchange/RailPieces.h"
#include "shell/MainCanvas.h"

namespace {

constexpr const char* FGD_NAMESPACE = "http://fgd.gsi.go.jp/spec/2008/FGD_GMLSchema";
// The posList items each use takes from an FG-GML dataset.
constexpr const char* FGD_WATER =
    "//*[local-name()='Cstline' or local-name()='WL' or local-name()='WStrL']//*[local-name()='posList']";
constexpr const char* FGD_RAIL =
    "//*[local-name()='RailCL'][not(*[local-name()='type']='索道' or *[local-name()='type']='建設中の鉄道')]"
    "//*[local-name()='posList']";
constexpr const char* ANY_POSLIST = "gml:posList";

/// The lines of one item: latitude and longitude pairs in 10⁻⁹ degree.
using Line = std::vector<int64_t>;

/// The part of a segment inside the rectangle [lo, hi]² (both axes), by clipping; false when none.
bool clip(double& y0, double& x0, double& y1, double& x1, double ylo, double xlo, double yhi, double xhi) {
  double t0 = 0, t1 = 1;
  const double dy = y1 - y0, dx = x1 - x0;
  const double p[4] = {-dy, dy, -dx, dx}, q[4] = {y0 - ylo, yhi - y0, x0 - xlo, xhi - x0};
  for (int i = 0; i < 4; i++) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const double ny0 = y0 + t0 * dy, nx0 = x0 + t0 * dx, ny1 = y0 + t1 * dy, nx1 = x0 + t1 * dx;
  y0 = ny0, x0 = nx0, y1 = ny1, x1 = nx1;
  return true;
}

/// Reads the posList items of a selection, then applies them: use is what the lines become.
class LineJob : public GmlJob {
 public:
  LineJob(std::vector<std::string> paths, LineUse use) : GmlJob(std::move(paths)), m_use(use) {}

  bool reading() const override { return m_phase != Phase::Place; }

  bool step(MainCanvas& mc) override {
    switch (m_phase) {
      case Phase::Expand:
        if (!start(mc)) return false;
        m_phase = Phase::Open;
        return true;
      case Phase::Open:
        return open(mc);
      case Phase::Item:
        return item(mc);
      case Phase::Place:
        return place(mc);
    }
    return false;
  }

 private:
  enum class Phase { Expand, Open, Item, Place };

  /// The next file: whether it is readable and which items of it this use takes.
  bool open(MainCanvas& mc) {
    const size_t i = m_fileLines.size();
    const std::string& name = m_files.files()[i].name;
    if (!m_files.open(i, m_path)) return refuse(mc, m_files.error());
    std::string t;
    // Any element at all: the file is well-formed XML.
    if (m_lib.item(m_path, "/*", t) == 0) return refuse(mc, ImportFiles::refusal("読み込めません", name));
    bool fgd = m_lib.item(m_path, "@xmlns Dataset", t) != 0 && t == FGD_NAMESPACE;
    m_query = !fgd || m_use == LineUse::SketchWater || m_use == LineUse::SketchRail ? ANY_POSLIST
              : m_use == LineUse::Water                                              ? FGD_WATER
                                                                                     : FGD_RAIL;
    m_fileLines.emplace_back();
    m_pos = 0;
    m_phase = Phase::Item;
    return true;
  }

  /// The next item of the current file: its numbers in pairs (triples with srsDimension 3).
  bool item(MainCanvas& mc) {
    const std::string& name = m_files.files()[m_fileLines.size() - 1].name;
    uint32_t next = m_lib.item(m_path, m_query.c_str(), m_text, m_pos);
    if (next == 0) {
      m_lib.release();
      if (m_fileLines.back().empty()) return refuse(mc, ImportFiles::refusal("線データがありません", name));
      mc.m_importStats.files++;
      if (m_fileLines.size() < m_files.files().size()) {
        m_phase = Phase::Open;
      } else {
        m_phase = Phase::Place;
        m_placeFile = m_placeItem = 0;
      }
      return true;
    }
    std::string dim;
    m_lib.item(m_path, ("@srsDimension " + m_query).c_str(), dim, m_pos);
    const size_t d = dim == "3" ? 3 : 2;
    m_numbers.clear();
    gml::decimals(m_text, 9, m_numbers);
    Line line;
    for (size_t k = 0; k + 1 < m_numbers.size(); k += d) {
      line.push_back(m_numbers[k]);
      line.push_back(m_numbers[k + 1]);
    }
    m_fileLines.back().push_back(std::move(line));
    m_pos = next;
    J_String msg = TX(" 読込中[");
    msg += static_cast<int32_t>(m_fileLines.back().size());
    msg += ']';
    mc.putMsg(msg, -1);
    return true;
  }

  /// Applies the lines item by item; the first application sets a missing origin.
  bool place(MainCanvas& mc) {
    if (!m_placing) {
      m_placing = true;
      setOrigin(mc);
      if (m_use == LineUse::Rail) mc.m_bNoPutMap = 1;
    }
    while (m_placeFile < m_fileLines.size() && m_placeItem >= m_fileLines[m_placeFile].size()) {
      m_placeFile++;
      m_placeItem = 0;
    }
    if (m_placeFile >= m_fileLines.size()) {
      done(mc);
      return false;
    }
    const Line& l = m_fileLines[m_placeFile][m_placeItem++];
    rail_pieces::TrainsAfterPieces batch;
    for (size_t k = 0; k + 3 < l.size(); k += 2) {
      int y0 = mc.getRY(l[k]), x0 = mc.getRX(l[k + 1]), y1 = mc.getRY(l[k + 2]), x1 = mc.getRX(l[k + 3]);
      switch (m_use) {
        case LineUse::Water:
          water(mc, y0, x0, y1, x1);
          break;
        case LineUse::Rail:
          rail(mc, y0, x0, y1, x1);
          break;
        default:
          for (int v : {y0, x0, y1, x1}) m_sketch.push_back(v);
          mc.m_importStats.segments++;
          break;
      }
    }
    return true;
  }

  /// A map without an origin takes the south-west corner of the first file's points.
  void setOrigin(MainCanvas& mc) {
    if (mc.m_sdwa[20] != 0) return;
    for (const std::vector<Line>& f : m_fileLines) {
      int64_t lat = INT64_MAX, lon = INT64_MAX;
      for (const Line& l : f)
        for (size_t k = 0; k + 1 < l.size(); k += 2) lat = std::min(lat, l[k]), lon = std::min(lon, l[k + 1]);
      if (lat == INT64_MAX) continue;
      mc.m_sdwa[20] = static_cast<int32_t>(std::clamp<int64_t>(lat / 100, -900000000, 900000000));
      mc.m_sdwa[21] = static_cast<int32_t>(std::clamp<int64_t>(lon / 100, -1800000000, 1800000000));
      return;
    }
  }

  /// The cells of the band around the segment (half-width 38, ends extended by 19) become water.
  void water(MainCanvas& mc, int y0, int x0, int y1, int x1) {
    const double ry = Map::getRYMax(), rx = Map::getRXMax(), m = 4.0 * Map::m_ms + 64;
    double fy = y0, fx = x0, ty = y1, tx = x1;
    mc.m_importStats.segments++;
    if (!clip(fy, fx, ty, tx, -m, -m, ry + m, rx + m)) return;
    JArray<int32_t> cells = Sub::getUseMeshRail(static_cast<int>(std::lround(fy)), static_cast<int>(std::lround(fx)),
                                                static_cast<int>(std::lround(ty)), static_cast<int>(std::lround(tx)), 19);
    for (int i = 0; i + 1 < cells.length(); i += 2) mc.setImportKind(cells[i], cells[i + 1], 1);
  }

  /// A segment as ground track of class 12 at the ground's height.
  void rail(MainCanvas& mc, int y0, int x0, int y1, int x1) {
    rail_pieces::segment(mc, 0, 12, {true, false}, 0, y0, x0, 0, y1, x1);
  }

  void done(MainCanvas& mc) {
    if (m_use == LineUse::Rail) {
      mc.m_bNoPutMap = 0;
      mc.m_bRenewPutArea = 1;
    }
    if (m_use == LineUse::SketchWater || m_use == LineUse::SketchRail) {
      JArray<int32_t>& list = m_use == LineUse::SketchWater ? mc.m_iaSketchW : mc.m_iaSketchR;
      JArray<int32_t> grown(list.length() + static_cast<int>(m_sketch.size()));
      std::copy(list.data(), list.data() + list.length(), grown.data());
      std::copy(m_sketch.begin(), m_sketch.end(), grown.data() + list.length());
      list = grown;
      mc.m_bSketch = 1;
    }
    // The 3D view's ground tiles are dropped here once it keeps them.
    mc.m_bRepaint = true;
    mc.putMsg(TX("読込完了"), 3000);
  }

  LineUse m_use;
  std::string m_path, m_query, m_text;
  std::vector<int64_t> m_numbers;
  std::vector<std::vector<Line>> m_fileLines;  // per file read so far, its items
  uint32_t m_pos = 0;
  Phase m_phase = Phase::Expand;
  bool m_placing = false;
  size_t m_placeFile = 0, m_placeItem = 0;
  std::vector<int32_t> m_sketch;
};

}  // namespace

int MainCanvas::getRY(int64_t lat9) const {
  int64_t v = (lat9 - int64_t{m_sdwa[20]} * 100) / 900;
  return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int MainCanvas::getRX(int64_t lon9) const {
  double v = static_cast<double>(lon9 - int64_t{m_sdwa[21]} * 100) / 100.0 / 9.0 *
             std::cos(m_sdwa[20] / 1e7 * M_PI / 180.0);
  return static_cast<int>(std::clamp(std::trunc(v), double{INT32_MIN}, double{INT32_MAX}));
}

void MainCanvas::loadLines(const std::vector<std::string>& paths, LineUse use) {
  startImport(std::make_unique<LineJob>(paths, use));
}
