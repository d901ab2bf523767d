/** @file world_objects.cpp  What stands on the 3D terrain: the laying preview, roads, platforms, trains,
 *  track with piers and signals, detectors, travelers and the records of another program. */
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <stdexcept>

#include "railway/Antenna.h"
#include "railway/Form.h"
#include "railway/Rail.h"
#include "railway/Signal.h"
#include "railway/Train.h"
#include "railway/Train_rs.h"
#include "shell/MainCanvas.h"
#include "view3d/ModelBatch.h"
#include "view3d/Put3D.h"
#include "view3d/SceneCapture.h"
#include "world/Map.h"
#include "world/Sub.h"
#include "world/Traveler.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double RAD = 180.0 / kPi;

/// Transform of a straight piece F–T whose model is 100 long along x: translate to the midpoint, pitch by
/// the angle of (len, dz) about (dy, −dx, 0), turn to the direction of (dx, dy), stretch x to len.
Transform pieceTransform(double fz, double fy, double fx, double tz, double ty, double tx, double len) {
  Transform t;
  const double dz = tz - fz, dy = ty - fy, dx = tx - fx;
  t.translate(static_cast<float>((fx + tx) / 2), static_cast<float>((fy + ty) / 2), static_cast<float>((fz + tz) / 2));
  // A piece with no horizontal extent has no direction and would give a zero rotation axis, so it
  // keeps the model's own orientation.
  if (dy != 0 || dx != 0) {
    // The axis is horizontal and square to the piece, so a positive angle lifts the T end. For dx
    // = 100, dy = 0 the axis is (0, −100, 0), which turns +x towards +z.
    t.rotate(static_cast<float>(dy), static_cast<float>(-dx), 0, static_cast<float>(std::atan2(dz, len) * RAD));
    t.rotate(0, 0, 1, static_cast<float>(std::atan2(dy, dx) * RAD));
  }
  // The stretch follows the len passed in: 250 gives a factor of 2.5 on x and leaves width and
  // height alone. The caller has to exclude len 0, which would flatten the model.
  t.scale(static_cast<float>(len / 100.0), 1, 1);
  return t;
}

/// The same rotations at another point, without the stretch (piers, pillars).
Transform pointTransform(const Transform& piece, double z, double y, double x) {
  Transform t;
  t.translate(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  // Only the rotation is taken over. The stretch in x must stay behind, or a pillar would become
  // as wide as its platform is long.
  t.m_fRotate = piece.m_fRotate;
  return t;
}

/// Road tile and its rotation for a road kind (8–23).
struct RoadTile {
  int tile;      ///< 0 straight, 1 corner, 2 T-junction, 3 crossing
  int rotation;  ///< degrees
  int poles;     ///< 0 none, 1 the pair of lines (straight), 2 the single line (corner)
};
// Looks the kind up by its distance from 8: kind 11 reads entry 3, a corner turned by 270 degrees
// with the single line. A kind outside 8–23 falls back to a corner turned by 90 degrees, so the
// table is not read beyond its ends.
RoadTile roadTile(int kind) {
  static constexpr RoadTile kTiles[16] = {
      {0, 0, 1},  {0, 0, 1},   {0, 90, 1}, {1, 270, 2}, {0, 0, 1},  {0, 0, 1}, {1, 0, 2},   {2, 180, 0},  // 8–15
      {0, 90, 1}, {1, 180, 2}, {0, 90, 1}, {2, 90, 0},  {1, 90, 2}, {2, 0, 0}, {2, 270, 0}, {3, 0, 0},    // 16–23
  };
  return kind >= 8 && kind <= 23 ? kTiles[kind - 8] : RoadTile{1, 90, 2};
}

}  // namespace

// ===================================================================== 9. the laying preview

