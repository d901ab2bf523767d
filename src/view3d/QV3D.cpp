/** @file QV3D.cpp  Building models by kind, their transformed vertices, and block groups. */
#include "view3d/QV3D.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "view3d/Graphics3D.h"

// Splits compact primitive lists into integer arrays by kind and lighting, then merges placed
// copies of such models into one drawable group. In addElement a model's vertices pass through
// getVertexArray, which turns and moves them, into the group's own arrays; the first getGroup or
// render makes primitives of these and keeps the result. The vertex, colour and texture arrays of
// a kind run in parallel, so whatever appends to one must append the matching entries to the
// other. The group holds copies, so a model changed after addElement does not change in the group.
int64_t QV3DGroup::s_iBuilds = 0;

namespace {
// The getters return references, so an unknown kind needs an empty vector that outlives the call.
const std::vector<int32_t> kNone;

void append(std::vector<int32_t>& to, const std::vector<int32_t>& from) {
  to.insert(to.end(), from.begin(), from.end());
}
}  // namespace

QV3D::QV3D(const std::vector<int32_t>& list, const std::vector<int32_t>& colors) {
  size_t i = 0, n = 0;
  while (i < list.size()) {
    const int type = list[i++];
    const int len = type * 3;
    // An unknown type code or a cut-off coordinate run ends the parse; the primitives read so far
    // stay.
    if (type < 2 || type > 4 || i + len > list.size()) break;
    // Lines use up a colour too, since n counts every primitive; past the end of colors the face
    // is white.
    const int32_t c = n < colors.size() ? colors[n] : 0xFFFFFF;
    auto& v = type == 2 ? m_lv : type == 3 ? m_tpv : m_qpv;
    auto& col = type == 2 ? m_lc : type == 3 ? m_tpc : m_qpc;
    v.insert(v.end(), list.begin() + static_cast<std::ptrdiff_t>(i),
             list.begin() + static_cast<std::ptrdiff_t>(i + len));
    col.push_back(c);
    i += len;
    n++;
  }
}

// Two cursors run beside the list: t over the u, v values and face over the light entries. Lines
// advance neither, so tex and light must hold entries for triangles and quads only.
QV3D::QV3D(const std::vector<int32_t>& list, const std::vector<int32_t>& tex, const std::vector<int32_t>& light, int y,
           int x) {
  size_t i = 0, t = 0, face = 0;
  while (i < list.size()) {
    const int type = list[i++];
    const int len = type * 3;
    if (type < 2 || type > 4 || i + len > list.size()) break;
    const auto from = list.begin() + static_cast<std::ptrdiff_t>(i);
    if (type == 2) {
      m_lv.insert(m_lv.end(), from, from + len);
      m_lc.push_back(0xFFFFFF);
    } else {
      // A face without a light entry counts as unlit.
      const bool lit = face < light.size() && light[face] < 0;
      auto& v = type == 3 ? (lit ? m_tpv : m_tnv) : (lit ? m_qpv : m_qnv);
      auto& tc = type == 3 ? (lit ? m_tpt : m_tnt) : (lit ? m_qpt : m_qnt);
      v.insert(v.end(), from, from + len);
      for (int k = 0; k < type; k++) {
        // Missing texture values read as 0 before the cell offset is added: u 5 in a cell at x 64
        // becomes 69.
        const int32_t u = t < tex.size() ? tex[t] : 0, w = t + 1 < tex.size() ? tex[t + 1] : 0;
        tc.push_back(u + x);
        tc.push_back(w + y);
        t += 2;
      }
      face++;
    }
    i += len;
  }
}

void QV3D::addQV3D(const QV3D& m, int z, int y, int x) {
  auto moved = [&](std::vector<int32_t>& to, const std::vector<int32_t>& from) {
    for (size_t k = 0; k + 2 < from.size(); k += 3) {
      to.push_back(from[k] + x);
      to.push_back(from[k + 1] + y);
      to.push_back(from[k + 2] + z);
    }
  };
  moved(m_lv, m.m_lv), append(m_lc, m.m_lc);
  moved(m_tpv, m.m_tpv), append(m_tpc, m.m_tpc), append(m_tpt, m.m_tpt);
  moved(m_tnv, m.m_tnv), append(m_tnc, m.m_tnc), append(m_tnt, m.m_tnt);
  moved(m_qpv, m.m_qpv), append(m_qpc, m.m_qpc), append(m_qpt, m.m_qpt);
  moved(m_qnv, m.m_qnv), append(m_qnc, m.m_qnc), append(m_qnt, m.m_qnt);
  // Groups built from the old arrays would no longer match the model.
  m_grp.reset();
  m_grn.reset();
}

