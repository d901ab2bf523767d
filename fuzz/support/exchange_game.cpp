/** @file exchange_game.cpp  Imports of one file onto a small game, with the checks of the exchange fuzz programs. */
#include "support/exchange_game.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "../tests/exchange/exchange_game.h"
#include "../tests/railway/station_invariants.h"
#include "../tests/railway/track_invariants.h"
#include "railway/Form.h"
#include "railway/Rail.h"
#include "railway/Station.h"
#include "shell/MainCanvas.h"
#include "support/fuzz_support.h"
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
  // Tracks, buildings and stations enter by their counts, not their contents. All elements are
  // int32_t, so the array has no padding bytes that could make equal states hash differently.
  int32_t v[14] = {mc.m_sdwa[20], mc.m_sdwa[21], Rail::count(), Building::count(), mc.m_iaSketchR.length(),
                   mc.m_iaSketchW.length(), static_cast<int32_t>(mc.m_la[1]), mc.m_bSketch, Station::count(),
                   StBuild::count(), Form::count(), FoBuild::count(), static_cast<int32_t>(mc.m_la[5]),
                   Rail::size()};
  bytes(v, sizeof v);
  bytes(Form::m_DD.data(), Form::m_DD.size());
  bytes(Station::m_sName.data(), Station::m_sName.size());
  return h;
}

// Recognises a refusal by the start of the message shown, and only while m_iMsgWait is -1. These
// prefixes must match the wording of the imports: with another text the import counts as accepted,
// and check() no longer compares the digests.
bool refused(const MainCanvas& mc) {
  if (mc.m_iMsgWait != -1) return false;
  std::string m = exchange_test::shownMessage(mc);
  return m.rfind("読み込めません", 0) == 0 || m.rfind("有効な標高がありません", 0) == 0 ||
         m.rfind("線データがありません", 0) == 0;
}

// Runs one import to its end and judges the game after it. The digest must be taken before the
// import and compared only after finishImport; the track and station rules are checked whether the
// file was refused or not.
template <typename Import>
void check(MainCanvas& mc, Import import) {
  const uint32_t before = digest(mc);
  // Clears a -1 left by the import before, so that refused() does not judge this one by an old
  // message.
  mc.m_iMsgWait = 0;
  import();
  exchange_test::finishImport(mc);
  FUZZ_CHECK(mc.m_bNoPutMap == 0);
  if (refused(mc)) FUZZ_CHECK(digest(mc) == before);
  std::string broken = track_check::check() + station_check::check(mc);
  if (!broken.empty()) std::fprintf(stderr, "%s", broken.c_str());
  FUZZ_CHECK(broken.empty());
}

/// Writes the input into the scratch folder; its path.
std::string writeInput(const uint8_t* data, size_t size, const std::string& name) {
  static const std::string dir = enterScratchDir();
  const std::string path = dir + "/" + name;
  // Mode "wb" empties the file first, so a short input keeps no tail of a longer one from an
  // earlier run.
  FILE* f = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(f != nullptr);
  FUZZ_CHECK(std::fwrite(data, 1, size, f) == size);
  std::fclose(f);
  return path;
}

/// The small game every import starts from, with a town building and a company building.
std::unique_ptr<MainCanvas> smallGame() {
  auto mc = exchange_test::newGame(32, 32, 100);
  FUZZ_CHECK(mc != nullptr);
  mc->constructBuilding(3, 3, 30, -1);
  mc->constructBuilding(4, 4, 40, 0);
  return mc;
}

}  // namespace

// The four imports run in turn on one game, so each starts from what the earlier ones left;
// check() takes a new digest for each.
void importEveryWay(const uint8_t* data, size_t size, const std::string& name) {
  const std::vector<std::string> files{writeInput(data, size, name)};
  auto mc = smallGame();
  check(*mc, [&] { mc->loadTopogr(files, true); });
  check(*mc, [&] { mc->loadWater(files); });
  check(*mc, [&] { mc->loadRailXML(files); });
  check(*mc, [&] { mc->loadSketchRail(files); });
}

void importTrack(const uint8_t* data, size_t size) {
  const std::string file = writeInput(data, size, "in.dxf");
  auto mc = smallGame();
  check(*mc, [&] { mc->loadRail(file); });
}

void importStations(const uint8_t* data, size_t size) {
  const std::string file = writeInput(data, size, "in.csv");
  auto mc = smallGame();
  // The second track starts at 80, 1000, 1500, between the first one's ends at 200 and 3000. Each
  // set-up call must succeed, and all come before check(), so its first digest already includes
  // them.
  FUZZ_CHECK(mc->addRail(0, 24, 80, 1000, 200, 80, 1000, 3000) >= 0);
  FUZZ_CHECK(mc->addRail(0, 12, 80, 1000, 1500, 80, 1400, 2500) >= 0);
  FUZZ_CHECK(mc->constructStation(8, 5, -1) >= 0);
  FUZZ_CHECK(mc->constructFoBuild(0, 80, 1000, 400, 80, 1000, 900, -1, -1) >= 0);
  check(*mc, [&] { mc->loadStation(file); });
}

}  // namespace fuzz
