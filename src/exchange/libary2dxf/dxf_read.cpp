/** @file dxf_read.cpp  dxf2ary: the segments of an ASCII DXF drawing, read through dxflib. */
#include <dl_creationadapter.h>
#include <dl_dxf.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/ary2dxf.h"
#include "exchange/libary2dxf/dxf_text.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
/// Chords of an arc span at most this many degrees.
constexpr double kChordDegrees = 10.0;

/// A point in drawing units.
struct P3 {
  double x = 0, y = 0, z = 0;
};

/// One straight segment in drawing units, with its layer as stored and its class value.
struct RawSeg {
  int layer;  // index into the layer names
  P3 f, t;
  int cls;
};

/// Per-entity state that dxflib does not hand over: the ENSEN XDATA class and the paper-space flag.
struct EntityExtra {
  bool ensen = false;  // an ENSEN 1070 value was seen
  int cls = 0;
  bool paper = false;
  bool inEnsenApp = false;
};

/// Maps a vector from an entity's object coordinate system (extrusion direction n) to world coordinates
/// by the arbitrary-axis rule.
struct Ocs {
  P3 ax{1, 0, 0}, ay{0, 1, 0}, az{0, 0, 1};
  explicit Ocs(const double* n) {
    if (!n) return;
    double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(len > 1e-12) || (n[0] == 0 && n[1] == 0 && n[2] > 0)) return;
    az = {n[0] / len, n[1] / len, n[2] / len};
    P3 w = (std::fabs(az.x) < 1.0 / 64 && std::fabs(az.y) < 1.0 / 64) ? P3{0, 1, 0} : P3{0, 0, 1};
    ax = cross(w, az);
    double l = std::sqrt(ax.x * ax.x + ax.y * ax.y + ax.z * ax.z);
    ax = {ax.x / l, ax.y / l, ax.z / l};
    ay = cross(az, ax);
  }
  static P3 cross(const P3& a, const P3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  P3 world(double x, double y, double z) const {
    return {x * ax.x + y * ay.x + z * az.x, x * ax.y + y * ay.y + z * az.y, x * ax.z + y * ay.z + z * az.z};
  }
};

/// Number of equal chords for an arc of the given span in degrees.
int chordCount(double degrees) {
  double n = std::ceil(std::fabs(degrees) / kChordDegrees - 1e-9);
  return static_cast<int>(std::clamp(n, 1.0, 36.0));
}

/// Collects the segments of the drawing as dxflib reports its entities.
class Collector : public DL_CreationAdapter {
 public:
  std::vector<RawSeg> segs;
  std::vector<std::string> layers;  // layer names as stored, by first use
  std::string acadver, codepage;
  int insunits = 0;
  bool sawSection = false, sawEof = false;

  void processCodeValuePair(unsigned int code, const std::string& value) override {
    if (code == 0) {
      if (value == "SECTION") sawSection = true;
      if (value == "EOF") sawEof = true;
      m_prev = m_cur;
      m_cur = EntityExtra();
      return;
    }
    if (code == 1001) {
      m_cur.inEnsenApp = value == "ENSEN";
    } else if (code == 1070 && m_cur.inEnsenApp && !m_cur.ensen) {
      m_cur.ensen = true;
      m_cur.cls = std::atoi(value.c_str());
    } else if (code == 67) {
      m_cur.paper = std::atoi(value.c_str()) == 1;
    }
  }
  void setVariableString(const std::string& key, const std::string& value, int) override {
    if (key == "$ACADVER") acadver = value;
    if (key == "$DWGCODEPAGE") codepage = value;
  }
  void setVariableInt(const std::string& key, int value, int) override {
    if (key == "$INSUNITS") insunits = value;
  }
  void addBlock(const DL_BlockData&) override {
    flush();
    m_inBlock = true;
  }
  void endBlock() override {
    flush();
    m_inBlock = false;
  }
  void addLine(const DL_LineData& d) override {
    flush();
    if (!wanted()) return;
    add({d.x1, d.y1, d.z1}, {d.x2, d.y2, d.z2}, attributes.getLayer(), m_prev);
  }
  void addArc(const DL_ArcData& d) override {
    flush();
    if (!wanted()) return;
    double span = d.angle2 - d.angle1;
    if (!std::isfinite(span) || !std::isfinite(d.radius)) return;
    span = std::fmod(span, 360.0);
    if (span <= 0) span += 360.0;
    int n = chordCount(span);
    Ocs ocs(extrusionDirection());
    P3 last{};
    for (int k = 0; k <= n; k++) {
      double a = (d.angle1 + span * k / n) * kPi / 180.0;
      P3 p = ocs.world(d.cx + d.radius * std::cos(a), d.cy + d.radius * std::sin(a), d.cz);
      if (k > 0) add(last, p, attributes.getLayer(), m_prev);
      last = p;
    }
  }
  void addPolyline(const DL_PolylineData& d) override {
    flush();
    m_poly = true;
    m_polyKeep = wanted() && (d.flags & (16 | 64)) == 0;
    m_poly3d = (d.flags & 8) != 0;
    m_polyClosed = (d.flags & 1) != 0;
    m_polyElev = d.elevation;
    m_polyExtra = m_prev;
    m_polyLayer = attributes.getLayer();
    const double* n = extrusionDirection();
    m_polyN[0] = n ? n[0] : 0, m_polyN[1] = n ? n[1] : 0, m_polyN[2] = n ? n[2] : 1;
    m_verts.clear();
  }
  void addVertex(const DL_VertexData& d) override {
    if (!m_poly) return;
    m_verts.push_back({{d.x, d.y, d.z}, d.bulge});
  }
  void endSequence() override { flush(); }

