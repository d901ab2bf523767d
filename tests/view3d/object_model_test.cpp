/** @file object_model_test.cpp  The 3D object model without OpenGL: primitive arrays, normals, texture
 * coordinates, groups, model transforms, building models and the placement grid. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "railway/Station.h"
#include "shell/MainCanvas.h"
#include "view3d/Put3D.h"
#include "view3d/model_shapes.h"
#include "world/Building.h"
#include "world/Map.h"

namespace {

TEST(Primitive, AllocatesTheArraysItsFlagsAskFor) {
  struct Case {
    int type, flags, n;
    size_t colors, vertex, normal, tex;
  } cases[] = {
      {Primitive::PRIMITIVE_LINES, Primitive::COLOR_PER_FACE, 3, 3, 18, 0, 0},
      {Primitive::PRIMITIVE_TRIANGLES, Primitive::COLOR_PER_PRIMITIVE | Primitive::NORMAL_PER_FACE, 2, 1, 18, 6, 0},
      {Primitive::PRIMITIVE_QUADS, Primitive::TEXTURE_COORD_PER_VERTEX | Primitive::NORMAL_PER_FACE, 5, 0, 60, 15, 40},
      {Primitive::PRIMITIVE_QUADS, Primitive::COLOR_PER_FACE, 4, 4, 48, 0, 0},
  };
  for (const Case& c : cases) {
    Primitive p(c.type, c.flags, c.n);
    EXPECT_EQ(p.m_iType, Object3D::TYPE_PRIMITIVE);
    EXPECT_EQ(p.size(), c.n);
    EXPECT_EQ(p.m_color.size(), c.colors) << c.type << "/" << c.flags;
    EXPECT_EQ(p.m_vertex.size(), c.vertex) << c.type << "/" << c.flags;
    EXPECT_EQ(p.m_normal.size(), c.normal) << c.type << "/" << c.flags;
    EXPECT_EQ(p.m_texOrg.size(), c.tex) << c.type << "/" << c.flags;
  }
  Primitive sprites(Primitive::PRIMITIVE_POINT_SPRITES, 0, 2);
  EXPECT_EQ(sprites.m_vertex.size(), 6u);
  EXPECT_EQ(sprites.m_pointsprite.size(), 16u);
}

TEST(Primitive, NormalizeRescalesToLength4096) {
  int32_t v[3] = {3000, 4000, 0};
  Primitive::normalize(v, 0);
  EXPECT_EQ(v[0], 2457);
  EXPECT_EQ(v[1], 3276);
  EXPECT_EQ(v[2], 0);
}

TEST(Primitive, FaceNormalsFollowTheWindingAndALineGetsUp) {
  Primitive p(Primitive::PRIMITIVE_TRIANGLES, Primitive::NORMAL_PER_FACE, 3);
  const int32_t v[27] = {0, 0, 0, 10, 0,  0, 0,  10, 0,    // counter-clockwise from above: +z
                         0, 0, 0, 0,  10, 0, 10, 0,  0,    // clockwise: −z
                         0, 0, 0, 5,  5,  5, 10, 10, 10};  // on one line
  std::copy(std::begin(v), std::end(v), p.getVertexArray().begin());
  p.createNormalArray();
  const std::vector<int32_t> want = {0, 0, 4096, 0, 0, -4096, 0, 0, 4096};
  EXPECT_EQ(p.m_normal, want);
  // A beam thousands of units high still gets a unit normal (no 32-bit overflow).
  Primitive q(Primitive::PRIMITIVE_QUADS, Primitive::NORMAL_PER_FACE, 1);
  const int32_t beam[12] = {-50, -50, 0, 50, -50, 0, 50, -50, 8000, -50, -50, 8000};
  std::copy(std::begin(beam), std::end(beam), q.getVertexArray().begin());
  q.createNormalArray();
  EXPECT_EQ(q.m_normal, (std::vector<int32_t>{0, -4096, 0}));
}

TEST(Primitive, TextureCoordinatesAreRecomputedAfterTheTexelsWereHandedOut) {
  Primitive p(Primitive::PRIMITIVE_TRIANGLES, Primitive::TEXTURE_COORD_PER_VERTEX, 1);
  Texture t;
  t.m_iTexW = 128, t.m_iTexH = 64;
  p.setTexture(t);
  std::vector<int32_t>& uv = p.getTextureCoordArray();
  uv = {0, 0, 127, 63, 64, 31};
  const float* st = p.getTexCoordPtr();
  EXPECT_FLOAT_EQ(st[0], 0.0f);
  EXPECT_FLOAT_EQ(st[1], 1.0f);  // v 0 is the image's top row
  EXPECT_FLOAT_EQ(st[2], 1.0f);
  EXPECT_FLOAT_EQ(st[3], 0.0f);
  EXPECT_FLOAT_EQ(st[4], 64.0f / 127.0f);
  EXPECT_FLOAT_EQ(st[5], 32.0f / 63.0f);
  p.getTextureCoordArray()[0] = 127;
  EXPECT_FLOAT_EQ(p.getTexCoordPtr()[0], 1.0f);
}

TEST(Group, ElementArrayGrowsBy256) {
  Group g;
  EXPECT_EQ(g.m_oa.size(), 256u);
  for (int i = 0; i < 300; i++) g.addElement(std::make_shared<Primitive>(Primitive::PRIMITIVE_LINES, 0, 1));
  EXPECT_EQ(g.getNumElements(), 300);
  EXPECT_EQ(g.m_oa.size(), 512u);
  EXPECT_EQ(g.getElement(300), nullptr);
}

TEST(QV3D, TransformTurnsTiltsScalesAndRounds) {
  QV3D m({2, 10, 0, 0, 0, 20, 0}, {0xFF0000});
  const double h = 90 * M_PI / 180;
  EXPECT_EQ(m.getVertexArray(2, false, 5, 100, 200, h), (std::vector<int32_t>{200, 110, 5, 180, 100, 5}));
  // Scale x 2 then a tilt of 90°: x goes up, y stays.
  EXPECT_EQ(m.getVertexArray(2, false, 0, 0, 0, 0.0, M_PI / 2, 2.0, 1.0), (std::vector<int32_t>{0, 0, 20, 0, 20, 0}));
}

TEST(BuildingModels, TablesOfFacesLitFlagsExtentsAndCells) {
  QV3D st, tb, house[12], office[12];
  BuildingModels::make(st, tb, house, office);
  struct Case {
    const char* name;
    const QV3D* m;
    int tris, quadsLit, quadsUnlit, trisLit;
    std::array<int, 6> extent;
    int cellV, cellU;
  } cases[] = {
      {"station", &st, 0, 6, 0, 0, {-40, 40, -40, 40, 0, 39}, -1, -1},
      {"house 0", &house[0], 2, 6, 0, 2, {-26, 26, -32, 42, 0, 34}, 0, 0},
      {"house 1", &house[1], 2, 10, 0, 2, {-45, 45, -35, 45, 0, 70}, 0, 64},
      {"house 2", &house[2], 0, 5, 4, 0, {-50, 50, -38, 38, 0, 100}, 0, 128},
      {"office 0", &office[0], 0, 8, 0, 0, {-45, 45, -45, 45, 0, 35}, 64, 0},
      {"office 1", &office[1], 0, 5, 6, 0, {-48, 46, -41, 48, 0, 36}, 64, 64},
      {"office 2", &office[2], 0, 5, 4, 0, {-50, 50, -45, 45, 0, 100}, 64, 128},
      {"rice field", &tb, 0, 3, 0, 0, {-49, 50, -49, 50, 0, 8}, 128, 0},
      // house 5 is house 2 and four more storeys: 36 quads up to 400
      {"house 5", &house[5], 0, 20, 16, 0, {-50, 50, -38, 38, 0, 400}, 0, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.m->count(3, true) + c.m->count(3, false), c.tris);
    EXPECT_EQ(c.m->count(3, true), c.trisLit);
    EXPECT_EQ(c.m->count(4, true), c.quadsLit);
    EXPECT_EQ(c.m->count(4, false), c.quadsUnlit);
    std::array<int, 6> e = {1 << 20, -(1 << 20), 1 << 20, -(1 << 20), 1 << 20, -(1 << 20)};
    for (const auto* v : {&c.m->m_tpv, &c.m->m_tnv, &c.m->m_qpv, &c.m->m_qnv})
      for (size_t i = 0; i + 2 < v->size(); i += 3)
        for (int k = 0; k < 3; k++)
          e[k * 2] = std::min(e[k * 2], (*v)[i + k]), e[k * 2 + 1] = std::max(e[k * 2 + 1], (*v)[i + k]);
    EXPECT_EQ(e, c.extent);
    if (c.cellV < 0) {
      EXPECT_FALSE(c.m->isTexture());
      EXPECT_EQ(c.m->m_qpc, (std::vector<int32_t>{0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xEEEEEE}));
      continue;
    }
    for (const auto* t : {&c.m->m_tpt, &c.m->m_tnt, &c.m->m_qpt, &c.m->m_qnt})
      for (size_t i = 0; i + 1 < t->size(); i += 2) {
        EXPECT_GE((*t)[i], c.cellU);
        EXPECT_LT((*t)[i], c.cellU + 64);
        EXPECT_GE((*t)[i + 1], c.cellV);
        EXPECT_LT((*t)[i + 1], c.cellV + 64);
      }
  }
  // The storeys of house 5 stand 100 apart: the roof quads lie at 100, 200, 300 and 400.
  std::set<int> roofs;
  for (size_t i = 0; i + 11 < house[5].m_qpv.size(); i += 12)
    if (house[5].m_qpv[i + 2] == house[5].m_qpv[i + 5] && house[5].m_qpv[i + 2] == house[5].m_qpv[i + 8] &&
        house[5].m_qpv[i + 2] == house[5].m_qpv[i + 11])
      roofs.insert(house[5].m_qpv[i + 2]);
  EXPECT_EQ(roofs, (std::set<int>{100, 200, 300, 400}));
}

TEST(QV3DGroup, SplitsAKindListAt32767Faces) {
  QV3D quad({4, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0x123456});
  QV3DGroup g(0, 0, 0);
  for (int i = 0; i < 40000; i++) g.addElement(quad, false, 0, 0, 0, 0.0);
  Group* built = g.getGroup();
  ASSERT_EQ(built->getNumElements(), 2);
  EXPECT_EQ(static_cast<Primitive*>(built->getElement(0))->size(), 32767);
  EXPECT_EQ(static_cast<Primitive*>(built->getElement(1))->size(), 7233);
  EXPECT_EQ(g.getGroup(), built);  // built once
}

/// A 16 × 16 map of mesh 100 (2 × 2 blocks) with the placement grid of scope 1.
class PlacementGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    mc = std::make_unique<MainCanvas>();
    mc->m_swa[7] = 50;
    mc->setMeshSize(100);
    ASSERT_TRUE(mc->setMapSize(16, 16));
    Put3D::init(800, 1, false);
  }
  std::unique_ptr<MainCanvas> mc;
};

TEST_F(PlacementGrid, RiceFieldsOfASquareTurnBy0_90_270_180) {
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 2; x++) mc->setMapTyp(y, x, 4);
  Put3D p(0, 0);
  p.create(false, 0, 0);
  // Each field's dike faces (the two quads after its top) lie on the square's outer edges: south and
  // west for (0, 0), south and east for (0, 1), west and north for (1, 0), north and east for (1, 1).
  const std::vector<int32_t>& v = p.m_3dg->m_qtnv;
  ASSERT_EQ(v.size(), 4u * 3 * 12);
  auto side = [&](int field, int q) {  // centre of quad q of a field
    const size_t at = (static_cast<size_t>(field) * 3 + q) * 12;
    return std::pair{(v[at] + v[at + 3] + v[at + 6] + v[at + 9]) / 4,
                     (v[at + 1] + v[at + 4] + v[at + 7] + v[at + 10]) / 4};
  };
  // (x, y) of the dike centres of the four fields, in map order (0,0), (0,1), (1,0), (1,1).
  EXPECT_EQ(side(0, 1).second, 1);   // south edge y ≈ 0
  EXPECT_EQ(side(0, 2).first, 1);    // west edge x ≈ 0
  EXPECT_EQ(side(1, 1).first, 199);  // east edge of (0, 1)
  EXPECT_EQ(side(1, 2).second, 1);
  EXPECT_EQ(side(2, 1).first, 1);     // (1, 0): west
  EXPECT_EQ(side(2, 2).second, 199);  //          north
  EXPECT_EQ(side(3, 1).second, 199);  // (1, 1): north
  EXPECT_EQ(side(3, 2).first, 199);   //          east
}

TEST_F(PlacementGrid, SlotsWrapAndAReusedSlotIsRebuilt) {
  EXPECT_EQ(Put3D::getIndex(0, 0), 0);
  EXPECT_EQ(Put3D::getIndex(1, 1), 4);
  EXPECT_EQ(Put3D::getIndex(2, 0), -1);  // 16 meshes of 100 are two blocks
  EXPECT_EQ(Put3D::getIndex(-1, 0), -1);
  Put3D::init(800, 0, false);  // one slot for every block
  const int64_t built = Put3D::s_iCreated;
  Put3D* a = Put3D::getObj(0, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Put3D::getObj(0, 0), a);
  EXPECT_EQ(Put3D::s_iCreated, built + 1);
  Put3D* b = Put3D::getObj(1, 1);  // the same slot, another block
  EXPECT_EQ(b->m_iBY, 1);
  EXPECT_EQ(Put3D::s_iCreated, built + 2);
  Put3D::getObj(0, 0);
  EXPECT_EQ(Put3D::s_iCreated, built + 3);
  // A changed cell drops its block.
  mc->setMapTyp(3, 3, 4);
  EXPECT_EQ(Put3D::getObj(0, 0)->m_3dg->m_qtnv.size(), 3u * 12);
  EXPECT_EQ(Put3D::s_iCreated, built + 4);
}

TEST_F(PlacementGrid, ABlockHoldsItsStationBuildingsFieldsHousesAndOfficesExceptExcludedMeshes) {
  StBuild::resize(0);
  const int sb = StBuild::add(1, 1, 0, 0);
  ASSERT_GE(sb, 0);
  mc->setMapTyp(1, 1, 24, sb);
  mc->setMapTyp(2, 2, 4);
  mc->constructBuilding2(3, 3, 25, 0, -1);  // house 0: 2 triangles, 6 quads
  mc->constructBuilding2(4, 4, 48, 0, -1);  // office 11: 10 storeys of office 2
  mc->constructBuilding2(9, 9, 25, 0, -1);  // another block
  Put3D p(0, 0);
  p.create(true, 0, 0);
  const QV3DGroup& g = *p.m_3dg;
  EXPECT_EQ(g.m_qcpv.size(), 6u * 12);  // the station building, coloured and lit
  EXPECT_EQ(g.m_qcpc.front(), 0x000000);
  EXPECT_EQ(g.m_ttpv.size(), 2u * 9);   // the house's gables
  // lit textured quads: field 3, house 6, office 5 × 10; unlit: office 4 × 10
  EXPECT_EQ(g.m_qtpv.size(), (3u + 6 + 50) * 12);
  EXPECT_EQ(g.m_qtnv.size(), 40u * 12);
  // The station building stands at its cell's centre (150, 150) relative to the block.
  EXPECT_EQ(g.m_qcpv[0], 150 - 10);
  EXPECT_EQ(g.m_qcpv[1], 150 - 39);
  // An excluded mesh leaves its object out; unlit, every face goes to the unlit lists.
  Put3D::start(nullptr, nullptr, {3, 3, 2, 2});
  Put3D q(0, 0);
  q.create(false, 0, 0);
  EXPECT_TRUE(q.m_3dg->m_ttnv.empty());
  EXPECT_EQ(q.m_3dg->m_qtnv.size(), 90u * 12);
  EXPECT_EQ(q.m_3dg->m_qcnv.size(), 6u * 12);
  Put3D::start(nullptr, nullptr, {});
}

TEST(StructureModels, EveryFaceFacesAwayFromItsModel) {
  using S = StructureModels;
  // The trench and the tunnel face their inside, where they are seen from.
  const std::pair<const char*, S::Def> outward[] = {
      {"platform", S::platform()}, {"pfPillar", S::pfPillar()}, {"yard", S::yard()},        {"ydPillar", S::ydPillar()},
      {"rail1", S::rail1()},       {"rail2", S::rail2()},       {"railE", S::railE()},      {"pier", S::pier()},
      {"people", S::people()},     {"body0", S::trainBody(0)},  {"body3", S::trainBody(3)}, {"trainT", S::trainT()}};
  for (const auto& [name, d] : outward) {
    auto p = makePrimitive(d.faces, true);
    const std::vector<int32_t>& v = p->m_vertex;
    const int faces = p->size();
    // Faces that share a corner belong to one part (a rail, the deck, the canopy); each faces away from
    // the centre of its part.
    std::vector<int> part(static_cast<size_t>(faces));
    for (int f = 0; f < faces; f++) part[f] = f;
    auto root = [&](int f) {
      while (part[f] != f) f = part[f];
      return f;
    };
    auto corner = [&](int f, int k) { return &v[static_cast<size_t>(f) * 12 + k * 3]; };
    for (int a = 0; a < faces; a++)
      for (int b = a + 1; b < faces; b++)
        for (int i = 0; i < 4; i++)
          for (int j = 0; j < 4; j++)
            if (std::equal(corner(a, i), corner(a, i) + 3, corner(b, j))) part[root(b)] = root(a);
    for (int f = 0; f < faces; f++) {
      double c[3] = {}, fc[3] = {};
      int n = 0;
      for (int g = 0; g < faces; g++) {
        if (root(g) != root(f)) continue;
        for (int k = 0; k < 4; k++)
          for (int a = 0; a < 3; a++) c[a] += corner(g, k)[a];
        n += 4;
      }
      for (int k = 0; k < 4; k++)
        for (int a = 0; a < 3; a++) fc[a] += corner(f, k)[a] / 4.0;
      double dot = 0;
      for (int a = 0; a < 3; a++) dot += (fc[a] - c[a] / n) * p->m_normal[static_cast<size_t>(f) * 3 + a];
      EXPECT_GT(dot, 0) << name << " face " << f;
    }
  }
  for (const auto& [name, d] : {std::pair{"railH", S::railH()}, std::pair{"railT", S::railT()}}) {
    auto p = makePrimitive(d.faces, true);
    for (int f = 0; f < p->size(); f++) {  // every face looks at the track's axis (y 0, z 28)
      const int32_t* q = &p->m_vertex[static_cast<size_t>(f) * 12];
      const double fy = (q[1] + q[7]) / 2.0, fz = (q[2] + q[8]) / 2.0;
      EXPECT_GT((0 - fy) * p->m_normal[f * 3 + 1] + (28 - fz) * p->m_normal[f * 3 + 2], 0) << name << " face " << f;
    }
  }
}

TEST(TerrainColor, TableByLandUse) {
  const std::pair<int, int32_t> cases[] = {
      {0, 0x000099},  {1, 0x336699},  {2, 0xDDCC66},  {3, 0xAA9933},  {4, 0x80BB33},  {5, 0x449955},  {6, 0x77A518},
      {7, 0x666666},  {8, 0x77AA22},  {23, 0x77AA22}, {24, 0xDDCC66}, {25, 0xBBBB66}, {26, 0x66AA33}, {27, 0x99CC66},
      {36, 0x99CC66}, {37, 0xBBAA99}, {38, 0xAAAAAA}, {39, 0xBBBBBB}, {48, 0xBBBBBB}};
  for (auto [k, c] : cases) EXPECT_EQ(terrainColor(k), c) << k;
}

TEST(RailColor, SpeedClassColours) {
  for (int spd : {0, 4, 6, 8, 12, 24})
    EXPECT_EQ(MainCanvas::getRailColor_spd(spd), 0x808000 | ((spd * 0x30810 + 0x1E7DFF) & 0x7F7FFF)) << spd;
  EXPECT_EQ(MainCanvas::getRailColor_spd(4), 0xAA9E3F);
}

}  // namespace
