/** @file world_view.cpp  One 3D frame: projection, camera, daylight, terrain tiles and their cache, picking,
 *  cursors and labels; the failure path. */
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "railway/Rail.h"
#include "railway/Station.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "view3d/Put3D.h"
#include "view3d/SceneCapture.h"
#include "view3d/model_shapes.h"
#include "world/Building.h"
#include "world/Map.h"

namespace {

/// Largest integer not above a / b (b > 0).
int floorDiv(int64_t a, int64_t b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); }

}  // namespace

// ===================================================================== the frame

void MainCanvas::putMap3D(Graphics& g) {
  const int W = getWidth(), H = getHeight();
  // 1. nothing while the window has no area
  if (W <= 0 || H <= 0) return;
  auto* gl = dynamic_cast<Graphics_GL*>(&g);
  if (!gl || !gl->isActive()) {
    // Without OpenGL the 3D views draw nothing.
    g.setColor(0);
    // The window is filled with black, so that no old picture stays in it.
    g.fillRect(0, 0, W, H);
    return;
  }
  try {
    putMap3D_main(W, H);
  } catch (const std::exception&) {
    // 22. any failure: back to the 2D map
    failMap3D();
  }
}

// Puts the canvas into a state from which the 2D map can be drawn. It has to undo whatever an
// aborted frame leaves set, since the exception skips the normal end of putMap3D_main.
void MainCanvas::failMap3D() {
  m_iFailed3D++;
  // The normal reset at the end of the scene was not reached, and later drawing must not go into
  // the capture.
  SceneCapture::s_active = nullptr;
  m_sba[5] = 1;
  m_bRenewPutArea = 1;
  putMsg(TX("3D表示に失敗"), 2000);
  m_bRepaint = true;
}