void MainCanvas::putRailPreview3D(Graphics3D& g3, int my0, int my1, int mx0, int mx1, std::vector<int32_t>& exclusion) {
  if (m_iFY < 0) return;
  const int ft = m_iFT;
  const int ms = Map::m_ms;
  auto outline = [&](int my, int mx) {
    Transform t;
    t.translate(static_cast<float>(mx * ms), static_cast<float>(my * ms), static_cast<float>(Map::getAZ(my, mx) + 1));
    // The outline is placed at the mesh's low corner and 1 above its height, so that it does not
    // lie in the same plane as the ground.
    g3.renderObject3D(m_prSelectRegion.get(), &t);
  };
  // These values of m_iFT are laid from one point to another and are previewed as a piece of
  // track. With the others the meshes marked in m_sbaSelectRegion are outlined instead.
  const bool line = ft == 0 || ft == 1 || ft == 2 || ft == 50 || ft == 60 || ft == 300 || ft == 310;
  if (!line) {
    // The array is indexed as my * m_mx + mx over the whole map, so one that is shorter than the
    // map is not read at all.
    if (m_sbaSelectRegion.length() < Map::m_my * Map::m_mx) return;
    for (int my = my0; my <= my1; my++)
      for (int mx = mx0; mx <= mx1; mx++)
        if (m_sbaSelectRegion[my * Map::m_mx + mx]) outline(my, mx);
    return;
  }
  // A negative y at either end means that there is no piece to show yet.
  if (m_iPutRailFY < 0 || m_iPutRailTY < 0) return;
  const int fz = m_iPutRailFZ, fy = m_iPutRailFY, fx = m_iPutRailFX;
  const int tz = m_iPutRailTZ, ty = m_iPutRailTY, tx = m_iPutRailTX;
  const double len = std::hypot(static_cast<double>(ty - fy), static_cast<double>(tx - fx));
  // Equal ends have no direction and would stretch the model to nothing.
  if (len == 0) return;
  setRailColor(m_iPutRailC);
  const Transform t = pieceTransform(fz, fy, fx, tz, ty, tx, len);
  g3.renderObject3D(m_grRailG.get(), &t);
  // The rail models share their colour, and putRailSegments3D sets none unless speed colouring is
  // on. Without this step the track drawn later in the frame would take the preview's colour.
  setRailColor(0xB0A8A0);
  if (ft <= 2) {
    // The result is a flat list of pairs, row then column. Each mesh is outlined and also added to
    // exclusion, which the frame hands to Put3D::start before the buildings are drawn.
    JArray<int32_t> cells = Sub::getUseMeshRail(fy, fx, ty, tx, 19);
    for (int i = 0; i + 1 < cells.length(); i += 2) {
      const int my = cells[i], mx = cells[i + 1];
      outline(my, mx);
      exclusion.push_back(my);
      exclusion.push_back(mx);
      // The block is the one that holds the mesh's low corner: with meshes of 100 and blocks of
      // 1600, row 35 gives 3500 / 1600 = 2. The test keeps a block size of 0 out of the division.
      if (Put3D::s_iBlockSize > 0) Put3D::deleteObject(my * ms / Put3D::s_iBlockSize, mx * ms / Put3D::s_iBlockSize);
    }
  }
  putRailGrid3D(g3, fz, fy, fx, tz, ty, tx);
}

// Marks the places where the line F–T runs exactly through a grid point. It walks over all points
// of the line with whole coordinates and keeps those whose y and x are both multiples of the grid
// size.
void MainCanvas::putRailGrid3D(Graphics3D& g3, int fz, int fy, int fx, int tz, int ty, int tx) {
  if (!m_bRailGrid) return;
  // At least 1, since the size is used as a divisor below.
  const int gs = std::max<int>(1, m_swa[7]);
  const int dy = ty - fy, dx = tx - fx;
  // With both differences 0 the greatest common divisor would be 0 and the divisions below would
  // fail.
  if (dy == 0 && dx == 0) return;
  // The divisor is the number of equal whole-number steps in the line. For dy = 100, dx = 200 it
  // is 100 and each step is (1, 2); from (0, 0) with a grid of 50, the steps 0, 50 and 100 get a
  // mark.
  const int g = std::gcd(std::abs(dy), std::abs(dx));
  const double sz = static_cast<double>(tz - fz) / g;
  for (int i = 0; i <= g; i++) {
    const int y = fy + dy / g * i, x = fx + dx / g * i;
    if (y % gs != 0 || x % gs != 0) continue;
    Transform t;
    // The height is interpolated along the piece and raised by 3, so that the mark stays visible
    // above the track.
    t.translate(static_cast<float>(x), static_cast<float>(y), static_cast<float>(fz + sz * i + 3));
    g3.renderObject3D(m_prGrid.get(), &t);
  }
}

