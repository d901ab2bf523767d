/** @file Vector3D.h  A float vector of the 3D object model. */
#pragma once

/// Three floats; cross() replaces the vector by its cross product with another.
class Vector3D {
 public:
  Vector3D() = default;
  Vector3D(float x, float y, float z) : m_x(x), m_y(y), m_z(z) {}
  Vector3D(const Vector3D&) = default;
  Vector3D& operator=(const Vector3D&) = default;

  /// This vector becomes this × v.
  void cross(const Vector3D& v) {
    float x = m_y * v.m_z - m_z * v.m_y;
    float y = m_z * v.m_x - m_x * v.m_z;
    float z = m_x * v.m_y - m_y * v.m_x;
    m_x = x, m_y = y, m_z = z;
  }
  float getX() const { return m_x; }
  float getY() const { return m_y; }
  float getZ() const { return m_z; }

  float m_x = 0, m_y = 0, m_z = 0;
};
