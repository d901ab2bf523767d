/** @file gml_terrain.cpp  Elevation files: the import job that reads and checks a whole selection and then
 *  places its heights and kinds, the kinds' rules, the sea from missing heights, and saving the map. */
#include <algorithm>
#include <cmath>
#include <deque>

#include "exchange/ExchangeLib.h"
#include "exchange/GmlFile.h"
#include "exchange/GmlJob.h"
#include "exchange/ImportFiles.h"
#include "shell/MainCanvas.h"

namespace {

using gml::Span;
using gml::span;

// Node marks of a selection.
constexpr uint8_t IN_FOOTPRINT = 1, REACHED = 2, INLAND = 4, PENDING = 8;

/// One elevation file as read and checked.
struct Tile {
  std::string name;
  GmlGrid g;
  std::vector<int8_t> kinds;
  std::vector<int16_t> z;
};

/// Reads every file of a selection (refusing the whole selection at its first bad file), then places them in
/// order: heights blended by the overlap weights with the weight accumulated per node over the file, kinds
/// recorded per cell; after the last file the nodes no height reached are settled and the kinds applied.
class TopogrJob : public GmlJob {
 public:
  TopogrJob(std::vector<std::string> paths, bool kinds) : GmlJob(std::move(paths)), m_kinds(kinds) {}

  bool reading() const override { return m_phase != Phase::Place && m_phase != Phase::Finish; }

  bool step(MainCanvas& mc) override {
    switch (m_phase) {
      case Phase::Expand:
        if (!start(mc)) return false;
        m_phase = Phase::Grid;
        return true;
      case Phase::Grid:
        return grid(mc);
      case Phase::Tuples:
        return tuples(mc);
      case Phase::Place:
        return place(mc);
      case Phase::Finish:
        finish(mc);
        return false;
    }
    return false;
  }

 private:
  enum class Phase { Expand, Grid, Tuples, Place, Finish };

  /// The next file's grid description, and its message.
  bool grid(MainCanvas& mc) {
    size_t i = m_tiles.size();
    const std::string& name = m_files.files()[i].name;
    if (!m_files.open(i, m_path)) return refuse(mc, m_files.error());
    Tile t;
    t.name = name;
    if (!gml::loadGMLInf(m_lib, m_path, t.g)) return refuse(mc, ImportFiles::refusal("読み込めません", name));
    mc.putMsg(TX(gml::readingText(t.g.lat, t.g.lon)), -1);
    m_tiles.push_back(std::move(t));
    m_phase = Phase::Tuples;
    return true;
  }

  /// The next file's tuples; a file without a single height refuses the selection.
  bool tuples(MainCanvas& mc) {
    Tile& t = m_tiles.back();
    const size_t n = static_cast<size_t>(t.g.cols) * static_cast<size_t>(t.g.rows);
    t.kinds.assign(n, -1);
    t.z.assign(n, ARY2XML_NO_DATA);
    int32_t clamped = 0;
    int32_t valid = m_lib.readTuple(m_path.c_str(), t.kinds.data(), t.z.data(), static_cast<int32_t>(n), &clamped);
    m_lib.release();
    if (valid < 0) return refuse(mc, ImportFiles::refusal("読み込めません", t.name));
    if (valid == 0) return refuse(mc, ImportFiles::refusal("有効な標高がありません", t.name));
    mc.m_importStats.files++;
    mc.m_importStats.clamped += clamped;
    if (m_tiles.size() < m_files.files().size()) {
      m_phase = Phase::Grid;
    } else {
      m_phase = Phase::Place;
      m_tile = 0;
      m_row = -1;
    }
    return true;
  }

