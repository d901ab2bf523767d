/** @file model_shapes.cpp  Vertex lists of the building, structure and track models. */
#include "view3d/model_shapes.h"

#include <algorithm>

namespace {
using P = FaceList::P;
}  // namespace

// Describes buildings, track parts and trains as faces made from a few integer coordinates. The
// corners of a box side come counter-clockwise as seen from outside, starting at the lower left
// for upright sides; quadT and the reversed flag of box build on that order. FaceList gathers
// points with colours or texels, and the lists then go one of two ways: sourceList flattens them
// for the QV3D building models, which BuildingModels::make assembles, while the StructureModels
// functions return them in a Def, and makePrimitive turns a FaceList into a Primitive.
std::array<P, 4> boxCorners(Side s, int x0, int x1, int y0, int y1, int z0, int z1) {
  switch (s) {
    case Side::MY:
      return {P{x0, y0, z0}, P{x1, y0, z0}, P{x1, y0, z1}, P{x0, y0, z1}};
    case Side::PY:
      return {P{x1, y1, z0}, P{x0, y1, z0}, P{x0, y1, z1}, P{x1, y1, z1}};
    case Side::PX:
      return {P{x1, y0, z0}, P{x1, y1, z0}, P{x1, y1, z1}, P{x1, y0, z1}};
    case Side::MX:
      return {P{x0, y1, z0}, P{x0, y0, z0}, P{x0, y0, z1}, P{x0, y1, z1}};
    case Side::PZ:
      return {P{x0, y0, z1}, P{x1, y0, z1}, P{x1, y1, z1}, P{x0, y1, z1}};
    case Side::MZ:
    default:
      return {P{x0, y1, z0}, P{x1, y1, z0}, P{x1, y0, z0}, P{x0, y0, z0}};
  }
}

// Adds one colour per call, however many points come in. The number of points has to equal the
// list's type, since sourceList cuts the coordinates into faces by it.
void FaceList::face(std::initializer_list<P> pts, int32_t color) {
  for (const P& p : pts) v.insert(v.end(), p.begin(), p.end());
  colors.push_back(color);
}

// Takes a u, v pair for each point but one light value for the whole face. No colour is added, so
// a list should be filled either through this or through face, not both.
void FaceList::faceT(std::initializer_list<P> pts, std::initializer_list<int32_t> texels, int l) {
  for (const P& p : pts) v.insert(v.end(), p.begin(), p.end());
  tex.insert(tex.end(), texels.begin(), texels.end());
  light.push_back(l);
}

// v grows downwards in the picture, so the bottom corners get v1. With texels 0, 8, 63, 31 the
// bottom left gets (0, 31) and the top right (63, 8).
void FaceList::quadT(const P& bl, const P& br, const P& tr, const P& tl, int u0, int v0, int u1, int v1, int l) {
  faceT({bl, br, tr, tl}, {u0, v1, u1, v1, u1, v0, u0, v0}, l);
}

void FaceList::box(Side s, int x0, int x1, int y0, int y1, int z0, int z1, int32_t color, bool reversed) {
  std::array<P, 4> c = boxCorners(s, x0, x1, y0, y1, z0, z1);
  // Reversing the corner order turns the face's front to the inside of the box, as the trench and
  // tunnel walls need.
  if (reversed) std::reverse(c.begin(), c.end());
  face({c[0], c[1], c[2], c[3]}, color);
}

void FaceList::boxT(Side s, int x0, int x1, int y0, int y1, int z0, int z1, int u0, int v0, int u1, int v1, int l) {
  const std::array<P, 4> c = boxCorners(s, x0, x1, y0, y1, z0, z1);
  quadT(c[0], c[1], c[2], c[3], u0, v0, u1, v1, l);
}

// Two points make one face here, so the list's type has to be 2.
void FaceList::line(const P& a, const P& b, int32_t color) {
  v.insert(v.end(), a.begin(), a.end());
  v.insert(v.end(), b.begin(), b.end());
  colors.push_back(color);
}

