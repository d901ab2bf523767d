/** @file Station.cpp  Stations and station buildings: slots, locations, automatic names, joining and removal. */
#include "economy/Money.h"
#include "railway/Station.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "railway/Form.h"
#include "railway/Rail.h"
#include "world/Sub.h"

// Keeps stations in parallel arrays indexed by slot, where m_y of −1 marks a free slot, and
// station buildings as objects in a second slot store. The free-slot pools, cell indexes, counts
// and per-station part lists are derived from these and must change with them. Adding a part finds
// or creates its station first, then links the part. Removing a part unlinks it and ends in
// checkStation, which deletes a station without parts or moves its location onto a remaining part.
std::vector<int16_t> Station::m_y, Station::m_x;
std::vector<int32_t> Station::m_PTM, Station::m_PLM, Station::m_PDH, Station::m_PDO;
// One flat block, NAME_BYTES per slot: the name of slot n starts at n * NAME_BYTES and is padded
// with zeros.
std::vector<int8_t> Station::m_sName;
int32_t Station::m_max = 1000;
int Station::s_count = 0;
FreeSlots Station::s_free;
MultiIndex Station::s_loc;
MultiIndex Station::s_area;
std::vector<std::vector<int32_t>> Station::s_builds, Station::s_forms;

// An 8 by 8 grid of map regions whose first row is the highest y, as setNameAuto reads row 7 − ry.
// 流山 stands in two regions, so a second plain station there falls through to the affixed names.
const char* const Station::m_sPlaceName[64] = {
    "坂戸",   "桶川",   "上尾", "蓮田",   "久喜", "春日部", "野田", "つくば",  //
    "高麗川", "狭山",   "川越", "大宮",   "岩槻", "越谷",   "三郷", "守谷",    //
    "飯能",   "入間",   "志木", "与野",   "浦和", "草加",   "八潮", "流山",    //
    "羽村",   "所沢",   "朝霞", "戸田",   "川口", "竹ノ塚", "流山", "柏",      //
    "拝島",   "村山",   "練馬", "板橋",   "赤羽", "千住",   "松戸", "鎌ヶ谷",  //
    "立川",   "国分寺", "三鷹", "中野",   "池袋", "上野",   "市川", "船橋",    //
    "日野",   "府中",   "調布", "代々木", "新宿", "日本橋", "亀戸", "葛西",    //
    "多摩",   "稲城",   "狛江", "世田谷", "渋谷", "品川",   "木場", "浦安",    //
};
// Position matters: setNameAuto puts entries 0 to 4 before the place name and 5 to 7 after it.
const char* const Station::m_sPlaceAdd[8] = {"新", "上", "中", "下", "武蔵", "本町", "公園", "台"};

namespace {
// Default hooks, so that the function pointers below can be called without a null test.
int noYM() { return 0; }
int noWaiting(int) { return 0; }
void noStationRemoved(int) {}
const std::vector<int32_t> kNone;
}  // namespace

int (*Station::m_pfnGetYM)() = noYM;
int (*Station::m_pfnWaiting)(int) = noWaiting;
void (*Station::m_pfnStationRemoved)(int) = noStationRemoved;

// ===================================================================== store

bool Station::resize(int n) {
  if (n < 0 || n > m_max) return false;
  // Stations cut off by shrinking must leave the location indexes while their coordinates can
  // still be read, so this runs before the arrays are resized.
  for (int i = n; i < size(); i++)
    if (m_y[i] != -1) {
      locate(i, -1, -1);
      s_count--;
    }
  m_y.resize(n, -1);
  m_x.resize(n, -1);
  m_PTM.resize(n, 0);
  m_PLM.resize(n, 0);
  m_PDH.resize(n, 0);
  m_PDO.resize(n, 0);
  m_sName.resize(static_cast<size_t>(n) * NAME_BYTES, 0);
  s_builds.resize(n);
  s_forms.resize(n);
  if (n == 0) {
    s_count = 0;
    s_loc.clear();
    s_area.clear();
  }
  s_free.refill(n, [](int i) { return m_y[i] == -1; });
  return true;
}

