/** @file Model.h  The model record of road tiles and plug-in models. */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/JObject.h"
#include "view3d/Object3D.h"

/// A group of up to four primitives (unlit and lit triangles and quads, each possibly absent) and a
/// colour list.
class Model : public JObject {
 public:
  std::shared_ptr<Group> m_gr;
  std::shared_ptr<Primitive> m_prTN, m_prQN, m_prTP, m_prQP;
  std::vector<int32_t> m_clr;
};