// Chooses the flags first, because the Primitive is created with them and its arrays are then
// filled through the getters. Light values are not read here.
std::shared_ptr<Primitive> makePrimitive(const FaceList& f, bool normals, const Texture* tex) {
  const int n = f.faces();
  const bool textured = !f.tex.empty();
  const bool lines = f.type == Primitive::PRIMITIVE_LINES;
  // True when every face has the same colour: pier() gives one colour for the whole primitive,
  // while railE(), with its darker underside, gives one per face.
  const bool one =
      !f.colors.empty() && std::all_of(f.colors.begin(), f.colors.end(), [&](int32_t c) { return c == f.colors[0]; });
  int flags = 0;
  if (textured)
    flags |= Primitive::TEXTURE_COORD_PER_VERTEX;
  else
    flags |= one ? Primitive::COLOR_PER_PRIMITIVE : Primitive::COLOR_PER_FACE;
  // Lines get no normals even when normals are asked for.
  if (normals && !lines) flags |= Primitive::NORMAL_PER_FACE;
  auto p = std::make_shared<Primitive>(f.type, flags, n);
  // std::copy does not check the target's size, so the coordinates must fit the n faces the
  // primitive was made for.
  std::copy(f.v.begin(), f.v.end(), p->getVertexArray().begin());
  if (textured) {
    std::copy(f.tex.begin(), f.tex.end(), p->getTextureCoordArray().begin());
    // Without a texture the primitive still keeps its texture coordinates.
    if (tex) p->setTexture(*tex);
  } else if (!f.colors.empty()) {
    std::vector<int32_t>& c = p->getColorArray();
    if (one)
      c[0] = f.colors[0];
    else
      std::copy(f.colors.begin(), f.colors.end(), c.begin());
  }
  // Runs after the vertices are in place, as no normals are passed in.
  if (normals && !lines) p->createNormalArray();
  return p;
}

// Writes each face as its type followed by its coordinates: 1 + 9 numbers for a triangle, 1 + 12
// for a quad. Lists of different types can therefore follow one another.
std::vector<int32_t> sourceList(const std::vector<const FaceList*>& parts) {
  std::vector<int32_t> out;
  for (const FaceList* f : parts) {
    const size_t per = static_cast<size_t>(f->type) * 3;
    // An incomplete face at the end of a list is left out.
    for (size_t i = 0; i + per <= f->v.size(); i += per) {
      out.push_back(f->type);
      out.insert(out.end(), f->v.begin() + static_cast<std::ptrdiff_t>(i),
                 f->v.begin() + static_cast<std::ptrdiff_t>(i + per));
    }
  }
  return out;
}

int32_t terrainColor(int kind) {
  static constexpr int32_t kFirst[8] = {0x000099, 0x336699, 0xDDCC66, 0xAA9933, 0x80BB33, 0x449955, 0x77A518, 0x666666};
  // Keeps the table index in range as well; kinds outside 0 to 48 come out black.
  if (kind < 0 || kind > 48) return 0x000000;
  if (kind < 8) return kFirst[kind];
  // The tests run upwards, so each one covers what the earlier ones left: here 8 to 23, further
  // down 27 to 36, and 39 to 48 at the end.
  if (kind <= 23) return 0x77AA22;
  if (kind == 24) return 0xDDCC66;
  if (kind == 25) return 0xBBBB66;
  if (kind == 26) return 0x66AA33;
  if (kind <= 36) return 0x99CC66;
  if (kind == 37) return 0xBBAA99;
  if (kind == 38) return 0xAAAAAA;
  return 0xBBBBBB;
}

// ------------------------------------------------------------------ building models