/// Free slots, count and the location index from the arrays; the part lists empty (the part tables'
/// init_ary fills them again).
void Station::init_ary() {
  // Must run before StBuild::init_ary, which links each building into the lists emptied here.
  s_count = 0;
  s_free.clear();
  s_loc.clear();
  s_area.clear();
  s_builds.assign(size(), {});
  s_forms.assign(size(), {});
  for (int i = 0; i < size(); i++) {
    if (m_y[i] == -1) {
      s_free.push(i);
      continue;
    }
    s_count++;
    s_loc.insert(MultiIndex::cellKey(m_y[i], m_x[i]), i);
    s_area.insert(areaKey(m_y[i], m_x[i]), i);
  }
}

// Grows the lists but never shrinks them, so they may be longer than the station arrays; the list
// getters therefore test against the list's own size.
void Station::ensureLists(int n) {
  if (n >= static_cast<int>(s_builds.size())) s_builds.resize(n + 1);
  if (n >= static_cast<int>(s_forms.size())) s_forms.resize(n + 1);
}

/// Moves station n's location (−1, −1: off the index).
void Station::locate(int n, int y, int x) {
  // The old keys are built from the stored coordinates, so the erase has to come before they are
  // overwritten.
  if (m_y[n] != -1) {
    s_loc.erase(MultiIndex::cellKey(m_y[n], m_x[n]), n);
    s_area.erase(areaKey(m_y[n], m_x[n]), n);
  }
  // Taking a station off the index leaves m_y and m_x as they were; the caller must then mark the
  // slot free, as remove does, or drop it, as resize does.
  if (y == -1) return;
  m_y[n] = static_cast<int16_t>(y);
  m_x[n] = static_cast<int16_t>(x);
  s_loc.insert(MultiIndex::cellKey(y, x), n);
  s_area.insert(areaKey(y, x), n);
}

// One station per location cell: if one is already there its slot is returned, whatever yard says.
// Callers that need to know whether a station was created compare count() before and after.
int Station::add(bool yard, int y, int x) {
  int at = searchIndex_myx(y, x);
  if (at >= 0) return at;
  // A pooled slot is accepted if it lies inside the array and is still free; growth goes through
  // resize and stops at m_max.
  int n = s_free.popOrGrow([](int i) { return i < size() && m_y[i] == -1; },
                           [] { return size() < m_max && resize(size() + 1); });
  if (n < 0) return -1;
  m_PTM[n] = 0;
  // The yard values are set before setNameAuto, which asks isYard for the suffix.
  m_PLM[n] = yard ? -1 : 0;
  m_PDH[n] = yard ? 0 : 100;
  m_PDO[n] = 0;
  s_builds[n].clear();
  s_forms[n].clear();
  locate(n, y, x);
  s_count++;
  setNameAuto(n, y, x);
  return n;
}

// Expects the parts to be gone already, as checkStation ensures. The location leaves the index
// while the coordinates are intact, then the slot is marked free, and the hook is called last,
// when the station no longer exists.
void Station::remove(int n) {
  if (!isValid(n)) return;
  locate(n, -1, -1);
  m_y[n] = -1;
  m_x[n] = -1;
  setName(n, J_String(" "));
  s_count--;
  s_free.push(n);
  m_pfnStationRemoved(n);
}

// ===================================================================== names

J_String Station::getName(int n) {
  if (!isValid(n)) return J_String("----");
  const int8_t* p = &m_sName[static_cast<size_t>(n) * NAME_BYTES];
  // A name that fills all NAME_BYTES has no terminating zero, so the length is bounded by both.
  int len = 0;
  while (len < NAME_BYTES && p[len] != 0) len++;
  return J_String(p, NAME_BYTES, 0, len);
}

