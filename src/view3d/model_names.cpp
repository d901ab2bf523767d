/** @file model_names.cpp  Name look-up of the game's 3D models and their face statistics. */
#include "view3d/model_names.h"

#include <algorithm>
#include <climits>
#include <functional>

#include "shell/MainCanvas.h"
#include "view3d/Put3D.h"

namespace {

// Sums up built models and looks them up by field name. modelStats seeds the extent and hands the
// root to collect, which walks groups depth first and adds up faces, colours and bounds of each
// primitive, skipping point sprites and empty primitives. findModel splits an index off the name,
// then picks a member of a MainCanvas or one of Put3D's static building models, which are not tied
// to one MainCanvas. For models other than car bodies and buildings it runs modelStats again to
// tell which start texture they wear. newModelGame has to run first so that there are models to
// find.
void collect(const Object3D* o, ModelStats& s) {
  if (!o) return;
  if (o->m_iType == Object3D::TYPE_GROUP) {
    const auto* g = static_cast<const Group*>(o);
    for (int i = 0; i < g->getNumElements(); i++) collect(g->getElement(i), s);
    return;
  }
  if (o->m_iType != Object3D::TYPE_PRIMITIVE) return;
  const auto* p = static_cast<const Primitive*>(o);
  const int type = p->getPrimitiveType();
  // Nothing is counted for these, so they leave the extent and the colour list untouched too.
  if (type == Primitive::PRIMITIVE_POINT_SPRITES || p->size() == 0) return;
  s.primitives++;
  (type == Primitive::PRIMITIVE_LINES       ? s.lines
   : type == Primitive::PRIMITIVE_TRIANGLES ? s.triangles
                                            : s.quads) += p->size();
  if (p->hasNormals()) s.lit += p->size();
  if (p->hasTextureCoords()) {
    // The first textured primitive in walk order decides the texture; later ones leave it as it
    // is.
    if (!s.textured) s.texture = p->m_iTex;
    s.textured = true;
  }
  // One entry is added per face whatever the primitive stores: white without colours, the single
  // entry repeated when there is one, else the face's own.
  for (int f = 0; f < p->size(); f++)
    s.colors.push_back(p->m_color.empty() ? 0xFFFFFF : p->m_color[p->m_color.size() == 1 ? 0 : static_cast<size_t>(f)]);
  // Testing i + 2 against the size, rather than i against size - 2, keeps an empty unsigned size
  // from wrapping round.
  for (size_t i = 0; i + 2 < p->m_vertex.size(); i += 3)
    for (int k = 0; k < 3; k++) {
      s.extent[k * 2] = std::min(s.extent[k * 2], p->m_vertex[i + k]);
      s.extent[k * 2 + 1] = std::max(s.extent[k * 2 + 1], p->m_vertex[i + k]);
    }
}

/// "name[k]" → name and k (−1 without an index).
std::string split(const std::string& name, int& index) {
  index = -1;
  const size_t open = name.find('[');
  // The npos test comes first, so back() is not reached on an empty name.
  if (open == std::string::npos || name.back() != ']') return name;
  // For "m_praTrain[3]" open is 10 and the size 13, so one character, "3", is taken.
  const std::string digits = name.substr(open + 1, name.size() - open - 2);
  // Three digits at most keep stoi within int. A malformed index gives "" with index -1, which
  // matches no model name.
  if (digits.empty() || digits.size() > 3 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return "";
  index = std::stoi(digits);
  return name.substr(0, open);
}

}  // namespace

ModelStats modelStats(const Object3D* o) {
  ModelStats s;
  s.extent = {INT_MAX, INT_MIN, INT_MAX, INT_MIN, INT_MAX, INT_MIN};
  collect(o, s);
  // Minimum above maximum means that no vertex was met, so the inverted start values become zeros.
  if (s.extent[0] > s.extent[1]) s.extent = {};
  return s;
}

std::unique_ptr<MainCanvas> newModelGame(bool normals) {
  auto mc = std::make_unique<MainCanvas>();
  mc->setMeshSize(100);
  mc->readTexture();
  Put3D::init(800, 0, false);
  mc->setPrimitiveBuilding(normals);
  return mc;
}

// Each name here needs its counterpart in findModel's tables or branches, and the loop limits 5
// and 12 must agree with the index checks there.
std::vector<std::string> modelNames() {
  std::vector<std::string> n = {"m_prPlatform", "m_prPfPillar", "m_prYard",    "m_prYdPillar", "m_prRail1",
                                "m_prRail2",    "m_prRailE",    "m_prRailH",   "m_prRailT",    "m_prPier",
                                "m_prAntenna",  "m_prSignalW",  "m_prSignalG", "m_prSignalR"};
  for (int k = 0; k < 5; k++) n.push_back("m_praTrain[" + std::to_string(k) + "]");
  n.insert(n.end(), {"m_prTrainT", "m_moRoadH", "m_moRoadL", "m_moRoadT", "m_moRoadC", "m_prPoleH", "m_prPoleL",
                     "m_prPeople", "m_grRailG", "m_grRailE", "m_grRailH", "m_grRailT"});
  for (int k = 0; k < 5; k++) n.push_back("m_graTrain[" + std::to_string(k) + "]");
  n.insert(n.end(), {"m_grCursorR", "m_grCursorM", "m_prCursorMouse", "m_prArrow", "m_prSelectRegion", "m_prGrid",
                     "m_prSea", "s_3dStBuild", "s_3dTanbo"});
  for (int k = 0; k < 12; k++) n.push_back("s_3dHouse[" + std::to_string(k) + "]");
  for (int k = 0; k < 12; k++) n.push_back("s_3dOffice[" + std::to_string(k) + "]");
  return n;
}

// Returns -1 for anything but an indexed car body; findModel takes a negative type as a request to
// leave the car's texture alone.
int defaultTrainType(const std::string& name) {
  int k;
  const std::string base = split(name, k);
  if ((base != "m_praTrain" && base != "m_graTrain") || k < 0) return -1;
  return k == 0 ? 0 : k <= 2 ? 1 : 3;
}

bool findModel(MainCanvas& mc, const std::string& name, bool normals, int type, int32_t color, NamedModel& out) {
  int k;
  const std::string base = split(name, k);
  // Clears what an earlier look-up left in out, including its holder and offset.
  out = NamedModel();
  // The tables hold addresses of mc's fields, so the look-up sees what those fields contain at the
  // time of the call.
  const std::pair<const char*, std::shared_ptr<Primitive>*> prims[] = {{"m_prPlatform", &mc.m_prPlatform},
                                                                       {"m_prPfPillar", &mc.m_prPfPillar},
                                                                       {"m_prYard", &mc.m_prYard},
                                                                       {"m_prYdPillar", &mc.m_prYdPillar},
                                                                       {"m_prRail1", &mc.m_prRail1},
                                                                       {"m_prRail2", &mc.m_prRail2},
                                                                       {"m_prRailE", &mc.m_prRailE},
                                                                       {"m_prRailH", &mc.m_prRailH},
                                                                       {"m_prRailT", &mc.m_prRailT},
                                                                       {"m_prPier", &mc.m_prPier},
                                                                       {"m_prAntenna", &mc.m_prAntenna},
                                                                       {"m_prSignalW", &mc.m_prSignalW},
                                                                       {"m_prSignalG", &mc.m_prSignalG},
                                                                       {"m_prSignalR", &mc.m_prSignalR},
                                                                       {"m_prTrainT", &mc.m_prTrainT},
                                                                       {"m_prPoleH", &mc.m_prPoleH},
                                                                       {"m_prPoleL", &mc.m_prPoleL},
                                                                       {"m_prPeople", &mc.m_prPeople},
                                                                       {"m_prCursorMouse", &mc.m_prCursorMouse},
                                                                       {"m_prArrow", &mc.m_prArrow},
                                                                       {"m_prSelectRegion", &mc.m_prSelectRegion},
                                                                       {"m_prGrid", &mc.m_prGrid},
                                                                       {"m_prSea", &mc.m_prSea}};
  const std::pair<const char*, std::shared_ptr<Group>*> groups[] = {
      {"m_grRailG", &mc.m_grRailG}, {"m_grRailE", &mc.m_grRailE},     {"m_grRailH", &mc.m_grRailH},
      {"m_grRailT", &mc.m_grRailT}, {"m_grCursorR", &mc.m_grCursorR}, {"m_grCursorM", &mc.m_grCursorM}};
  const std::pair<const char*, Model*> roads[] = {{"m_moRoadH", &mc.m_moRoadH},
                                                  {"m_moRoadL", &mc.m_moRoadL},
                                                  {"m_moRoadT", &mc.m_moRoadT},
                                                  {"m_moRoadC", &mc.m_moRoadC}};
  const QV3D* building = nullptr;
  if (k < 0) {
    for (const auto& [n, p] : prims)
      if (base == n) out.object = *p;
    for (const auto& [n, g] : groups)
      if (base == n) out.object = *g;
    for (const auto& [n, m] : roads)
      if (base == n) out.object = m->m_gr;
    if (base == "s_3dStBuild") building = &Put3D::s_3dStBuild;
    if (base == "s_3dTanbo") building = &Put3D::s_3dTanbo;
  } else if (k < 5 && (base == "m_praTrain" || base == "m_graTrain")) {
    // The texture is set on mc's own body primitive, even when the group m_graTrain[k] was asked
    // for, so it outlasts this call. With a negative type out.texture stays empty.
    if (type >= 0) {
      std::shared_ptr<Texture> t = mc.getTrainTexture(type, color);
      if (t && mc.m_praTrain[k]) mc.m_praTrain[k]->setTexture(*t);
      out.texture = t ? MainCanvas::trainBaseImage(type) : "";
    }
    out.object = base == "m_praTrain" ? std::static_pointer_cast<Object3D>(mc.m_praTrain[k])
                                      : std::static_pointer_cast<Object3D>(mc.m_graTrain[k]);
    return out.object != nullptr;
  } else if (k < 12 && base == "s_3dHouse") {
    building = &Put3D::s_3dHouse[k];
  } else if (k < 12 && base == "s_3dOffice") {
    building = &Put3D::s_3dOffice[k];
  }
  if (building) {
    constexpr int B = 1000;
    // The same B serves as the group's negative origin, the element's position and the offset
    // handed to the caller; change them together.
    out.offset = B;
    out.holder = std::make_shared<QV3DGroup>(-B, -B, -B, building->isTexture() ? mc.m_texMain[5] : nullptr);
    out.holder->addElement(*building, normals, B, B, B, 0.0);
    // m_gr is read after getGroup() has run; keep this order.
    out.holder->getGroup();
    out.object = out.holder->m_gr;
    if (building->isTexture() && mc.m_texMain[5]) out.texture = MainCanvas::startTextureName(5);
    return true;
  }
  // Unknown names, malformed or too large indices and fields that are still null end here.
  if (!out.object) return false;
  const ModelStats s = modelStats(out.object.get());
  // Compares texture names against the six start textures; if several were equal, the last one
  // would win.
  for (int i = 0; i < 6 && s.textured; i++)
    if (mc.m_texMain[i] && mc.m_texMain[i]->m_iTex == s.texture) out.texture = MainCanvas::startTextureName(i);
  return true;
}