namespace {

/// The four walls of a box, all wearing the texel rectangle (u0, v0)–(u1, v1).
void walls(FaceList& q, int x0, int x1, int y0, int y1, int z0, int z1, int u0, int v0, int u1, int v1,
           int light = -1) {
  // The rectangle is stretched over each wall whatever its width: in house 0 the same 63 texels
  // span 48 units on one wall and 70 on the next.
  for (Side s : {Side::MY, Side::PY, Side::PX, Side::MX}) q.boxT(s, x0, x1, y0, y1, z0, z1, u0, v0, u1, v1, light);
}

/// A textured model from quads and triangles (light entries in face order: triangles first, as sourceList
/// writes them when the triangles come first).
QV3D textured(const FaceList& tris, const FaceList& quads, int cellV, int cellU) {
  // Texels and lights carry no mark of their face, so they must be joined in the same order as the
  // lists given to sourceList, triangles first.
  std::vector<int32_t> tex = tris.tex, light = tris.light;
  tex.insert(tex.end(), quads.tex.begin(), quads.tex.end());
  light.insert(light.end(), quads.light.begin(), quads.light.end());
  return QV3D(sourceList({&tris, &quads}), tex, light, cellV, cellU);
}

/// House 0: walls, a gabled roof with its two gables.
QV3D house0() {
  FaceList t, q;
  t.type = 3;
  // walls (wall picture v 0 … 31), roof (v 32 … 63)
  walls(q, -24, 24, -30, 40, 0, 20, 0, 8, 63, 31);
  // The eaves reach 2 units past the walls and start 1 lower. At x 24 the slope is at about 20.2,
  // just above the wall top at 20, so the wall does not poke through.
  q.quadT({26, -32, 19}, {26, 42, 19}, {0, 42, 34}, {0, -32, 34}, 0, 32, 63, 63);
  q.quadT({-26, 42, 19}, {-26, -32, 19}, {0, -32, 34}, {0, 42, 34}, 0, 32, 63, 63);
  // The gables take texel rows 0 to 8, directly above the walls' rows 8 to 31, so the picture runs
  // on across the seam at z 20.
  t.faceT({{-24, -30, 20}, {24, -30, 20}, {0, -30, 34}}, {0, 8, 63, 8, 32, 0});
  t.faceT({{24, 40, 20}, {-24, 40, 20}, {0, 40, 34}}, {0, 8, 63, 8, 32, 0});
  // Texels stay within 0 to 63 in each building model; the last two arguments, cellV and cellU,
  // are a different pair of multiples of 64 for each.
  return textured(t, q, 0, 0);
}

/// House 1: a two-storey house with a gabled roof and an entrance porch.
QV3D house1() {
  FaceList t, q;
  t.type = 3;
  walls(q, -40, 40, -30, 40, 0, 45, 0, 0, 63, 31);
  q.quadT({45, -35, 44}, {45, 45, 44}, {0, 45, 70}, {0, -35, 70}, 0, 32, 63, 55);
  q.quadT({-45, 45, 44}, {-45, -35, 44}, {0, -35, 70}, {0, 45, 70}, 0, 32, 63, 55);
  // porch: three walls and its flat roof
  q.boxT(Side::MY, -10, 10, -35, -30, 0, 20, 0, 56, 31, 63);
  q.boxT(Side::PX, -10, 10, -35, -30, 0, 20, 32, 56, 39, 63);
  q.boxT(Side::MX, -10, 10, -35, -30, 0, 20, 32, 56, 39, 63);
  q.boxT(Side::PZ, -10, 10, -35, -30, 0, 20, 40, 56, 63, 63);
  t.faceT({{-40, -30, 45}, {40, -30, 45}, {0, -30, 70}}, {0, 12, 63, 12, 32, 0});
  t.faceT({{40, 40, 45}, {-40, 40, 45}, {0, 40, 70}}, {0, 12, 63, 12, 32, 0});
  return textured(t, q, 0, 64);
}

/// House 2, one storey unit of the tall houses: block, flat roof, balcony fronts on the long sides.
QV3D house2() {
  FaceList t, q;
  t.type = 3;
  q.boxT(Side::MY, -50, 50, -35, 35, 0, 100, 0, 0, 63, 47);
  q.boxT(Side::PY, -50, 50, -35, 35, 0, 100, 0, 0, 63, 47);
  // The two short ends split the wall picture, u 0 to 31 here and 32 to 63 on the opposite side.
  q.boxT(Side::PX, -50, 50, -35, 35, 0, 100, 0, 0, 31, 47);
  q.boxT(Side::MX, -50, 50, -35, 35, 0, 100, 32, 0, 63, 47);
  q.boxT(Side::PZ, -50, 50, -35, 35, 0, 100, 0, 48, 63, 55);
  // Fronts at z 40 to 50 and 90 to 100, 3 units before the long walls, with light 0 instead of the
  // default.
  for (int z : {40, 90}) {
    q.boxT(Side::MY, -45, 45, -38, 38, z, z + 10, 0, 56, 63, 63, 0);
    q.boxT(Side::PY, -45, 45, -38, 38, z, z + 10, 0, 56, 63, 63, 0);
  }
  return textured(t, q, 0, 128);
}

/// Office 0, a shop: walls, roof and a sign board over the front.
QV3D office0() {
  FaceList t, q;
  t.type = 3;
  q.boxT(Side::MY, -45, 45, -45, 45, 0, 30, 0, 0, 63, 31);
  q.boxT(Side::PY, -45, 45, -45, 45, 0, 30, 0, 8, 63, 31);
  q.boxT(Side::PX, -45, 45, -45, 45, 0, 30, 0, 8, 63, 31);
  q.boxT(Side::MX, -45, 45, -45, 45, 0, 30, 0, 8, 63, 31);
  q.boxT(Side::PZ, -45, 45, -45, 45, 0, 30, 0, 32, 63, 47);
  // The board is 1 unit deep and stands on the roof edge, from z 30 to 35.
  q.boxT(Side::MY, -30, 30, -45, -44, 30, 35, 0, 48, 63, 63);
  q.boxT(Side::PY, -30, 30, -45, -44, 30, 35, 0, 32, 63, 36);
  q.boxT(Side::PZ, -30, 30, -45, -44, 30, 35, 0, 32, 63, 36);
  return textured(t, q, 64, 0);
}

/// Office 1: a store with a tower sign on the west and a canopy on the north.
QV3D office1() {
  FaceList t, q;
  t.type = 3;
  walls(q, -46, 46, -41, 41, 0, 36, 0, 0, 63, 31);
  q.boxT(Side::PZ, -46, 46, -41, 41, 0, 36, 0, 32, 63, 47);
  // The sign touches the wall at x -46, so no face is made on that side.
  q.boxT(Side::MX, -48, -46, -10, 10, 10, 36, 0, 48, 31, 63, 0);
  q.boxT(Side::MY, -48, -46, -10, 10, 10, 36, 32, 48, 35, 63, 0);
  q.boxT(Side::PY, -48, -46, -10, 10, 10, 36, 32, 48, 35, 63, 0);
  q.boxT(Side::PZ, -48, -46, -10, 10, 10, 36, 32, 48, 35, 63, 0);
  // The canopy consists of its top and its front edge.
  q.boxT(Side::PZ, -20, 20, 41, 48, 18, 20, 40, 48, 63, 55, 0);
  q.boxT(Side::PY, -20, 20, 41, 48, 18, 20, 40, 56, 63, 63, 0);
  return textured(t, q, 64, 64);
}

/// Office 2, one storey unit of the tall offices: block, roof, glass panels on the four sides.
QV3D office2() {
  FaceList t, q;
  t.type = 3;
  walls(q, -47, 47, -42, 42, 0, 100, 0, 0, 63, 47);
  q.boxT(Side::PZ, -47, 47, -42, 42, 0, 100, 0, 48, 63, 55);
  // The panels stand 3 units off the walls and run from z 5 to 95, which leaves a gap of 10
  // between panels when storeys are stacked.
  q.boxT(Side::MY, -40, 40, -45, 45, 5, 95, 0, 56, 63, 63, 0);
  q.boxT(Side::PY, -40, 40, -45, 45, 5, 95, 0, 56, 63, 63, 0);
  q.boxT(Side::PX, -50, 50, -35, 35, 5, 95, 0, 56, 63, 63, 0);
  q.boxT(Side::MX, -50, 50, -35, 35, 5, 95, 0, 56, 63, 63, 0);
  return textured(t, q, 64, 128);
}

/// Rice field: the paddy surface and its dike on the south and west edges.
QV3D tanbo() {
  // The triangle list stays empty and adds nothing; it is there because textured() takes both
  // lists.
  FaceList t, q;
  t.type = 3;
  q.boxT(Side::PZ, -49, 50, -49, 50, 0, 8, 0, 0, 63, 55);
  q.boxT(Side::MY, -49, 50, -49, 50, 0, 8, 0, 56, 63, 63);
  q.boxT(Side::MX, -49, 50, -49, 50, 0, 8, 0, 56, 63, 63);
  return textured(t, q, 128, 0);
}

/// Station building: entrance, four white walls, roof.
QV3D stBuild() {
  FaceList q;
  // The black entrance lies at y -39, 1 unit before the white wall at -38, so the wall does not
  // hide it.
  q.box(Side::MY, -10, 10, -39, 38, 0, 15, 0x000000);
  q.box(Side::MY, -38, 38, -38, 38, 0, 39, 0xFFFFFF);
  q.box(Side::PX, -38, 38, -38, 38, 0, 39, 0xFFFFFF);
  q.box(Side::PY, -38, 38, -38, 38, 0, 39, 0xFFFFFF);
  q.box(Side::MX, -38, 38, -38, 38, 0, 39, 0xFFFFFF);
  q.box(Side::PZ, -40, 40, -40, 40, 0, 39, 0xEEEEEE);
  // Colours, one per face in the order of the source list, take the place of texels here.
  return QV3D(sourceList({&q}), q.colors);
}

}  // namespace