namespace {
/// The bytes a name is stored as: at most 18, never ending inside a double-byte character.
int storedLength(const J_String& s) {
  const ByteArray& b = s.getBytes();
  // With 17 single-byte characters followed by a double-byte one, n is 18 and the loop breaks at i
  // = 17 because 17 + 2 exceeds 18; 17 bytes are stored.
  int n = std::min(s.byteCount(), Station::NAME_BYTES);
  int i = 0;
  while (i < n) {
    int w = QVL::isZen(b[i]) ? 2 : 1;
    if (i + w > n) break;
    i += w;
  }
  return i;
}
}  // namespace

void Station::setName(int n, const J_String& s) {
  // Tests the range rather than isValid, since remove writes the name after m_y has become −1.
  if (n < 0 || n >= size()) return;
  int8_t* p = &m_sName[static_cast<size_t>(n) * NAME_BYTES];
  // The zero padding matters beyond display: isName compares the full NAME_BYTES, so leftovers of
  // a longer name would spoil a match.
  std::fill(p, p + NAME_BYTES, 0);
  int len = storedLength(s);
  const ByteArray& b = s.getBytes();
  for (int i = 0; i < len; i++) p[i] = b[i];
}

// Compares names in their stored form, cut and padded, so two long names that differ only past the
// cut count as the same.
bool Station::isName(const J_String& s) {
  int8_t want[NAME_BYTES] = {};
  int len = storedLength(s);
  for (int i = 0; i < len; i++) want[i] = s.getBytes()[i];
  for (int n = 0; n < size(); n++) {
    if (!isValid(n)) continue;
    if (std::equal(want, want + NAME_BYTES, &m_sName[static_cast<size_t>(n) * NAME_BYTES])) return true;
  }
  return false;
}

/// Place name of the region; the yard suffix; a compass prefix; the affixes in a random order; then
/// numbered 丁目.
void Station::setNameAuto(int n, int y, int x) {
  // A map size not yet set counts as 1, which keeps the divisions below defined.
  const int h = Sub::m_iMY > 0 ? Sub::m_iMY : 1, w = Sub::m_iMX > 0 ? Sub::m_iMX : 1;
  // With h = 256 and y = 200, 1600 / 256 gives ry = 6, the second row of the name table. The clamp
  // keeps cells off the map in the outermost regions.
  int ry = std::clamp(y * 8 / h, 0, 7), rx = std::clamp(x * 8 / w, 0, 7);
  const J_String place = TX(m_sPlaceName[(7 - ry) * 8 + rx]);
  auto take = [n](const J_String& c) {
    if (isName(c)) return false;
    setName(n, c);
    return true;
  };
  // Our own slot must not block its own name: it is cleared first.
  setName(n, J_String(""));
  J_String first = place;
  if (isYard(n)) first += TX("操車場");
  if (take(first)) return;
  // Offset from the middle of the region: for h = 256, y = 200 and ry = 6 it is 200 − 192 − 16 =
  // −8, so the south side. On a tie between the axes east or west is used.
  int dy = y - ry * h / 8 - h / 16, dx = x - rx * w / 8 - w / 16;
  const char* compass = std::abs(dy) > std::abs(dx) ? (dy > 0 ? "北" : "南") : (dx > 0 ? "東" : "西");
  if (take(TX(compass) + place)) return;
  JArray<int32_t> order = Sub::RND_getAry(8);
  for (int i = 0; i < 8; i++) {
    int k = order[i];
    J_String c = k < 5 ? TX(m_sPlaceAdd[k]) + place : place + TX(m_sPlaceAdd[k]);
    if (take(c)) return;
  }
  // Needs no upper limit: each j gives a different name and the stations in use can hold only
  // finitely many of them.
  for (int j = 1;; j++) {
    J_String c = place;
    c += static_cast<int32_t>(j);
    c += TX("丁目");
    if (take(c)) return;
  }
}

// ===================================================================== queries

