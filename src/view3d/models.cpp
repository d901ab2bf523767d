/** @file models.cpp  The game's structure, track, train, road-tile, cursor and terrain-tile models. */
#include <algorithm>

#include "railway/Form.h"
#include "shell/MainCanvas.h"
#include "view3d/Put3D.h"
#include "view3d/model_shapes.h"

namespace {

/// The model built as a primitive, with normals when it is lit and normals are asked for.
std::shared_ptr<Primitive> build(const StructureModels::Def& d, bool normals, const Texture* tex = nullptr) {
  // A model whose Def leaves lit false gets no normals, even in a build that asks for them.
  return makePrimitive(d.faces, normals && d.lit, tex);
}

std::shared_ptr<Group> group(std::initializer_list<std::shared_ptr<Primitive>> parts) {
  auto g = std::make_shared<Group>();
  for (const auto& p : parts) g->addElement(p);
  return g;
}

}  // namespace

// Every model is built anew instead of having normals added or removed in place, so a primitive
// pointer fetched earlier no longer names the current model. execGLRequests calls this from the
// paint, after readTexture when textures are due.
void MainCanvas::setPrimitiveBuilding(bool normals) {
  using S = StructureModels;
  // Has to come first: createModel and createPrimitive_Po, called below, read m_bBuNorNow to
  // decide which primitive a face goes into.
  m_bBuNorNow = m_bBuNorWant = normals;
  // Slot 4 holds platform.bmp. It is null until readTexture has loaded it, and execGLRequests
  // therefore repeats the build once the textures have arrived.
  m_prPlatform = build(S::platform(), normals, m_texMain[4].get());
  m_prPfPillar = build(S::pfPillar(), normals);
  m_prYard = build(S::yard(), normals);
  m_prYdPillar = build(S::ydPillar(), normals);
  m_prRail1 = build(S::rail1(), normals);
  m_prRail2 = build(S::rail2(), normals);
  m_prRailE = build(S::railE(), normals);
  m_prRailH = build(S::railH(), normals);
  m_prRailT = build(S::railT(), normals);
  m_prPier = build(S::pier(), normals);
  m_prAntenna = build(S::antenna(), normals);
  m_prSignalW = build(S::signalW(), normals);
  m_prSignalG = build(S::signalG(), normals);
  m_prSignalR = build(S::signalR(), normals);
  m_prTrainT = build(S::trainT(), normals);
  for (int k = 0; k < 5; k++) {
    // A body keeps the train texture it wore before the rebuild.
    const Texture* worn = nullptr;
    // The texture's name and size are copied to a local because the assignment below replaces the
    // primitive that holds them. A body with m_iTex 0 is rebuilt without a texture.
    Texture keep;
    if (m_praTrain[k] && m_praTrain[k]->m_iTex) {
      keep.m_iTex = m_praTrain[k]->m_iTex, keep.m_iTexW = m_praTrain[k]->m_iTexW, keep.m_iTexH = m_praTrain[k]->m_iTexH;
      worn = &keep;
    }
    m_praTrain[k] = build(S::trainBody(k), normals, worn);
    m_graTrain[k] = group({m_praTrain[k], m_prTrainT});
  }
  m_prPoleH = build(S::poleH(), normals);
  m_prPoleL = build(S::poleL(), normals);
  m_prPeople = build(S::people(), normals);
  // Groups come after their parts because they are handed the pointers just built; made earlier
  // they would still refer to the replaced primitives.
  m_grRailG = group({m_prRail1, m_prRail2});
  m_grRailE = group({m_prRail1, m_prRail2, m_prRailE});
  m_grRailH = group({m_prRail1, m_prRailH});
  m_grRailT = group({m_prRail1, m_prRailT});
  m_moRoadH = createModel(13);
  m_moRoadL = createModel(20);
  m_moRoadT = createModel(15);
  m_moRoadC = createModel(23);
  FoBuild::clearDL();
  Put3D::clear(normals);
}