// ===================================================================== 10. roads

void MainCanvas::putViewList(ViewList& l, std::initializer_list<int64_t> key, const std::function<void()>& draw) {
  // A capture has to see the single draw calls, so it neither replays the list nor records it, and
  // the list's state stays as it was.
  if (m_pCapture) {
    draw();
    return;
  }
  // The key test stands first, so it also runs while there is no list yet; no other statement here
  // passes the key on.
  if (l.holds(key) && l.name) {
    Graphics3D::callList(l.name);
    return;
  }
  if (!l.name) l.name = glGenLists(1);
  // glGenLists returns 0 when it fails. The exception ends the frame in putMap3D, which goes back
  // to the 2D map.
  if (!l.name) throw std::runtime_error("no display list");
  // Recording also draws, so the frame that builds the list already shows its content. OpenGL does
  // not nest lists, so draw must not open one of its own.
  glNewList(l.name, GL_COMPILE_AND_EXECUTE);
  draw();
  glEndList();
  // Set once the list is complete. clearDisplayList resets it to force a new recording under the
  // same name.
  l.valid = true;
}

void MainCanvas::putRoads3D(Graphics3D& g3, int my0, int my1, int mx0, int mx1) {
  // The roads of the view change with its mesh range and with the map.
  putViewList(m_aRoadDL, {my0, my1, mx0, mx1, m_lGroundVersion, m_bBuNorNow}, [&] {
    ModelBatch batch;
    putRoadMeshes3D(batch, my0, my1, mx0, mx1);
    // No transform is passed, because each mesh was placed when it was added to the batch.
    g3.renderObject3D(batch.getGroup(), nullptr);
  });
}

// Writes the corner heights of each road mesh into one of four shared tile models and adds that
// model to the batch. The next mesh of the same shape overwrites those heights, so the batch has
// to take the vertices when add is called.
void MainCanvas::putRoadMeshes3D(ModelBatch& batch, int my0, int my1, int mx0, int mx1) {
  const int s = Map::m_ms;
  // The order must match RoadTile::tile, which is the index into this array.
  Model* tiles[4] = {&m_moRoadH, &m_moRoadL, &m_moRoadT, &m_moRoadC};
  for (int my = my0; my <= my1; my++)
    for (int mx = mx0; mx <= mx1; mx++) {
      const int kind = Map::getTyp(my, mx);
      if (!Map::isRoad(kind)) continue;
      const RoadTile rt = roadTile(kind);
      // The corners run round the mesh, starting at its low corner; the vertex index below relies
      // on this order.
      const int corner[4] = {Map::getZ(my, mx), Map::getZ(my, mx + 1), Map::getZ(my + 1, mx + 1),
                             Map::getZ(my + 1, mx)};
      Model& m = *tiles[rt.tile];
      // A tile model may lack either primitive, and both need the same heights where they exist.
      for (Primitive* p : {m.m_prQN.get(), m.m_prQP.get()}) {
        if (!p) continue;
        std::vector<int32_t>& v = p->getVertexArray();
        // The heights are assigned against the rotation, so that each ends up over its own map
        // corner once the tile is turned. The z of vertex j is at 3j + 2. At 0 degrees corner 0
        // goes to index 14 % 12 = 2, vertex 0; at 90 degrees it goes to 9 + 2 = 11, vertex 3.
        for (int i = 0; i < 4; i++) v[static_cast<size_t>(((360 - rt.rotation) / 30 + 2 + 3 * i) % 12)] = corner[i];
      }
      Transform t;
      t.translate(static_cast<float>(mx * s + s / 2), static_cast<float>(my * s + s / 2), 2);
      if (rt.rotation) t.rotate(0, 0, 1, static_cast<float>(rt.rotation));
      // The factor for z stays 1, because the vertices already hold real heights. The tile as a
      // whole lies 2 above the ground.
      t.scale(s / 100.0f, s / 100.0f, 1);
      batch.add(m.m_gr.get(), t);
      // On straight roads a pole stands on every fourth mesh along a row or a column; on corners
      // it depends on the row being even. T-junctions and crossings get none.
      const bool pole = rt.poles == 1 ? (my + mx) % 4 == 0 : rt.poles == 2 && my % 2 == 0;
      if (!pole) continue;
      Transform pt = t;
      // The pole does not have the corner heights in its vertices, so it is moved to their mean:
      // 0, 0, 50 and 50 put it at 25.
      pt.m_fTranslateZ = static_cast<float>((corner[0] + corner[1] + corner[2] + corner[3]) / 4);
      batch.add((rt.poles == 1 ? m_prPoleH : m_prPoleL).get(), pt);
    }
}