const std::vector<int32_t>& QV3D::vertices(int kind, bool lit) const {
  switch (kind) {
    case LINES:
      return m_lv;
    case TRIANGLES:
      return lit ? m_tpv : m_tnv;
    case QUADS:
      return lit ? m_qpv : m_qnv;
    default:
      return kNone;
  }
}

// The model is scaled along x and z only, then turned about z, with the offset added before the
// cast so that rounding acts on the final position. With tilt 0 and heading π/2, vertex (10, 0, 0)
// comes out as (0, 10, 0) plus the offset.
std::vector<int32_t> QV3D::getVertexArray(int kind, bool lit, int z, int y, int x, double heading, double tilt,
                                          double scaleX, double scaleZ) const {
  const std::vector<int32_t>& v = vertices(kind, lit);
  std::vector<int32_t> out(v.size());
  const double ch = std::cos(heading), sh = std::sin(heading), ct = std::cos(tilt), st = std::sin(tilt);
  for (size_t k = 0; k + 2 < v.size(); k += 3) {
    const double X = v[k] * scaleX, Y = v[k + 1], Z = v[k + 2] * scaleZ;
    out[k] = static_cast<int32_t>(X * ch * ct - Y * sh - Z * st + 0.5 + x);
    out[k + 1] = static_cast<int32_t>(Y * ch + X * sh + 0.5 + y);
    out[k + 2] = static_cast<int32_t>(Z + X * st + 0.5 + z);
  }
  return out;
}

const std::vector<int32_t>& QV3D::getColorArray(int kind, bool lit) const {
  switch (kind) {
    case LINES:
      return m_lc;
    case TRIANGLES:
      return lit ? m_tpc : m_tnc;
    case QUADS:
      return lit ? m_qpc : m_qnc;
    default:
      return kNone;
  }
}

const std::vector<int32_t>& QV3D::getTextureCoordArray(int kind, bool lit) const {
  switch (kind) {
    case TRIANGLES:
      return lit ? m_tpt : m_tnt;
    case QUADS:
      return lit ? m_qpt : m_qnt;
    default:
      return kNone;
  }
}

// Only the colours already present are overwritten, so the lit quads of a textured model, which
// have none, stay as they are.
void QV3D::setColor(int32_t c) {
  std::fill(m_qpc.begin(), m_qpc.end(), c);
  m_grp.reset();
  m_grn.reset();
}

// A face takes 3 × kind integers: 24 integers of quads give 24 / 12 = 2 faces.
int QV3D::count(int kind, bool lit) const { return static_cast<int>(vertices(kind, lit).size() / (3 * kind)); }

// ---------------------------------------------------------------- QV3DGroup

QV3DGroup::QV3DGroup(float x, float y, float z, std::shared_ptr<Texture> tex)
    : m_tx(x), m_ty(y), m_tz(z), m_tex(std::move(tex)) {}

// Name 0 means there is no list; any other name needs its GL context current here.
QV3DGroup::~QV3DGroup() {
  if (m_uiDList) glDeleteLists(m_uiDList, 1);
}

// The merged arrays stay, so the next getGroup rebuilds the same content; use a new object to
// start with an empty block.
void QV3DGroup::start(float x, float y, float z) {
  m_tx = x, m_ty = y, m_tz = z;
  m_gr.reset();
}

void QV3DGroup::addElement(const QV3D& m, bool lit, int z, int y, int x, double heading, double tilt, double scaleX,
                           double scaleZ) {
  // One choice for the whole model: it must be textured throughout or coloured throughout, or the
  // attributes would no longer line up with the vertices. Textured models in a group share its
  // single texture.
  const bool textured = m.isTexture();
  append(m_lv, m.getVertexArray(QV3D::LINES, false, z, y, x, heading, tilt, scaleX, scaleZ));
  append(m_lc, m.m_lc);
  for (int kind : {QV3D::TRIANGLES, QV3D::QUADS}) {
    for (bool modelLit : {true, false}) {
      if (m.count(kind, modelLit) == 0) continue;
      // With lit off, both passes of the inner loop append to the same unlit list, the model's lit
      // faces first.
      const bool toLit = modelLit && lit;
      const bool tri = kind == QV3D::TRIANGLES;
      std::vector<int32_t>& v = textured ? (tri ? (toLit ? m_ttpv : m_ttnv) : (toLit ? m_qtpv : m_qtnv))
                                         : (tri ? (toLit ? m_tcpv : m_tcnv) : (toLit ? m_qcpv : m_qcnv));
      std::vector<int32_t>& a = textured ? (tri ? (toLit ? m_ttpt : m_ttnt) : (toLit ? m_qtpt : m_qtnt))
                                         : (tri ? (toLit ? m_tcpc : m_tcnc) : (toLit ? m_qcpc : m_qcnc));
      append(v, m.getVertexArray(kind, modelLit, z, y, x, heading, tilt, scaleX, scaleZ));
      append(a, textured ? m.getTextureCoordArray(kind, modelLit) : m.getColorArray(kind, modelLit));
    }
  }
  // The built group lacks the new instance, so the next getGroup has to build again.
  m_gr.reset();
}