// house and office must each point to at least 12 models, all of which are overwritten.
void BuildingModels::make(QV3D& st, QV3D& tb, QV3D* house, QV3D* office) {
  st = stBuild();
  tb = tanbo();
  house[0] = house0(), house[1] = house1(), house[2] = house2();
  office[0] = office0(), office[1] = office1(), office[2] = office2();
  // Has to run upwards, as each model starts as a copy of the one below. Model 3 adds a second
  // storey at 3 * 100 - 200 = 100, and model 11 has ten, the last at 900. The step equals the
  // height of model 2, so the two must change together.
  for (int k = 3; k < 12; k++) {
    house[k] = house[k - 1];
    house[k].addQV3D(house[2], k * 100 - 200, 0, 0);
    office[k] = office[k - 1];
    office[k].addQV3D(office[2], k * 100 - 200, 0, 0);
  }
}

// ------------------------------------------------------------------ structure models

using Def = StructureModels::Def;

Def StructureModels::platform() {
  Def d;
  d.lit = true;
  FaceList& f = d.faces;
  // deck (picture v 0 … 31 on top, 32 … 47 on its sides), canopy (48 … 63)
  f.boxT(Side::PZ, -50, 50, -55, -11, 0, 12, 0, 0, 63, 31);
  f.boxT(Side::PY, -50, 50, -55, -11, 0, 12, 0, 32, 63, 47);
  f.boxT(Side::MY, -50, 50, -55, -11, 0, 12, 0, 32, 63, 47);
  f.boxT(Side::PZ, -50, 50, -50, -30, 46, 49, 0, 48, 63, 63);
  // Unlike the deck, the canopy also gets an underside.
  f.boxT(Side::MZ, -50, 50, -50, -30, 46, 49, 0, 48, 63, 63);
  f.boxT(Side::PY, -50, 50, -50, -30, 46, 49, 0, 32, 63, 35);
  f.boxT(Side::MY, -50, 50, -50, -30, 46, 49, 0, 32, 63, 35);
  return d;
}

