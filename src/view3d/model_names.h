/** @file model_names.h  The game's 3D models looked up by their field names, with their face counts and extents. */
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "view3d/Object3D.h"
#include "view3d/QV3D.h"

class MainCanvas;

/// Faces, lighting, extent and colours of a built model (a primitive or a group, counted recursively).
struct ModelStats {
  int lines = 0, triangles = 0, quads = 0;
  int lit = 0;         ///< faces that carry normals
  int primitives = 0;  ///< primitives drawn
  bool textured = false;
  uint32_t texture = 0;             ///< texture name of the first textured primitive
  std::array<int32_t, 6> extent{};  ///< min x, max x, min y, max y, min z, max z
  std::vector<int32_t> colors;      ///< per face, in face order
};
ModelStats modelStats(const Object3D* o);

/// One model of the game found by name.
struct NamedModel {
  std::shared_ptr<Object3D> object;   ///< what is drawn
  std::shared_ptr<QV3DGroup> holder;  ///< the group a building model was placed into
  std::string texture;                ///< texture file name, "" none
  /// A building model is placed at (offset, offset, offset), where the placement's rounding keeps every
  /// vertex exact, and drawn moved back by it.
  int offset = 0;
};

/// A game object holding the models as a new game builds them: mesh size 100, the start textures, the
/// building models, the structure models (with or without normals) and the cursors. Needs a current
/// OpenGL context for the textures.
std::unique_ptr<MainCanvas> newModelGame(bool normals);

/// The field names that name models: the structure models and groups, the road tiles, the cursors, the
/// sea quad, and the building models of the placement grid (indexed where the field is an array).
std::vector<std::string> modelNames();
/// The model of name as mc holds it now (building models placed once, heading 0, lit as normals says); a car body wears
/// the texture of (type, color). False for an unknown name.
bool findModel(MainCanvas& mc, const std::string& name, bool normals, int type, int32_t color, NamedModel& out);
/// The train type a car body model is drawn for by default (body 0: 0, 1–2: 1, 3–4: 3).
int defaultTrainType(const std::string& name);
