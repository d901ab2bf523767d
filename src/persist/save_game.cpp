/** @file save_game.cpp  Saving and loading a whole game: the status record, the section list over the live
 *  arrays, and the load that checks everything before it replaces anything. */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "persist/Connector.h"
#include "persist/IOException.h"
#include "persist/SaveImage.h"
#include "platform/Platform.h"
#include "railway/Antenna.h"
#include "railway/Bunki.h"
#include "railway/Form.h"
#include "railway/Heisoku.h"
#include "railway/Rail.h"
#include "railway/Signal.h"
#include "railway/Station.h"
#include "railway/Train.h"
#include "railway/Train_rs.h"
#include "shell/MainCanvas.h"
#include "shell/state_dump.h"
#include "world/Block.h"
#include "world/Building.h"
#include "world/Crossing.h"
#include "world/Destination.h"
#include "world/Map.h"
#include "world/Route.h"
#include "world/Sub.h"
#include "world/Transfer.h"
#include "world/Traveler.h"

namespace {

const char kStatSlot[] = "scratchpad:///0;pos=0";
const char kGameSlot[] = "scratchpad:///0;pos=256";

/// The array of width T held by a record.
template <typename T>
const JArray<T>& arrayOf(const MTP& r) {
  if constexpr (sizeof(T) == 1)
    return r.sb;
  else if constexpr (sizeof(T) == 2)
    return r.sw;
  else if constexpr (sizeof(T) == 4)
    return r.sdw;
  else
    return r.sqw;
}

/// One live array of a section: read for saving; after loading a new array is prepared beside it
/// (allocation, which may fail) and then swapped in (which cannot).
struct SaveBinding {
  virtual ~SaveBinding() = default;
  virtual MTP get(const char* name) = 0;
  virtual void prepare(const MTP& r) = 0;
  virtual void install() noexcept = 0;
};

/// A table field kept in a std::vector.
template <typename T>
struct VectorBinding : SaveBinding {
  explicit VectorBinding(std::vector<T>& v) : live(v) {}
  MTP get(const char* name) override { return MTP(name, JArray<T>(live.data(), static_cast<int>(live.size()))); }
  void prepare(const MTP& r) override {
    const JArray<T>& a = arrayOf<T>(r);
    next.assign(a.begin(), a.end());
  }
  void install() noexcept override {
    live.swap(next);
    std::vector<T>().swap(next);
  }
  std::vector<T>& live;
  std::vector<T> next;
};

/// A fixed array shared with others (the settings arrays, the purchase colours): the checked values are
/// copied into it, so that every holder keeps seeing the same elements.
template <typename T>
struct FixedBinding : SaveBinding {
  explicit FixedBinding(JArray<T>& a) : live(a) {}
  MTP get(const char* name) override { return MTP(name, live); }
  void prepare(const MTP& r) override { next = arrayOf<T>(r); }
  void install() noexcept override {
    int n = std::min(live.length(), next.length());
    if (n > 0) std::memcpy(live.data(), next.data(), sizeof(T) * static_cast<size_t>(n));
    next = JArray<T>();
  }
  JArray<T>& live;
  JArray<T> next;
};

/// A coded copy that the save fills; the load installs its decoded form with the map.
template <typename T>
struct CodedBinding : SaveBinding {
  explicit CodedBinding(JArray<T>& a) : coded(a) {}
  MTP get(const char* name) override { return MTP(name, coded); }
  void prepare(const MTP&) override {}
  void install() noexcept override {}
  JArray<T>& coded;
};

/// A section of a table that this build does not keep: saved empty, its loaded content checked and dropped.
template <typename T>
struct EmptyBinding : SaveBinding {
  MTP get(const char* name) override { return MTP(name, JArray<T>()); }
  void prepare(const MTP&) override {}
  void install() noexcept override {}
};

/// Instance fields of the objects of one table, saved through temporary arrays over all slots. The first
/// section of the group decides the objects of the new table; install replaces the whole table once.
template <typename Obj>
struct InstanceGroup {
  std::vector<Obj>& live;
  std::vector<Obj> next;
  bool prepared = false, installed = false;
  explicit InstanceGroup(std::vector<Obj>& v) : live(v) {}
};

/// One instance field: read(obj) for saving, write(obj, v) after loading; a slot without an object (a null
/// pointer) is saved as `absent`.
template <typename Obj, typename T>
struct InstanceBinding : SaveBinding {
  using Read = int64_t (*)(const Obj&);
  using Write = void (*)(Obj&, int64_t);
  InstanceBinding(std::shared_ptr<InstanceGroup<Obj>> g, Read r, Write w, bool first)
      : group(std::move(g)), read(r), write(w), first(first) {}
  MTP get(const char* name) override {
    JArray<T> a(static_cast<int>(group->live.size()));
    for (int i = 0; i < a.length(); i++) a[i] = static_cast<T>(read(group->live[static_cast<size_t>(i)]));
    return MTP(name, a);
  }
  void prepare(const MTP& r) override {
    const JArray<T>& a = arrayOf<T>(r);
    if (first) {
      group->next.clear();
      group->next.resize(static_cast<size_t>(a.length()));
      group->prepared = true;
    }
    for (int i = 0; i < a.length() && static_cast<size_t>(i) < group->next.size(); i++)
      write(group->next[static_cast<size_t>(i)], a[i]);
  }
  void install() noexcept override {
    if (!group->prepared || group->installed) return;
    group->live.swap(group->next);
    std::vector<Obj>().swap(group->next);
    group->installed = true;
  }
  std::shared_ptr<InstanceGroup<Obj>> group;
  Read read;
  Write write;
  bool first;
};

using StBuildPtr = std::unique_ptr<StBuild>;
using BuildingPtr = std::unique_ptr<Building>;

/// A later field of a group of owned objects: a slot without an object is saved as 0, and a loaded value
/// goes only into an object that the group's first field made.
template <typename T, auto Field, typename Ptr>
std::unique_ptr<SaveBinding> objectField(std::shared_ptr<InstanceGroup<Ptr>> g) {
  return std::make_unique<InstanceBinding<Ptr, T>>(
      std::move(g), [](const Ptr& o) -> int64_t { return o ? (*o).*Field : 0; },
      [](Ptr& o, int64_t v) {
        if (o) (*o).*Field = static_cast<T>(v);
      },
      false);
}

template <typename T>
std::unique_ptr<SaveBinding> vec(std::vector<T>& v) {
  return std::make_unique<VectorBinding<T>>(v);
}
template <typename T>
std::unique_ptr<SaveBinding> none() {
  return std::make_unique<EmptyBinding<T>>();
}

/// The live array of every section, in file order.
std::vector<std::unique_ptr<SaveBinding>> bindings(MainCanvas& mc) {
  std::vector<std::unique_ptr<SaveBinding>> b;
  b.reserve(SaveImage::SECTIONS);
  b.push_back(std::make_unique<FixedBinding<int8_t>>(mc.m_sba));
  b.push_back(std::make_unique<FixedBinding<int16_t>>(mc.m_swa));
  b.push_back(std::make_unique<FixedBinding<int32_t>>(mc.m_sdwa));
  b.push_back(std::make_unique<FixedBinding<int64_t>>(mc.m_la));
  b.push_back(std::make_unique<CodedBinding<int8_t>>(Map::m_aTyC));
  b.push_back(std::make_unique<CodedBinding<int16_t>>(Map::m_aSLC));
  b.push_back(std::make_unique<CodedBinding<int8_t>>(Block::m_sbC));
  b.push_back(std::make_unique<CodedBinding<int16_t>>(Block::m_swC));
  b.push_back(std::make_unique<CodedBinding<int16_t>>(Block::m_swLVC));
  b.push_back(std::make_unique<FixedBinding<int32_t>>(mc.BuyTrainClr));
  // 10–15 switches
  b.push_back(vec(Bunki::m_sbaDia));
  b.push_back(vec(Bunki::m_z));
  b.push_back(vec(Bunki::m_y));
  b.push_back(vec(Bunki::m_x));
  b.push_back(vec(Bunki::m_my));
  b.push_back(vec(Bunki::m_mx));
  // 16–22 stations
  b.push_back(vec(Station::m_y));
  b.push_back(vec(Station::m_x));
  b.push_back(vec(Station::m_PDH));
  b.push_back(vec(Station::m_PDO));
  b.push_back(vec(Station::m_PLM));
  b.push_back(vec(Station::m_PTM));
  b.push_back(vec(Station::m_sName));
  // 23–42 trains; the car count and the first car are fields of the train objects
  auto trains = std::make_shared<InstanceGroup<Train>>(Train::obj);
  b.push_back(vec(Train::m_n));
  b.push_back(std::make_unique<InstanceBinding<Train, int8_t>>(
      trains, [](const Train& t) -> int64_t { return t.m_rc; },
      [](Train& t, int64_t v) { t.m_rc = static_cast<int8_t>(v); }, true));
  b.push_back(std::make_unique<InstanceBinding<Train, int16_t>>(
      trains, [](const Train& t) -> int64_t { return t.m_rs; },
      [](Train& t, int64_t v) { t.m_rs = static_cast<int16_t>(v); }, false));
  b.push_back(vec(Train::m_re));
  b.push_back(vec(Train::m_NF));
  b.push_back(vec(Train::m_NP));
  b.push_back(vec(Train::m_di));
  b.push_back(vec(Train::m_SP));
  b.push_back(vec(Train::m_ac));
  b.push_back(vec(Train::m_lLastMS));
  b.push_back(vec(Train::m_Typ));
  b.push_back(vec(Train::m_Clr));
  b.push_back(vec(Train::m_IncomeD));
  b.push_back(vec(Train::m_IncomeM));
  b.push_back(vec(Train::m_IncomeY));
  b.push_back(vec(Train::m_DiaIdx));
  b.push_back(vec(Train::m_aDiaFo));
  b.push_back(vec(Train::m_aDiaAr));
  b.push_back(vec(Train::m_aDiaLe));
  b.push_back(vec(Train::m_sName));
  // 43–49 cars
  b.push_back(vec(Train_rs::m_ac));
  b.push_back(vec(Train_rs::m_ari));
  b.push_back(vec(Train_rs::m_arp));
  b.push_back(vec(Train_rs::m_gym));
  b.push_back(vec(Train_rs::m_az));
  b.push_back(vec(Train_rs::m_ay));
  b.push_back(vec(Train_rs::m_ax));
  // 50–61 track
  b.push_back(vec(Rail::m_typ));
  b.push_back(vec(Rail::m_spd));
  b.push_back(vec(Rail::m_iFZ));
  b.push_back(vec(Rail::m_iFY));
  b.push_back(vec(Rail::m_iFX));
  b.push_back(vec(Rail::m_iTZ));
  b.push_back(vec(Rail::m_iTY));
  b.push_back(vec(Rail::m_iTX));
  b.push_back(vec(Rail::m_iHS));
  b.push_back(vec(Rail::m_iSS));
  b.push_back(vec(Rail::m_iSE));
  b.push_back(vec(Rail::m_iRL));
  // 62–74 platforms and their pieces
  b.push_back(vec(Form::m_st));
  b.push_back(vec(Form::m_no));
  b.push_back(vec(Form::m_DD));
  b.push_back(vec(FoBuild::m_typ));
  b.push_back(vec(FoBuild::m_fo));
  b.push_back(vec(FoBuild::m_ri));
  b.push_back(vec(FoBuild::m_fz));
  b.push_back(vec(FoBuild::m_fy));
  b.push_back(vec(FoBuild::m_fx));
  b.push_back(vec(FoBuild::m_tz));
  b.push_back(vec(FoBuild::m_ty));
  b.push_back(vec(FoBuild::m_tx));
  b.push_back(vec(FoBuild::m_gym));
  // 75–78 station buildings: objects (a free slot is saved with station −1 and makes no object)
  auto builds = std::make_shared<InstanceGroup<StBuildPtr>>(StBuild::obj);
  b.push_back(std::make_unique<InstanceBinding<StBuildPtr, int16_t>>(
      builds, [](const StBuildPtr& o) -> int64_t { return o ? o->m_st : -1; },
      [](StBuildPtr& o, int64_t v) {
        if (v >= 0) {
          o = std::make_unique<StBuild>();
          o->m_st = static_cast<int16_t>(v);
        }
      },
      true));
  b.push_back(objectField<int16_t, &StBuild::m_my>(builds));
  b.push_back(objectField<int16_t, &StBuild::m_mx>(builds));
  b.push_back(objectField<int16_t, &StBuild::m_gym>(builds));
  // 79 the company's property; 80–83 buildings (a free slot is saved with type −1 and makes no object)
  b.push_back(vec(Property::m_bi));
  auto houses = std::make_shared<InstanceGroup<BuildingPtr>>(Building::obj);
  b.push_back(std::make_unique<InstanceBinding<BuildingPtr, int8_t>>(
      houses, [](const BuildingPtr& o) -> int64_t { return o ? o->m_type : -1; },
      [](BuildingPtr& o, int64_t v) {
        if (v >= 25 && v <= 48) o = std::make_unique<Building>(static_cast<int>(v), 0, 0);
      },
      true));
  b.push_back(objectField<int16_t, &Building::m_my>(houses));
  b.push_back(objectField<int16_t, &Building::m_mx>(houses));
  b.push_back(vec(Building::m_id));
  // 84–91 blocks, detectors, signals
  b.push_back(vec(Heisoku::m_ti));
  b.push_back(vec(Heisoku::m_si0));
  b.push_back(vec(Heisoku::m_si1));
  b.push_back(vec(Antenna::m_t));
  b.push_back(vec(Antenna::m_z));
  b.push_back(vec(Antenna::m_y));
  b.push_back(vec(Antenna::m_x));
  b.push_back(vec(Signal::m_st));
  // 92–96 road builders
  b.push_back(vec(RoadExtend::m_sb));
  b.push_back(vec(RoadExtend::m_my));
  b.push_back(vec(RoadExtend::m_mx));
  b.push_back(vec(RoadExtend::m_vy));
  b.push_back(vec(RoadExtend::m_vx));
  // 97–107 travelers, plans, legs and routes: with the trip tables, except the coded legs.
  for (int k = 97; k <= 107; k++) b.push_back(nullptr);
  // 108–111 crossings
  b.push_back(vec(Crossing::m_my));
  b.push_back(vec(Crossing::m_mx));
  b.push_back(vec(Crossing::m_aNI));
  b.push_back(vec(Crossing::m_aNT));
  b[103] = std::make_unique<CodedBinding<int16_t>>(Destination::m_swaC);
  b[106] = std::make_unique<CodedBinding<int16_t>>(Transfer::m_swaC);
  // 97–107 groups, plans, legs and routes
  {
    auto groups = std::make_shared<InstanceGroup<Traveler>>(Traveler::obj);
    using TB16 = InstanceBinding<Traveler, int16_t>;
    using TB8 = InstanceBinding<Traveler, int8_t>;
    using TB32 = InstanceBinding<Traveler, int32_t>;
    b[97] = std::make_unique<TB16>(
        groups, [](const Traveler& o) -> int64_t { return o.m_swDI; },
        [](Traveler& o, int64_t v) { o.m_swDI = static_cast<int16_t>(v); }, true);
    b[98] = std::make_unique<TB8>(
        groups, [](const Traveler& o) -> int64_t { return o.m_sbDTI; },
        [](Traveler& o, int64_t v) { o.m_sbDTI = static_cast<int8_t>(v); }, false);
    b[99] = std::make_unique<TB8>(
        groups, [](const Traveler& o) -> int64_t { return o.m_sbTRI; },
        [](Traveler& o, int64_t v) { o.m_sbTRI = static_cast<int8_t>(v); }, false);
    b[100] = std::make_unique<TB32>(
        groups, [](const Traveler& o) -> int64_t { return o.m_sdwFT; },
        [](Traveler& o, int64_t v) { o.m_sdwFT = static_cast<int32_t>(v); }, false);
    b[101] = std::make_unique<TB16>(
        groups, [](const Traveler& o) -> int64_t { return o.m_swNP; },
        [](Traveler& o, int64_t v) { o.m_swNP = static_cast<int16_t>(v); }, false);
  }
  b[102] = vec(Destination::m_swaP);
  b[104] = vec(Transfer::m_typ);
  b[105] = vec(Transfer::m_swaP);
  b[107] = vec(Route::m_sw);
  for (int k = 0; k < SaveImage::SECTIONS; k++) {
    if (b[k]) continue;
    switch (SaveImage::kSections[k].bits) {
      case 8:
        b[k] = none<int8_t>();
        break;
      case 16:
        b[k] = none<int16_t>();
        break;
      case 32:
        b[k] = none<int32_t>();
        break;
      default:
        b[k] = none<int64_t>();
        break;
    }
  }
  return b;
}

}  // namespace