// ===================================================================== 12. platforms

void MainCanvas::putPlatforms3D(Graphics3D& g3, int my0, int my1, int mx0, int mx1) {
  const int ms = Map::m_ms;
  for (int n = 0; n < FoBuild::size(); n++) {
    if (!FoBuild::isValid(n)) continue;
    const double fz = FoBuild::m_fz[n], fy = FoBuild::m_fy[n], fx = FoBuild::m_fx[n];
    const double tz = FoBuild::m_tz[n], ty = FoBuild::m_ty[n], tx = FoBuild::m_tx[n];
    const double len = std::hypot(ty - fy, tx - fx);
    const double cy = (fy + ty) / 2, cx = (fx + tx) / 2, half = len / 2;
    // The margin is half the length, because a platform can reach that far from its centre in any
    // direction. One of length 400 is kept while its centre is up to 200 outside the visible
    // meshes.
    if (cy < my0 * ms - half || cy > (my1 + 1) * ms + half || cx < mx0 * ms - half || cx > (mx1 + 1) * ms + half)
      continue;
    m_frame3D.platforms++;
    // A reference, so that a name generated below stays in FoBuild's table for later frames.
    uint32_t& name = FoBuild::m_uiDL[static_cast<size_t>(n)];
    // A cleared flag with a name still present means that the content is out of date; it is then
    // recorded again under that name.
    if (!m_pCapture && FoBuild::m_bDL[static_cast<size_t>(n)] && name) {
      Graphics3D::callList(name);
      continue;
    }
    if (!m_pCapture) {
      if (!name) name = glGenLists(1);
      // If no name could be had the platform is drawn directly, and since its flag stays unset the
      // next frame tries again.
      if (name) glNewList(name, GL_COMPILE_AND_EXECUTE);
    }
    Transform t;
    t.translate(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>((fz + tz) / 2));
    // Only the direction is applied, no pitch: the body lies level at the mean height of its ends.
    if (len > 0) t.rotate(0, 0, 1, static_cast<float>(std::atan2(ty - fy, tx - fx) * RAD));
    t.scale(static_cast<float>(len / 100.0), 1, 1);
    const bool yard = FoBuild::m_typ[n] == 0;
    g3.renderObject3D((yard ? m_prYard : m_prPlatform).get(), &t);
    if (len > 0)
      for (int d : getPillarPositions(static_cast<int>(len), yard)) {
        const double k = d / len;
        // Each pillar takes the height interpolated between the two ends, not the level height of
        // the body.
        const Transform p = pointTransform(t, fz + (tz - fz) * k, fy + (ty - fy) * k, fx + (tx - fx) * k);
        g3.renderObject3D((yard ? m_prYdPillar : m_prPfPillar).get(), &p);
      }
    if (!m_pCapture && name) {
      glEndList();
      FoBuild::m_bDL[static_cast<size_t>(n)] = 1;
      m_frame3D.platformsBuilt++;
    }
  }
}

// ===================================================================== 13. trains