  /// Spans, accumulated weights and node marks of the tile about to be placed; false when it misses the map.
  bool prepare(MainCanvas& mc, const Tile& t) {
    if (mc.m_sdwa[20] == 0) {  // the first file of a map without an origin gives it its origin
      mc.m_sdwa[20] = static_cast<int32_t>(t.g.lat);
      mc.m_sdwa[21] = static_cast<int32_t>(t.g.lon);
    }
    const int my = Map::m_my, mx = Map::m_mx;
    if (m_node.empty()) m_node.assign(static_cast<size_t>(my + 1) * (mx + 1), 0);
    const double ms9 = 9.0 * Map::m_ms;
    const double c = std::cos(mc.m_sdwa[20] / 1e7 * M_PI / 180.0);
    const double height = static_cast<double>(t.g.height), width = static_cast<double>(t.g.width);
    const double ch = height / t.g.rows / ms9, cw = width / t.g.cols / ms9 * c;
    m_rows.assign(static_cast<size_t>(t.g.rows), Span());
    m_cols.assign(static_cast<size_t>(t.g.cols), Span());
    for (int i = 0; i < t.g.rows; i++) {
      double y = (height * i / t.g.rows + static_cast<double>(t.g.lat - mc.m_sdwa[20])) / ms9;
      if (y > my) break;
      if (y >= 0) span(y, ch, my, m_rows[static_cast<size_t>(i)]);
    }
    for (int j = 0; j < t.g.cols; j++) {
      double x = (width * j / t.g.cols + static_cast<double>(t.g.lon - mc.m_sdwa[21])) * c / ms9;
      if (x > mx) break;
      if (x >= 0) span(x, cw, mx, m_cols[static_cast<size_t>(j)]);
    }
    auto range = [](const std::vector<Span>& v, int& lo, int& hi) {
      lo = INT32_MAX, hi = -1;
      for (const Span& s : v)
        if (s.first >= 0) lo = std::min(lo, s.first), hi = std::max(hi, s.first + static_cast<int>(s.w.size()) - 1);
    };
    range(m_rows, m_r0, m_r1);
    range(m_cols, m_q0, m_q1);
    if (m_r1 < 0 || m_q1 < 0) return false;
    m_acc.assign(static_cast<size_t>(m_r1 - m_r0 + 1) * (m_q1 - m_q0 + 1), 0.0);
    m_box[0] = std::min(m_box[0], m_r0), m_box[1] = std::min(m_box[1], m_q0);
    m_box[2] = std::max(m_box[2], m_r1), m_box[3] = std::max(m_box[3], m_q1);
    if (m_kinds && m_cellKind.empty() && std::any_of(t.kinds.begin(), t.kinds.end(), [](int8_t k) { return k >= 0; }))
      m_cellKind.assign(static_cast<size_t>(my) * mx, -1);
    return true;
  }

  /// Places source rows of the current tile, 16 at a time, from the south.
  bool place(MainCanvas& mc) {
    if (m_tile >= m_tiles.size()) {
      m_phase = Phase::Finish;
      return true;
    }
    const Tile& t = m_tiles[m_tile];
    if (m_row < 0) {
      if (!prepare(mc, t)) {
        nextTile();
        return true;
      }
      m_row = 0;
    }
    const int my = Map::m_my, mx = Map::m_mx;
    const int accW = m_q1 - m_q0 + 1;
    const int end = std::min(t.g.rows, m_row + 16);
    for (int i = m_row; i < end; i++) {
      const Span& R = m_rows[static_cast<size_t>(i)];
      if (R.first < 0) continue;
      const size_t arow = static_cast<size_t>(t.g.rows - 1 - i) * t.g.cols;  // the arrays run from the north
      for (int j = 0; j < t.g.cols; j++) {
        const Span& C = m_cols[static_cast<size_t>(j)];
        if (C.first < 0) continue;
        const int h = t.z[arow + j], k = t.kinds[arow + j];
        const bool valid = h != ARY2XML_NO_DATA, inland = !valid && k == 1;
        for (size_t a = 0; a < R.w.size(); a++) {
          const int r = R.first + static_cast<int>(a);
          for (size_t b = 0; b < C.w.size(); b++) {
            const int q = C.first + static_cast<int>(b);
            uint8_t& mark = m_node[static_cast<size_t>(r) * (mx + 1) + q];
            mark |= IN_FOOTPRINT;
            if (valid) {
              const double w = R.w[a] * C.w[b];
              double& acc = m_acc[static_cast<size_t>(r - m_r0) * accW + (q - m_q0)];
              Map::setSLvBlend(r, q, h, acc, w);
              acc += w;
              mark |= REACHED;
            } else if (inland) {
              mark |= INLAND;
            }
            if (k >= 0 && !m_cellKind.empty() && r < my && q < mx) m_cellKind[static_cast<size_t>(r) * mx + q] = static_cast<int8_t>(k);
          }
        }
      }
    }
    m_row = end;
    if (m_row >= t.g.rows) nextTile();
    return true;
  }

