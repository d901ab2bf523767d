/** @file Light.h  An ambient or directional light of the 3D renderer. */
#pragma once

#include <cstdint>

#include "view3d/Vector3D.h"

/// Mode, intensity, colour 0xRRGGBB and (for a directional light) the direction it shines along.
class Light {
 public:
  static constexpr int32_t AMBIENT = 128;
  static constexpr int32_t DIRECTIONAL = 129;

  void setMode(int32_t mode) { m_iMode = mode; }
  void setIntensity(float i) { m_fIntensity = i; }
  void setColor(int32_t c) { m_iColor = c; }
  void setVector(const Vector3D& v) { m_v = v; }

  int32_t m_iMode = AMBIENT;
  float m_fIntensity = 0;
  int32_t m_iColor = 0;
  Vector3D m_v;
};
