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
#include "track_invariants.h"
#include "world/Map.h"
#include "world/Sub.h"

namespace {

/// The first problem found in the station tables, "" when none.
std::string checkStations(const MainCanvas& mc) {
  std::ostringstream err;
  int64_t assets = 0;
  for (int p = 0; p < FoBuild::size(); p++) {
    if (!FoBuild::isValid(p)) continue;
    assets += FoBuild::getCost(p);
    // Testing the segment first keeps the geometry checks below from being asked about a freed
    // one.
    int ri = FoBuild::m_ri[p];
    if (!Rail::isValid(ri))
      err << "piece " << p << " on a free segment\n";
    else if (!Rail::isPointOnLine(ri, FoBuild::m_fy[p], FoBuild::m_fx[p]) ||
             !Rail::isPointOnLine(ri, FoBuild::m_ty[p], FoBuild::m_tx[p]))
      err << "piece " << p << " off its segment\n";
    if (!Form::isValid(FoBuild::m_fo[p])) err << "piece " << p << " of a free platform\n";
  }
  std::vector<int> firstOn(Rail::size(), -1);
  std::map<std::pair<int, int>, int> firstAt;
  // Walking down from the highest number lets lower pieces overwrite higher ones, so both tables
  // end with the lowest piece, the one the indexes must return.
  for (int p = FoBuild::size() - 1; p >= 0; p--) {
    if (!FoBuild::isValid(p)) continue;
    // The range test keeps a piece with a bad segment number from writing outside the vector.
    if (FoBuild::m_ri[p] >= 0 && FoBuild::m_ri[p] < Rail::size()) firstOn[FoBuild::m_ri[p]] = p;
    JArray<int32_t> c = Sub::getUseMeshRail(FoBuild::m_fy[p], FoBuild::m_fx[p], FoBuild::m_ty[p], FoBuild::m_tx[p], 19);
    for (int i = 0; i + 1 < c.length(); i += 2) firstAt[{c[i], c[i + 1]}] = p;
  }
  // Free segments are looked up too, and must give -1 like any segment without pieces.
  for (int r = 0; r < Rail::size(); r++)
    if (FoBuild::searchIndex_Rail(r) != firstOn[r])
      err << "segment " << r << " index " << FoBuild::searchIndex_Rail(r) << "\n";
  for (int f = 0; f < Form::size(); f++) {
    if (!Form::isValid(f)) continue;
    std::vector<int32_t> scan;
    for (int p = 0; p < FoBuild::size(); p++)
      if (FoBuild::isValid(p) && FoBuild::m_fo[p] == f) scan.push_back(p);
    // The comparison is order-sensitive: getPieces has to list the pieces in ascending number.
    if (scan != Form::getPieces(f)) err << "platform " << f << " pieces\n";
    if (scan.empty()) err << "platform " << f << " without pieces\n";
    if (!Station::isValid(Form::m_st[f])) err << "platform " << f << " of a free station\n";
    for (int e = 0; e < 2; e++) {
      int ref = Form::getRI(f, e);
      if (ref < 0) continue;
      // Flipping RAIL_REV turns the end's direction round. The platform found may be another than
      // f, provided one of its own ends is ref.
      int g = Form::searchIndex_rib(ref ^ RAIL_REV, -1);
      if (g < 0 || (Form::getRI(g, 0) != ref && Form::getRI(g, 1) != ref))
        err << "platform " << f << " end " << e << "\n";
    }
  }
  for (int s = 0; s < Station::size(); s++) {
    if (!Station::isValid(s)) continue;
    if (Station::getForms(s).empty() && Station::getStBuilds(s).empty()) err << "station " << s << " without parts\n";
    if (Station::searchIndex_myx(Station::m_y[s], Station::m_x[s]) < 0) err << "station " << s << " not indexed\n";
  }
  // No step adds a station building, so the pieces alone must account for the whole balance.
  if (assets != mc.m_la[5]) err << "assets " << mc.m_la[5] << " for parts worth " << assets << "\n";
  // Cells: the first piece whose band covers them.
  for (int my = 8; my <= 14; my++)
    for (int mx = 0; mx <= 100; mx++) {
      // With cells of 100 units the lines at y 1000 and 1200 run in rows 10 and 12, so the window
      // also covers two rows beyond each.
      auto it = firstAt.find({my, mx});
      if (FoBuild::searchIndex_myx(my, mx) != (it == firstAt.end() ? -1 : it->second))
        err << "cell " << my << "," << mx << "\n";
    }
  return err.str();
}

TEST(StationsRandom, TablesStayConsistent) {
  auto mc = std::make_unique<MainCanvas>();
  mc->setMeshSize(100);
  mc->setMapSize(256, 256);
  mc->m_la[1] = 1000000000;
  // The fixed seed and plain remainders repeat the same steps on every run, so the step number in
  // a failure is enough to find it again.
  std::mt19937 rng(11);
  mc->addRail(0, 24, 0, 1000, 0, 0, 1000, 10000);
  mc->addRail(0, 24, 0, 1200, 0, 0, 1200, 10000);
  for (int step = 0; step < 400; step++) {
    const int y = rng() % 2 ? 1000 : 1200;
    // Multiples of 100 from 0 to 9900 make later steps hit earlier ends and signals often; a and b
    // may be equal.
    const int a = static_cast<int>(rng() % 100) * 100, b = static_cast<int>(rng() % 100) * 100;
    // Of ten values, 0 to 4 build, 5 to 7 remove, 8 sets a signal and 9 may remove track.
    const int op = static_cast<int>(rng() % 10);
    std::string what;
    if (op < 5) {
      mc->m_iFZ = 0, mc->m_iFY = y, mc->m_iFX = a;
      mc->m_sdwa[12] = 0, mc->m_sdwa[13] = y, mc->m_sdwa[14] = b;
      // Odd values 1 and 3 build yard pieces, even ones platforms. A refused place is priced -1
      // and skipped.
      if (mc->renewCostForm(op % 2) > 0) mc->constructFoBuild(op % 2);
      what = "build";
    } else if (op < 8) {
      mc->m_iFZ = 0, mc->m_iFY = y, mc->m_iFX = a;
      mc->m_sdwa[12] = 0, mc->m_sdwa[13] = y, mc->m_sdwa[14] = b;
      if (mc->renewCostRForm() > 0) mc->removeFoBuild();
      what = "remove";
    } else if (op == 8) {
      // A signal inside a piece splits it in two.
      mc->setSignal(0, y, a);
      what = "signal";
    } else {
      std::vector<int32_t> at = Rail::getAll_RYX(y, a);
      // Track is never laid again, so only about one step in thirty, some 13 of 400, may remove
      // any.
      if (!at.empty() && rng() % 3 == 0) {
        mc->m_iaRailList = JArray<int32_t>::of({at[0], 0, 0, 0, 0});
        mc->removeRail();
      }
      what = "track";
    }
    std::string e = checkStations(*mc) + track_check::check();
    ASSERT_EQ(e, "") << "step " << step << " " << what << " y " << y << " " << a << "-" << b;
  }
  // Without a surviving piece the checks could have passed on empty tables.
  EXPECT_GT(FoBuild::count(), 0);
}

}  // namespace