void MainCanvas::putTrains3D(Graphics3D& g3) {
  // The cars in view, then their models merged into one primitive per kind and train texture; the merge is
  // kept while no car moved (a paused game, standing trains).
  struct Car {
    // An entry with c >= 0 is a car. A negative c marks a train as −1 − ti, and model then holds
    // the train's type.
    int c, model;
    bool turned;
  };
  std::vector<Car> cars;
  // An FNV-1a style hash over whole 64-bit values. Whatever changes the look of the merged cars
  // has to go through mix, or the old batch would be drawn again.
  uint64_t h = 14695981039346656037ull;
  auto mix = [&h](int64_t v) { h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull; };
  mix(m_bBuNorNow);
  // The address of the first car model stands for the model set, so models built anew at another
  // address also change the key.
  mix(reinterpret_cast<intptr_t>(m_graTrain[0].get()));
  for (int ti = 0; ti < Train::size(); ti++) {
    if (!Train::isArrange(ti)) continue;
    const int rc = Train::obj[ti].m_rc;
    int mid = Train::obj[ti].m_rs;
    // Steps to the middle car, since the view test measures half the train's length from there.
    // With 5 cars it takes 2 steps to the third; a shorter chain stops at its last car.
    for (int i = 0; i < rc / 2 && mid >= 0 && Train_rs::next(mid) >= 0; i++) mid = Train_rs::next(mid);
    if (mid < 0) continue;
    const int half = Train::length_cm(ti) / 2;
    const int my = (Train_rs::m_ay[2 * mid] + Train_rs::m_ay[2 * mid + 1]) / 2;
    const int mx = (Train_rs::m_ax[2 * mid] + Train_rs::m_ax[2 * mid + 1]) / 2;
    if (my < Map::m_rfy - half || my > Map::m_rty + half || mx < Map::m_rfx - half || mx > Map::m_rtx + half) continue;
    const int type = Train::m_Typ[ti];
    // The base model for the end cars: 0 for type 0, 1 for types 1 and 2, and 3 for the rest.
    const int model = type == 0 ? 0 : type <= 2 ? 1 : 3;
    mix(-1 - ti), mix(type), mix(Train::m_Clr[ti]);
    int k = 0;
    for (int c = Train::obj[ti].m_rs; c >= 0; c = Train_rs::next(c), k++) {
      const bool first = k == 0, last = Train_rs::next(c) < 0;
      // Inner cars use the model after the base one, except in type 0, where all cars look alike.
      // The last car is turned round unless the train has just one car.
      cars.push_back({c, model + (type != 0 && !first && !last ? 1 : 0), last && rc > 1});
      // Both end points of the car are mixed in, so any movement changes the key.
      for (int w = 2 * c; w <= 2 * c + 1; w++) mix(Train_rs::m_ax[w]), mix(Train_rs::m_ay[w]), mix(Train_rs::m_az[w]);
    }
    // A train marks where its cars begin, with its texture on the bodies of its type.
    cars.push_back({-1 - ti, type, false});
  }
  m_frame3D.cars = static_cast<int>(cars.size()) -
                   static_cast<int>(std::count_if(cars.begin(), cars.end(), [](const Car& a) { return a.c < 0; }));
  // With no train in view the batch and its key stay, and they are used again if the same cars
  // come back unmoved.
  if (cars.empty()) return;
  if (h != m_lTrainBatchKey || m_trainBatch.empty() || m_pCapture) {
    m_lTrainBatchKey = h;
    m_trainBatch.clear();
    // Each train's marker comes after its cars: set the texture first, then add them.
    size_t from = 0;
    for (size_t i = 0; i < cars.size(); i++) {
      if (cars[i].c >= 0) continue;
      const int ti = -1 - cars[i].c;
      // The texture is set on models that the trains share, so all cars of this train must be
      // added before the next train's texture is set.
      setPrimitiveTrainClr(cars[i].model, Train::m_Clr[ti]);
      for (size_t j = from; j < i; j++) {
        const int c = cars[j].c;
        const double fx = Train_rs::m_ax[2 * c], fy = Train_rs::m_ay[2 * c], fz = Train_rs::m_az[2 * c];
        const double rx = Train_rs::m_ax[2 * c + 1], ry = Train_rs::m_ay[2 * c + 1], rz = Train_rs::m_az[2 * c + 1];
        // The direction points from the car's second point to its first, which is the front.
        double dir = std::atan2(fy - ry, fx - rx) * RAD;
        double pitch = std::atan2(fz - rz, std::hypot(fx - rx, fy - ry)) * RAD;
        // A turned car is also pitched the other way, so that it still follows the slope: heading
        // 30 and pitch 5 become 210 and −5.
        if (cars[j].turned) dir += 180, pitch = -pitch;
        Transform t;
        t.translate(static_cast<float>((fx + rx) / 2), static_cast<float>((fy + ry) / 2),
                    static_cast<float>((fz + rz) / 2));
        t.rotate(0, 0, 1, static_cast<float>(dir));
        // This axis belongs to the car after the turn above; a positive pitch raises the end that
        // the model points to.
        if (pitch != 0) t.rotate(0, -1, 0, static_cast<float>(pitch));
        m_trainBatch.add(m_graTrain[cars[j].model].get(), t);
      }
      from = i + 1;
    }
  }
  g3.renderObject3D(m_trainBatch.getGroup(), nullptr);
}