void MainCanvas::putMap3D_main(int W, int H) {
  const int ms = Map::m_ms;
  // The mesh size is a divisor throughout the frame, so a size of 0 takes the failure path at
  // once.
  if (ms <= 0) throw std::runtime_error("no map");
  // 2. the zoom is kept to 25 in the 3D views
  while (m_swa[2] > 25) {
    const int before = m_swa[2];
    renewBlockSize(-1);
    // Stops when the zoom no longer falls; otherwise the loop would not end.
    if (m_swa[2] >= before) break;
  }
  // putRails3D and the key of its list use this list, so it has to match the new area before
  // anything is drawn.
  if (setPutArea()) Rail::renewPutList();
  // The counters run on from frame to frame; their values at the start are subtracted at the end
  // to get this frame's share.
  const int64_t calls0 = Graphics3D::s_count.drawCalls();
  const int64_t built0 = Put3D::s_iCreated, drawn0 = Put3D::s_iDrawn;
  Frame3D f;
  m_frame3D = f;
  SceneCapture::s_active = m_pCapture;

  // 3. clear (with the sky of the last frame), projection and camera
  glViewport(0, 0, W, H);
  Graphics3D g3(m_faSky[0], m_faSky[1], m_faSky[2]);
  const Camera3D cam = getCamera3D(W, H);
  if (cam.perspective)
    g3.setPerspectiveView(static_cast<float>(cam.zNear), static_cast<float>(cam.zFar), cam.w, cam.h);
  else
    g3.setParallelView(cam.w, cam.h);
  const Vector3D eye(static_cast<float>(cam.eye[0]), static_cast<float>(cam.eye[1]), static_cast<float>(cam.eye[2]));
  const Vector3D at(static_cast<float>(cam.at[0]), static_cast<float>(cam.at[1]), static_cast<float>(cam.at[2]));
  Transform::lookAt(eye, at, Vector3D(0, 0, 1));
  m_trans = Transform();
  // The matrices are saved while they hold the camera alone, before an object is placed. The view
  // tests, the picking and the labels all work with these copies.
  glGetDoublev(GL_MODELVIEW_MATRIX, m_daModel3D);
  glGetDoublev(GL_PROJECTION_MATRIX, m_daProj3D);
  glGetIntegerv(GL_VIEWPORT, m_iaViewport3D);
  m_frame3D.camera = cam;

  // 4.–6. daylight and the sky of the next clear
  const Daylight3D day = getDaylight3D(m_la[0]);
  m_frame3D.light = day;
  Light ambient, sun;
  ambient.setMode(Light::AMBIENT);
  ambient.setColor(day.color);
  ambient.setIntensity(static_cast<float>(day.ambient));
  sun.setMode(Light::DIRECTIONAL);
  sun.setColor(day.color);
  sun.setIntensity(static_cast<float>(day.directional));
  sun.setVector(Vector3D(static_cast<float>(day.vector[0]), static_cast<float>(day.vector[1]),
                         static_cast<float>(day.vector[2])));
  g3.addLight(ambient, nullptr);
  g3.addLight(sun, nullptr);
  for (int i = 0; i < 3; i++) m_faSky[i] = static_cast<float>(day.sky[i]);
  glClearColor(m_faSky[0], m_faSky[1], m_faSky[2], 0.0f);
  if (m_pfnFrame3DCheck) m_pfnFrame3DCheck();

  // 7. the visible meshes (clamped) and tiles (not clamped)
  const int my0u = floorDiv(Map::m_rfy, ms), my1u = floorDiv(int64_t{Map::m_rty} - 1, ms);
  // The far edge is exclusive: with meshes of 100, an edge at 800 gives 799 / 100 = 7, not 8.
  // Subtracting in 64 bits cannot overflow.
  const int mx0u = floorDiv(Map::m_rfx, ms), mx1u = floorDiv(int64_t{Map::m_rtx} - 1, ms);
  const int my0 = std::max(0, my0u), my1 = std::min(Map::m_my - 1, my1u);
  const int mx0 = std::max(0, mx0u), mx1 = std::min(Map::m_mx - 1, mx1u);

  // 8. terrain
  if (m_pCapture) m_pCapture->setMesh("terrain");
  // Unclamped ranges let the sea continue past the map's edge. floorDiv is needed for this: mesh
  // −1 belongs to tile −1, while plain division would give 0.
  putGround3D(g3, floorDiv(my0u, 8), floorDiv(my1u, 8), floorDiv(mx0u, 8), floorDiv(mx1u, 8));
  // 9. the laying preview
  std::vector<int32_t> exclusion;
  if (m_pCapture) m_pCapture->setMesh("track");
  // This has to come before Put3D::start, because it fills exclusion with the meshes under the
  // planned track.
  putRailPreview3D(g3, my0, my1, mx0, mx1, exclusion);
  // 10. roads
  if (m_pCapture) m_pCapture->setMesh("roads");
  putRoads3D(g3, my0, my1, mx0, mx1);
  // 11. buildings
  if (m_pCapture) m_pCapture->setMesh("buildings");
  Put3D::setScope(m_iPutAreaScope);
  // m_la holds thousandths of a unit, the blocks work in whole units.
  Put3D::setCYX(static_cast<int>(m_la[15] / 1000), static_cast<int>(m_la[16] / 1000));
  Put3D::start(&g3, m_texMain[5], exclusion);
  putBlocks3D();
  // 12.–14. platforms, trains, track
  if (m_pCapture) m_pCapture->setMesh("platforms");
  glEnable(GL_NORMALIZE);  // platforms are stretched along their length: their normals need rescaling
  putPlatforms3D(g3, my0, my1, mx0, mx1);
  glDisable(GL_NORMALIZE);
  if (m_pCapture) m_pCapture->setMesh("trains");
  putTrains3D(g3);
  if (m_pCapture) m_pCapture->setMesh("track");
  putRails3D(g3);  // with the detectors (15.)
  // 16., 17. travelers, the records of another program
  if (m_pCapture) m_pCapture->setMesh(nullptr);
  putTravelers3D(g3);
  putCopyData3D(g3);
  // 18. the point under the mouse
  pickMouse3D(W, H);
  // 19. cursors
  putCursors3D(g3);
  // 20. end of the 3D scene
  g3.flushBuffer();
  // The cursors were the last part of the scene; labels and the 2D layer are not captured.
  SceneCapture::s_active = nullptr;
  m_frame3D.blocks = static_cast<int>(Put3D::s_iDrawn - drawn0);
  m_frame3D.blocksBuilt = static_cast<int>(Put3D::s_iCreated - built0);
  m_frame3D.calls = Graphics3D::s_count.drawCalls() - calls0;
  // The 2D layer over the scene is drawn in front of it whatever the scene's depth.
  glClear(GL_DEPTH_BUFFER_BIT);
  if (m_iTrainView > 0 || m_iPutChar > 0) return;
  // 21. labels
  putLabels3D(W, H);
}