// ------------------------------------------------------------------ status record

/// Version 1, the login ID, 15 zero bytes for the password, 128 reserved zero bytes, the stage cleared.
void MainCanvas::saveStat() {
  DataOutputStream out = Connector::openDataOutputStream(J_String(kStatSlot));
  int8_t rec[160] = {};
  rec[0] = 1;
  for (int i = 0; i < 15 && i < LoginID.length(); i++) rec[1 + i] = LoginID[i];
  rec[159] = m_sba[20];
  out.write(rec, 160);
  out.close();
}

/// Reads slot 0; a password found in it goes to the credential store (or stays in memory when no store
/// answers) and the record is written again at once, with the password field zero.
bool MainCanvas::loadStat(int* stage) {
  ByteArray rec;
  try {
    DataInputStream in = Connector::openDataInputStream(J_String(kStatSlot));
    rec = in._getPtr();
    in.close();
  } catch (const IOException&) {
    return false;
  }
  if (rec.length() < 160 || rec[0] == 0) return false;
  for (int i = 0; i < 15; i++) LoginID[i] = rec[1 + i];
  bool pass = false;
  for (int i = 0; i < 15; i++) pass = pass || rec[16 + i] != 0;
  std::string id = J_String(LoginID)._toCP();
  if (pass) {
    for (int i = 0; i < 15; i++) LoginPass[i] = rec[16 + i];
    platform().storePassword(id, J_String(LoginPass)._toCP());
  } else if (!id.empty()) {
    std::string stored;
    if (platform().lookupPassword(id, stored)) {
      for (int i = 0; i < 15; i++) LoginPass[i] = i < static_cast<int>(stored.size()) ? stored[i] : 0;
    }
  }
  *stage = rec[159];
  if (pass) {
    // The record keeps the stage byte of the file, not one the header may change later.
    int8_t kept = m_sba[20];
    m_sba[20] = rec[159];
    saveStat();
    m_sba[20] = kept;
  }
  return true;
}

