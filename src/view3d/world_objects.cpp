/** @file world_objects.cpp  What stands on the 3D terrain: the laying preview, roads, platforms, trains,
 *  track with piers and signals, detectors, travelers and the records of another program. */
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "railway/Antenna.h"
#include "railway/Form.h"
#include "railway/Rail.h"
#include "railway/Signal.h"
#include "railway/Train.h"
#include "railway/Train_rs.h"
#include "shell/MainCanvas.h"
#include "view3d/Put3D.h"
#include "view3d/SceneCapture.h"
#include "world/Map.h"
#include "world/Sub.h"
#include "world/Traveler.h"

namespace {

constexpr double RAD = 180.0 / 3.14159265358979323846;

/// Transform of a straight piece F–T whose model is 100 long along x: translate to the midpoint, pitch by
/// the angle of (len, dz) about (dy, −dx, 0), turn to the direction of (dx, dy), stretch x to len.
Transform pieceTransform(double fz, double fy, double fx, double tz, double ty, double tx, double len) {
  Transform t;
  const double dz = tz - fz, dy = ty - fy, dx = tx - fx;
  t.translate(static_cast<float>((fx + tx) / 2), static_cast<float>((fy + ty) / 2), static_cast<float>((fz + tz) / 2));
  if (dy != 0 || dx != 0) {
    t.rotate(static_cast<float>(dy), static_cast<float>(-dx), 0, static_cast<float>(std::atan2(dz, len) * RAD));
    t.rotate(0, 0, 1, static_cast<float>(std::atan2(dy, dx) * RAD));
  }
  t.scale(static_cast<float>(len / 100.0), 1, 1);
  return t;
}

/// The same rotations at another point, without the stretch (piers, pillars).
Transform pointTransform(const Transform& piece, double z, double y, double x) {
  Transform t;
  t.translate(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  t.m_fRotate = piece.m_fRotate;
  return t;
}

/// Road tile and its rotation for a road kind (8–23).
struct RoadTile {
  int tile;      ///< 0 straight, 1 corner, 2 T-junction, 3 crossing
  int rotation;  ///< degrees
  int poles;     ///< 0 none, 1 the pair of lines (straight), 2 the single line (corner)
};
RoadTile roadTile(int kind) {
  switch (kind) {
    case 8:
    case 9:
    case 12:
    case 13:
      return {0, 0, 1};
    case 10:
    case 16:
    case 18:
      return {0, 90, 1};
    case 15:
      return {2, 180, 0};
    case 19:
      return {2, 90, 0};
    case 21:
      return {2, 0, 0};
    case 22:
      return {2, 270, 0};
    case 23:
      return {3, 0, 0};
    case 11:
      return {1, 270, 2};
    case 14:
      return {1, 0, 2};
    case 17:
      return {1, 180, 2};
    default:
      return {1, 90, 2};
  }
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
    g3.renderObject3D(m_prSelectRegion.get(), &t);
  };
  const bool line = ft == 0 || ft == 1 || ft == 2 || ft == 50 || ft == 60 || ft == 300 || ft == 310;
  if (!line) {
    if (m_sbaSelectRegion.length() < Map::m_my * Map::m_mx) return;
    for (int my = my0; my <= my1; my++)
      for (int mx = mx0; mx <= mx1; mx++)
        if (m_sbaSelectRegion[my * Map::m_mx + mx]) outline(my, mx);
    return;
  }
  if (m_iPutRailFY < 0 || m_iPutRailTY < 0) return;
  const int fz = m_iPutRailFZ, fy = m_iPutRailFY, fx = m_iPutRailFX;
  const int tz = m_iPutRailTZ, ty = m_iPutRailTY, tx = m_iPutRailTX;
  const double len = std::hypot(static_cast<double>(ty - fy), static_cast<double>(tx - fx));
  if (len == 0) return;
  setRailColor(m_iPutRailC);
  const Transform t = pieceTransform(fz, fy, fx, tz, ty, tx, len);
  g3.renderObject3D(m_grRailG.get(), &t);
  setRailColor(0xB0A8A0);
  if (ft <= 2) {
    JArray<int32_t> cells = Sub::getUseMeshRail(fy, fx, ty, tx, 19);
    for (int i = 0; i + 1 < cells.length(); i += 2) {
      const int my = cells[i], mx = cells[i + 1];
      outline(my, mx);
      exclusion.push_back(my);
      exclusion.push_back(mx);
      if (Put3D::s_iBlockSize > 0) Put3D::deleteObject(my * ms / Put3D::s_iBlockSize, mx * ms / Put3D::s_iBlockSize);
    }
  }
  putRailGrid3D(g3, fz, fy, fx, tz, ty, tx);
}

void MainCanvas::putRailGrid3D(Graphics3D& g3, int fz, int fy, int fx, int tz, int ty, int tx) {
  if (!m_bRailGrid) return;
  const int gs = std::max<int>(1, m_swa[7]);
  const int dy = ty - fy, dx = tx - fx;
  if (dy == 0 && dx == 0) return;
  const int g = std::gcd(std::abs(dy), std::abs(dx));
  const double sz = static_cast<double>(tz - fz) / g;
  for (int i = 0; i <= g; i++) {
    const int y = fy + dy / g * i, x = fx + dx / g * i;
    if (y % gs != 0 || x % gs != 0) continue;
    Transform t;
    t.translate(static_cast<float>(x), static_cast<float>(y), static_cast<float>(fz + sz * i + 3));
    g3.renderObject3D(m_prGrid.get(), &t);
  }
}

// ===================================================================== 10. roads

void MainCanvas::putRoads3D(Graphics3D& g3, int my0, int my1, int mx0, int mx1) {
  const int s = Map::m_ms;
  Model* tiles[4] = {&m_moRoadH, &m_moRoadL, &m_moRoadT, &m_moRoadC};
  for (int my = my0; my <= my1; my++)
    for (int mx = mx0; mx <= mx1; mx++) {
      const int kind = Map::getTyp(my, mx);
      if (!Map::isRoad(kind)) continue;
      const RoadTile rt = roadTile(kind);
      const int corner[4] = {Map::getZ(my, mx), Map::getZ(my, mx + 1), Map::getZ(my + 1, mx + 1),
                             Map::getZ(my + 1, mx)};
      Model& m = *tiles[rt.tile];
      for (Primitive* p : {m.m_prQN.get(), m.m_prQP.get()}) {
        if (!p) continue;
        std::vector<int32_t>& v = p->getVertexArray();
        for (int i = 0; i < 4; i++) v[static_cast<size_t>(((360 - rt.rotation) / 30 + 2 + 3 * i) % 12)] = corner[i];
      }
      Transform t;
      t.translate(static_cast<float>(mx * s + s / 2), static_cast<float>(my * s + s / 2), 2);
      if (rt.rotation) t.rotate(0, 0, 1, static_cast<float>(rt.rotation));
      t.scale(s / 100.0f, s / 100.0f, 1);
      g3.renderObject3D(m.m_gr.get(), &t);
      const bool pole = rt.poles == 1 ? (my + mx) % 4 == 0 : rt.poles == 2 && my % 2 == 0;
      if (!pole) continue;
      Transform pt = t;
      pt.m_fTranslateZ = static_cast<float>((corner[0] + corner[1] + corner[2] + corner[3]) / 4);
      g3.renderObject3D((rt.poles == 1 ? m_prPoleH : m_prPoleL).get(), &pt);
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
    if (cy < my0 * ms - half || cy > (my1 + 1) * ms + half || cx < mx0 * ms - half || cx > (mx1 + 1) * ms + half)
      continue;
    m_frame3D.platforms++;
    uint32_t& name = FoBuild::m_uiDL[static_cast<size_t>(n)];
    if (!m_pCapture && FoBuild::m_bDL[static_cast<size_t>(n)] && name) {
      glCallList(name);
      m_frame3D.calls++;
      continue;
    }
    if (!m_pCapture) {
      if (!name) name = glGenLists(1);
      if (name) glNewList(name, GL_COMPILE_AND_EXECUTE);
    }
    Transform t;
    t.translate(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>((fz + tz) / 2));
    if (len > 0) t.rotate(0, 0, 1, static_cast<float>(std::atan2(ty - fy, tx - fx) * RAD));
    t.scale(static_cast<float>(len / 100.0), 1, 1);
    const bool yard = FoBuild::m_typ[n] == 0;
    g3.renderObject3D((yard ? m_prYard : m_prPlatform).get(), &t);
    if (len > 0)
      for (int d : getPillarPositions(static_cast<int>(len), yard)) {
        const double k = d / len;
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
  for (int ti = 0; ti < Train::size(); ti++) {
    if (!Train::isArrange(ti)) continue;
    const int rc = Train::obj[ti].m_rc;
    int mid = Train::obj[ti].m_rs;
    for (int i = 0; i < rc / 2 && mid >= 0 && Train_rs::next(mid) >= 0; i++) mid = Train_rs::next(mid);
    if (mid < 0) continue;
    const int half = Train::length_cm(ti) / 2;
    const int my = (Train_rs::m_ay[2 * mid] + Train_rs::m_ay[2 * mid + 1]) / 2;
    const int mx = (Train_rs::m_ax[2 * mid] + Train_rs::m_ax[2 * mid + 1]) / 2;
    if (my < Map::m_rfy - half || my > Map::m_rty + half || mx < Map::m_rfx - half || mx > Map::m_rtx + half) continue;
    const int type = Train::m_Typ[ti];
    setPrimitiveTrainClr(type, Train::m_Clr[ti]);
    const int model = type == 0 ? 0 : type <= 2 ? 1 : 3;
    int k = 0;
    for (int c = Train::obj[ti].m_rs; c >= 0; c = Train_rs::next(c), k++) {
      const double fx = Train_rs::m_ax[2 * c], fy = Train_rs::m_ay[2 * c], fz = Train_rs::m_az[2 * c];
      const double rx = Train_rs::m_ax[2 * c + 1], ry = Train_rs::m_ay[2 * c + 1], rz = Train_rs::m_az[2 * c + 1];
      double dir = std::atan2(fy - ry, fx - rx) * RAD;
      double pitch = std::atan2(fz - rz, std::hypot(fx - rx, fy - ry)) * RAD;
      const bool first = k == 0, last = Train_rs::next(c) < 0;
      if (last && rc > 1) dir += 180, pitch = -pitch;
      Transform t;
      t.translate(static_cast<float>((fx + rx) / 2), static_cast<float>((fy + ry) / 2),
                  static_cast<float>((fz + rz) / 2));
      t.rotate(0, 0, 1, static_cast<float>(dir));
      if (pitch != 0) t.rotate(0, -1, 0, static_cast<float>(pitch));
      const int m = model + (type != 0 && !first && !last ? 1 : 0);
      g3.renderObject3D(m_graTrain[m].get(), &t);
      m_frame3D.cars++;
    }
  }
}

// ===================================================================== 14. track

void MainCanvas::putRails3D(Graphics3D& g3) {
  const std::vector<int32_t>& pl = Rail::getPutList();
  const size_t n = pl.size() / 12;
  struct End {
    double z, y, x, facing;
    int state;
  };
  std::vector<End> signals;
  for (size_t i = 0; i < n; i++) {
    const int32_t* e = &pl[i * 12];
    const int typ = e[0], spd = e[1];
    const double fz = e[3], fy = e[4], fx = e[5], tz = e[6], ty = e[7], tx = e[8], len = e[9];
    if (len <= 0) continue;
    m_frame3D.segments++;
    const Transform t = pieceTransform(fz, fy, fx, tz, ty, tx, len);
    if (m_sba[14]) setRailColor(getRailColor_spd(spd));
    switch (typ) {
      case 1:
        g3.renderObject3D(m_grRailE.get(), &t);
        for (int d : getPierPositions(static_cast<int>(len))) {
          const double k = d / len;
          const double z = fz + (tz - fz) * k;
          Transform p = pointTransform(t, z, fy + (ty - fy) * k, fx + (tx - fx) * k);
          p.scale(1, 1, static_cast<float>(z / 100.0));
          g3.renderObject3D(m_prPier.get(), &p);
        }
        break;
      case 2:
        g3.renderObject3D(m_grRailH.get(), &t);
        break;
      case 3:
        g3.renderObject3D(m_grRailT.get(), &t);
        break;
      default:
        g3.renderObject3D(m_grRailG.get(), &t);
        break;
    }
    const double dir = std::atan2(ty - fy, tx - fx) * RAD;
    if (e[10] >= 0) signals.push_back({fz, fy, fx, dir + 180, Signal::getSt(e[10])});
    if (e[11] >= 0) signals.push_back({tz, ty, tx, dir, Signal::getSt(e[11])});
  }
  if (!signals.empty()) {
    glDisable(GL_CULL_FACE);
    for (const End& s : signals) {
      const double a = s.facing / RAD;
      const double x =
          s.x + 10 * std::cos(a + 3.14159265358979323846) + 20 * std::cos(a + 1.5 * 3.14159265358979323846);
      const double y =
          s.y + 10 * std::sin(a + 3.14159265358979323846) + 20 * std::sin(a + 1.5 * 3.14159265358979323846);
      Transform t;
      t.translate(static_cast<float>(x), static_cast<float>(y), static_cast<float>(s.z));
      t.rotate(0, 0, 1, static_cast<float>(s.facing));
      g3.renderObject3D(m_prSignalW.get(), &t);
      if (s.state == 0) g3.renderObject3D(m_prSignalR.get(), &t);
      if (s.state == 5) g3.renderObject3D(m_prSignalG.get(), &t);
      m_frame3D.signals++;
    }
    glEnable(GL_CULL_FACE);
  }
  if (m_bRailGrid)
    for (size_t i = 0; i < n; i++) {
      const int32_t* e = &pl[i * 12];
      putRailGrid3D(g3, e[3], e[4], e[5], e[6], e[7], e[8]);
    }
}

// ===================================================================== 15., 16. detectors and travelers

void MainCanvas::putAntennas3D(Graphics3D& g3) {
  for (int i = 0; i < Antenna::size(); i++) {
    if (!Antenna::isValid(i) || !isInView3D(Antenna::m_y[i], Antenna::m_x[i])) continue;
    Transform t;
    t.translate(static_cast<float>(Antenna::m_x[i]), static_cast<float>(Antenna::m_y[i]), Antenna::m_z[i]);
    g3.renderObject3D(m_prAntenna.get(), &t);
  }
}

void MainCanvas::putTravelers3D(Graphics3D& g3) {
  for (int g = 0; g < Traveler::size(); g++) {
    if (!Traveler::isStart(g)) continue;
    const std::vector<int32_t> p = Traveler::getRYX(g);
    if (p.size() < 2 || !isInView3D(p[0], p[1])) continue;
    const float z = Map::getZ_RYX(p[0], p[1]);
    Transform t;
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
  m_iaViewerCells.clear();
  const std::string s = m_sCopyData._toCP();
  if (s.empty()) return;
  if (presence && m_swa3DView.length() != rows * cols) m_swa3DView = JArray<int16_t>(rows * cols);
  int record = 0;
  for (size_t p = 0; p < s.size(); record++) {
    size_t end = s.find(',', p);
    if (end == std::string::npos) end = s.size();
    int64_t v[5] = {};
    int got = 0;
    for (size_t q = p; got < 5 && q <= end;) {
      v[got++] = std::strtoll(s.c_str() + q, nullptr, 10);
      const size_t semi = s.find(';', q);
      if (semi == std::string::npos || semi >= end) break;
      q = semi + 1;
    }
    p = end + 1;
    if (got < 5) continue;
    const int model = static_cast<int>(v[0]), x = static_cast<int>(v[1]), y = static_cast<int>(v[2]);
    const int z = static_cast<int>(v[3]), angle = static_cast<int>(v[4]);
    if (presence) {
      const int64_t my = y / 100, mx = x / 100;
      if (y >= 0 && x >= 0 && my < rows && mx < cols) {
        const int32_t cell = static_cast<int32_t>(my * cols + mx);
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

Model* MainCanvas::getPluginModel(int i) {
  if (i < 0 || i >= static_cast<int>(m_modelPlugin.size())) return nullptr;
  if (m_aPluginDraw.size() != m_modelPlugin.size()) m_aPluginDraw.resize(m_modelPlugin.size());
  PluginDraw& d = m_aPluginDraw[static_cast<size_t>(i)];
  const int normals = m_bBuNorNow ? 1 : 0;
  if (d.normals == normals) return &d.model;
  const PluginModel& pm = m_modelPlugin[static_cast<size_t>(i)];
  if (!d.texture && static_cast<size_t>(i) < m_texPlugin.size() && !m_texPlugin[static_cast<size_t>(i)].empty())
    d.texture = Object3D::createInstance(m_texPlugin[static_cast<size_t>(i)]);
  auto make = [&](const PluginPrimitive& src, bool lit) -> std::shared_ptr<Primitive> {
    if (src.empty()) return nullptr;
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
  d.normals = normals;
  return &d.model;
}
