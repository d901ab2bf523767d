/** @file SceneCapture.cpp  Recording a frame's faces in world coordinates and writing them as glTF 2.0. */
#include "view3d/SceneCapture.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

#include "view3d/ModelBatch.h"
#include "view3d/Object3D.h"
#include "view3d/Transform.h"

// Collects drawn faces as triangles sorted by mesh name and colour, then writes them as a single
// glTF file. setMesh picks the target mesh, add converts each face into that mesh's colour lists,
// and writeGltf turns each non-empty list into one primitive. Until setMesh is called with a name,
// add keeps nothing. Writing leaves the recorded data unchanged, so a capture can go on
// afterwards.
SceneCapture* SceneCapture::s_active = nullptr;

namespace {

/// Colour of textured faces, which keep no colour of their own.
constexpr int32_t TEXTURED = 0xB8B8B8;

// Three bytes become four characters, with '=' filling a short last group: the single byte 0x4D
// gives "TQ==".
std::string base64(const std::vector<uint8_t>& b) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((b.size() + 2) / 3 * 4);
  for (size_t i = 0; i < b.size(); i += 3) {
    const uint32_t n = (static_cast<uint32_t>(b[i]) << 16) | (i + 1 < b.size() ? b[i + 1] << 8 : 0) |
                       (i + 2 < b.size() ? b[i + 2] : 0);
    out += k[(n >> 18) & 63];
    out += k[(n >> 12) & 63];
    out += i + 1 < b.size() ? k[(n >> 6) & 63] : '=';
    out += i + 2 < b.size() ? k[n & 63] : '=';
  }
  return out;
}

// Keeps six significant digits, so 184 / 255 is written as 0.721569.
std::string num(double v) {
  char s[32];
  std::snprintf(s, sizeof s, "%.6g", v);
  return s;
}

}  // namespace

// A known name resumes its mesh, so later faces join the earlier ones. The current mesh is kept as
// an index because push_back may move the meshes in memory.
void SceneCapture::setMesh(const char* name) {
  if (!name) {
    m_iCurrent = -1;
    return;
  }
  for (size_t i = 0; i < m_meshes.size(); i++)
    if (m_meshes[i].name == name) {
      m_iCurrent = static_cast<int>(i);
      return;
    }
  m_meshes.push_back({name, {}});
  m_iCurrent = static_cast<int>(m_meshes.size()) - 1;
}

void SceneCapture::add(const Primitive& p, const Transform* t) {
  if (m_iCurrent < 0) return;
  const int per = p.m_iPrimitiveType;
  if (per != Primitive::PRIMITIVE_TRIANGLES && per != Primitive::PRIMITIVE_QUADS) return;
  Mesh& m = m_meshes[static_cast<size_t>(m_iCurrent)];
  const bool textured = p.hasTextureCoords();
  for (int f = 0; f < p.m_iCnt; f++) {
    int32_t c = TEXTURED;
    // A single colour serves all faces; otherwise there must be one per face.
    if (!textured && !p.m_color.empty()) c = p.m_color[p.m_color.size() == 1 ? 0 : static_cast<size_t>(f)];
    if (!textured && p.m_color.empty()) c = 0xFFFFFF;
    double v[4][3];
    for (int k = 0; k < per; k++) {
      const int32_t* q = p.m_vertex.data() + (static_cast<size_t>(f) * per + k) * 3;
      v[k][0] = q[0], v[k][1] = q[1], v[k][2] = q[2];
      // The transform works in place on the double copy, so the primitive's own vertices stay
      // untouched.
      if (t) ModelBatch::transform(*t, v[k]);
    }
    // The mask drops the bits above the RGB value, so colours that differ only there share one
    // list.
    std::vector<float>& out = m.byColor[c & 0xFFFFFF];
    // R units (0.1 m, z up, y north) to metres with +Y up and +Z south.
    auto put = [&](const double* a) {
      // The point (100, 200, 30) becomes (10, 3, -20). This axis change is a pure rotation, so the
      // winding of the faces survives it.
      out.push_back(static_cast<float>(a[0] / 10)), out.push_back(static_cast<float>(a[2] / 10));
      out.push_back(static_cast<float>(-a[1] / 10));
    };
    put(v[0]), put(v[1]), put(v[2]);
    // A quad is cut along its diagonal from corner 0 to corner 2, and both halves keep the corner
    // order.
    if (per == 4) put(v[0]), put(v[2]), put(v[3]);
  }
}