namespace {
/// The four upright sides of a box.
void sides(FaceList& f, int x0, int x1, int y0, int y1, int z0, int z1, int32_t c) {
  for (Side s : {Side::MX, Side::PX, Side::MY, Side::PY}) f.box(s, x0, x1, y0, y1, z0, z1, c);
}
}  // namespace

Def StructureModels::pfPillar() {
  Def d;
  d.lit = true;
  // Reaches from the deck's top at z 12 to the canopy's underside at 46, so it must follow changes
  // in platform().
  sides(d.faces, -1, 1, -40, -38, 12, 46, 0xEEEEEE);
  return d;
}

Def StructureModels::yard() {
  Def d;
  d.lit = true;
  d.faces.box(Side::PZ, -50, 50, -24, -16, 10, 12, 0xDDCCBB);
  sides(d.faces, -50, 50, -24, -16, 10, 12, 0xDDCCBB);
  return d;
}

Def StructureModels::ydPillar() {
  Def d;
  d.lit = true;
  // Ends at z 10, where the slab of yard() begins.
  sides(d.faces, -1, 1, -21, -18, 0, 10, 0xEEEEEE);
  return d;
}

Def StructureModels::rail1() {
  Def d;
  // Gives rails at y -7 to -5 and 5 to 7, symmetric about the track's centre line. Their foot at z
  // 1 is the height of the bed in rail2().
  for (int y0 : {-7, 5}) {
    d.faces.box(Side::MY, -50, 50, y0, y0 + 2, 1, 3, 0x332220);
    d.faces.box(Side::PY, -50, 50, y0, y0 + 2, 1, 3, 0x332220);
    d.faces.box(Side::PZ, -50, 50, y0, y0 + 2, 1, 3, 0xFFFCF8);
  }
  return d;
}