// ===================================================================== 14. track

void MainCanvas::putRails3D(Graphics3D& g3) {
  const std::vector<int32_t>& pl = Rail::getPutList();
  // A segment takes 12 values. Used here are kind 0, speed 1, the F end as z, y, x in 3–5, the T
  // end in 6–8, the length in 9 and the signals of the two ends in 10 and 11.
  const size_t n = pl.size() / 12;
  m_frame3D.segments = static_cast<int>(n);
  // Signal posts stand at the ends that have a signal, facing along the track; their lamps show the state of
  // the moment.
  auto signalsAt = [&](const std::function<void(const Transform&, int state)>& put) {
    for (size_t i = 0; i < n; i++) {
      const int32_t* e = &pl[i * 12];
      if (e[9] <= 0 || (!Signal::isValid(e[10]) && !Signal::isValid(e[11]))) continue;
      const double dir = std::atan2(e[7] - e[4], e[8] - e[5]) * RAD;
      for (int k = 0; k < 2; k++) {
        const int sig = e[10 + k];
        if (!Signal::isValid(sig)) continue;
        // Each signal faces away from its segment: the one at F looks back along it, the one at T
        // looks onward.
        const double facing = k == 0 ? dir + 180 : dir;
        const double a = facing / RAD;
        // The post stands 10 behind the end, seen in its facing, and 20 to the side at −90
        // degrees. Facing 0 gives an offset of (−10, −20).
        const double x = e[5 + 3 * k] + 10 * std::cos(a + kPi) + 20 * std::cos(a + 1.5 * kPi);
        const double y = e[4 + 3 * k] + 10 * std::sin(a + kPi) + 20 * std::sin(a + 1.5 * kPi);
        Transform t;
        t.translate(static_cast<float>(x), static_cast<float>(y), static_cast<float>(e[3 + 3 * k]));
        t.rotate(0, 0, 1, static_cast<float>(facing));
        put(t, Signal::getSt(sig));
      }
    }
  };
  // The segments, piers, signal posts and detectors change with the list of the view, the detectors and the
  // ballast colour (one colour, or the classes' colours with speed colouring).
  const int64_t ballast = m_sba[14] ? -1 : (m_prRail2 && !m_prRail2->m_color.empty() ? m_prRail2->m_color[0] : 0);
  // A ballast value of −1 stands for speed colouring. The view's corner is part of the key because
  // putAntennas3D picks the detectors by the visible area.
  putViewList(m_aTrackDL, {Rail::s_iPutVersion, Antenna::s_iVersion, ballast, m_bBuNorNow, Map::m_rfy, Map::m_rfx},
              [&] {
                ModelBatch batch, posts;
                putRailSegments3D(batch, pl);
                putAntennas3D(batch);
                g3.renderObject3D(batch.getGroup(), nullptr);
                // The state is ignored, because signals can change while the list stays valid;
                // only the posts are recorded.
                signalsAt([&](const Transform& t, int) { posts.add(m_prSignalW.get(), t); });
                // This leaves only the lambda, so putViewList still closes the list.
                if (posts.empty()) return;
                glDisable(GL_CULL_FACE);
                g3.renderObject3D(posts.getGroup(), nullptr);
                glEnable(GL_CULL_FACE);
              });
  // The lamps are collected anew in each frame, outside the list. States other than 0 and 5 show
  // no lamp but are counted.
  ModelBatch lamps;
  signalsAt([&](const Transform& t, int state) {
    m_frame3D.signals++;
    if (state == 0) lamps.add(m_prSignalR.get(), t);
    if (state == 5) lamps.add(m_prSignalG.get(), t);
  });
  if (!lamps.empty()) {
    glDisable(GL_CULL_FACE);
    g3.renderObject3D(lamps.getGroup(), nullptr);
    glEnable(GL_CULL_FACE);
  }
  if (m_bRailGrid)
    for (size_t i = 0; i < n; i++) {
      const int32_t* e = &pl[i * 12];
      putRailGrid3D(g3, e[3], e[4], e[5], e[6], e[7], e[8]);
    }
}