int Station::searchIndex_myx(int my, int mx) {
  if (my < 0 || mx < 0) return -1;
  return s_loc.first(MultiIndex::cellKey(my, mx));
}

// A station located on the cell wins over the owner of a platform piece there. Station buildings
// away from their station's location are not looked up.
int Station::searchStIndex_myx(int my, int mx) {
  int s = searchIndex_myx(my, mx);
  if (s >= 0) return s;
  int p = FoBuild::searchIndex_myx(my, mx);
  return p < 0 ? -1 : Form::m_st[FoBuild::m_fo[p]];
}

bool Station::isYard_fi(int fo) { return Form::isValid(fo) && isYard(Form::m_st[fo]); }

// Returns flat pairs of station and waiting count, highest count first; the stable sort leaves
// equal counts in slot order.
std::vector<int32_t> Station::getList() {
  std::vector<std::pair<int32_t, int32_t>> v;
  for (int n = 0; n < size(); n++)
    if (isValid(n)) v.emplace_back(n, m_pfnWaiting(n));
  std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<int32_t> out;
  for (const auto& [st, w] : v) out.insert(out.end(), {st, w});
  return out;
}

// Distance is |dy| + |dx| in cells, yards are left out, and slots come out in descending order.
// getStList has to give exactly this result.
std::vector<int32_t> Station::scanStList(int my, int mx, int len) {
  std::vector<int32_t> out;
  for (int n = size() - 1; n >= 0; n--)
    if (isValid(n) && !isYard(n) && std::abs(m_y[n] - my) + std::abs(m_x[n] - mx) <= len) out.push_back(n);
  return out;
}

std::vector<int32_t> Station::getStList(int my, int mx, int len) {
  // A reach of many squares, or a cell off the map's range, is answered by the scan.
  if (len < 0 || len > 4 << AREA_SHIFT || my < 0 || mx < 0 || my > 0x7FFF || mx > 0x7FFF) return scanStList(my, mx, len);
  std::vector<int32_t> out;
  // Were AREA_SHIFT 4, my = 20 and len = 10 would visit squares 10 >> 4 = 0 to 30 >> 4 = 1. The
  // squares cover more than the reach, so each station's distance is still tested.
  const int y0 = std::max(0, my - len) >> AREA_SHIFT, y1 = (my + len) >> AREA_SHIFT;
  const int x0 = std::max(0, mx - len) >> AREA_SHIFT, x1 = (mx + len) >> AREA_SHIFT;
  for (int ay = y0; ay <= y1; ay++)
    for (int ax = x0; ax <= x1; ax++)
      for (int32_t n : s_area.get(MultiIndex::cellKey(ay, ax)))
        if (isValid(n) && !isYard(n) && std::abs(m_y[n] - my) + std::abs(m_x[n] - mx) <= len) out.push_back(n);
  // Stations were gathered square by square; sorting restores the descending slot order of
  // scanStList, which the assert checks in debug builds.
  std::sort(out.begin(), out.end(), std::greater<int32_t>());
  assert(out == scanStList(my, mx, len));
  return out;
}

// The smallest m_gym among the station's buildings and platform pieces, or −1 for an invalid
// station or one without parts.
int Station::getGYM(int n) {
  if (!isValid(n)) return -1;
  int g = -1;
  auto take = [&g](int v) { g = g < 0 ? v : std::min(g, v); };
  for (int32_t b : getStBuilds(n)) take(StBuild::obj[b]->m_gym);
  for (int32_t f : getForms(n))
    for (int32_t p : Form::getPieces(f)) take(FoBuild::m_gym[p]);
  return g;
}

int64_t Station::getValue(int n, int ym) {
  if (!isValid(n)) return 0;
  int64_t v = 0;
  for (int32_t b : getStBuilds(n)) v += StBuild::getValue(b, ym);
  for (int32_t f : getForms(n))
    for (int32_t p : Form::getPieces(f)) v += FoBuild::getValue(p, ym);
  return v;
}