Def StructureModels::rail2() {
  Def d;
  d.lit = true;
  d.faces.box(Side::PZ, -50, 50, -15, 15, 0, 1, 0xB0A080);
  d.faces.face({{-50, -19, 0}, {50, -19, 0}, {50, -15, 1}, {-50, -15, 1}}, 0xB0A080);
  // Starts at x 50, not -50, so that this shoulder also faces outwards and up; the mirrored points
  // in the first shoulder's order would face down.
  d.faces.face({{50, 19, 0}, {-50, 19, 0}, {-50, 15, 1}, {50, 15, 1}}, 0xB0A080);
  return d;
}

Def StructureModels::railE() {
  Def d;
  d.lit = true;
  for (Side s : {Side::PZ, Side::MY, Side::PY, Side::MX, Side::PX}) d.faces.box(s, -50, 50, -27, 27, -8, 0, 0xB0B0A0);
  d.faces.box(Side::MZ, -50, 50, -27, 27, -8, 0, 0xA0A0A0);
  return d;
}

Def StructureModels::railH() {
  // The trench: floor and the two walls, facing the track.
  Def d;
  d.lit = true;
  // A top side uses z1 alone, so a box of no height is enough for the floor.
  d.faces.box(Side::PZ, -50, 50, -28, 28, 0, 0, 0x707070);
  d.faces.box(Side::MY, -50, 50, -28, 28, 0, 54, 0x606060, true);
  d.faces.box(Side::PY, -50, 50, -28, 28, 0, 54, 0x606060, true);
  return d;
}

Def StructureModels::railT() {
  // The tunnel bore: floor, walls and ceiling, facing the track.
  Def d;
  d.faces.box(Side::PZ, -50, 50, -28, 28, 0, 0, 0x403020);
  d.faces.box(Side::MY, -50, 50, -28, 28, 0, 56, 0x302010, true);
  // The reversed top side at z 56 faces down and forms the ceiling.
  d.faces.box(Side::PZ, -50, 50, -28, 28, 0, 56, 0x201008, true);
  d.faces.box(Side::PY, -50, 50, -28, 28, 0, 56, 0x302010, true);
  return d;
}

Def StructureModels::pier() {
  Def d;
  d.lit = true;
  sides(d.faces, -5, 5, -5, 5, -100, -10, 0xDDDDCC);
  // A cross-beam 46 units wide that starts where the column ends, at z -10.
  sides(d.faces, -5, 5, -23, 23, -10, -1, 0xDDDDCC);
  return d;
}

Def StructureModels::antenna() {
  Def d;
  d.lit = true;
  d.faces.box(Side::PZ, -2, 2, -2, 2, 3, 3, 0xEEEEEE);
  return d;
}

Def StructureModels::signalW() {
  Def d;
  d.lit = true;
  for (Side s : {Side::PX, Side::MX, Side::MY, Side::PY, Side::PZ}) d.faces.box(s, 0, 1, -4, 3, 37, 49, 0x222222);
  // The post is a single flat strip facing -y, ending at z 37 where the head begins.
  d.faces.box(Side::MY, 0, 1, 0, 0, 0, 37, 0xCCCCCC);
  return d;
}

namespace {
/// A lamp facing +x at x = 2: a bar three units high with an arm each side, z0 its foot.
StructureModels::Def lamp(int z0, int32_t c) {
  StructureModels::Def d;
  // The +x side lies at x 2, 1 unit before the head of signalW(), whose front is at x 1.
  d.faces.box(Side::PX, 0, 2, -1, 0, z0, z0 + 3, c);
  d.faces.box(Side::PX, 0, 2, -2, -1, z0 + 1, z0 + 2, c);
  d.faces.box(Side::PX, 0, 2, 0, 1, z0 + 1, z0 + 2, c);
  return d;
}
}  // namespace

// The green lamp fills z 43 to 46 and the red one 40 to 43, so they meet without overlapping
// inside the head's 37 to 49.
Def StructureModels::signalG() { return lamp(43, 0x00FF00); }
Def StructureModels::signalR() { return lamp(40, 0xFF0000); }