// ------------------------------------------------------------------ saving

std::vector<MTP> MainCanvas::getSaveAry() {
  auto b = bindings(*this);
  std::vector<MTP> recs;
  recs.reserve(SaveImage::SECTIONS);
  for (int k = 0; k < SaveImage::SECTIONS; k++) recs.push_back(b[k]->get(SaveImage::kSections[k].name));
  return recs;
}

int64_t MainCanvas::saveGameTo(DataOutputStream& out) {
  m_sba[0] = 2;
  Traveler::syncAll();
  Map::compress();
  Block::compress();
  Destination::compress();
  Transfer::compress();
  int64_t total = 0;
  {
    std::vector<MTP> recs = getSaveAry();
    for (const MTP& r : recs) total += SaveImage::SPWrite(out, r, -1);
  }
  Map::freeCompressArea();
  Block::freeCompressArea();
  Destination::freeCompressArea();
  Transfer::freeCompressArea();
  return total;
}

std::string MainCanvas::gameSlotPath() { return Connector::slotFileName(J_String(kGameSlot)); }

bool MainCanvas::writeSaveChecked(const std::string& path) {
  m_sSaveError.clear();
  m_sSaveErrorBox = J_String();
  const int8_t before = m_sba[0];
  const size_t slash = path.rfind('/');
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  auto refuse = [&](const std::string& why, const J_String& box) {
    m_sba[0] = before;
    m_sSaveError = file + ": " + why;
    m_sSaveErrorBox = box;
    return false;
  };
  ByteArray bytes;
  int64_t total = 0;
  try {
    DataOutputStream mem;
    total = saveGameTo(mem);
    bytes = mem.toByteArray();
    SaveImage img;
    if (!img.parse(bytes)) {
      J_String box = TX("ファイル ");
      box += J_String::fromUtf8(file);
      box += TX(" に保存できませんでした\nデータの検査で誤りが見つかりました");
      return refuse("the game's own loader refuses the data: " + img.error(), box);
    }
  } catch (const std::bad_alloc&) {
    J_String box = TX("ファイル ");
    box += J_String::fromUtf8(file);
    box += TX(" に保存できませんでした\nメモリが足りません");
    return refuse("not enough memory", box);
  }
  DataOutputStream out = Connector::openFileOutputStream(path);
  out.write(bytes);
  if (!out.close()) return refuse(std::strerror(out.getErrNo() ? out.getErrNo() : EIO), out.getErrorText());
  Connector::removeStaleTemporaries(path);
  m_lSaveSize = total;
  return true;
}

