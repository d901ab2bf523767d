/** @file PluginModel.h  Model plug-ins as plain data: faces, texture coordinates and texture image. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// One face list of a plug-in model: every face has the list's vertex count (3 or 4).
struct PluginPrimitive {
  int vertexCount = 3;              ///< 3 triangles, 4 quads
  std::vector<int32_t> vertices;    ///< x, y, z per vertex (R units), faces one after another
  std::vector<int32_t> texcoords;   ///< u, v per vertex (texels, v counted from the image's top)
  int faces() const { return static_cast<int>(vertices.size()) / (3 * vertexCount); }
  bool empty() const { return vertices.empty(); }
};

/// The texture image of a plug-in model, with the description's colour keys already applied.
struct PluginTexture {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;  ///< 0xAARRGGBB, rows top down; alpha 0 where the transparent colour was
  bool empty() const { return pixels.empty(); }
};

/// A loaded model plug-in: its four face lists in drawing order (unlit triangles, lit triangles, unlit
/// quads, lit quads) and the colour keys of its description.
struct PluginModel {
  std::string name;  ///< the description file's name, as listed
  PluginPrimitive triN{3, {}, {}}, triP{3, {}, {}}, quadN{4, {}, {}}, quadP{4, {}, {}};
  std::vector<int32_t> transparent;  ///< red, green, blue; empty when not given
  std::vector<int32_t> change;       ///< red, green, blue to replace, then their replacement; or empty
  int triangles() const { return triN.faces() + triP.faces(); }
  int quads() const { return quadN.faces() + quadP.faces(); }
  int lit() const { return triP.faces() + quadP.faces(); }
};
