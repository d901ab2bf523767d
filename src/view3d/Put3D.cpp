/** @file Put3D.cpp  Block cache, block builds and the built-in building models. */
#include "view3d/Put3D.h"

#include <algorithm>
#include <cmath>

#include "base/Math.h"
#include "railway/Station.h"
#include "view3d/model_shapes.h"
#include "world/Building.h"
#include "world/Map.h"

// Draws the buildings and fields around a centre point in square map blocks, each built once and
// then reused. putAll walks the blocks in scope, put asks getObj for each one, and getObj builds
// it through create when its slot is empty or holds another block. init must come first, since it
// sizes the table and makes the models, and start must supply the renderer before anything is
// drawn. Changes to the map show only after deleteObject or clear has dropped the blocks
// concerned.
std::vector<std::unique_ptr<Put3D>> Put3D::obj;
int32_t Put3D::s_iBlockSize = 800;
int32_t Put3D::s_iScope = 0;
int32_t Put3D::s_iCY = 0;
int32_t Put3D::s_iCX = 0;
bool Put3D::s_bNormal = false;
Graphics3D* Put3D::s_g3 = nullptr;
std::shared_ptr<Texture> Put3D::s_tex;
std::vector<int32_t> Put3D::s_exclusion;
QV3D Put3D::s_3dStBuild, Put3D::s_3dTanbo;
QV3D Put3D::s_3dHouse[12], Put3D::s_3dOffice[12];
std::function<int(int my, int mx)> Put3D::m_pfnMapIdx;
const void* Put3D::m_pMapIdxOwner = nullptr;
int64_t Put3D::s_iCreated = 0;
int64_t Put3D::s_iDrawn = 0;

void Put3D::init(int blockSize, int scope, bool lit) {
  s_iBlockSize = blockSize;
  s_bNormal = lit;
  obj.clear();
  s_iScope = -1;
  // With the table just emptied, setScope cannot take its early return and always sizes it anew.
  setScope(scope);
  BuildingModels::make(s_3dStBuild, s_3dTanbo, s_3dHouse, s_3dOffice);
}

void Put3D::setScope(int scope) {
  if (scope == s_iScope && !obj.empty()) return;
  s_iScope = std::max(scope, 0);
  const size_t l = static_cast<size_t>(2 * s_iScope + 1);
  obj.clear();
  // The table holds one slot for each block of the square in scope: scope 2 gives 5 × 5 = 25.
  obj.resize(l * l);
}

void Put3D::clear(bool lit) {
  for (auto& o : obj) o.reset();
  s_bNormal = lit;
}

// create reads the texture and the exclusions, so blocks already cached keep those they were built
// with.
void Put3D::start(Graphics3D* g3, std::shared_ptr<Texture> tex, const std::vector<int32_t>& exclusion) {
  s_g3 = g3;
  s_tex = std::move(tex);
  s_exclusion = exclusion;
}

int Put3D::getIndex(int by, int bx) {
  if (s_iBlockSize <= 0) return -1;
  // The product is formed in 64 bits because a large map could overflow 32.
  const int64_t ny = static_cast<int64_t>(Map::m_my) * Map::m_ms / s_iBlockSize;
  const int64_t nx = static_cast<int64_t>(Map::m_mx) * Map::m_ms / s_iBlockSize;
  if (by < 0 || bx < 0 || by > ny - 1 || bx > nx - 1) return -1;
  const int l = 2 * s_iScope + 1;
  // Slots repeat every l blocks each way, so the l × l blocks in scope never share one. With scope
  // 1, block (4, 5) uses slot 1 × 3 + 2 = 5, and so does block (1, 2).
  return (by % l) * l + (bx % l);
}

Put3D* Put3D::getObj(int by, int bx) {
  const int i = getIndex(by, bx);
  if (i < 0 || static_cast<size_t>(i) >= obj.size()) return nullptr;
  std::unique_ptr<Put3D>& slot = obj[static_cast<size_t>(i)];
  // As distant blocks share a slot, its occupant's coordinates must match too. Replacing it
  // destroys the old block, so a returned pointer lasts only until its slot is reused or cleared.
  if (!slot || slot->m_iBY != by || slot->m_iBX != bx) {
    slot = std::make_unique<Put3D>(by, bx);
    slot->create(s_bNormal, by, bx);
  }
  return slot.get();
}

bool Put3D::deleteObject(int by, int bx) {
  const int i = getIndex(by, bx);
  if (i < 0 || static_cast<size_t>(i) >= obj.size() || !obj[static_cast<size_t>(i)]) return false;
  obj[static_cast<size_t>(i)].reset();
  return true;
}