bool MainCanvas::saveGame(bool bNet) {
  if (bNet) return uploadSave() == TX("送信しました");  // the local save goes to the online store
  const int8_t before = m_sba[0];
  m_sba[0] = 2;
  saveStat();
  if (writeSaveChecked(gameSlotPath())) {
    noteGameWritten(0);
    return true;
  }
  m_sba[0] = before;
  std::fprintf(stderr, "ensen: 保存できませんでした: %s\n", m_sSaveError.c_str());
  platform().messageBox("", m_sSaveErrorBox.toUtf8());
  putMsg(TX("保存できませんでした"), -1);
  return false;
}

// ------------------------------------------------------------------ loading

bool MainCanvas::setSaveAry(const std::vector<MTP>& recs) {
  auto b = bindings(*this);
  try {
    for (int k = 0; k < SaveImage::SECTIONS; k++) b[k]->prepare(recs[k]);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int k = 0; k < SaveImage::SECTIONS; k++) b[k]->install();
  return true;
}

int MainCanvas::loadGameFrom(const ByteArray& data, int stage) {
  SaveImage img;
  if (!img.parse(data)) {
    m_sLoadError = img.error();
    return img.isEmpty() ? LOAD_NONE : LOAD_REFUSED;
  }
  // Everything new is allocated beside the live world first.
  const int rows = img.m_iRows, cols = img.m_iCols;
  const int64_t cells = static_cast<int64_t>(rows) * cols;
  Map::Arrays ma;
  Block::Arrays ba;
  JArray<int32_t> idx;
  JArray<int8_t> sel;
  int64_t need = cells * 2 * 2 + Block::getNeedBytes(img.m_iBlocks) + cells * 4 + cells;
  Map::reclaimMemory();
  bool ok = Map::isAllocatable(need) && Map::allocate(ma.prm, cells * 2) && Block::allocate(img.m_iBlocks, ba) &&
            Map::allocate(idx, cells) && Map::allocate(sel, cells);
  auto b = bindings(*this);
  if (ok) {
    try {
      for (int k = 0; k < SaveImage::SECTIONS; k++) b[k]->prepare(img.m_aSec[k]);
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  if (!ok) {
    b.clear();
    ma = Map::Arrays();
    ba = Block::Arrays();
    idx = JArray<int32_t>();
    sel = JArray<int8_t>();
    Map::reclaimMemory();
    m_sLoadError = "not enough memory";
    putMsg(TX("メモリが足りません"), -1);
    return LOAD_MEMORY;
  }
  // Install: nothing below can fail. The header first (the map takes its mesh size and grid unit from it),
  // then the map (which empties the town's tables), then every table.
  for (int k = 0; k < 4; k++) b[k]->install();
  if (m_sba[20] < stage) m_sba[20] = static_cast<int8_t>(stage);
  ma.typ = img.m_aTyp;
  ma.slv = img.m_aSLv;
  ba.lv = img.m_aBlockLV;
  ba.sw = img.m_aBlockSw;
  installMapArrays(rows, cols, std::move(ma), std::move(ba), std::move(idx), std::move(sel));
  // Installing the block arrays empties the rotation positions: the saved ones come back after it.
  Block::m_sb = img.m_aBlockSb;
  // The leg lists of the plans and legs, decoded by the parser.
  Destination::m_swaT.assign(img.m_aDestT.begin(), img.m_aDestT.end());
  Transfer::m_swaR.assign(img.m_aTransR.begin(), img.m_aTransR.end());
  for (int k = 4; k < SaveImage::SECTIONS; k++) b[k]->install();
  setMeshSize(m_swa[6]);
  m_lSaveSize = img.m_lBytes;
  m_sLoadError.clear();
  renewLoadedWorld();
  return LOAD_OK;
}

/// Rebuilds the indexes, caches and sums that are not saved, keeps only the player's pause bit and marks
/// the game as loaded.
void MainCanvas::renewLoadedWorld() {
  Rail::init_ary();
  Bunki::init_ary();
  Heisoku::init_ary();
  Signal::init_ary();
  Antenna::init_ary();
  renewLoadedStations();
  Train_rs::init_ary();
  Train::m_iPassenger.assign(static_cast<size_t>(Train::size()), 0);
  Train::m_iNextCount.assign(static_cast<size_t>(Train::size()), 0);
  Train::init_ary();
  Building::init_ary();
  Building::renewOwner();
  Crossing::init_ary();
  // The trips rebuild the destinations of the blocks, the waiting lists and the passengers here as they are
  // added.
  setMapIdxAll();
  renewLoadedTrips();
  Map::freeCompressArea();
  Block::freeCompressArea();
  Destination::freeCompressArea();
  Transfer::freeCompressArea();
  applyTableLimits();
  m_sba[2] = static_cast<int8_t>(m_sba[2] & 1);
  m_bLoad = true;
  m_bRenewPutArea = 1;
  Rail::renewPutList();
  // The 3D caches held the world before; the models are made for the loaded view mode.
  clearGroundID();
  clearDisplayList();
  requestPrimitiveBuilding((m_sba[5] & 7) > 2);
}

bool MainCanvas::loadGameFile(const std::string& file) {
  m_iLoadResult = LOAD_NONE;
  int stage = 0;
  loadStat(&stage);  // the login and the stage cleared, when there is a status record
  ByteArray data;
  std::string error;
  if (!Connector::readFile(file, data, error)) {
    m_iLoadResult = LOAD_REFUSED;
    m_sLoadError = file + ": " + error;
    return false;
  }
  m_iLoadResult = loadGameFrom(data, stage);
  if (m_iLoadResult != LOAD_OK) return false;
  loadHistoryFor(file);
  return true;
}

bool MainCanvas::loadGame(bool all, bool bNet) {
  m_iLoadResult = LOAD_NONE;
  if (bNet && all) {
    // The stored game of the online store, checked and installed as a local load, then saved locally.
    bool ok = downloadSave();
    m_iLoadResult = ok ? LOAD_OK : LOAD_REFUSED;
    return ok;
  }
  int stage = 0;
  if (!loadStat(&stage)) return false;
  ByteArray data;
  try {
    DataInputStream in = Connector::openDataInputStream(J_String(kGameSlot));
    data = in._getPtr();
    in.close();
  } catch (const IOException& e) {
    m_iLoadResult = LOAD_REFUSED;
    m_sLoadError = e.what();
    return false;
  }
  if (!all) {
    // Only the saved header flags: the title learns from m_sba[0] whether a game can be continued.
    DataInputStream in{InputStream(data)};
    MTP rec("m_sba.bin", JArray<int8_t>());
    try {
      if (SaveImage::SPRead(in, rec) > 0 && rec.length() == m_sba.length()) {
        std::memcpy(m_sba.data(), rec.sb.data(), static_cast<size_t>(rec.length()));
        if (m_sba[20] < stage) m_sba[20] = static_cast<int8_t>(stage);
      }
    } catch (const IOException&) {
      // A damaged first section tells nothing; the whole load refuses the file later.
    }
    return false;
  }
  m_iLoadResult = loadGameFrom(data, stage);
  if (m_iLoadResult != LOAD_OK) return false;
  loadHistoryFor(Connector::slotFileName(J_String(kGameSlot)));
  return true;
}

namespace {

/// Driver state: `loaded`, 1 while the running game came from a saved game.
void writeLoaded(const MainCanvas& mc, StateValue& s) { s.set("loaded", StateValue::num(mc.m_bLoad ? 1 : 0)); }

const bool g_loadedRegistered = StateDump::add("loaded", writeLoaded);

}  // namespace