// Returns a reference to the live list, or to a shared empty one when n is out of range. Copy it
// before a loop that links or unlinks parts.
const std::vector<int32_t>& Station::getStBuilds(int n) {
  return n >= 0 && n < static_cast<int>(s_builds.size()) ? s_builds[n] : kNone;
}

const std::vector<int32_t>& Station::getForms(int n) {
  return n >= 0 && n < static_cast<int>(s_forms.size()) ? s_forms[n] : kNone;
}

void Station::linkForm(int st, int fo) {
  if (st < 0) return;
  ensureLists(st);
  // Sorted insertion keeps the lists in ascending order, which makes "first building" and "first
  // platform" in checkStation well defined.
  MultiIndex::insertSorted(s_forms[st], fo);
}

void Station::linkStBuild(int st, int b) {
  if (st < 0) return;
  ensureLists(st);
  MultiIndex::insertSorted(s_builds[st], b);
}

void Station::unlinkStBuild(int st, int b) {
  if (st >= 0 && st < static_cast<int>(s_builds.size())) MultiIndex::eraseSorted(s_builds[st], b);
}

void Station::unlinkForm(int st, int fo) {
  if (st >= 0 && st < static_cast<int>(s_forms.size())) MultiIndex::eraseSorted(s_forms[st], fo);
}

/// The running book value of stations (m_la[5], shared through Sub) loses the part's value now.
void Station::loseAssets(int64_t cost, int gym) {
  if (Sub::m_la.length() <= 5 || cost == 0) return;
  // A negative cost is valued by its magnitude and the sign put back afterwards, so subtracting it
  // raises the total.
  int64_t v = cost < 0 ? -Sub::getAssets(-cost, 40, m_pfnGetYM() - gym) : Sub::getAssets(cost, 40, m_pfnGetYM() - gym);
  Sub::m_la[5] = money::sub(Sub::m_la[5], v);
}

// ===================================================================== parts

int Station::addStBuild(bool yard, int my, int mx, int st, int gym) {
  bool created = false;
  if (!isValid(st)) {
    int before = count();
    st = add(yard, my, mx);
    if (st < 0) return -1;
    // add may have returned a station already on the cell, so a changed count is what proves that
    // a new one was made.
    created = count() != before;
  }
  int b = StBuild::add(my, mx, st, gym);
  if (b < 0) {
    // Without this a station just created for the building would stay behind with no parts.
    if (created) checkStation(st);
    return -1;
  }
  linkStBuild(st, b);
  // The location follows the new building when no building of the station stands on it.
  int at = StBuild::searchIndex(m_y[st], m_x[st]);
  // Typically moves a station that had been located on a platform piece; one that already stands
  // on its own building stays.
  if (at < 0 || StBuild::obj[at]->m_st != st) locate(st, my, mx);
  return b;
}

int Station::getStIndexNeighbor(bool yard, int fy, int fx, int ty, int tx) {
  // Looks through the cells the segment uses, widened to their neighbours; the first station met
  // is taken, so the cell order decides between several.
  JArray<int32_t> cells = Sub::extendMesh9(Sub::getUseMeshRail(fy, fx, ty, tx, 19));
  for (int i = 0; i + 1 < cells.length(); i += 2) {
    int s = searchStIndex_myx(cells[i], cells[i + 1]);
    if (s >= 0) return s;
  }
  const int ms = Sub::m_iMS > 0 ? Sub::m_iMS : 1;
  // Midpoint of the segment turned into a cell: fy = 100, ty = 300 and a cell size of 50 give 200
  // / 50 = 4. The sum is formed in 64 bits so that large coordinates cannot overflow.
  int64_t my = (static_cast<int64_t>(fy) + ty) / 2 / ms, mx = (static_cast<int64_t>(fx) + tx) / 2 / ms;
  return add(yard, static_cast<int>(my), static_cast<int>(mx));
}