size_t SceneCapture::triangles(const std::string& mesh) const {
  size_t n = 0;
  for (const Mesh& m : m_meshes)
    if (m.name == mesh)
      for (const auto& [c, v] : m.byColor) n += v.size() / 9;
  return n;
}

bool SceneCapture::writeGltf(const std::string& path, std::string& error) const {
  std::vector<uint8_t> buffer;
  std::string accessors, views, meshes, nodes, materials, sceneNodes;
  // Shared by all meshes, so a colour used in several of them gets one material, numbered in order
  // of first use.
  std::map<int32_t, int> material;
  int nAccessors = 0, nMeshes = 0;
  auto sep = [](std::string& s) {
    if (!s.empty()) s += ",";
  };
  for (const Mesh& m : m_meshes) {
    std::string prims;
    for (const auto& [color, v] : m.byColor) {
      // Skipped before anything is numbered, so the indices stay without gaps.
      if (v.empty()) continue;
      if (!material.count(color)) {
        const int id = static_cast<int>(material.size());
        material[color] = id;
        sep(materials);
        materials += "{\"name\":\"" + std::to_string(id) + "\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[" +
                     num(((color >> 16) & 255) / 255.0) + "," + num(((color >> 8) & 255) / 255.0) + "," +
                     num((color & 255) / 255.0) + ",1],\"metallicFactor\":0,\"roughnessFactor\":1}}";
      }
      // Starts at the opposite extremes so that the first vertex sets both bounds; i % 3 selects
      // the axis.
      float lo[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                     std::numeric_limits<float>::max()};
      float hi[3] = {-lo[0], -lo[1], -lo[2]};
      for (size_t i = 0; i < v.size(); i++) {
        lo[i % 3] = std::min(lo[i % 3], v[i]);
        hi[i % 3] = std::max(hi[i % 3], v[i]);
      }
      const size_t offset = buffer.size(), bytes = v.size() * sizeof(float);
      buffer.resize(offset + bytes);
      // Copies the floats in the host's byte order; glTF expects little-endian. Since only floats
      // go in, each offset stays a multiple of 4.
      std::memcpy(buffer.data() + offset, v.data(), bytes);
      sep(views);
      views += "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) + ",\"byteLength\":" + std::to_string(bytes) +
               ",\"target\":34962}";
      sep(accessors);
      // Each primitive adds exactly one view and one accessor, so nAccessors serves as the index
      // of both.
      accessors += "{\"bufferView\":" + std::to_string(nAccessors) +
                   ",\"componentType\":5126,\"count\":" + std::to_string(v.size() / 3) +
                   ",\"type\":\"VEC3\",\"min\":[" + num(lo[0]) + "," + num(lo[1]) + "," + num(lo[2]) + "],\"max\":[" +
                   num(hi[0]) + "," + num(hi[1]) + "," + num(hi[2]) + "]}";
      sep(prims);
      prims += "{\"attributes\":{\"POSITION\":" + std::to_string(nAccessors) +
               "},\"mode\":4,\"material\":" + std::to_string(material[color]) + "}";
      nAccessors++;
    }
    // A mesh without faces gets no node either, which keeps mesh and node numbers equal; the scene
    // list relies on that.
    if (prims.empty()) continue;
    sep(meshes);
    meshes += "{\"name\":\"" + m.name + "\",\"primitives\":[" + prims + "]}";
    sep(nodes);
    nodes += "{\"name\":\"" + m.name + "\",\"mesh\":" + std::to_string(nMeshes) + "}";
    sep(sceneNodes);
    sceneNodes += std::to_string(nMeshes);
    nMeshes++;
  }
  std::string json = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"ensen\"},\"scene\":0,\"scenes\":[{\"nodes\":[" +
                     sceneNodes + "]}],\"nodes\":[" + nodes + "]";
  // With nothing recorded, these arrays are left out and the file holds just an empty scene.
  if (nMeshes > 0) {
    json += ",\"meshes\":[" + meshes + "],\"materials\":[" + materials + "],\"accessors\":[" + accessors +
            "],\"bufferViews\":[" + views + "],\"buffers\":[{\"byteLength\":" + std::to_string(buffer.size()) +
            ",\"uri\":\"data:application/octet-stream;base64," + base64(buffer) + "\"}]";
  }
  json += "}\n";
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) {
    error = "cannot write " + path;
    return false;
  }
  f << json;
  // Closing flushes the stream, so the test below also catches a write that fails late, such as on
  // a full disk.
  f.close();
  if (!f) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}