  /// Ends the open polyline: its vertices (and, when closed, the way back to the first) become segments.
  void flush() {
    if (!m_poly) return;
    m_poly = false;
    if (!m_polyKeep || m_verts.size() < 2) return;
    Ocs ocs(m_poly3d ? nullptr : m_polyN);
    size_t n = m_verts.size(), edges = m_polyClosed ? n : n - 1;
    for (size_t i = 0; i < edges; i++) {
      const Vertex& a = m_verts[i];
      const Vertex& b = m_verts[(i + 1) % n];
      if (m_poly3d) {
        add(a.p, b.p, m_polyLayer, m_polyExtra);
      } else {
        edge2d(ocs, a.p, b.p, a.bulge);
      }
    }
  }

 private:
  struct Vertex {
    P3 p;
    double bulge;
  };

  bool wanted() const { return !m_inBlock && !m_prev.paper; }

  const double* extrusionDirection() {
    DL_Extrusion* e = getExtrusion();
    return e ? e->getDirection() : nullptr;
  }

  /// A 2D polyline edge from a to b at the polyline's elevation; a bulge gives chords of the arc.
  void edge2d(const Ocs& ocs, const P3& a, const P3& b, double bulge) {
    double z = m_polyElev;
    if (!std::isfinite(bulge) || std::fabs(bulge) < 1e-12) {
      add(ocs.world(a.x, a.y, z), ocs.world(b.x, b.y, z), m_polyLayer, m_polyExtra);
      return;
    }
    double theta = 4.0 * std::atan(bulge);  // signed included angle
    double dx = b.x - a.x, dy = b.y - a.y;
    double off = (1.0 - bulge * bulge) / (4.0 * bulge);
    double cx = (a.x + b.x) / 2 - dy * off, cy = (a.y + b.y) / 2 + dx * off;
    double r = std::hypot(a.x - cx, a.y - cy);
    double a0 = std::atan2(a.y - cy, a.x - cx);
    int n = chordCount(theta * 180.0 / kPi);
    P3 last = ocs.world(a.x, a.y, z);
    for (int k = 1; k <= n; k++) {
      P3 p = k == n ? ocs.world(b.x, b.y, z)
                    : ocs.world(cx + r * std::cos(a0 + theta * k / n), cy + r * std::sin(a0 + theta * k / n), z);
      add(last, p, m_polyLayer, m_polyExtra);
      last = p;
    }
  }

  void add(const P3& f, const P3& t, const std::string& name, const EntityExtra& extra) {
    auto it = m_layerIndex.find(name);
    int li;
    if (it == m_layerIndex.end()) {
      li = static_cast<int>(layers.size());
      layers.push_back(name);
      m_layerIndex.emplace(name, li);
    } else {
      li = it->second;
    }
    int cls = 0;
    if (extra.ensen) {
      int c = extra.cls;
      cls = (c == 4 || c == 6 || c == 8 || c == 12 || c == 24) ? c : 12;
    }
    segs.push_back({li, f, t, cls});
  }

