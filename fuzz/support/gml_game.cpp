/** @file gml_game.cpp  Imports of one file onto a small map, with the checks of the GML fuzz programs. */
#include "support/gml_game.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "../tests/railway/track_invariants.h"
#include "railway/Rail.h"
#include "shell/MainCanvas.h"
#include "support/fuzz_support.h"
#include "ui/QVWnd.h"
#include "world/Building.h"
#include "world/Map.h"

namespace fuzz {

namespace {

/// FNV-1a over what an import may change.
uint32_t digest(const MainCanvas& mc) {
  uint32_t h = 2166136261u;
  auto bytes = [&](const void* p, size_t n) {
    for (size_t i = 0; i < n; i++) h = (h ^ static_cast<const uint8_t*>(p)[i]) * 16777619u;
  };
  bytes(Map::m_aSLv.data(), sizeof(int16_t) * static_cast<size_t>(Map::m_aSLv.length()));
  bytes(Map::m_aTyp.data(), static_cast<size_t>(Map::m_aTyp.length()));
  // Tracks, buildings and sketch points enter by count alone, so equal digests show equal numbers
  // of them, not equal contents.
  int32_t v[8] = {mc.m_sdwa[20], mc.m_sdwa[21], Rail::count(), Building::count(), mc.m_iaSketchR.length(),
                  mc.m_iaSketchW.length(), static_cast<int32_t>(mc.m_la[1]), mc.m_bSketch};
  bytes(v, sizeof v);
  return h;
}

// Tells a refusal by the message left waiting (-1) and the start of its text; a reworded message
// must be changed here too, or check() skips the digest comparison.
bool refused(const MainCanvas& mc) {
  if (mc.m_iMsgWait != -1) return false;
  std::string m = QVW_Text::m_sa[QVWnd::getText(mc.m_iWndMsg, 0)].toUtf8();
  return m.rfind("読み込めません", 0) == 0 || m.rfind("有効な標高がありません", 0) == 0 ||
         m.rfind("線データがありません", 0) == 0;
}

template <typename Import>
void check(MainCanvas& mc, Import import) {
  const uint32_t before = digest(mc);
  // Clears the wait state left by an earlier import, whose message refused() would otherwise take
  // for this one's.
  mc.m_iMsgWait = 0;
  import();
  while (mc.m_pImportJob) mc.runImport();
  FUZZ_CHECK(mc.m_bNoPutMap == 0);
  if (refused(mc)) FUZZ_CHECK(digest(mc) == before);
  // Runs after refused imports as well; the report is printed first because FUZZ_CHECK aborts and
  // names only the condition.
  const std::string broken = track_check::check();
  if (!broken.empty()) std::fprintf(stderr, "%s", broken.c_str());
  FUZZ_CHECK(broken.empty());
}

}  // namespace

void importEveryWay(const uint8_t* data, size_t size, const std::string& name) {
  // Static, so the folder is made on the first call and later inputs overwrite the file in it.
  static const std::string dir = enterScratchDir();
  const std::string path = dir + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(f != nullptr);
  FUZZ_CHECK(std::fwrite(data, 1, size, f) == size);
  // Closing flushes the bytes before the imports open the file by path.
  std::fclose(f);
  auto mc = std::make_unique<MainCanvas>();
  mc->setScreen();
  QVWnd2::_wm_size(432, 768, 32);
  mc->m_iWidth = 768;
  mc->m_iHeight = 432;
  mc->m_swa[7] = 50;
  // 100 units make a 10 m cell.
  mc->setMeshSize(100);
  FUZZ_CHECK(mc->setMapSize(32, 32));
  mc->setMapTypAll(4);
  mc->m_sba[5] = 1;
  mc->m_la[1] = 100000000;
  mc->constructBuilding(3, 3, 30, -1);
  mc->constructBuilding(4, 4, 40, 0);
  const std::vector<std::string> files{path};
  // All four share one game, so each import meets what the earlier ones left, and check() takes a
  // new digest before each.
  check(*mc, [&] { mc->loadTopogr(files, true); });
  check(*mc, [&] { mc->loadWater(files); });
  check(*mc, [&] { mc->loadRailXML(files); });
  check(*mc, [&] { mc->loadSketchRail(files); });
}

}  // namespace fuzz