// ===================================================================== terrain tiles

void MainCanvas::putGround3D(Graphics3D& g3, int ty0, int ty1, int tx0, int tx1) {
  const int s = Map::m_ms;
  // Mode 2 uses the unlit version of the ground.
  const bool lit = (m_sba[5] & 7) != 2;
  for (int ty = ty0; ty <= ty1; ty++)
    for (int tx = tx0; tx <= tx1; tx++) {
      Transform t;
      t.translate(static_cast<float>(tx * 8 * s), static_cast<float>(ty * 8 * s), 0);
      const double x0 = tx * 8.0 * s, y0 = ty * 8.0 * s, x1 = x0 + 8.0 * s, y1 = y0 + 8.0 * s;
      if (ty < 0 || tx < 0 || ty >= Map::m_puy || tx >= Map::m_pux) {
        // outside the map: sea only
        if (!isBoxInView3D(x0, y0, -20, x1, y1, -20)) continue;
        m_frame3D.tiles++;
        // The same sea tile is used at every place, moved there by the transform.
        g3.renderObject3D(m_prSea.get(), &t);
        continue;
      }
      const int slot = getGroundSlot(ty, tx);
      const int id = ty * Map::m_pux + tx;
      Primitive* p = getGroundPrimitive(slot, lit);
      if (!p) continue;
      // Slots are shared between tiles, and the id tells which one a slot holds now. The refill
      // comes before the view test, because that test and later putBlocks3D need the tile's
      // heights.
      if (m_iaGroundID[slot] != id) {
        m_iaGroundID[slot] = id;
        m_baGroundP_DL[slot] = 0;
        m_baGroundSea[slot] = fillGroundTile(*p, ty, tx, lit && m_bBuNorNow) ? 1 : 0;
        const std::vector<int32_t>& v = p->m_vertex;
        int lo = v[2], hi = v[2];
        // Every third value of the vertex array is a z, starting at index 2.
        for (size_t i = 2; i < v.size(); i += 3) lo = std::min(lo, v[i]), hi = std::max(hi, v[i]);
        // The lower bound is at most −20, so the box also covers the sea drawn with the tile.
        m_iaGroundZ[2 * slot] = std::min(lo, -20), m_iaGroundZ[2 * slot + 1] = hi;
      }
      // A tile wholly outside the camera's view is not drawn.
      if (!isBoxInView3D(x0, y0, m_iaGroundZ[2 * slot], x1, y1, m_iaGroundZ[2 * slot + 1])) continue;
      m_frame3D.tiles++;
      // The sea lies under the land at −20: it can only show where the ground goes below that.
      const bool sea = m_baGroundSea[slot] != 0;
      if (m_pCapture) {
        g3.renderObject3D(p, &t);
        if (sea) g3.renderObject3D(m_prSea.get(), &t);
        continue;
      }
      uint32_t& name = m_uiaGroundP_DL[slot];
      // A list is replayed only while its flag is set. Clearing the flag keeps the name, which is
      // then recorded again.
      if (m_baGroundP_DL[slot] && name) {
        Graphics3D::callList(name);
        continue;
      }
      if (!name) name = glGenLists(1);
      if (!name) throw std::runtime_error("no display list");
      glNewList(name, GL_COMPILE_AND_EXECUTE);
      g3.renderObject3D(p, &t);
      if (sea) g3.renderObject3D(m_prSea.get(), &t);
      glEndList();
      m_baGroundP_DL[slot] = 1;
      m_frame3D.tilesBuilt++;
    }
}

