/** @file QV3D.h  Compact integer building models and the block groups that merge their instances. */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/JObject.h"
#include "view3d/Object3D.h"

class Graphics3D;

/// A model split by kind: lines, lit and unlit triangles, lit and unlit quads, each with its vertices and
/// either colours (an untextured model) or texture coordinates in atlas texels (a textured one).
class QV3D : public JObject {
 public:
  static constexpr int LINES = 2, TRIANGLES = 3, QUADS = 4;

  QV3D() = default;
  /// An untextured model from a primitive list (type code 2, 3 or 4 and its coordinates) with one colour
  /// per primitive; every triangle and quad takes lighting.
  QV3D(const std::vector<int32_t>& list, const std::vector<int32_t>& colors);
  /// A textured model: tex holds u, v per vertex of every triangle and quad (texels of the atlas cell, v
  /// from the top), light one entry per triangle or quad (negative: lit), and (y, x) the cell's offset
  /// added to every v and u.
  QV3D(const std::vector<int32_t>& list, const std::vector<int32_t>& tex, const std::vector<int32_t>& light, int y,
       int x);

  /// Appends every array of m with (x, y, z) added to its vertices.
  void addQV3D(const QV3D& m, int z, int y, int x);
  /// The vertices of one kind (2, 3, 4; lit or unlit for 3 and 4) scaled, turned by heading and tilted
  /// by tilt (radians), then moved by (x, y, z); every coordinate rounded by truncating value + 0.5.
  std::vector<int32_t> getVertexArray(int kind, bool lit, int z, int y, int x, double heading, double tilt = 0.0,
                                      double scaleX = 1.0, double scaleZ = 1.0) const;
  const std::vector<int32_t>& getColorArray(int kind, bool lit) const;
  const std::vector<int32_t>& getTextureCoordArray(int kind, bool lit) const;
  /// Whether the model has texture coordinates.
  bool isTexture() const { return !m_tpt.empty() || !m_tnt.empty() || !m_qpt.empty() || !m_qnt.empty(); }
  /// Sets every lit-quad colour.
  void setColor(int32_t c);
  /// Faces of a kind (2, 3, 4) and lighting.
  int count(int kind, bool lit) const;

  std::vector<int32_t> m_lv, m_lc;
  std::vector<int32_t> m_tpv, m_tpc, m_tpt, m_tnv, m_tnc, m_tnt;
  std::vector<int32_t> m_qpv, m_qpc, m_qpt, m_qnv, m_qnc, m_qnt;
  std::shared_ptr<Group> m_grp, m_grn;  ///< groups built from it (lit, unlit)

 private:
  const std::vector<int32_t>& vertices(int kind, bool lit) const;
};

/// The instances of one placement block merged by kind, with the block's translation and texture; built
/// into at most nine primitives on the first draw.
class QV3DGroup : public JObject {
 public:
  static constexpr int MAX_FACES = 32767;  ///< faces of one primitive at most

  QV3DGroup(float x, float y, float z, std::shared_ptr<Texture> tex = nullptr);
  /// New translation; the built group is dropped.
  void start(float x, float y, float z);
  /// Appends one instance of m at (x, y, z) of the block, turned by heading (radians). Lines always; the
  /// model's lit faces to the lit lists when lit is set, else to the unlit ones; its unlit faces to the
  /// unlit lists.
  void addElement(const QV3D& m, bool lit, int z, int y, int x, double heading, double tilt = 0.0, double scaleX = 1.0,
                  double scaleZ = 1.0);
  /// The built group (once): lines; coloured triangles lit, unlit; textured triangles lit, unlit; coloured
  /// quads lit, unlit; textured quads lit, unlit; each split at 32 767 faces.
  Group* getGroup();
  /// Draws the group translated by (m_tx, m_ty, m_tz).
  void render(Graphics3D& g3);
  /// Times the group was built (benchmarks count them).
  static int64_t s_iBuilds;

  float m_tx, m_ty, m_tz;
  std::shared_ptr<Texture> m_tex;
  std::vector<int32_t> m_lv, m_lc;
  std::vector<int32_t> m_tcpv, m_tcpc, m_tcnv, m_tcnc;
  std::vector<int32_t> m_ttpv, m_ttpt, m_ttnv, m_ttnt;
  std::vector<int32_t> m_qcpv, m_qcpc, m_qcnv, m_qcnc;
  std::vector<int32_t> m_qtpv, m_qtpt, m_qtnv, m_qtnt;
  std::shared_ptr<Group> m_gr;
  uint32_t m_uiDList = 0;  ///< display-list name (never compiled), deleted with the object
  ~QV3DGroup() override;
};

/// Builds the primitives of one kind list into g: lines (per-line colours), coloured or textured faces,
/// with face normals when lit, split at max faces each.
void addKindPrimitives(Group& g, int type, const std::vector<int32_t>& v, const std::vector<int32_t>* colors,
                       const std::vector<int32_t>* tex, const Texture* texture, bool lit,
                       int maxFaces = QV3DGroup::MAX_FACES);
