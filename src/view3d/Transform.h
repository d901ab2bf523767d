/** @file Transform.h  Translation, rotations and scale applied around one 3D object when it is drawn. */
#pragma once

#include <vector>

#include "view3d/Vector3D.h"

/// Drawn as: translate, then every rotation in the order added, then scale.
class Transform {
 public:
  /// Adds to the translation.
  void translate(float x, float y, float z) {
    m_fTranslateX += x;
    m_fTranslateY += y;
    m_fTranslateZ += z;
  }
  /// Replaces the scale.
  void scale(float x, float y, float z) {
    m_fScaleX = x;
    m_fScaleY = y;
    m_fScaleZ = z;
  }
  /// Appends a rotation by angle degrees about (x, y, z), stored as angle, x, y, z.
  void rotate(float x, float y, float z, float angle) { m_fRotate.insert(m_fRotate.end(), {angle, x, y, z}); }
  /// Applies the look-at of position towards look with up to the current OpenGL matrix at once.
  static void lookAt(const Vector3D& position, const Vector3D& look, const Vector3D& up);

  float m_fTranslateX = 0, m_fTranslateY = 0, m_fTranslateZ = 0;
  float m_fScaleX = 1.0f, m_fScaleY = 1.0f, m_fScaleZ = 1.0f;
  std::vector<float> m_fRotate;  ///< groups of four: angle in degrees, axis x, y, z
};