// po is a run of records, each a vertex count followed by x, y, z per vertex, and type is both the
// count to select and the primitive type. One pass counts the matching faces to size the
// primitive, a second copies them. Each record must be complete, as the copy does not check for
// the end of po.
std::shared_ptr<Primitive> MainCanvas::createPrimitive_Po(const std::vector<int32_t>& po, int type,
                                                          const std::vector<int32_t>& light, int lit) {
  // Without normals every face belongs, whatever its light value. With normals the lit call takes
  // the faces with a negative value and the other call the rest, so no face is drawn twice; a face
  // with no entry in light counts as unlit.
  auto belongs = [&](size_t n) {
    if (!m_bBuNorNow) return true;
    const bool l = n < light.size() && light[n] < 0;
    return lit == Primitive::NORMAL_PER_FACE ? l : !l;
  };
  int count = 0;
  for (size_t i = 0, n = 0; i < po.size(); i += 1 + static_cast<size_t>(po[i]) * 3, n++)
    if (po[i] == type && belongs(n)) count++;
  // Null stands for "no such faces", and createModel skips it.
  if (count == 0) return nullptr;
  const int flags = Primitive::TEXTURE_COORD_PER_VERTEX | (lit == Primitive::NORMAL_PER_FACE ? lit : 0);
  auto p = std::make_shared<Primitive>(type, flags, count);
  std::vector<int32_t>& v = p->getVertexArray();
  size_t o = 0;
  for (size_t i = 0, n = 0; i < po.size(); i += 1 + static_cast<size_t>(po[i]) * 3, n++) {
    if (po[i] != type || !belongs(n)) continue;
    std::copy(po.begin() + static_cast<std::ptrdiff_t>(i + 1),
              po.begin() + static_cast<std::ptrdiff_t>(i + 1 + static_cast<size_t>(type) * 3),
              v.begin() + static_cast<std::ptrdiff_t>(o));
    o += static_cast<size_t>(type) * 3;
  }
  // Called after the copy, when the vertex array is filled.
  if (lit == Primitive::NORMAL_PER_FACE) p->createNormalArray();
  return p;
}

Model MainCanvas::createModel(int kind) {
  // 13, 20 and 15 select textures 0, 1 and 2; any other kind, such as 23, gets texture 3.
  const int tex = kind == 13 ? 0 : kind == 20 ? 1 : kind == 15 ? 2 : 3;
  const std::vector<int32_t> po = {4, -50, -50, 0, 50, -50, 0, 50, 50, 0, -50, 50, 0};
  const std::vector<int32_t> uv = {0, 0, 63, 0, 63, 63, 0, 63};
  // The negative value marks the quad as lit: with normals it lands in m_prQP and m_prQN stays
  // null, without them it lands in m_prQN. No triangles are listed, so both triangle primitives
  // are null.
  const std::vector<int32_t> light = {-1};
  Model m;
  m.m_gr = std::make_shared<Group>();
  m.m_prTN = createPrimitive_Po(po, 3, light, 0);
  m.m_prQN = createPrimitive_Po(po, 4, light, 0);
  if (m_bBuNorNow) {
    m.m_prTP = createPrimitive_Po(po, 3, light, Primitive::NORMAL_PER_FACE);
    m.m_prQP = createPrimitive_Po(po, 4, light, Primitive::NORMAL_PER_FACE);
  }
  for (const auto& p : {m.m_prTN, m.m_prTP, m.m_prQN, m.m_prQP}) {
    if (!p) continue;
    std::vector<int32_t>& t = p->getTextureCoordArray();
    // The eight values repeat for each quad, giving each the full 0–63 texel square.
    for (size_t i = 0; i < t.size(); i++) t[i] = uv[i % uv.size()];
    if (m_texMain[tex]) p->setTexture(*m_texMain[tex]);
    m.m_gr->addElement(p);
  }
  return m;
}

// Recolours the current m_prRail2 only. The next setPrimitiveBuilding makes a new one with the
// colours of StructureModels::rail2, so the colour has to be set again after it.
void MainCanvas::setRailColor(int32_t color) {
  if (!m_prRail2) return;
  std::vector<int32_t>& c = m_prRail2->getColorArray();
  std::fill(c.begin(), c.end(), color);
}