// Fills the 8 by 8 meshes of a tile with heights and colours, and returns whether any corner lies
// below the sea's level. Only the z values are written; x and y must already be in the primitive.
bool MainCanvas::fillGroundTile(Primitive& p, int ty, int tx, bool normals) {
  bool low = false;
  std::vector<int32_t>& v = p.getVertexArray();
  std::vector<int32_t>& c = p.getColorArray();
  for (int k = 0; k < 64; k++) {
    // The meshes run row by row: k = 10 is row 1, column 2 of the tile. Its four vertices start at
    // value 120.
    const int r = ty * 8 + k / 8, col = tx * 8 + k % 8;
    int32_t* q = v.data() + static_cast<size_t>(k) * 12;
    if (!Map::isInMap(r, col)) {
      // A mesh of the last tile beyond the map's edge: sea.
      c[static_cast<size_t>(k)] = terrainColor(0);
      q[2] = q[5] = q[8] = q[11] = -20;
      low = true;
      continue;
    }
    const int kind = Map::getTyp(r, col);
    c[static_cast<size_t>(k)] = terrainColor(kind);
    // Two kinds of ground are sunk below the stored height, by 58 and by 20; all others lie on it.
    const int down = kind == 7 ? 58 : kind == 1 ? 20 : 0;
    q[2] = Map::getZ(r, col) - down;
    q[5] = Map::getZ(r, col + 1) - down;
    q[8] = Map::getZ(r + 1, col + 1) - down;
    q[11] = Map::getZ(r + 1, col) - down;
    // Exactly −20 does not count as low. At height 0, kind 1 ends at −20 and needs no sea, while
    // kind 7 ends at −58 and does.
    low = low || q[2] < -20 || q[5] < -20 || q[8] < -20 || q[11] < -20;
  }
  // The normals follow from the heights, so they are computed after the last mesh.
  if (normals && p.hasNormals()) p.createNormalArray();
  return low;
}

// Forgets all cached tiles, so that each is filled and recorded again when next needed. The raised
// version is part of the road list's key and makes the roads follow the new ground.
void MainCanvas::clearGroundID() {
  m_lGroundVersion++;
  std::fill(m_iaGroundID.begin(), m_iaGroundID.end(), -1);
  std::fill(m_baGroundP_DL.begin(), m_baGroundP_DL.end(), 0);
}

void MainCanvas::clearGroundIDSlot(int slot) {
  m_lGroundVersion++;
  // The version has already gone up, so the roads are renewed even for a slot outside the range.
  if (slot < 0 || slot >= static_cast<int>(m_iaGroundID.size())) return;
  m_iaGroundID[static_cast<size_t>(slot)] = -1;
  m_baGroundP_DL[static_cast<size_t>(slot)] = 0;
}

void MainCanvas::clearGroundID(int my, int mx) {
  m_lGroundVersion++;
  if (!Map::isInMap(my, mx) || m_iaGroundID.empty()) return;
  const int ty = my / 8, tx = mx / 8;
  const int slot = getGroundSlot(ty, tx);
  // The slot may hold another tile by now, which then stays valid; this one is filled anyway when
  // it comes into view.
  if (m_iaGroundID[static_cast<size_t>(slot)] == ty * Map::m_pux + tx) clearGroundIDSlot(slot);
}

