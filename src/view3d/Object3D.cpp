/** @file Object3D.cpp  Primitive arrays, their float views, face normals and texture coordinates. */
#include "view3d/Object3D.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

// Keeps primitives as integer arrays and derives float copies for OpenGL when they are first asked
// for. Empty float colours or normals mean "not built", while texture coordinates use a flag; the
// array getters of Primitive reset these marks. Values written through a reference kept from
// before a build therefore go unnoticed until a getter is called again. Face normals are computed
// from the vertices, so createNormalArray has to run after these are filled.
int64_t Primitive::s_iFloatBuilds = 0;

Primitive::Primitive(int32_t type, int32_t flags, int32_t n) : m_iPrimitiveType(type) {
  m_iType = TYPE_PRIMITIVE;
  // A negative count becomes 0, so the array sizes below cannot wrap around.
  m_iCnt = n = std::max(n, 0);
  // One colour for the whole primitive wins when both colour flags are given. Colours start as 0,
  // which is black.
  if (flags & COLOR_PER_PRIMITIVE)
    m_color.assign(1, 0);
  else if (flags & COLOR_PER_FACE)
    m_color.assign(static_cast<size_t>(n), 0);
  const size_t faces = static_cast<size_t>(n);
  switch (type) {
    case PRIMITIVE_LINES:
      m_vertex.assign(faces * 6, 0);
      break;
    case PRIMITIVE_TRIANGLES:
    case PRIMITIVE_QUADS:
      // Three coordinates for each corner: 10 quads take 120 integers.
      m_vertex.assign(faces * 3 * type, 0);
      if (flags & NORMAL_PER_FACE) m_normal.assign(faces * 3, 0);
      if (flags & TEXTURE_COORD_PER_VERTEX) {
        m_texOrg.assign(faces * 2 * type, 0);
        m_texture.assign(faces * 2 * type, 0.0f);
        m_bTextureCoord = true;
      }
      break;
    case PRIMITIVE_POINT_SPRITES:
      m_vertex.assign(faces * 3, 0);
      m_pointsprite.assign(faces * 8, 0);
      break;
    default:
      break;
  }
}

// OpenGL reads normals per vertex, so each face's normal is written once for each of its corners:
// (0, 0, 4096) of a quad becomes (0, 0, 1) four times.
const std::vector<float>& Primitive::getNormalArray_f() {
  const int per = verticesPerFace();
  if (m_normal_f.empty() && !m_normal.empty()) {
    s_iFloatBuilds++;
    m_normal_f.resize(static_cast<size_t>(m_iCnt) * per * 3);
    float* o = m_normal_f.data();
    for (int f = 0; f < m_iCnt; f++)
      for (int v = 0; v < per; v++)
        for (int k = 0; k < 3; k++) *o++ = static_cast<float>(m_normal[static_cast<size_t>(f) * 3 + k]) / 4096.0f;
  }
  return m_normal_f;
}

const float* Primitive::getColorPtr() {
  const int per = verticesPerFace();
  if (m_color_f.empty() && !m_color.empty()) {
    s_iFloatBuilds++;
    m_color_f.resize(static_cast<size_t>(m_iCnt) * per * 3);
    float* o = m_color_f.data();
    for (int f = 0; f < m_iCnt; f++) {
      int32_t c = m_color[m_color.size() == 1 ? 0 : static_cast<size_t>(f)];
      for (int v = 0; v < per; v++) {
        *o++ = static_cast<float>((c >> 16) & 255) / 255.0f;
        *o++ = static_cast<float>((c >> 8) & 255) / 255.0f;
        *o++ = static_cast<float>(c & 255) / 255.0f;
      }
    }
  }
  return m_color_f.data();
}

const float* Primitive::getTexCoordPtr() {
  if (m_bTextureCoord) checkTextureCoord();
  return m_texture.data();
}

void Object3D::checkTextureCoord() {
  Primitive::s_iFloatBuilds++;
  m_texture.resize(m_texOrg.size());
  const float w1 = static_cast<float>(m_iTexW - 1), h1 = static_cast<float>(m_iTexH - 1);
  for (size_t i = 0; i + 1 < m_texOrg.size(); i += 2) {
    m_texture[i] = w1 > 0 ? static_cast<float>(m_texOrg[i]) / w1 : 0.0f;
    // Texel rows count from the top but t from the bottom, hence the flip: with height 256, row 0
    // gives 1.0 and row 255 gives 0.0. Sides of one texel or less give 0 instead of a division by
    // zero.
    m_texture[i + 1] = h1 > 0 ? static_cast<float>(m_iTexH - m_texOrg[i + 1] - 1) / h1 : 0.0f;
  }
  m_bTextureCoord = false;
}

void Primitive::normalize(int32_t* a, int i) {
  const int64_t x = a[i], y = a[i + 1], z = a[i + 2];
  // Three squares of 32-bit values can exceed the signed 64-bit range but fit the unsigned one.
  const uint64_t sum = static_cast<uint64_t>(x * x) + static_cast<uint64_t>(y * y) + static_cast<uint64_t>(z * z);
  if (sum == 0) {
    a[i] = a[i + 1] = 0;
    a[i + 2] = 4096;
    return;
  }
  // The factor is 4096 / length. For (3, 0, 4) the sum is 25 and the factor 819.2, which gives
  // (2457, 0, 3276) after truncation.
  const float f = std::sqrt(16777216.0f / static_cast<float>(sum));
  for (int k = 0; k < 3; k++) a[i + k] = static_cast<int32_t>(static_cast<float>(a[i + k]) * f);
}

void Primitive::createNormalArray() {
  if (m_iPrimitiveType != PRIMITIVE_TRIANGLES && m_iPrimitiveType != PRIMITIVE_QUADS) return;
  m_normal.resize(static_cast<size_t>(m_iCnt) * 3);
  // Float normals built earlier belong to the old shape and must go.
  m_normal_f.clear();
  const int per = m_iPrimitiveType;
  constexpr double LIMIT = static_cast<double>(std::numeric_limits<int32_t>::max());
  for (int f = 0; f < m_iCnt; f++) {
    const int32_t* p = m_vertex.data() + static_cast<size_t>(f) * per * 3;
    const float ax = static_cast<float>(p[3] - p[0]), ay = static_cast<float>(p[4] - p[1]),
                az = static_cast<float>(p[5] - p[2]);
    const float bx = static_cast<float>(p[6] - p[0]), by = static_cast<float>(p[7] - p[1]),
                bz = static_cast<float>(p[8] - p[2]);
    double n[3] = {static_cast<double>(ay * bz - az * by) * 4096.0, static_cast<double>(az * bx - ax * bz) * 4096.0,
                   static_cast<double>(ax * by - ay * bx) * 4096.0};
    // Long faces (a beam thousands of units high) would overflow 32 bits: they are brought into range by
    // one common factor first, which keeps the direction.
    const double big = std::max({std::fabs(n[0]), std::fabs(n[1]), std::fabs(n[2])});
    // Two perpendicular edges of 1000 give 1000000 × 4096 = 4096000000, above the limit of
    // 2147483647. The component becomes 1073741824 instead, and normalize then brings it to 4096.
    if (big > LIMIT)
      for (double& c : n) c = c / big * 1073741824.0;
    int32_t* o = m_normal.data() + static_cast<size_t>(f) * 3;
    for (int k = 0; k < 3; k++) o[k] = static_cast<int32_t>(n[k]);
    normalize(o, 0);
  }
}