  void nextTile() {
    m_tiles[m_tile].kinds = {};
    m_tiles[m_tile].z = {};
    m_tile++;
    m_row = -1;
  }

  /// The nodes of the footprints that no height reached: none, or inland water filled from its shore;
  /// then the kinds and the sea.
  void finish(MainCanvas& mc) {
    const int my = Map::m_my, mx = Map::m_mx, W = mx + 1;
    if (m_box[2] >= 0) {
      std::vector<int32_t> frontier;
      for (int r = m_box[0]; r <= m_box[2]; r++)
        for (int q = m_box[1]; q <= m_box[3]; q++) {
          uint8_t& m = m_node[static_cast<size_t>(r) * W + q];
          if (!(m & IN_FOOTPRINT) || (m & REACHED)) continue;
          if (m & INLAND) {
            m |= PENDING;
          } else {
            Map::setSLv(r, q, ARY2XML_NO_DATA);
          }
        }
      fillInland(my, mx);
      if (!m_cellKind.empty()) {
        for (int r = 0; r < my; r++)
          for (int q = 0; q < mx; q++) {
            int k = m_cellKind[static_cast<size_t>(r) * mx + q];
            if (k >= 0) mc.setImportKind(r, q, k);
          }
      }
      mc.renewTypSea(std::max(0, m_box[0] - 1), std::max(0, m_box[1] - 1), std::min(my - 1, m_box[2]),
                     std::min(mx - 1, m_box[3]));
    }
    // The 3D view's ground tiles are dropped here once it keeps them.
    mc.m_bRepaint = true;
    if (mc.m_importStats.clamped > 0)
      mc.putMsg(TX("標高を切り詰めました"), -1);
    else
      mc.putMsg(TX("読込完了"), 3000);
  }

  /// Pending inland-water nodes take, breadth first from the shore, the lowest height of their eight
  /// neighbours that have one (a whole ring at a time); those no ring reaches have none.
  void fillInland(int my, int mx) {
    const int W = mx + 1;
    auto pending = [&](int r, int q) { return (m_node[static_cast<size_t>(r) * W + q] & PENDING) != 0; };
    std::vector<int32_t> ring, next;
    std::vector<int16_t> value;
    auto lowest = [&](int r, int q, int16_t& v) {
      bool any = false;
      for (int dr = -1; dr <= 1; dr++)
        for (int dq = -1; dq <= 1; dq++) {
          int y = r + dr, x = q + dq;
          if ((dr == 0 && dq == 0) || y < 0 || x < 0 || y > my || x > mx || pending(y, x)) continue;
          int z = Map::getSLv(y, x);
          if (z == ARY2XML_NO_DATA) continue;
          if (!any || z < v) v = static_cast<int16_t>(z);
          any = true;
        }
      return any;
    };
    for (int r = m_box[0]; r <= m_box[2]; r++)
      for (int q = m_box[1]; q <= m_box[3]; q++)
        if (pending(r, q)) ring.push_back(r * W + q);
    std::vector<int32_t> all = ring;
    while (!ring.empty()) {
      next.clear();
      value.clear();
      std::vector<int32_t> found;
      for (int32_t n : ring) {
        int16_t v;
        if (pending(n / W, n % W) && lowest(n / W, n % W, v)) found.push_back(n), value.push_back(v);
      }
      if (found.empty()) break;
      for (size_t i = 0; i < found.size(); i++) {
        Map::setSLv(found[i] / W, found[i] % W, value[i]);
        m_node[static_cast<size_t>(found[i])] &= static_cast<uint8_t>(~PENDING);
      }
      // The next ring: pending neighbours of the nodes just filled.
      for (int32_t n : found) {
        int r = n / W, q = n % W;
        for (int dr = -1; dr <= 1; dr++)
          for (int dq = -1; dq <= 1; dq++) {
            int y = r + dr, x = q + dq;
            if (y < 0 || x < 0 || y > my || x > mx || !pending(y, x)) continue;
            uint8_t& m = m_node[static_cast<size_t>(y) * W + x];
            if (m & 16) continue;
            m |= 16;
            next.push_back(y * W + x);
          }
      }
      for (int32_t n : next) m_node[static_cast<size_t>(n)] &= static_cast<uint8_t>(~16);
      ring.swap(next);
    }
    for (int32_t n : all)
      if (m_node[static_cast<size_t>(n)] & PENDING) Map::setSLv(n / W, n % W, ARY2XML_NO_DATA);
  }