// The list holds pairs of row and column; a single value left at the end is ignored.
void MainCanvas::clearGroundID(const JArray<int32_t>& list) {
  for (int i = 0; i + 1 < list.length(); i += 2) clearGroundID(list[i], list[i + 1]);
}

// A height node is a corner of up to four meshes, and all of them must be renewed. Node (8, 8)
// touches meshes (7, 7), (7, 8), (8, 7) and (8, 8), which lie in four different tiles. Meshes
// outside the map drop out in clearGroundID.
void MainCanvas::clearGroundIDNode(int gy, int gx) {
  for (int my = gy - 1; my <= gy; my++)
    for (int mx = gx - 1; mx <= gx; mx++) clearGroundID(my, mx);
}

// Makes the lists be recorded again but keeps the tile data: the ids stay, so the heights and
// colours are not read from the map again.
void MainCanvas::clearDisplayList() {
  std::fill(m_baGroundP_DL.begin(), m_baGroundP_DL.end(), 0);
  m_aTrackDL.valid = m_aRoadDL.valid = false;
  Building::clearDL();
  requestDropLists();
}

void MainCanvas::putBlocks3D() {
  // As Put3D::putAll, leaving out the blocks wholly outside the camera's view: their buildings stand on the
  // ground of their tiles (at most 2500 above it).
  const int bs = Put3D::s_iBlockSize, ms = Map::m_ms, scope = Put3D::s_iScope;
  if (bs <= 0 || ms <= 0) return;
  // The centre was set by setCYX earlier in the frame; from it the loops cover scope blocks to
  // each side.
  const int cy = Put3D::s_iCY / bs, cx = Put3D::s_iCX / bs;
  for (int by = cy - scope; by <= cy + scope; by++)
    for (int bx = cx - scope; bx <= cx + scope; bx++) {
      if (Put3D::getIndex(by, bx) < 0) continue;
      const double x0 = static_cast<double>(bx) * bs, y0 = static_cast<double>(by) * bs;
      int lo = INT32_MAX, hi = INT32_MIN;
      // The tiles under the block: their heights, where their slots hold them.
      for (int ty = by * bs / (8 * ms); ty <= ((by + 1) * bs - 1) / (8 * ms); ty++)
        for (int tx = bx * bs / (8 * ms); tx <= ((bx + 1) * bs - 1) / (8 * ms); tx++) {
          const int slot = getGroundSlot(ty, tx);
          // A slot that holds another tile says nothing about the ground under this block.
          if (ty >= Map::m_puy || tx >= Map::m_pux || m_iaGroundID[slot] != ty * Map::m_pux + tx) {
            // Half the integer limits serve as a mark that survives the minimum and maximum of the
            // tiles that follow, so one unknown tile is enough to have the block drawn.
            lo = INT32_MIN / 2, hi = INT32_MAX / 2;  // not known: drawn
            continue;
          }
          lo = std::min(lo, m_iaGroundZ[2 * slot]), hi = std::max(hi, m_iaGroundZ[2 * slot + 1]);
        }
      if (lo > INT32_MIN / 2 && !isBoxInView3D(x0, y0, lo, x0 + bs, y0 + bs, hi + 2500.0)) continue;
      Put3D::put(by, bx);
    }
}

