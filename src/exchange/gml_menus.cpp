/** @file gml_menus.cpp  The 地形XML and 下絵表示 windows, the sketch picture, and the `terrain` and `sketch`
 *  dump fields. */
#include <algorithm>

#include "exchange/BmpFile.h"
#include "exchange/ImportFiles.h"
#include "shell/MainCanvas.h"
#include "shell/state_dump.h"
#include "ui/QVWnd.h"

namespace {

/// Closes a sub-menu window and its flag.
void closeWnd(int8_t& open, int wnd) {
  // The flag guards the call, so a window that is not open is never ended; clearing it afterwards
  // makes a second call harmless.
  if (open) QVWnd2::endCmd(wnd);
  open = 0;
}

}  // namespace

// A result of 0 leaves the window open and a negative one closes it without doing anything. For a
// positive one the window is closed first and the choice carried out after.
void MainCanvas::checkXMLWndKey() {
  int r = checkWndKey(m_iWndCFCXML);
  if (r == 0) return;
  m_bRepaint = true;
  closeWnd(m_bCFCXML, m_iWndCFCXML);
  if (r < 0) return;
  // These four choices change the map and are refused while m_sba[6] is set; the two saving
  // choices, 2 and 4, stay available.
  const bool reads = r == 1 || r == 3 || r == 5 || r == 6;
  if (reads && m_sba[6] != 0) {
    putMsg(TX("フリーモード専用です"), -1);
    return;
  }
  switch (r) {
    // Both read elevation files: 1 takes the kinds along with the heights, 3 the heights alone.
    // The flag is captured by value because r is gone by the time a later tick delivers the paths.
    case 1:
    case 3:
      openFile(file_filter::XML, true,
               [kinds = r == 1](MainCanvas& mc, const std::vector<std::string>& p) { mc.loadTopogr(p, kinds); });
      break;
    // The same pair for saving, 2 with kinds and 4 without.
    case 2:
    case 4:
      saveFile([kinds = r == 2](MainCanvas& mc, const std::vector<std::string>& p) { mc.saveTopogr(p[0], kinds); });
      break;
    case 5:
      openFile(file_filter::XML, true, [](MainCanvas& mc, const std::vector<std::string>& p) { mc.loadRailXML(p); });
      break;
    case 6:
      openFile(file_filter::XML, true, [](MainCanvas& mc, const std::vector<std::string>& p) { mc.loadWater(p); });
      break;
    default:
      break;
  }
}

void MainCanvas::checkSketchWndKey() {
  int r = checkWndKey(m_iWndCFCSketch);
  if (r == 0) return;
  m_bRepaint = true;
  closeWnd(m_bCFCSketch, m_iWndCFCSketch);
  // A negative result needs no test of its own here: it reaches default, so the window just
  // closes.
  switch (r) {
    case 1:
      openFile(file_filter::BMP, false,
               [](MainCanvas& mc, const std::vector<std::string>& p) { mc.loadSketchImage(p[0]); });
      break;
    case 2:
      openFile(file_filter::XML, true,
               [](MainCanvas& mc, const std::vector<std::string>& p) { mc.loadSketchRail(p); });
      break;
    case 3:
      openFile(file_filter::XML, true,
               [](MainCanvas& mc, const std::vector<std::string>& p) { mc.loadSketchWater(p); });
      break;
    // The picture's size goes to 0 together with its pixels, so the two never disagree.
    case 4:
      m_bSketch = 0;
      m_aBMP.clear();
      m_iBmpHeight = m_iBmpWidth = 0;
      m_iaSketchW = JArray<int32_t>();
      m_iaSketchR = JArray<int32_t>();
      break;
    default:
      break;
  }
}

// The file is read into locals first, so an unreadable one leaves the picture shown before as it
// was.
void MainCanvas::loadSketchImage(const std::string& path) {
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  if (!bmp::read(path, px, w, h)) {
    putMsg(ImportFiles::refusal("読み込めません", ImportFiles::baseName(path)), -1);
    return;
  }
  m_aBMP = std::move(px);
  m_iBmpWidth = w;
  m_iBmpHeight = h;
  m_bSketch = 1;
  m_bRepaint = true;
  putMsg(TX("読込完了"), 3000);
}