void MainCanvas::putRailSegments3D(ModelBatch& batch, const std::vector<int32_t>& pl) {
  for (size_t i = 0; i + 12 <= pl.size(); i += 12) {
    const int32_t* e = &pl[i];
    const int typ = e[0], spd = e[1];
    const double fz = e[3], fy = e[4], fx = e[5], tz = e[6], ty = e[7], tx = e[8], len = e[9];
    if (len <= 0) continue;
    const Transform t = pieceTransform(fz, fy, fx, tz, ty, tx, len);
    // Sets the shared colour just before this segment is added, so each segment goes into the
    // batch with the colour of its speed.
    if (m_sba[14]) setRailColor(getRailColor_spd(spd));
    switch (typ) {
      case 1:
        batch.add(m_grRailE.get(), t);
        for (int d : getPierPositions(static_cast<int>(len))) {
          const double k = d / len;
          const double z = fz + (tz - fz) * k;
          Transform p = pointTransform(t, z, fy + (ty - fy) * k, fx + (tx - fx) * k);
          // The pier is stretched with the height of the track above level 0, not above the
          // ground: a z of 250 gives a factor of 2.5.
          p.scale(1, 1, static_cast<float>(z / 100.0));
          batch.add(m_prPier.get(), p);
        }
        break;
      case 2:
        batch.add(m_grRailH.get(), t);
        break;
      case 3:
        batch.add(m_grRailT.get(), t);
        break;
      default:
        batch.add(m_grRailG.get(), t);
        break;
    }
  }
}

// ===================================================================== 15., 16. detectors and travelers

void MainCanvas::putAntennas3D(ModelBatch& batch) {
  for (int i = 0; i < Antenna::size(); i++) {
    if (!Antenna::isValid(i) || !isInView3D(Antenna::m_y[i], Antenna::m_x[i])) continue;
    Transform t;
    t.translate(static_cast<float>(Antenna::m_x[i]), static_cast<float>(Antenna::m_y[i]), Antenna::m_z[i]);
    batch.add(m_prAntenna.get(), t);
  }
}

void MainCanvas::putTravelers3D(Graphics3D& g3) {
  for (int g = 0; g < Traveler::size(); g++) {
    if (!Traveler::isStart(g)) continue;
    const std::vector<int32_t> p = Traveler::getRYX(g);
    // The pair holds y first, then x; a shorter result means that there is no position to draw.
    if (p.size() < 2 || !isInView3D(p[0], p[1])) continue;
    const float z = Map::getZ_RYX(p[0], p[1]);
    Transform t;
    // Where the map gives no height the figure stands at level 0.
    t.translate(static_cast<float>(p[1]), static_cast<float>(p[0]), z > Map::NO_GROUND ? z : 0.0f);
    g3.renderObject3D(m_prPeople.get(), &t);
    m_frame3D.travelers++;
  }
}

// ===================================================================== 17. records of another program

