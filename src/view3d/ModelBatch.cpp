/** @file ModelBatch.cpp  Merging placed primitives into a few large ones. */
#include "view3d/ModelBatch.h"

#include <algorithm>
#include <cmath>

#include "view3d/QV3D.h"

// Places the faces of many primitives on the CPU and gathers them by type, texture and lighting,
// so that they can be drawn as a few primitives. The add methods run each vertex through transform
// and append it to the arrays of its kind. getGroup turns these arrays into a group and keeps it
// until the next add or clear. The batch owns that group, so a pointer to it must not be kept
// across those calls.
void ModelBatch::transform(const Transform& t, double v[3]) {
  v[0] *= t.m_fScaleX, v[1] *= t.m_fScaleY, v[2] *= t.m_fScaleZ;
  for (size_t i = t.m_fRotate.size(); i >= 4; i -= 4) {
    const double a = t.m_fRotate[i - 4] * 3.14159265358979323846 / 180.0;
    double ax = t.m_fRotate[i - 3], ay = t.m_fRotate[i - 2], az = t.m_fRotate[i - 1];
    const double l = std::sqrt(ax * ax + ay * ay + az * az);
    // An axis of length zero has no direction; skipping it avoids a division by zero.
    if (l == 0) continue;
    ax /= l, ay /= l, az /= l;
    const double c = std::cos(a), s = std::sin(a), d = ax * v[0] + ay * v[1] + az * v[2];
    const double cx = ay * v[2] - az * v[1], cy = az * v[0] - ax * v[2], cz = ax * v[1] - ay * v[0];
    // Rotation about a unit axis: v cos a + (axis × v) sin a + axis (axis · v)(1 − cos a). With
    // 90° about z, (1, 0, 0) becomes (0, 1, 0). The result goes to r first because each component
    // needs the old v.
    const double r[3] = {v[0] * c + cx * s + ax * d * (1 - c), v[1] * c + cy * s + ay * d * (1 - c),
                         v[2] * c + cz * s + az * d * (1 - c)};
    v[0] = r[0], v[1] = r[1], v[2] = r[2];
  }
  v[0] += t.m_fTranslateX, v[1] += t.m_fTranslateY, v[2] += t.m_fTranslateZ;
}

void ModelBatch::add(const Primitive& p, const Transform& t, bool lit, int32_t color) {
  const int type = p.m_iPrimitiveType;
  if (type != Primitive::PRIMITIVE_LINES && type != Primitive::PRIMITIVE_TRIANGLES &&
      type != Primitive::PRIMITIVE_QUADS)
    return;
  const int per = type == Primitive::PRIMITIVE_LINES ? 2 : type;
  const bool textured = p.hasTextureCoords() && type != Primitive::PRIMITIVE_LINES;
  const bool faceLit = lit && type != Primitive::PRIMITIVE_LINES;
  // Adding 1 to the texture name keeps a textured primitive whose name is 0 apart from an
  // untextured one.
  Kind& k = m_kinds[{type, textured ? p.m_iTex + 1 : 0, faceLit}];
  if (textured) k.texture.m_iTex = p.m_iTex, k.texture.m_iTexW = p.m_iTexW, k.texture.m_iTexH = p.m_iTexH;
  for (int f = 0; f < p.m_iCnt; f++) {
    for (int j = 0; j < per; j++) {
      const int32_t* q = p.m_vertex.data() + (static_cast<size_t>(f) * per + j) * 3;
      double v[3] = {static_cast<double>(q[0]), static_cast<double>(q[1]), static_cast<double>(q[2])};
      transform(t, v);
      for (double c : v) k.v.push_back(static_cast<int32_t>(std::lround(c)));
      if (textured) {
        const size_t o = (static_cast<size_t>(f) * per + j) * 2;
        // Missing texels are filled with 0 so that tex keeps two values per vertex in step with v.
        k.tex.push_back(o < p.m_texOrg.size() ? p.m_texOrg[o] : 0);
        k.tex.push_back(o + 1 < p.m_texOrg.size() ? p.m_texOrg[o + 1] : 0);
      }
    }
    if (!textured) {
      int32_t c = color;
      // Any negative color selects the primitive's own: white if it has none, its single colour
      // for all faces, or else one per face.
      if (c < 0) c = p.m_color.empty() ? 0xFFFFFF : p.m_color[p.m_color.size() == 1 ? 0 : static_cast<size_t>(f)];
      k.colors.push_back(c);
    }
  }
  // The built group no longer matches the arrays, so getGroup has to build it anew.
  m_group.reset();
}

void ModelBatch::add(Object3D* o, const Transform& t) {
  if (!o) return;
  if (o->m_iType == Object3D::TYPE_PRIMITIVE) {
    auto* p = static_cast<Primitive*>(o);
    add(*p, t, p->hasNormals());
    return;
  }
  if (o->m_iType != Object3D::TYPE_GROUP) return;
  auto* g = static_cast<Group*>(o);
  for (int i = 0; i < g->getNumElements(); i++) add(g->getElement(i), t);
}

void ModelBatch::sortByColor(Kind& k, int type) {
  // Lit faces are drawn one by one with their material: faces of one colour side by side need it once.
  const size_t n = k.colors.size(), per = static_cast<size_t>(type) * 3;
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; i++) order[i] = i;
  // Sorting indices lets vertices and colours move together: colours 5, 2, 5 give the order 1, 0,
  // 2. The stable sort keeps faces of equal colour in the order they were added.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return k.colors[a] < k.colors[b]; });
  std::vector<int32_t> v(k.v.size()), c(n);
  for (size_t i = 0; i < n; i++) {
    std::copy_n(k.v.begin() + static_cast<std::ptrdiff_t>(order[i] * per), per,
                v.begin() + static_cast<std::ptrdiff_t>(i * per));
    c[i] = k.colors[order[i]];
  }
  k.v.swap(v);
  k.colors.swap(c);
}

Group* ModelBatch::getGroup() {
  if (m_group) return m_group.get();
  m_group = std::make_shared<Group>();
  for (auto& [key, k] : m_kinds) {
    const bool textured = std::get<1>(key) != 0;
    // Only lit untextured kinds are sorted. Textured ones have no colour list, and unlit ones send
    // no materials.
    if (!textured && std::get<2>(key)) sortByColor(k, std::get<0>(key));
    addKindPrimitives(*m_group, std::get<0>(key), k.v, textured ? nullptr : &k.colors, textured ? &k.tex : nullptr,
                      textured ? &k.texture : nullptr, std::get<2>(key));
  }
  return m_group.get();
}

void ModelBatch::clear() {
  m_kinds.clear();
  m_group.reset();
}