int Station::addFoBuild(bool yard, int ri, int fz, int fy, int fx, int tz, int ty, int tx, int si, int fi, int gym) {
  bool created = false;
  if (!isValid(si)) {
    int before = count();
    si = getStIndexNeighbor(yard, fy, fx, ty, tx);
    if (si < 0) return -1;
    created = count() != before;
  }
  int p = Form::addFoBuild(si, fi, yard ? 0 : 1, ri, fz, fy, fx, tz, ty, tx, gym);
  // After a failure this removes a station left without parts; after a success it settles a new
  // station's location on its first piece.
  if (p < 0 || created) checkStation(si);
  return p;
}

void Station::remove_rail(int ri) {
  // Works on a copy because removing pieces changes the list of pieces on the segment. The mask
  // lets a directed reference be passed.
  std::vector<int32_t> pieces = FoBuild::onRail(ri & RAIL_MASK).copy();
  for (int32_t p : pieces) {
    if (!FoBuild::isValid(p)) continue;
    int fo = FoBuild::m_fo[p];
    // Platform and station are read before the removal, after which the piece, and perhaps the
    // platform, no longer exists.
    int st = Form::m_st[fo];
    FoBuild::remove(p);
    // A platform that lost its last piece goes too; otherwise its free ends are derived again.
    // Either must be done before checkStation looks at the station's platforms.
    if (Form::getPieces(fo).empty())
      Form::remove(fo);
    else
      Form::renewFormRIRP(fo);
    checkStation(st);
  }
}

int Station::removeFoBuild(int fz, int fy, int fx, int tz, int ty, int tx) {
  int p = FoBuild::findPiece(fz, fy, fx, ty, tx);
  if (p < 0) return -1;
  const int fo = FoBuild::m_fo[p];
  const int st = Form::m_st[fo];
  // The returned length is that of the platform before the piece is taken away, so it is read here
  // with the other values that removal may invalidate.
  const int len = Form::getLength(fo);
  FoBuild::remove(fz, fy, fx, tz, ty, tx);
  if (Form::isValid(fo)) Form::renewFormRIRP(fo);
  checkStation(st);
  return len;
}

int Station::removeStBuild(int my, int mx) {
  int b = StBuild::searchIndex(my, mx);
  if (b < 0) return -1;
  // Read before the building object is destroyed; checkStation needs the station, and it is also
  // the return value.
  int st = StBuild::obj[b]->m_st;
  StBuild::remove(b);
  checkStation(st);
  return st;
}

/// Removed without parts; re-located to its first building, else the centre of the first piece of its
/// first platform, when no building of its own stands on its cell.
void Station::checkStation(int st) {
  if (!isValid(st)) return;
  const std::vector<int32_t>& builds = getStBuilds(st);
  const std::vector<int32_t>& forms = getForms(st);
  const std::vector<int32_t>* pieces = nullptr;
  // Platforms without pieces do not keep a station alive, so the search goes on to the first one
  // that has some.
  for (int32_t f : forms)
    if (!Form::getPieces(f).empty()) {
      pieces = &Form::getPieces(f);
      break;
    }
  if (builds.empty() && !pieces) {
    // Iterates over a copy, as forms refers to the station's live list and removing platforms may
    // alter it.
    for (int32_t f : std::vector<int32_t>(forms)) Form::remove(f);
    remove(st);
    return;
  }
  int at = StBuild::searchIndex(m_y[st], m_x[st]);
  if (at >= 0 && StBuild::obj[at]->m_st == st) return;
  if (!builds.empty()) {
    const StBuild& b = *StBuild::obj[builds.front()];
    locate(st, b.m_my, b.m_mx);
    return;
  }
  // pieces cannot be null here: with no buildings and no pieces the station was already removed
  // above.
  int p = pieces->front();
  const int ms = Sub::m_iMS > 0 ? Sub::m_iMS : 1;
  int64_t cy = (static_cast<int64_t>(FoBuild::m_fy[p]) + FoBuild::m_ty[p]) / 2 / ms;
  int64_t cx = (static_cast<int64_t>(FoBuild::m_fx[p]) + FoBuild::m_tx[p]) / 2 / ms;
  locate(st, static_cast<int>(cy), static_cast<int>(cx));
}