void MainCanvas::setPrimitiveCursor() {
  const int s = m_swa[6] > 0 ? m_swa[6] : 100;
  auto cursor = [](int half, int sq0, int sq1, int sq2) {
    FaceList beam, post, squares;
    for (Side sd : {Side::MX, Side::PX, Side::MY, Side::PY}) beam.box(sd, -half, half, -half, half, 0, 8000, 0xFFDD22);
    post.type = squares.type = 2;
    post.line({0, 0, 0}, {0, 0, 8000}, 0xFFFF33);
    for (int h : {sq0, sq1, sq2}) {
      squares.line({-h, -h, 1}, {h, -h, 1}, 0xFFFF33);
      squares.line({h, -h, 1}, {h, h, 1}, 0xFFFF33);
      squares.line({h, h, 1}, {-h, h, 1}, 0xFFFF33);
      squares.line({-h, h, 1}, {-h, -h, 1}, 0xFFFF33);
    }
    auto b = makePrimitive(beam, false);
    b->setBlendMode(DrawableObject3D::BLEND_ALPHA);
    b->setTransparency(25);
    return group({b, makePrimitive(post, false), makePrimitive(squares, false)});
  };
  m_grCursorR = cursor(50, 9, 6, 3);
  // With s = 100 the squares reach 53, 50 and 47 from the centre, one outside the beam, one on its
  // edge and one inside.
  m_grCursorM = cursor(s / 2, s / 2 + 3, s / 2, s / 2 - 3);
  FaceList mouse, arrow, region, grid;
  mouse.type = region.type = 2;
  mouse.line({0, 0, 0}, {0, 0, 8000}, 0xFF6633);
  m_prCursorMouse = makePrimitive(mouse, false);
  arrow.type = 3;
  // The tip points along +x, and the counter-clockwise order seen from above makes the face show
  // upwards.
  arrow.face({{60, 0, 2}, {-20, 30, 2}, {-20, -30, 2}}, 0xFF0000);
  m_prArrow = makePrimitive(arrow, false);
  region.line({0, 0, 0}, {s, 0, 0}, 0x666666);
  region.line({s, 0, 0}, {s, s, 0}, 0x666666);
  region.line({s, s, 0}, {0, s, 0}, 0x666666);
  region.line({0, s, 0}, {0, 0, 0}, 0x666666);
  m_prSelectRegion = makePrimitive(region, false);
  grid.box(Side::PZ, -2, 2, -2, 2, 0, 0, 0xFFFFFF);
  m_prGrid = makePrimitive(grid, false);
}

// Lays out an 8 × 8 block of cells of side s, 12 values per quad. For k = 10, r = 1 and c = 2, so
// the quad starts at index 120 with corner (2s, s). The z values stay 0 from the assign.
void MainCanvas::setGroundTemplate(int s) {
  m_iaGroundXY.assign(64 * 12, 0);
  for (int k = 0; k < 64; k++) {
    const int r = k / 8, c = k % 8;
    const int corner[4][2] = {{c * s, r * s}, {(c + 1) * s, r * s}, {(c + 1) * s, (r + 1) * s}, {c * s, (r + 1) * s}};
    for (int i = 0; i < 4; i++) {
      m_iaGroundXY[static_cast<size_t>(k) * 12 + i * 3] = corner[i][0];
      m_iaGroundXY[static_cast<size_t>(k) * 12 + i * 3 + 1] = corner[i][1];
    }
  }
  FaceList sea;
  sea.face({{0, 0, -20}, {8 * s, 0, -20}, {8 * s, 8 * s, -20}, {0, 8 * s, -20}}, 0x000099);
  m_prSea = makePrimitive(sea, false);
  // Existing slots carry vertices of the former cell size, so they are dropped and
  // getGroundPrimitive makes them again on demand.
  m_praGroundN.assign(GROUND_SLOTS, nullptr);
  m_praGroundP.assign(GROUND_SLOTS, nullptr);
  m_iaGroundID.assign(GROUND_SLOTS, -1);
  m_baGroundP_DL.resize(GROUND_SLOTS, 0);
  std::fill(m_baGroundP_DL.begin(), m_baGroundP_DL.end(), 0);
  // Only resized, not cleared: list names already held must survive here so that execGLRequests
  // can still delete them.
  m_uiaGroundP_DL.resize(GROUND_SLOTS, 0);
}

// The ring owns the result, so the pointer holds only until setGroundTemplate empties the ring.
// The template is copied when a slot is first used; later calls return the slot with whatever its
// user has written into it.
Primitive* MainCanvas::getGroundPrimitive(int slot, bool lit) {
  if (slot < 0 || slot >= GROUND_SLOTS || m_iaGroundXY.empty()) return nullptr;
  std::vector<std::shared_ptr<Primitive>>& ring = lit ? m_praGroundP : m_praGroundN;
  std::shared_ptr<Primitive>& p = ring[static_cast<size_t>(slot)];
  if (!p) {
    p = std::make_shared<Primitive>(Primitive::PRIMITIVE_QUADS,
                                    Primitive::COLOR_PER_FACE | (lit ? Primitive::NORMAL_PER_FACE : 0), 64);
    std::copy(m_iaGroundXY.begin(), m_iaGroundXY.end(), p->getVertexArray().begin());
  }
  return p.get();
}
