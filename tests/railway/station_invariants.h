/** @file station_invariants.h  Consistency checks of the station, building, platform and piece tables. */
#pragma once

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "railway/Form.h"
#include "railway/Rail.h"
#include "railway/Station.h"
#include "shell/MainCanvas.h"
#include "world/Map.h"
#include "world/Sub.h"

namespace station_check {

/// The first problems found in the station tables, "" when none: pieces on their segments and platforms, the
/// indexes against scans, platforms with pieces and valid ends, stations with parts and indexed where they
/// stand (on one of their buildings when they have any), buildings on their cells, the station assets equal
/// to the parts' prices, and the piece index of the cells my0 … my1, mx0 … mx1.
inline std::string check(const MainCanvas& mc, int my0, int my1, int mx0, int mx1) {
  std::ostringstream err;
  int64_t assets = 0;
  for (int p = 0; p < FoBuild::size(); p++) {
    if (!FoBuild::isValid(p)) continue;
    assets += FoBuild::getCost(p);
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
  for (int p = FoBuild::size() - 1; p >= 0; p--) {
    if (!FoBuild::isValid(p)) continue;
    if (FoBuild::m_ri[p] >= 0 && FoBuild::m_ri[p] < Rail::size()) firstOn[FoBuild::m_ri[p]] = p;
    JArray<int32_t> c = Sub::getUseMeshRail(FoBuild::m_fy[p], FoBuild::m_fx[p], FoBuild::m_ty[p], FoBuild::m_tx[p], 19);
    for (int i = 0; i + 1 < c.length(); i += 2) firstAt[{c[i], c[i + 1]}] = p;
  }
  for (int r = 0; r < Rail::size(); r++)
    if (FoBuild::searchIndex_Rail(r) != firstOn[r])
      err << "segment " << r << " index " << FoBuild::searchIndex_Rail(r) << "\n";
  for (int f = 0; f < Form::size(); f++) {
    if (!Form::isValid(f)) continue;
    std::vector<int32_t> scan;
    for (int p = 0; p < FoBuild::size(); p++)
      if (FoBuild::isValid(p) && FoBuild::m_fo[p] == f) scan.push_back(p);
    if (scan != Form::getPieces(f)) err << "platform " << f << " pieces\n";
    if (scan.empty()) err << "platform " << f << " without pieces\n";
    if (!Station::isValid(Form::m_st[f])) err << "platform " << f << " of a free station\n";
    for (int e = 0; e < 2; e++) {
      int ref = Form::getRI(f, e);
      if (ref < 0) continue;
      int g = Form::searchIndex_rib(ref ^ RAIL_REV, -1);
      if (g < 0 || (Form::getRI(g, 0) != ref && Form::getRI(g, 1) != ref))
        err << "platform " << f << " end " << e << "\n";
    }
  }
  const bool map = Map::m_aTyp.length() > 0 && Map::m_aTyp.length() >= Map::m_my * Map::m_mx;
  for (int b = 0; b < StBuild::size(); b++) {
    if (!StBuild::isValid(b)) continue;
    assets += StBuild::getCost();
    const StBuild& o = *StBuild::obj[b];
    const std::vector<int32_t>& of = Station::getStBuilds(o.m_st);
    if (!Station::isValid(o.m_st) || std::find(of.begin(), of.end(), b) == of.end())
      err << "building " << b << " of station " << o.m_st << "\n";
    if (map && mc.getMapTyp(o.m_my, o.m_mx) != 24) err << "building " << b << " on a cell of type " << mc.getMapTyp(o.m_my, o.m_mx) << "\n";
  }
  for (int s = 0; s < Station::size(); s++) {
    if (!Station::isValid(s)) continue;
    if (Station::getForms(s).empty() && Station::getStBuilds(s).empty()) err << "station " << s << " without parts\n";
    if (Station::searchIndex_myx(Station::m_y[s], Station::m_x[s]) < 0) err << "station " << s << " not indexed\n";
    if (!Station::getStBuilds(s).empty()) {
      int at = StBuild::searchIndex(Station::m_y[s], Station::m_x[s]);
      if (at < 0 || StBuild::obj[at]->m_st != s) err << "station " << s << " not on one of its buildings\n";
    }
  }
  if (assets != mc.m_la[5]) err << "assets " << mc.m_la[5] << " for parts worth " << assets << "\n";
  // Cells: the first piece whose band covers them.
  for (int my = my0; my <= my1; my++)
    for (int mx = mx0; mx <= mx1; mx++) {
      auto it = firstAt.find({my, mx});
      if (FoBuild::searchIndex_myx(my, mx) != (it == firstAt.end() ? -1 : it->second))
        err << "cell " << my << "," << mx << "\n";
    }
  return err.str();
}

/// The same over every cell of the map.
inline std::string check(const MainCanvas& mc) { return check(mc, 0, Map::m_my - 1, 0, Map::m_mx - 1); }

}  // namespace station_check
