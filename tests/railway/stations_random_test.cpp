// Platforms built, cut back and removed at random on two lines, with signals set among them and track
// removed under them: after every step the station tables agree with scans of themselves, every piece lies on
// its segment, the station assets equal the parts' prices, and the track stores stay consistent.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <sstream>

#include "railway/Form.h"
#include "railway/Heisoku.h"
#include "railway/Rail.h"
#include "railway/Station.h"
#include "shell/MainCanvas.h"
#include "station_invariants.h"
#include "track_invariants.h"
#include "world/Map.h"
#include "world/Sub.h"

namespace {

TEST(StationsRandom, TablesStayConsistent) {
  auto mc = std::make_unique<MainCanvas>();
  mc->setMeshSize(100);
  mc->setMapSize(256, 256);
  mc->m_la[1] = 1000000000;
  std::mt19937 rng(11);
  mc->addRail(0, 24, 0, 1000, 0, 0, 1000, 10000);
  mc->addRail(0, 24, 0, 1200, 0, 0, 1200, 10000);
  for (int step = 0; step < 400; step++) {
    const int y = rng() % 2 ? 1000 : 1200;
    const int a = static_cast<int>(rng() % 100) * 100, b = static_cast<int>(rng() % 100) * 100;
    const int op = static_cast<int>(rng() % 10);
    std::string what;
    if (op < 5) {
      mc->m_iFZ = 0, mc->m_iFY = y, mc->m_iFX = a;
      mc->m_sdwa[12] = 0, mc->m_sdwa[13] = y, mc->m_sdwa[14] = b;
      if (mc->renewCostForm(op % 2) > 0) mc->constructFoBuild(op % 2);
      what = "build";
    } else if (op < 8) {
      mc->m_iFZ = 0, mc->m_iFY = y, mc->m_iFX = a;
      mc->m_sdwa[12] = 0, mc->m_sdwa[13] = y, mc->m_sdwa[14] = b;
      if (mc->renewCostRForm() > 0) mc->removeFoBuild();
      what = "remove";
    } else if (op == 8) {
      mc->setSignal(0, y, a);
      what = "signal";
    } else {
      std::vector<int32_t> at = Rail::getAll_RYX(y, a);
      if (!at.empty() && rng() % 3 == 0) {
        mc->m_iaRailList = JArray<int32_t>::of({at[0], 0, 0, 0, 0});
        mc->removeRail();
      }
      what = "track";
    }
    std::string e = station_check::check(*mc, 8, 14, 0, 100) + track_check::check();
    ASSERT_EQ(e, "") << "step " << step << " " << what << " y " << y << " " << a << "-" << b;
  }
  EXPECT_GT(FoBuild::count(), 0);
}

}  // namespace