// ===================================================================== station buildings

std::vector<std::unique_ptr<StBuild>> StBuild::obj;
int32_t StBuild::m_max = 32767;
int StBuild::s_count = 0;
FreeSlots StBuild::s_free;
MultiIndex StBuild::s_cell;

// The middle of the building's cell in track coordinates: row 4 with a cell size of 50 gives 200 +
// 25 = 225.
int StBuild::getRCY() const { return m_my * Sub::m_iMS + Sub::m_iMS / 2; }
int StBuild::getRCX() const { return m_mx * Sub::m_iMS + Sub::m_iMS / 2; }

bool StBuild::resize(int n) {
  if (n < 0 || n > m_max) return false;
  // Buildings about to be cut off leave the cell index and the count while their objects still
  // exist.
  for (int i = n; i < size(); i++)
    if (obj[i]) {
      s_cell.erase(MultiIndex::cellKey(obj[i]->m_my, obj[i]->m_mx), i);
      s_count--;
    }
  obj.resize(n);
  if (n == 0) {
    s_count = 0;
    s_cell.clear();
  }
  s_free.refill(n, [](int i) { return !obj[i]; });
  return true;
}

/// Count, free slots, the cell index and the stations' building lists from the objects.
void StBuild::init_ary() {
  // Run after Station::init_ary, because the links made here go into lists which that call
  // empties.
  s_count = 0;
  s_free.clear();
  s_cell.clear();
  for (int i = 0; i < size(); i++) {
    if (!obj[i]) {
      s_free.push(i);
      continue;
    }
    s_count++;
    s_cell.insert(MultiIndex::cellKey(obj[i]->m_my, obj[i]->m_mx), i);
    Station::linkStBuild(obj[i]->m_st, i);
  }
}

int StBuild::add(int my, int mx, int st, int gym) {
  // At most one building stands on a cell; a second is refused with −1, as is any building once
  // the store is full.
  if (searchIndex(my, mx) >= 0) return -1;
  int n = s_free.pop([](int i) { return i < size() && !obj[i]; });
  if (n < 0) {
    if (size() >= m_max) return -1;
    // Appends an empty pointer as the new slot; the object is put into it below.
    obj.emplace_back();
    n = size() - 1;
  }
  auto b = std::make_unique<StBuild>();
  b->m_my = static_cast<int16_t>(my);
  b->m_mx = static_cast<int16_t>(mx);
  // Stores the station number but does not enter the building in the station's list;
  // Station::addStBuild does that after this call succeeds.
  b->m_st = static_cast<int16_t>(st);
  b->m_gym = static_cast<int16_t>(gym);
  obj[n] = std::move(b);
  s_cell.insert(MultiIndex::cellKey(my, mx), n);
  s_count++;
  return n;
}

void StBuild::remove(int n) {
  if (!isValid(n)) return;
  // The value, the unlinking and the index key all read the object, so they come before reset.
  // Checking whether the station still has parts is left to the caller.
  Station::loseAssets(getCost(), obj[n]->m_gym);
  Station::unlinkStBuild(obj[n]->m_st, n);
  s_cell.erase(MultiIndex::cellKey(obj[n]->m_my, obj[n]->m_mx), n);
  obj[n].reset();
  s_count--;
  s_free.push(n);
}

int StBuild::searchIndex(int my, int mx) {
  if (my < 0 || mx < 0) return -1;
  return s_cell.first(MultiIndex::cellKey(my, mx));
}

int64_t StBuild::getValue(int n, int ym) {
  if (!isValid(n)) return 0;
  // The building's cost valued at its age, ym minus the m_gym it was added with.
  return Sub::getAssets(getCost(), 40, ym - obj[n]->m_gym);
}
