/** @file model_shapes.h  The vertex lists of the built-in models: buildings, structures, cursors and ground. */
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "view3d/Object3D.h"
#include "view3d/QV3D.h"

/// One side of an axis-aligned box; a face on that side faces away from the box.
enum class Side { MX, PX, MY, PY, MZ, PZ };

/// Faces of one kind collected with their colours or texels, wound counter-clockwise seen from the side
/// the face shows (so that its normal points there).
struct FaceList {
  using P = std::array<int32_t, 3>;
  int type = 4;                 ///< 2 lines, 3 triangles, 4 quads
  std::vector<int32_t> v;       ///< x, y, z per vertex
  std::vector<int32_t> colors;  ///< one per face (untextured)
  std::vector<int32_t> tex;     ///< u, v per vertex (textured), v from the image's top
  std::vector<int32_t> light;   ///< one per face: negative lit (building models)

  /// A face of the given vertices (in their order) and colour.
  void face(std::initializer_list<P> pts, int32_t color);
  /// A textured face: the vertices in their order with a texel pair (u, v) each.
  void faceT(std::initializer_list<P> pts, std::initializer_list<int32_t> texels, int light = -1);
  /// A quad from the bottom-left corner seen from outside, counter-clockwise, textured by the texel rectangle
  /// (u0, v0) top-left to (u1, v1) bottom-right of the picture.
  void quadT(const P& bl, const P& br, const P& tr, const P& tl, int u0, int v0, int u1, int v1, int light = -1);
  /// The face of box [x0, x1] × [y0, y1] × [z0, z1] on side s (a face facing away from the box); reversed,
  /// it faces into the box.
  void box(Side s, int x0, int x1, int y0, int y1, int z0, int z1, int32_t color, bool reversed = false);
  /// The same face textured by a texel rectangle.
  void boxT(Side s, int x0, int x1, int y0, int y1, int z0, int z1, int u0, int v0, int u1, int v1, int light = -1);
  /// A line from a to b.
  void line(const P& a, const P& b, int32_t color);
  int faces() const { return static_cast<int>(v.size() / (3 * static_cast<size_t>(type))); }
};

/// The four corners of a box face from the bottom-left seen from outside, counter-clockwise.
std::array<FaceList::P, 4> boxCorners(Side s, int x0, int x1, int y0, int y1, int z0, int z1);

/// A primitive of the faces: per-face colours (one colour when all are equal) or texels; with face normals
/// when normals is set.
std::shared_ptr<Primitive> makePrimitive(const FaceList& f, bool normals, const Texture* tex = nullptr);

/// The QV3D source list of faces and lines (type code, then coordinates).
std::vector<int32_t> sourceList(const std::vector<const FaceList*>& parts);

/// Land colour of the 3D terrain by land-use type (0–48), 0xRRGGBB.
int32_t terrainColor(int kind);

/// The built-in building models of the placement grid.
struct BuildingModels {
  /// Station building, rice field, houses 0–11 and offices 0–11 (k ≥ 3: model k − 1 plus model 2 raised
  /// by k × 100 − 200).
  static void make(QV3D& stBuild, QV3D& tanbo, QV3D* house, QV3D* office);
};

/// The structure models of the 3D world view. Each returns the faces of one model; lit says whether
/// the model takes face normals when the models are built with them.
struct StructureModels {
  struct Def {
    FaceList faces;
    bool lit = false;
  };
  static Def platform();
  static Def pfPillar();
  static Def yard();
  static Def ydPillar();
  static Def rail1();
  static Def rail2();
  static Def railE();
  static Def railH();
  static Def railT();
  static Def pier();
  static Def antenna();
  static Def signalW();
  static Def signalG();
  static Def signalR();
  /// Car body k (0–2: five quads, 3–4: nine quads), textured by the train texture.
  static Def trainBody(int k);
  static Def trainT();
  static Def poleH();
  static Def poleL();
  static Def people();
};

/// Texel layout of the train base images: the long sides, the ends and the roof.
struct TrainTexels {
  static constexpr int W = 256, H = 64;  ///< image size
  static constexpr int SIDE_U1 = 191;    ///< side picture u 0 … 191
  static constexpr int SIDE_V1 = 27;     ///< side picture v 0 … 27 (z 38 … 11)
  static constexpr int END_U0 = 192, END_U1 = 223;
  static constexpr int ROOF_V0 = 34, ROOF_V1 = 61;
};