// Cuts the list into runs of at most maxFaces, which must be above 0 for the loop to advance. With
// the default limit, 70000 faces become primitives of 32767, 32767 and 4466; an empty list adds
// nothing.
void addKindPrimitives(Group& g, int type, const std::vector<int32_t>& v, const std::vector<int32_t>* colors,
                       const std::vector<int32_t>* tex, const Texture* texture, bool lit, int maxFaces) {
  // For triangles and quads the type code is also the number of corners.
  const int per = type == Primitive::PRIMITIVE_LINES ? 2 : type;
  const int faces = static_cast<int>(v.size() / (3 * per));
  for (int first = 0; first < faces; first += maxFaces) {
    const int n = std::min(maxFaces, faces - first);
    // The flags must be complete before the Primitive is made, because the code below fills its
    // arrays in place and does not grow them.
    int flags = 0;
    if (colors) flags |= Primitive::COLOR_PER_FACE;
    if (tex) flags |= Primitive::TEXTURE_COORD_PER_VERTEX;
    if (lit && type != Primitive::PRIMITIVE_LINES) flags |= Primitive::NORMAL_PER_FACE;
    auto p = std::make_shared<Primitive>(type, flags, n);
    const auto vf = v.begin() + static_cast<std::ptrdiff_t>(first) * per * 3;
    std::copy(vf, vf + static_cast<std::ptrdiff_t>(n) * per * 3, p->getVertexArray().begin());
    if (colors) {
      std::vector<int32_t>& c = p->getColorArray();
      for (int f = 0; f < n; f++) {
        const size_t k = static_cast<size_t>(first + f);
        c[static_cast<size_t>(f)] = k < colors->size() ? (*colors)[k] : 0xFFFFFF;
      }
    }
    if (tex) {
      std::vector<int32_t>& t = p->getTextureCoordArray();
      for (size_t k = 0; k < t.size(); k++) {
        // Skips the u, v pairs of earlier runs: the second run of quads starts at 32767 × 4 × 2 =
        // 262136.
        const size_t s = static_cast<size_t>(first) * per * 2 + k;
        t[k] = s < tex->size() ? (*tex)[s] : 0;
      }
      if (texture) p->setTexture(*texture);
    }
    if (lit && type != Primitive::PRIMITIVE_LINES) p->createNormalArray();
    g.addElement(p);
  }
}

// Builds once and then returns the kept group, even when it is empty. The pointer belongs to this
// object and must not be used after start or addElement, which drop the group.
Group* QV3DGroup::getGroup() {
  if (m_gr) return m_gr.get();
  s_iBuilds++;
  m_gr = std::make_shared<Group>();
  Group& g = *m_gr;
  const Texture* t = m_tex.get();
  addKindPrimitives(g, Primitive::PRIMITIVE_LINES, m_lv, &m_lc, nullptr, nullptr, false);
  addKindPrimitives(g, Primitive::PRIMITIVE_TRIANGLES, m_tcpv, &m_tcpc, nullptr, nullptr, true);
  addKindPrimitives(g, Primitive::PRIMITIVE_TRIANGLES, m_tcnv, &m_tcnc, nullptr, nullptr, false);
  addKindPrimitives(g, Primitive::PRIMITIVE_TRIANGLES, m_ttpv, nullptr, &m_ttpt, t, true);
  addKindPrimitives(g, Primitive::PRIMITIVE_TRIANGLES, m_ttnv, nullptr, &m_ttnt, t, false);
  addKindPrimitives(g, Primitive::PRIMITIVE_QUADS, m_qcpv, &m_qcpc, nullptr, nullptr, true);
  addKindPrimitives(g, Primitive::PRIMITIVE_QUADS, m_qcnv, &m_qcnc, nullptr, nullptr, false);
  addKindPrimitives(g, Primitive::PRIMITIVE_QUADS, m_qtpv, nullptr, &m_qtpt, t, true);
  addKindPrimitives(g, Primitive::PRIMITIVE_QUADS, m_qtnv, nullptr, &m_qtnt, t, false);
  return m_gr.get();
}

void QV3DGroup::render(Graphics3D& g3) {
  Transform t;
  // The translation is applied at draw time, so the built vertices stay relative to the block.
  t.translate(m_tx, m_ty, m_tz);
  g3.renderObject3D(getGroup(), &t);
}
