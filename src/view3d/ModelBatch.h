/** @file ModelBatch.h  Many placed copies of primitives merged into a few large ones, by kind, lighting and
 * texture, so that a view of many small objects costs a handful of draw calls. */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "view3d/Object3D.h"
#include "view3d/Transform.h"

/// Collects the faces of primitives placed by transforms, in world coordinates (rounded to R units), and
/// builds them into one group: lines, coloured faces and textured faces, lit or not, one primitive each
/// (split at QV3DGroup::MAX_FACES), in the order of their kinds.
class ModelBatch {
 public:
  /// Appends the faces of p placed by t; lit faces get normals when the batch is built. color, when not −1,
  /// replaces the primitive's colours.
  void add(const Primitive& p, const Transform& t, bool lit, int32_t color = -1);
  /// Appends every primitive of a group (or the primitive itself), lit where it carries normals.
  void add(Object3D* o, const Transform& t);
  /// The group of everything added (built once, until the next clear or add).
  Group* getGroup();
  /// Empties the batch.
  void clear();
  bool empty() const { return m_kinds.empty(); }

  /// v transformed as the renderer draws it: scale, then the rotations from the last added to the first,
  /// then the translation.
  static void transform(const Transform& t, double v[3]);

 private:
  struct Kind {
    std::vector<int32_t> v, colors, tex;
    Texture texture;
  };
  /// Orders the faces of a kind by colour.
  static void sortByColor(Kind& k, int type);
  /// Kinds by (type, textured: texture name + 1 or 0, lit).
  std::map<std::tuple<int, uint32_t, bool>, Kind> m_kinds;
  std::shared_ptr<Group> m_group;
};