void Put3D::put(int by, int bx) {
  Put3D* p = getObj(by, bx);
  if (!p || !p->m_3dg || !s_g3) return;
  s_iDrawn++;
  p->m_3dg->render(*s_g3);
}

void Put3D::putAll() {
  if (s_iBlockSize <= 0) return;
  const int cy = s_iCY / s_iBlockSize, cx = s_iCX / s_iBlockSize;
  // Blocks beyond the map edge need no check here, as getObj returns null for them and put skips
  // it.
  for (int by = cy - s_iScope; by <= cy + s_iScope; by++)
    for (int bx = cx - s_iScope; bx <= cx + s_iScope; bx++) put(by, bx);
}

bool Put3D::excluded(int my, int mx) {
  for (size_t i = 0; i + 1 < s_exclusion.size(); i += 2)
    if (s_exclusion[i] == my && s_exclusion[i + 1] == mx) return true;
  return false;
}

void Put3D::create(bool lit, int by, int bx) {
  s_iCreated++;
  const int bs = s_iBlockSize, ms = Map::m_ms;
  const int oy = by * bs, ox = bx * bs;
  m_3dg = std::make_unique<QV3DGroup>(static_cast<float>(ox), static_cast<float>(oy), 0.0f, s_tex);
  if (ms <= 0) return;
  // The block's meshes: those whose corner lies inside it.
  const int my0 = (oy + ms - 1) / ms, mx0 = (ox + ms - 1) / ms;
  const int my1 = std::min(Map::m_my, (oy + bs + ms - 1) / ms), mx1 = std::min(Map::m_mx, (ox + bs + ms - 1) / ms);
  std::vector<int32_t> stations, fields;
  std::vector<int32_t> buildings[24];
  for (int my = my0; my < my1; my++)
    for (int mx = mx0; mx < mx1; mx++) {
      const int t = Map::getTyp(my, mx);
      if (t != 4 && t != 24 && (t < 25 || t > 48)) continue;
      if (excluded(my, mx)) continue;
      if (t == 4) {
        fields.push_back(my), fields.push_back(mx);
        continue;
      }
      const int n = m_pfnMapIdx ? m_pfnMapIdx(my, mx) : -1;
      if (t == 24 && StBuild::isValid(n)) stations.push_back(n);
      // The number is validated before it is used as an index, and a building whose type differs
      // from the map's is left out.
      if (t >= 25 && Building::isValid(n) && Building::obj[static_cast<size_t>(n)]->m_type == t)
        buildings[t - 25].push_back(n);
    }
  auto ground = [&](int ry, int rx) { return static_cast<int>(Map::getZ_RYX(ry, rx)); };
  // Station buildings first, then the fields, then houses and offices model by model, each in number order.
  std::sort(stations.begin(), stations.end());
  for (int n : stations) {
    const StBuild& s = *StBuild::obj[static_cast<size_t>(n)];
    const int ry = s.getRCY(), rx = s.getRCX();
    m_3dg->addElement(s_3dStBuild, lit, ground(ry, rx), ry - oy, rx - ox, 0.0);
  }
  for (size_t i = 0; i + 1 < fields.size(); i += 2) {
    const int r = fields[i], c = fields[i + 1];
    // Neighbouring fields are turned differently: even rows alternate 0° and 90°, odd rows 270°
    // and 180°.
    int deg = (c % 2) * 90;
    if (r % 2 == 1) deg = 270 - deg;
    const int ry = r * ms + ms / 2, rx = c * ms + ms / 2;
    // Positions are relative to the block's corner, which the group already carries, while the
    // height is the ground's own.
    m_3dg->addElement(s_3dTanbo, lit, ground(ry, rx), ry - oy, rx - ox, deg * Math::PI / 180.0);
  }
  for (int k = 0; k < 24; k++) {
    std::sort(buildings[k].begin(), buildings[k].end());
    // Types 25 to 36 are the twelve house models and 37 to 48 the twelve office models.
    const QV3D& model = k < 12 ? s_3dHouse[k] : s_3dOffice[k - 12];
    for (int n : buildings[k]) {
      const Building& b = *Building::obj[static_cast<size_t>(n)];
      const int ry = b.getRCY(), rx = b.getRCX();
      m_3dg->addElement(model, lit, ground(ry, rx), ry - oy, rx - ox, 0.0);
    }
  }
}