namespace {

/// [y0, x0, y1, x1] around the segments of a sketch list, [] when it is empty.
StateValue box(const JArray<int32_t>& a) {
  StateValue v = StateValue::array();
  // A segment takes four numbers, so a shorter list holds none. The single segment 10, 20, 5, 40
  // gives [5, 20, 10, 40].
  if (a.length() < 4) return v;
  int b[4] = {a[0], a[1], a[0], a[1]};
  for (int i = 0; i + 1 < a.length(); i += 2) {
    b[0] = std::min(b[0], a[i]), b[1] = std::min(b[1], a[i + 1]);
    b[2] = std::max(b[2], a[i]), b[3] = std::max(b[3], a[i + 1]);
  }
  return StateValue::numbers(b, b + 4);
}

const bool g_dumpSketch = StateDump::add("sketch", [](const MainCanvas& mc, StateValue& s) {
  StateValue v;
  v.set("shown", StateValue::num(mc.m_bSketch));
  // Four numbers make one segment: a list of 8 counts as 2.
  v.set("rail", StateValue::num(mc.m_iaSketchR.length() / 4));
  v.set("water", StateValue::num(mc.m_iaSketchW.length() / 4));
  v.set("railBox", box(mc.m_iaSketchR));
  v.set("waterBox", box(mc.m_iaSketchW));
  int wh[2] = {mc.m_iBmpWidth, mc.m_iBmpHeight};
  v.set("image", StateValue::numbers(wh, wh + 2));
  s.set("sketch", v);
});

const bool g_dumpTerrain = StateDump::add("terrain", [](const MainCanvas& mc, StateValue& s) {
  StateValue v;
  int o[2] = {mc.m_sdwa[20], mc.m_sdwa[21]};
  v.set("origin", StateValue::numbers(o, o + 2));
  const int my = Map::m_my, mx = Map::m_mx;
  // Heights sit on nodes, one more than the cells each way: my = 2 and mx = 3 give 3 × 4 = 12. The
  // product is formed in 64 bits.
  const int64_t n = my > 0 ? int64_t{my + 1} * (mx + 1) : 0;
  const int16_t* a = Map::m_aSLv.length() >= n ? Map::m_aSLv.data() : nullptr;
  int zmin = 32767, zmax = -32767;
  int64_t none = 0;
  uint32_t hash = 2166136261u;
  for (int64_t i = 0; a && i < n; i++) {
    const int h = a[i];
    const uint16_t u = static_cast<uint16_t>(h);
    // 32-bit FNV-1a over each height, low byte first, so the result does not depend on the
    // machine's byte order. Nodes without a height are hashed too.
    hash = ((hash ^ (u & 0xFF)) * 16777619u ^ (u >> 8)) * 16777619u;
    if (h == Map::NO_DATA) {
      none++;
    } else {
      zmin = std::min(zmin, h);
      zmax = std::max(zmax, h);
    }
  }
  // Without a single height the starting extremes would still stand, so both report NO_DATA
  // instead.
  if (!a || none == n) zmin = zmax = Map::NO_DATA;
  StateValue z = StateValue::array();
  // Only maps up to 1024 cells each way list their heights, one row of mx + 1 nodes per entry; for
  // larger ones z stays empty and the hash stands in for it.
  if (a && my <= 1024 && mx <= 1024)
    for (int gy = 0; gy <= my; gy++) z.items.push_back(StateValue::numbers(a + int64_t{gy} * (mx + 1), a + int64_t{gy + 1} * (mx + 1)));
  v.set("z", z);
  v.set("zmin", StateValue::num(zmin));
  v.set("zmax", StateValue::num(zmax));
  v.set("nodata", StateValue::num(none));
  v.set("hash", StateValue::num(hash));
  s.set("terrain", v);
});

}  // namespace