  EntityExtra m_cur, m_prev, m_polyExtra;
  bool m_inBlock = false;
  bool m_poly = false, m_polyKeep = false, m_poly3d = false, m_polyClosed = false;
  double m_polyElev = 0, m_polyN[3] = {0, 0, 1};
  std::string m_polyLayer;
  std::vector<Vertex> m_verts;
  std::map<std::string, int> m_layerIndex;
};

/// Metres per drawing unit for a $INSUNITS value; unitless and unknown values are metres.
double metresPerUnit(int insunits) {
  switch (insunits) {
    case 1: return 0.0254;
    case 2: return 0.3048;
    case 3: return 1609.344;
    case 4: return 0.001;
    case 5: return 0.01;
    case 7: return 1000.0;
    case 8: return 0.0254e-6;
    case 9: return 0.0254e-3;
    case 10: return 0.9144;
    case 11: return 1e-10;
    case 12: return 1e-9;
    case 13: return 1e-6;
    case 14: return 0.1;
    case 15: return 10.0;
    case 16: return 100.0;
    default: return 1.0;
  }
}

/// A coordinate in R units (0.1 m), rounded and clamped to 32 bits; not a number gives the lowest value.
int32_t toR(double v, double metres) {
  double r = std::round(v * metres * 10.0);
  if (!(r == r)) return INT32_MIN;
  return static_cast<int32_t>(std::clamp(r, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

/// True when the file starts with the binary DXF sentinel.
bool isBinaryDxf(const char* file) {
  std::ifstream in(file, std::ios::binary);
  char head[18] = {};
  in.read(head, sizeof head);
  return in.gcount() == sizeof head && std::memcmp(head, "AutoCAD Binary DXF", sizeof head) == 0;
}

/// Whether the DXF version stores text as UTF-8 (AC1021, R2007, and later).
bool utf8Version(const std::string& acadver) {
  if (acadver.size() < 6 || acadver.compare(0, 2, "AC") != 0) return false;
  return std::atoi(acadver.c_str() + 2) >= 1021;
}

}  // namespace

extern "C" int32_t dxf2ary(const char* file, char (*layers)[16], int32_t* values, int32_t capacity,
                           int32_t* count) {
  if (!count) return 0;
  *count = 0;
  if (!file || capacity < 0 || (capacity > 0 && (!layers || !values))) return 0;
  struct stat st;
  if (::stat(file, &st) != 0 || !S_ISREG(st.st_mode) || isBinaryDxf(file)) return 0;
  Collector c;
  try {
    DL_Dxf dxf;
    if (!dxf.in(file, &c)) return 0;
    c.flush();
  } catch (...) {
    return 0;
  }
  if (!c.sawSection || !c.sawEof) return 0;
  double metres = metresPerUnit(c.insunits);
  // Segments whose ends meet in the plane after rounding cannot be laid and are left out.
  struct Out {
    int layer;
    int32_t v[7];
  };
  std::vector<Out> out;
  out.reserve(c.segs.size());
  for (const RawSeg& s : c.segs) {
    Out o{s.layer, {toR(s.f.z, metres), toR(s.f.y, metres), toR(s.f.x, metres), toR(s.t.z, metres),
                    toR(s.t.y, metres), toR(s.t.x, metres), s.cls}};
    if (o.v[1] == o.v[4] && o.v[2] == o.v[5]) continue;
    out.push_back(o);
  }
  if (out.size() > static_cast<size_t>(INT32_MAX)) return 0;
  *count = static_cast<int32_t>(out.size());
  if (out.size() > static_cast<size_t>(capacity)) return 0;
  std::string charset = dxftext::codepageCharset(c.codepage);
  bool utf8 = utf8Version(c.acadver);
  std::vector<std::string> names;
  names.reserve(c.layers.size());
  for (const std::string& raw : c.layers) names.push_back(dxftext::layerToCp932(raw, charset, utf8));
  for (size_t i = 0; i < out.size(); i++) {
    std::memset(layers[i], 0, 16);
    const std::string& n = names[static_cast<size_t>(out[i].layer)];
    std::memcpy(layers[i], n.data(), std::min<size_t>(n.size(), 15));
    std::memcpy(values + i * 7, out[i].v, sizeof out[i].v);
  }
  return 1;
}