void MainCanvas::putCopyData3D(Graphics3D& g3) {
  const int rows = Map::m_my, cols = Map::m_mx;
  const bool presence = (m_sba[5] & 7) == 3;
  // The presence map loses what the last frame set.
  for (int32_t cell : m_iaViewerCells)
    if (cell < m_swa3DView.length()) m_swa3DView[cell] = 0;
  // The old marks go before the test for an empty string, so they also vanish when the records
  // stop coming.
  m_iaViewerCells.clear();
  const std::string s = m_sCopyData._toCP();
  if (s.empty()) return;
  // The presence map needs one value per map mesh; it is replaced when the map's size no longer
  // matches.
  if (presence && m_swa3DView.length() != rows * cols) m_swa3DView = JArray<int16_t>(rows * cols);
  int record = 0;
  // The record number also counts entries that are skipped, so it is the position in the text.
  for (size_t p = 0; p < s.size(); record++) {
    size_t end = s.find(',', p);
    if (end == std::string::npos) end = s.size();
    int64_t v[5] = {};
    int got = 0;
    for (size_t q = p; got < 5 && q <= end;) {
      // The number ends at the next separator, and text that is no number gives 0.
      // "2;1500;2300;0;90" becomes model 2, x 1500, y 2300, z 0 and angle 90.
      v[got++] = std::strtoll(s.c_str() + q, nullptr, 10);
      const size_t semi = s.find(';', q);
      if (semi == std::string::npos || semi >= end) break;
      q = semi + 1;
    }
    p = end + 1;
    // Records with fewer than five fields are left out; further fields are ignored.
    if (got < 5) continue;
    const int model = static_cast<int>(v[0]), x = static_cast<int>(v[1]), y = static_cast<int>(v[2]);
    const int z = static_cast<int>(v[3]), angle = static_cast<int>(v[4]);
    if (presence) {
      const int64_t my = y / 100, mx = x / 100;
      // The signs are tested on y and x themselves, because −50 / 100 is 0 and would pass as the
      // first mesh.
      if (y >= 0 && x >= 0 && my < rows && mx < cols) {
        const int32_t cell = static_cast<int32_t>(my * cols + mx);
        // The number is stored plus 1, so that 0 means an empty mesh. If two records share a mesh
        // the later one stays. This comes before the view test, so records out of sight are marked
        // too.
        m_swa3DView[cell] = static_cast<int16_t>(record + 1);
        m_iaViewerCells.push_back(cell);
      }
    }
    if (!isInView3D(y, x)) continue;
    m_frame3D.records++;
    Model* m = getPluginModel(model);
    if (!m) continue;
    Transform t;
    t.translate(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    t.rotate(0, 0, 1, static_cast<float>(angle));
    g3.renderObject3D(m->m_gr.get(), &t);
  }
}

// Builds the drawable model on first use and again when normals are switched on or off. The
// pointer leads into m_aPluginDraw and is valid only until that vector is resized.
Model* MainCanvas::getPluginModel(int i) {
  if (i < 0 || i >= static_cast<int>(m_modelPlugin.size())) return nullptr;
  if (m_aPluginDraw.size() != m_modelPlugin.size()) m_aPluginDraw.resize(m_modelPlugin.size());
  PluginDraw& d = m_aPluginDraw[static_cast<size_t>(i)];
  const int normals = m_bBuNorNow ? 1 : 0;
  if (d.normals == normals) return &d.model;
  const PluginModel& pm = m_modelPlugin[static_cast<size_t>(i)];
  // The texture does not depend on the normals, so it is created once and kept when the model is
  // rebuilt.
  if (!d.texture && static_cast<size_t>(i) < m_texPlugin.size() && !m_texPlugin[static_cast<size_t>(i)].empty())
    d.texture = Object3D::createInstance(m_texPlugin[static_cast<size_t>(i)]);
  auto make = [&](const PluginPrimitive& src, bool lit) -> std::shared_ptr<Primitive> {
    if (src.empty()) return nullptr;
    // Texture coordinates count only when there are two for each vertex of three values: 12 vertex
    // values need 8. Otherwise the primitive is plain white.
    const bool textured = d.texture && src.texcoords.size() == src.vertices.size() / 3 * 2;
    int flags = Primitive::COLOR_PER_PRIMITIVE;
    if (textured) flags = Primitive::TEXTURE_COORD_PER_VERTEX;
    if (lit && normals) flags |= Primitive::NORMAL_PER_FACE;
    auto p = std::make_shared<Primitive>(src.vertexCount, flags, src.faces());
    std::copy(src.vertices.begin(), src.vertices.end(), p->getVertexArray().begin());
    if (textured) {
      std::vector<int32_t>& tc = p->getTextureCoordArray();
      std::copy(src.texcoords.begin(), src.texcoords.end(), tc.begin());
      p->setTexture(*d.texture);
    } else {
      p->getColorArray()[0] = 0xFFFFFF;
    }
    // The normals are computed from the vertices, so this has to follow the copy above.
    if (lit && normals) p->createNormalArray();
    return p;
  };
  d.model = Model();
  d.model.m_gr = std::make_shared<Group>();
  d.model.m_prTN = make(pm.triN, false);
  d.model.m_prTP = make(pm.triP, true);
  d.model.m_prQN = make(pm.quadN, false);
  d.model.m_prQP = make(pm.quadP, true);
  for (const auto& p : {d.model.m_prTN, d.model.m_prTP, d.model.m_prQN, d.model.m_prQP})
    if (p) d.model.m_gr->addElement(p);
  // Set last, so a build that ends in an exception is not taken for finished.
  d.normals = normals;
  return &d.model;
}
