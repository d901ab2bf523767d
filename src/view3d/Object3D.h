/** @file Object3D.h  The retained 3D object model: objects, textures, primitives and groups. */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/JObject.h"

class InputStream;
class Texture;
struct PluginTexture;

/// Base of every 3D object: its kind and, for textured objects, the OpenGL texture and the texture
/// coordinates in texels (u, v per vertex, v from the image's top row) with their float form.
class Object3D : public JObject {
 public:
  static constexpr int32_t TYPE_PRIMITIVE = 6;
  static constexpr int32_t TYPE_GROUP = 7;

  /// A texture made from a BMP stream on the current OpenGL context. transparent is 0xRRGGBB, or −1 for
  /// none; replace, when given, holds six values: the red, green, blue that are replaced and the red,
  /// green, blue that replace them (24-bit images). A missing stream gives null; a stream that cannot be
  /// read, or bytes that are not a BMP an upload can read, throw IOException (no texture name is made).
  static std::shared_ptr<Texture> createInstance(InputStream* is, int32_t transparent, const int32_t* replace);
  /// The same with transparent black and no replacement.
  static std::shared_ptr<Texture> createInstance(InputStream* is) { return createInstance(is, 0, nullptr); }
  /// A texture of a decoded image (0xAARRGGBB, rows top down), placed as a BMP image is: the image in the
  /// top rows and from the left edge of a texture whose sides are raised to powers of two.
  static std::shared_ptr<Texture> createInstance(const PluginTexture& image);

  /// s = u / (width − 1), t = (height − v − 1) / (height − 1) for every pair, with the texture's size.
  void checkTextureCoord();

  int32_t m_iType = 0;
  uint32_t m_iTex = 0;  ///< OpenGL texture name, 0 none
  int32_t m_iTexH = 0, m_iTexW = 0;
  std::vector<int32_t> m_texOrg;  ///< texels, two per vertex
  std::vector<float> m_texture;   ///< the float form of m_texOrg
  bool m_bTextureCoord = false;   ///< m_texOrg may have changed: recompute m_texture before use
};

/// A texture: an Object3D whose texture fields are set. Image size and depth are kept for tools.
class Texture : public Object3D {
 public:
  int32_t m_iImageW = 0, m_iImageH = 0, m_iBits = 0;
};

/// Drawable state: blend mode, opacity, colours, normals and integer vertices, faces back to back.
class DrawableObject3D : public Object3D {
 public:
  static constexpr int32_t BLEND_NORMAL = 0;
  static constexpr int32_t BLEND_ALPHA = 32;
  static constexpr int32_t BLEND_ADD = 64;

  int32_t m_iBlendMode = BLEND_NORMAL;
  float m_fTransparency = 100;    ///< opacity in percent
  int32_t m_iCnt = 0;             ///< faces or lines
  std::vector<int32_t> m_color;   ///< one colour, or one per face
  std::vector<float> m_color_f;   ///< colours as an RGB triple per vertex (empty: not built)
  std::vector<int32_t> m_normal;  ///< one normal per face, 4096 = 1.0
  std::vector<float> m_normal_f;  ///< normals per vertex (empty: not built)
  std::vector<int32_t> m_vertex;  ///< x, y, z per vertex
  std::vector<int32_t> m_pointsprite;
};

/// Lines, triangles, quads (or point sprites, never drawn) with integer vertices. The type value of lines,
/// triangles and quads is also their number of vertices.
class Primitive : public DrawableObject3D {
 public:
  static constexpr int32_t PRIMITIVE_LINES = 2;
  static constexpr int32_t PRIMITIVE_TRIANGLES = 3;
  static constexpr int32_t PRIMITIVE_QUADS = 4;
  static constexpr int32_t PRIMITIVE_POINT_SPRITES = 5;
  static constexpr int32_t COLOR_PER_PRIMITIVE = 1024;
  static constexpr int32_t COLOR_PER_FACE = 2048;
  static constexpr int32_t NORMAL_NONE = 0;
  static constexpr int32_t NORMAL_PER_FACE = 512;
  static constexpr int32_t TEXTURE_COORD_PER_VERTEX = 12288;
  static constexpr int32_t TEXTURE_COLORKEY = 16;
  static constexpr int32_t POINT_SPRITE_PER_PRIMITIVE = 4096;
  static constexpr int32_t POINT_SPRITE_PER_VERTEX = 12288;