  bool m_kinds;
  std::string m_path;
  std::vector<Tile> m_tiles;
  Phase m_phase = Phase::Expand;
  size_t m_tile = 0;
  int m_row = -1;
  std::vector<Span> m_rows, m_cols;
  std::vector<double> m_acc;     // accumulated weight of the nodes m_r0…m_r1 × m_q0…m_q1 for the current file
  int m_r0 = 0, m_r1 = -1, m_q0 = 0, m_q1 = -1;
  std::vector<uint8_t> m_node;   // marks of every node for the selection
  std::vector<int8_t> m_cellKind;  // kind each cell gets, −1 none (only with kinds)
  int m_box[4] = {INT32_MAX, INT32_MAX, -1, -1};  // nodes of all footprints: rows, columns
};

}  // namespace

void MainCanvas::loadTopogr(const std::vector<std::string>& paths, bool kinds) {
  startImport(std::make_unique<TopogrJob>(paths, kinds));
}

bool MainCanvas::setImportKind(int my, int mx, int k) {
  if (k < 0 || k > 48 || k == 2 || (k >= 6 && k <= 24)) return false;
  int t = getMapTyp(my, mx);
  if (t < 0 || t == k || t == 2 || t == 6 || t == 7 || Map::isRoad(t) || t == 24) return false;
  if ((Map::isHouse(t) || Map::isOffice(t)) && isOwner(my, mx)) return false;
  if (k >= 25)
    constructBuilding(my, mx, k, -1);
  else
    setMapTyp(my, mx, k);
  return true;
}

void MainCanvas::renewTypSea(int my0, int mx0, int my1, int mx1) {
  for (int my = my0; my <= my1; my++)
    for (int mx = mx0; mx <= mx1; mx++) {
      if (Map::getZ(my, mx) != Map::NO_DATA || Map::getZ(my, mx + 1) != Map::NO_DATA ||
          Map::getZ(my + 1, mx) != Map::NO_DATA || Map::getZ(my + 1, mx + 1) != Map::NO_DATA)
        continue;
      setImportKind(my, mx, 0);
    }
}

void MainCanvas::saveTopogr(const std::string& name, bool kinds) {
  XmlLib lib;
  if (!lib.load()) {
    putMsg(ExchangeLib::missingMessage("ary2xml"), -1);
    return;
  }
  std::string file = name;
  auto hasXml = [](const std::string& s) {
    if (s.size() < 4) return false;
    std::string e = s.substr(s.size() - 4);
    for (char& c : e) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return e == ".xml";
  };
  if (!hasXml(file)) file += ".xml";
  const int my = Map::m_my, mx = Map::m_mx;
  // Node (gy, gx) carries the kind of cell (gy, gx); the north row and the east column carry none.
  std::vector<int8_t> k;
  if (kinds) {
    k.assign(static_cast<size_t>(my + 1) * (mx + 1), -1);
    for (int gy = 0; gy < my; gy++)
      for (int gx = 0; gx < mx; gx++) k[static_cast<size_t>(gy) * (mx + 1) + gx] = Map::m_aTyp[gy * mx + gx];
  }
  int32_t r = lib.write(Map::m_aSLv.data(), kinds ? k.data() : nullptr, mx + 1, -(my + 1), Map::m_ms,
                        m_sdwa[20] / 1e7, m_sdwa[21] / 1e7, file.c_str());
  lib.release();
  putMsg(TX(r == 0 ? "保存しました" : "保存できませんでした"), r == 0 ? 1000 : -1);
}
