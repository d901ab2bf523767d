/** @file Graphics3D.h  The renderer of the 3D object model on fixed-function OpenGL. */
#pragma once

#include <cstdint>

#include "view3d/Light.h"
#include "view3d/Object3D.h"
#include "view3d/Transform.h"
#include "view3d/Vector3D.h"

/// Draws primitives and groups on the OpenGL context current on the calling thread: through vertex
/// arrays where no per-face state is needed, else face by face. Lights go to OpenGL light 0.
class Graphics3D {
 public:
  /// What the renderer sent to OpenGL since the last reset (tests and benchmarks count draw calls).
  struct Counters {
    int64_t drawArrays = 0;  ///< glDrawArrays calls
    int64_t immediate = 0;   ///< glBegin … glEnd runs
    int64_t materials = 0;   ///< materials sent (each skipped repeat is not counted)
    int64_t lists = 0;       ///< display lists called
    int64_t drawCalls() const { return drawArrays + immediate + lists; }
  };
  static Counters s_count;

  /// Depth test, back faces culled, clear colour (0.8, 0.9, 1.0), light 0, cleared buffers, identity.
  Graphics3D() : Graphics3D(0.8f, 0.9f, 1.0f) {}
  /// The same with the clear colour (red, green, blue, alpha 0).
  Graphics3D(float red, float green, float blue);

  /// Perspective of 30° vertical field of view, aspect width / height; then model-view identity.
  void setPerspectiveView(float zNear, float zFar, int width, int height);
  /// Orthographic −width/2 … width/2, −height/2 … height/2, depth 0 … 32767; then model-view identity.
  void setParallelView(int width, int height);
  /// Accepted and ignored.
  void setTransform(const Transform* t) { (void)t; }
  /// An ambient light sets light 0's ambient colour, a directional one its diffuse colour and direction.
  void addLight(const Light& light, const Transform* t);
  /// Clears the two light flags.
  void flushBuffer() { m_bLightAMBIENT = m_bLightDIRECTIONAL = false; }
  /// Draws a primitive, or every element of a group in order, each with the transform (may be null).
  void renderObject3D(Object3D* o, const Transform* t);

  /// Calls display list name (counted).
  static void callList(uint32_t name);

  static void m_glColor3f(int32_t c);
  static void m_glColor4f(int32_t c, float t);
  /// Material ambient 0.2 × colour, diffuse 0.8 × colour, no specular or emission; skipped when the
  /// colour equals the last one sent within this renderObject3D.
  static void m_glMaterialfv(int32_t c);
  static void m_glNormal3iv(const int32_t* n);
  static void m_glVertex3iv(const int32_t* v);

  bool m_bLightAMBIENT = false, m_bLightDIRECTIONAL = false;
  float m_fLightAMBIENT = 0;
  int32_t m_iLightAMBIENT = 0;
  float m_fLightDIRECTIONAL = 0;
  Vector3D m_vLightDIRECTIONAL;
  static int32_t m_iSX, m_iSY;
  static int32_t s_iMaterial;

 private:
  void renderObject3D_Group(Group* g, const Transform* t);
  void renderObject3D_Primitive(Primitive* p, const Transform* t);
  /// The vertex-array path; false when the primitive needs per-face state.
  bool renderVertexArray(Primitive* p);
};