  /// n primitives of the type, with the arrays the flags ask for.
  Primitive(int32_t type, int32_t flags, int32_t n);

  std::vector<int32_t>& getVertexArray() { return m_vertex; }
  /// The colours for filling; the float colours are built again before the next use.
  std::vector<int32_t>& getColorArray() {
    m_color_f.clear();
    return m_color;
  }
  /// The normals for filling; the float normals are built again before the next use.
  std::vector<int32_t>& getNormalArray() {
    m_normal_f.clear();
    return m_normal;
  }
  /// The texel coordinates for filling; the float ones are recomputed before the next draw.
  std::vector<int32_t>& getTextureCoordArray() {
    m_bTextureCoord = true;
    return m_texOrg;
  }
  /// Normals per vertex in float (each face's normal / 4096 repeated for its vertices).
  const std::vector<float>& getNormalArray_f();
  /// Colours as an RGB float triple per vertex.
  const float* getColorPtr();
  const float* getNormalPtr() { return getNormalArray_f().data(); }
  const int32_t* getVertexPtr() const { return m_vertex.data(); }
  /// Float texture coordinates, recomputed when the texel ones were handed out.
  const float* getTexCoordPtr();

  /// Copies the texture's name and size.
  void setTexture(const Texture& t) {
    m_iTex = t.m_iTex;
    m_iTexH = t.m_iTexH;
    m_iTexW = t.m_iTexW;
    m_bTextureCoord = true;
  }
  void setBlendMode(int32_t m) { m_iBlendMode = m; }
  void setTransparency(float t) { m_fTransparency = t; }
  int32_t size() const { return m_iCnt; }
  int32_t getPrimitiveType() const { return m_iPrimitiveType; }
  /// Vertices of one face or line.
  int32_t verticesPerFace() const { return m_iPrimitiveType <= 4 ? m_iPrimitiveType : 1; }
  bool hasNormals() const { return !m_normal.empty(); }
  bool hasTextureCoords() const { return !m_texOrg.empty(); }

  /// Fills the face normals: (B − A) × (C − A) of the first three vertices of each face, × 4096,
  /// truncated, then rescaled to length 4096. A face whose three vertices lie on one line gets (0, 0, 4096).
  void createNormalArray();
  /// Rescales the integer vector a[i … i + 2] to length 4096 (each component × √(16777216 / length²) in
  /// float, truncated); a zero vector becomes (0, 0, 4096).
  static void normalize(int32_t* a, int i);

  int32_t m_iPrimitiveType = 0;
  /// Float views (colours, normals, texture coordinates) built since the program started (benchmarks).
  static int64_t s_iFloatBuilds;
};

/// An ordered list of objects, drawn in order; the element array grows by 256.
class Group : public DrawableObject3D {
 public:
  Group() : m_oa(256) { m_iType = TYPE_GROUP; }
  void addElement(std::shared_ptr<Object3D> o) {
    if (m_iNum == static_cast<int32_t>(m_oa.size())) m_oa.resize(m_oa.size() + 256);
    m_oa[m_iNum++] = std::move(o);
  }
  Object3D* getElement(int i) const { return i >= 0 && i < m_iNum ? m_oa[i].get() : nullptr; }
  std::shared_ptr<Object3D> getElementRef(int i) const { return i >= 0 && i < m_iNum ? m_oa[i] : nullptr; }
  int32_t getNumElements() const { return m_iNum; }

  std::vector<std::shared_ptr<Object3D>> m_oa;
  int32_t m_iNum = 0;
};
