/** @file SceneCapture.h  The triangles a 3D frame draws, by named mesh and colour, written as one glTF file. */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Primitive;
class Transform;

/// While active, the renderer hands every triangle and quad it draws to it; they go to the current mesh
/// (none: not kept), in world coordinates after the object's transform.
class SceneCapture {
 public:
  /// The capture the renderer records into; null when none.
  static SceneCapture* s_active;

  /// The mesh the next objects belong to; null leaves them out.
  void setMesh(const char* name);
  /// Records the faces of p drawn with transform t (lines are left out).
  void add(const Primitive& p, const Transform* t);
  /// Triangles recorded into the named mesh.
  size_t triangles(const std::string& mesh) const;
  /// Writes a glTF 2.0 file with its buffer embedded: metres, +X east, +Y up, +Z south; one mesh per name
  /// with one primitive per colour, each with a material of that base colour. False with a reason.
  bool writeGltf(const std::string& path, std::string& error) const;

 private:
  struct Mesh {
    std::string name;
    std::map<int32_t, std::vector<float>> byColor;  ///< x, y, z of every triangle vertex (glTF axes, metres)
  };
  std::vector<Mesh> m_meshes;
  int m_iCurrent = -1;
};