// Bodies 0 to 2 are plain boxes; higher numbers get the shape with sloping roof edges. Neither has
// an underside.
Def StructureModels::trainBody(int k) {
  using T = TrainTexels;
  Def d;
  d.lit = true;
  FaceList& f = d.faces;
  if (k < 3) {
    f.boxT(Side::MY, -96, 96, -14, 14, 11, 38, 0, 0, T::SIDE_U1, T::SIDE_V1);
    f.boxT(Side::PY, -96, 96, -14, 14, 11, 38, 0, 0, T::SIDE_U1, T::SIDE_V1);
    f.boxT(Side::PZ, -96, 96, -14, 14, 11, 38, 0, T::ROOF_V0, T::SIDE_U1, T::ROOF_V1);
    f.boxT(Side::PX, -96, 96, -14, 14, 11, 38, T::END_U0, 0, T::END_U1, T::SIDE_V1);
    f.boxT(Side::MX, -96, 96, -14, 14, 11, 38, T::END_U0, 0, T::END_U1, T::SIDE_V1);
    return d;
  }
  // Sides up to z 33, the roof sloping in to y ±9 at z 38, each end a rectangle and a trapezoid.
  f.boxT(Side::MY, -96, 96, -15, 15, 11, 33, 0, 5, T::SIDE_U1, T::SIDE_V1);
  f.boxT(Side::PY, -96, 96, -15, 15, 11, 33, 0, 5, T::SIDE_U1, T::SIDE_V1);
  // The slopes show texel rows 0 to 5 and the sides start at row 5, so the picture continues
  // across the edge at z 33.
  f.quadT({-96, -15, 33}, {96, -15, 33}, {96, -9, 38}, {-96, -9, 38}, 0, 0, T::SIDE_U1, 5);
  f.quadT({96, 15, 33}, {-96, 15, 33}, {-96, 9, 38}, {96, 9, 38}, 0, 0, T::SIDE_U1, 5);
  f.boxT(Side::PZ, -96, 96, -9, 9, 11, 38, 0, T::ROOF_V0, T::SIDE_U1, T::ROOF_V1);
  f.boxT(Side::PX, -96, 96, -15, 15, 11, 33, T::END_U0, 5, T::END_U1, T::SIDE_V1);
  f.boxT(Side::MX, -96, 96, -15, 15, 11, 33, T::END_U0, 5, T::END_U1, T::SIDE_V1);
  // The top corners move in by 6 units, from y 15 to 9, and their texels by 6 as well, so the end
  // picture keeps its scale.
  f.faceT({{96, -15, 33}, {96, 15, 33}, {96, 9, 38}, {96, -9, 38}},
          {T::END_U0, 5, T::END_U1, 5, T::END_U1 - 6, 0, T::END_U0 + 6, 0});
  f.faceT({{-96, 15, 33}, {-96, -15, 33}, {-96, -9, 38}, {-96, 9, 38}},
          {T::END_U0, 5, T::END_U1, 5, T::END_U1 - 6, 0, T::END_U0 + 6, 0});
  return d;
}

Def StructureModels::trainT() {
  Def d;
  // The top at z 11 is where the car bodies begin, and the box is 2 units shorter than they are at
  // each end.
  for (Side s : {Side::MY, Side::PY, Side::MX, Side::PX, Side::MZ}) d.faces.box(s, -94, 94, -12, 12, 3, 11, 0x332222);
  d.faces.box(Side::PZ, -94, 94, -12, 12, 3, 11, 0xDDDDCC);
  return d;
}

Def StructureModels::poleH() {
  Def d;
  // Two points per face; this must match line(), which adds two.
  d.faces.type = 2;
  d.faces.line({0, -35, 0}, {0, -35, 50}, 0xCCCCCC);
  d.faces.line({0, 35, 0}, {0, 35, 50}, 0xCCCCCC);
  return d;
}

Def StructureModels::poleL() {
  Def d;
  d.faces.type = 2;
  d.faces.line({0, 0, 0}, {0, 0, 50}, 0xCCCCCC);
  return d;
}

Def StructureModels::people() {
  Def d;
  // The faces share one colour, so makePrimitive stores it once for the whole primitive.
  sides(d.faces, -3, 3, -3, 3, 1, 16, 0xFFFF00);
  d.faces.box(Side::PZ, -3, 3, -3, 3, 1, 16, 0xFFFF00);
  return d;
}