// The test errs on the side of drawing: a box that misses the view without lying wholly beyond a
// single plane is kept, but a visible one is not dropped.
bool MainCanvas::isBoxInView3D(double x0, double y0, double z0, double x1, double y1, double z1) const {
  // Every corner in clip coordinates; outside when all lie beyond one of the six planes.
  int out[6] = {};
  const double* m = m_daModel3D;
  const double* p = m_daProj3D;
  for (int i = 0; i < 8; i++) {
    // The three bits of i choose the corner: i = 5 takes x1, y0 and z1.
    const double v[4] = {i & 1 ? x1 : x0, i & 2 ? y1 : y0, i & 4 ? z1 : z0, 1};
    double e[4], c[4];
    // OpenGL stores matrices by column, so a row's factors are 4 apart.
    for (int r = 0; r < 4; r++) e[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2] + m[12 + r] * v[3];
    for (int r = 0; r < 4; r++) c[r] = p[r] * e[0] + p[4 + r] * e[1] + p[8 + r] * e[2] + p[12 + r] * e[3];
    // Comparing with w instead of dividing by it also works for corners behind the camera, where w
    // is negative.
    out[0] += c[0]<-c[3], out[1] += c[0]> c[3], out[2] += c[1] < -c[3];
    out[3] += c[1] > c[3], out[4] += c[2]<-c[3], out[5] += c[2]> c[3];
  }
  for (int k : out)
    if (k == 8) return false;
  return true;
}

// ===================================================================== the mouse

void MainCanvas::pickMouse3D(int W, int H) {
  if (!m_bMouseMove) return;
  // The flag is taken back first, so one movement is picked once, even if a test below ends the
  // picking.
  m_bMouseMove = false;
  // OpenGL counts rows from the bottom: in a window 600 high, mouse row 0 is row 599.
  const int px = m_iMouseX, py = H - 1 - m_iMouseY;
  if (px < 0 || px >= W || py < 0 || py >= H) return;
  float depth = 1.0f;
  // The depth must come from the finished scene, before the cursors are drawn into it and before
  // the frame clears the depth buffer.
  glReadPixels(px, py, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  double wx = 0, wy = 0, wz = 0;
  if (gluUnProject(px + 0.5, py + 0.5, depth, m_daModel3D, m_daProj3D, m_iaViewport3D, &wx, &wy, &wz) != GL_TRUE)
    return;
  if (m_iArrowY != 0x7FFFFFFF) return;  // the arrow has the keys and the mouse
  const int64_t ms = Map::m_ms;
  // The largest position inside the map in thousandths; clamping to it keeps the mesh derived
  // below within the map.
  const int64_t ymax = static_cast<int64_t>(Map::m_my) * ms * 1000 - 1,
                xmax = static_cast<int64_t>(Map::m_mx) * ms * 1000 - 1;
  const int64_t y = std::clamp<int64_t>(static_cast<int64_t>(std::floor(wy * 1000)), 0, std::max<int64_t>(0, ymax));
  const int64_t x = std::clamp<int64_t>(static_cast<int64_t>(std::floor(wx * 1000)), 0, std::max<int64_t>(0, xmax));
  auto cursors = [&] {
    const int gs = std::max<int>(1, m_swa[7]);
    // Rounds to the nearest grid point: with a grid of 50, 130000 gives (130 + 25) / 50 * 50 =
    // 150.
    auto grid = [gs](int64_t v) { return static_cast<int>((v / 1000 + gs / 2) / gs * gs); };
    m_sdwa[13] = std::clamp(grid(m_la[17]), 0, Map::getRYMax());
    m_sdwa[14] = std::clamp(grid(m_la[18]), 0, Map::getRXMax());
    const float gz = Map::getZ_RYX(m_sdwa[13], m_sdwa[14]);
    // Where the map has no ground the cursor keeps its last height.
    if (gz > Map::NO_GROUND) m_sdwa[12] = static_cast<int32_t>(gz);
    m_swa[4] = static_cast<int16_t>(std::clamp<int64_t>(y / 1000 / ms, 0, std::max(0, Map::m_my - 1)));
    m_swa[5] = static_cast<int16_t>(std::clamp<int64_t>(x / 1000 / ms, 0, std::max(0, Map::m_mx - 1)));
  };
  const bool drag = m_iMouseL > 0 && (m_b3DView ? (m_sba[5] & 7) == 3 : m_bCursorMap != 0);
  if (drag) {
    // The centre moves by the distance from the grabbed point to the one now under the mouse,
    // which brings the grabbed point back there. A plain drag therefore leaves m_la[17] and
    // m_la[18] alone.
    const int64_t dy = m_la[17] - y, dx = m_la[18] - x;
    if (dy == 0 && dx == 0) return;
    m_la[15] += dy, m_la[16] += dx;
    m_sdwa[15] += static_cast<int32_t>(dy / 1000), m_sdwa[16] += static_cast<int32_t>(dx / 1000);
    if (isShift()) {
      // With shift the map moves five times as far, and the grabbed point has to move along by
      // four. Grabbed at 1000 and now at 900, the centre gains 500 and the point becomes 1400,
      // which is 900 + 500.
      m_la[15] += 4 * dy, m_la[16] += 4 * dx;
      m_la[17] += 4 * dy, m_la[18] += 4 * dx;
      cursors();
    }
    m_bRepaint = true;
    return;
  }
  m_la[17] = y, m_la[18] = x;
  cursors();
}

// ===================================================================== cursors and labels

void MainCanvas::putCursors3D(Graphics3D& g3) {
  const int ms = Map::m_ms;
  // 0x7FFFFFFF in m_iArrowY means that no arrow is being set. Otherwise the arrow replaces all
  // other cursors.
  if (m_iArrowY != 0x7FFFFFFF) {
    Transform t;
    t.translate(static_cast<float>(m_sdwa[14]), static_cast<float>(m_sdwa[13]), static_cast<float>(m_sdwa[12]));
    t.rotate(0, 0, 1, static_cast<float>(std::atan2(m_iArrowY, m_iArrowX) * 180.0 / 3.14159265358979323846));
    g3.renderObject3D(m_prArrow.get(), &t);
    return;
  }
  if (m_bTrainLock || m_bTravelerLock || m_bCarLock || m_bDrive || m_sba[5] >= 5 || m_iPutChar == 2) return;
  const float z = static_cast<float>(m_sdwa[12]);
  Transform t;
  if (m_bCursorM) {
    t.translate(static_cast<float>(m_swa[5] * ms + ms / 2), static_cast<float>(m_swa[4] * ms + ms / 2), z);
    g3.renderObject3D(m_grCursorM.get(), &t);
  } else if (!m_b3DView) {
    // The viewer has no point cursor.
    t.translate(static_cast<float>(m_sdwa[14]), static_cast<float>(m_sdwa[13]), z);
    g3.renderObject3D(m_grCursorR.get(), &t);
  }
  if (m_b3DView && !m_bCursorM) return;
  Transform m;
  // The mouse mark takes its place from the picked point but its height from the point cursor.
  m.translate(static_cast<float>(m_la[18] / 1000), static_cast<float>(m_la[17] / 1000), z);
  g3.renderObject3D(m_prCursorMouse.get(), &m);
}

bool MainCanvas::project3D(double x, double y, double z, int& px, int& py) const {
  double wx = 0, wy = 0, wz = 0;
  if (gluProject(x, y, z, m_daModel3D, m_daProj3D, m_iaViewport3D, &wx, &wy, &wz) != GL_TRUE) return false;
  // A depth outside 0–1 lies in front of the near plane or beyond the far one, and such a point
  // must not get a label.
  if (wz < 0.0 || wz > 1.0) return false;
  px = static_cast<int>(std::floor(wx));
  // Turns the row counted from the bottom into a window row: at height 600, 599 becomes 0.
  py = m_iaViewport3D[3] - 1 - static_cast<int>(std::floor(wy));
  return true;
}

// Tests the map rectangle of the current view with both edges included, not the camera's true
// field of view. The order of the arguments is y, then x.
bool MainCanvas::isInView3D(int y, int x) {
  return y >= Map::m_rfy && y <= Map::m_rty && x >= Map::m_rfx && x <= Map::m_rtx;
}

void MainCanvas::putLabels3D(int W, int H) {
  const int ms = Map::m_ms;
  setFontSmall();
  const int fs = getFontSizeSmall();
  // One window of margin on each side keeps labels that begin outside but reach in, and drops
  // far-off positions.
  auto inWindow = [&](int px, int py) { return px > -W && px < 2 * W && py > -H && py < 2 * H; };
  if (m_sba[7] == 1 || m_sba[8] == 1) {
    // Runs backwards, so that where labels overlap the train with the lower index ends on top.
    for (int ti = Train::size() - 1; ti >= 0; ti--) {
      if (!Train::isArrange(ti)) continue;
      const std::vector<int32_t> head = Train::getHeadRZYX(ti);
      if (head.size() < 3 || !isInView3D(head[1], head[2])) continue;
      int px, py;
      // The head comes as z, y, x while project3D wants x, y, z. The label's height above the
      // train depends on the zoom value.
      if (!project3D(head[2], head[1], head[0] + 50 + 8 * m_swa[2], px, py) || !inWindow(px, py)) continue;
      J_String s;
      int32_t fc, bc;
      // If both label settings are on, the train number wins over the load.
      if (m_sba[7] == 1) {
        s = IntToString(ti + 1, 2, '0');
        fc = 0, bc = 0x1FFFFFF;
      } else if (Train::isTestRun(ti)) {
        s = TX("試");
        fc = 0xFFFF, bc = 0x10000FF;
      } else {
        s += static_cast<int32_t>(Train::getTakeP(ti));
        fc = getTrainLabelColor(Train::getTakeRate(ti)), bc = 0x1CCCCCC;
      }
      m_tug.drawStringEx(s, px - fs, py, 0, 0, fc, bc);
    }
  }
  if (m_sba[9] == 1) {
    const int my0 = Map::m_rfy / std::max(1, ms), my1 = Map::m_rty / std::max(1, ms);
    const int mx0 = Map::m_rfx / std::max(1, ms), mx1 = Map::m_rtx / std::max(1, ms);
    for (int n = Station::size() - 1; n >= 0; n--) {
      if (!Station::isValid(n)) continue;
      const int my = Station::m_y[n], mx = Station::m_x[n];
      if (my < my0 || my > my1 || mx < mx0 || mx > mx1 || !Map::isInMap(my, mx)) continue;
      const int ry = my * ms + ms / 2, rx = mx * ms + ms / 2;
      int px, py;
      if (!project3D(rx, ry, Map::getZ_RYX(ry, rx) + 200, px, py) || !inWindow(px, py)) continue;
      const J_String s = getStationLabel(n);
      const int v = std::min(Station::m_PDH[n], Station::m_PDO[n]);
      // A negative value shifts white-yellow towards red. Each step takes 2 from green and 1 from
      // blue, as 513 is 0x201: −1 gives 0xFFFD7F and −100 gives 0xFF371C.
      m_tug.drawStringEx(s, px, py, 0, 0, v < 0 ? v * 513 + 0xFFFF80 : 0xFFFFFF, 0x10000FF);
    }
  }
  setFontStandard();
}

// Piers stand 100 apart, counted back from 50 before the T end: length 250 gives 200 and 100. A
// length of 50 or less gets none.
std::vector<int> MainCanvas::getPierPositions(int len) {
  std::vector<int> p;
  for (int d = len - 50; d > 0; d -= 100) p.push_back(d);
  return p;
}

// Counts back from the T end as well. A yard of 80 gives 75, 35 and −5, and the last is moved to 5
// so that the near end is also supported. A platform of 400 gives 360, 280, 200, 120 and 40.
std::vector<int> MainCanvas::getPillarPositions(int len, bool yard) {
  std::vector<int> p;
  if (yard) {
    for (int d = len - 5; d > -10; d -= 40) p.push_back(std::max(d, 5));
  } else {
    for (int d = len - 40; d > 0; d -= 80) p.push_back(d);
  }
  return p;
}
