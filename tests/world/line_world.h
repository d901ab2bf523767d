// A railway town built in code, for the whole-step benchmark and its check: an empty-land game of 10 m
// cells at 1/32 with networks of long 中速 loops. A loop is two rows 250 m apart, joined at both ends by
// 45° bends around a short north–south piece; 24 stations lie 190 m apart along it (11 on each row, one
// on each end piece), every platform 60 m and 停車 in every slot, with the departure mark in every third
// slot (a train every 30 minutes), a signal at each platform's far end. A two-car 中速 train takes three
// slots (11 minutes running, then the wait for the mark) from station to station, so it runs the loop in
// 12 hours and its test run closes after about a day. Up to ten trains a loop stand before every second
// station of a row (not its end ones), never two on neighbouring stops. A network stacks five loops 30 m
// apart: the bottom row of one loop and the top row of the next share their stations, so groups change
// trains there. Networks stand side by side 30 m apart, and the facing end stations of a loop and of the
// same loop of the next network are one station, so every station reaches every other. The town (houses
// and offices within the station radius of every station) is added once the trains are in service:
// before that every trip plan fails and the blocks wait a long time before they try again.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "railway/Form.h"
#include "railway/Heisoku.h"
#include "railway/Rail.h"
#include "railway/Station.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "world/Building.h"
#include "world/Destination.h"
#include "world/Map.h"
#include "world/Route.h"
#include "world/Sub.h"
#include "world/Transfer.h"
#include "world/Traveler.h"

namespace line_world {

constexpr int D = 1900;                     // station centre to station centre along the track
constexpr int HALF = 300;                   // half a platform
constexpr int SIG = 300;                    // signal past a station centre: at the platform's far end
constexpr int G = 2500;                     // the rows of a loop
constexpr int GAP = 300;                    // the bottom row of a loop to the top row of the next
constexpr int DIAG = 707;                   // a 45° piece
constexpr int END = 357;                    // the last station centre of a row to the row's end
constexpr int TRAIN = 950;                  // a key point before a station centre: placed trains stand after it
constexpr int TOWN = 40;                    // the benchmark's town: tries a station
constexpr int REACH = 15;                   // town cells lie within this many cells (Manhattan) of their station
constexpr int MARK = 3;                     // every third 10-minute slot carries the departure mark
constexpr int NET_H = 5 * (G + GAP) - GAP;  // a network of five loops, north to south
constexpr int NET_W = 2 * DIAG + 2 * END + 10 * D;

/// What was built.
struct Built {
  int stations = 0, platforms = 0, signals = 0, trains = 0, buildings = 0;
};

/// A fresh empty-land game of side × side cells (of `mesh` 0.1 m, 10 m unless given) at the time scale
/// code given (6 = 1/32 unless given, 1 = 1/1) with plenty of money, set up as the game start leaves it,
/// in play.
inline std::unique_ptr<MainCanvas> emptyLand(int side, int mesh = 100, int timeScale = 6) {
  auto mc = std::make_unique<MainCanvas>();
  mc->m_sba[6] = 0;
  mc->m_sba[17] = static_cast<int8_t>(timeScale);
  mc->m_swa[0] = mc->m_swa[1] = static_cast<int16_t>(side);
  mc->setMeshSize(mesh);
  mc->setMapSize(side, side);
  mc->constructTrack();
  mc->initTrips();
  // The rotating scan for homes and offices and the second generator outlive a game: they start where a
  // fresh process starts, so that the world does not depend on what ran before it.
  Building::m_ni = 0;
  Sub::RND_type = 0;
  Sub::RND_count = 0;
  mc->m_la[0] = 7808400000LL;
  mc->initTimeScale();
  mc->createMap(Sub::m_iBY, Sub::m_iBX, 2);
  mc->setFund(1LL << 40);
  mc->m_la[2] = 0;
  mc->startGame_main2();
  mc->startGame_main3();
  return mc;
}

namespace detail {

/// Lays the straight line from (fy, fx) to (ty, tx) in pieces that end at every key (positions along
/// the line's varying axis).
inline void lay(MainCanvas& mc, int fy, int fx, int ty, int tx, std::vector<int> keys) {
  const bool horizontal = fy == ty;
  const int a = horizontal ? fx : fy, b = horizontal ? tx : ty;
  const int lo = std::min(a, b), hi = std::max(a, b);
  keys.erase(std::remove_if(keys.begin(), keys.end(), [&](int k) { return k <= lo || k >= hi; }), keys.end());
  keys.push_back(a);
  keys.push_back(b);
  std::sort(keys.begin(), keys.end());
  if (a > b) std::reverse(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  for (size_t i = 0; i + 1 < keys.size(); i++) {
    if (horizontal)
      mc.addRail(0, 8, 0, fy, keys[i], 0, fy, keys[i + 1]);
    else
      mc.addRail(0, 8, 0, keys[i], fx, 0, keys[i + 1], fx);
  }
}

/// A station stop on a straight line: centre c on the varying axis, dir +1 or −1 along it.
struct Stop {
  bool horizontal;
  int fixed, c, dir;
  int si = -1;  // join this station (−1: a new one)
  bool train = false;
};

}  // namespace detail

/// Builds one network of five loops with its north-west corner at R position (oy, ox) and
/// `trainsPerLoop` trains (at most 10) on each loop, and a station building for every station. ends[l]:
/// the east end station of loop l of the network to the west (−1: none), which loop l's west end joins;
/// on return, this network's east end stations.
inline void network(MainCanvas& mc, int oy, int ox, int trainsPerLoop, std::vector<int>& ends, Built& built) {
  using detail::Stop;
  const int x0 = ox + DIAG, x1 = x0 + 2 * END + 10 * D;  // row ends
  std::vector<Stop> stops;
  std::vector<int> shared(11, -1);  // the stations of the last bottom row, west to east by centre
  for (int l = 0; l < 5; l++) {
    const int yt = oy + l * (G + GAP), yb = yt + G;
    // Key points of the four straight parts.
    std::vector<int> top, bottom, east, west;
    for (int k = 0; k <= 10; k++) {
      const int c = x0 + END + k * D;
      top.insert(top.end(), {c - TRAIN, c - HALF, c + HALF, c + SIG});
      bottom.insert(bottom.end(), {c + TRAIN, c + HALF, c - HALF, c - SIG});
    }
    const int vc = yt + G / 2;
    east.insert(east.end(), {vc - HALF, vc + HALF, vc + SIG});
    west.insert(west.end(), {vc + HALF, vc - HALF, vc - SIG});
    detail::lay(mc, yt, x0, yt, x1, top);
    mc.addRail(0, 8, 0, yt, x1, 0, yt + DIAG, x1 + DIAG);
    detail::lay(mc, yt + DIAG, x1 + DIAG, yb - DIAG, x1 + DIAG, east);
    mc.addRail(0, 8, 0, yb - DIAG, x1 + DIAG, 0, yb, x1);
    detail::lay(mc, yb, x1, yb, x0, bottom);
    mc.addRail(0, 8, 0, yb, x0, 0, yb - DIAG, x0 - DIAG);
    detail::lay(mc, yb - DIAG, x0 - DIAG, yt + DIAG, x0 - DIAG, west);
    mc.addRail(0, 8, 0, yt + DIAG, x0 - DIAG, 0, yt, x0);
    // Stops in running order from the west end of the top row; trains before every other row stop.
    int t = 0;
    for (int k = 0; k <= 10; k++) {
      Stop s{true, yt, x0 + END + k * D, 1};
      s.si = shared[k];
      s.train = k % 2 == 1 && t < trainsPerLoop && (++t, true);
      stops.push_back(s);
    }
    stops.push_back({false, x1 + DIAG, vc, 1});
    for (int k = 10; k >= 0; k--) {
      Stop s{true, yb, x0 + END + k * D, -1};
      s.train = k % 2 == 1 && t < trainsPerLoop && (++t, true);
      stops.push_back(s);
    }
    Stop w{false, x0 - DIAG, vc, -1};
    w.si = ends[l];
    stops.push_back(w);
    // Platforms, rules and signals of this loop; the bottom row's stations are shared with the next.
    for (size_t i = stops.size() - 24; i < stops.size(); i++) {
      Stop& s = stops[i];
      const int a = s.c - s.dir * HALF, b = s.c + s.dir * HALF;
      const int p = s.horizontal ? mc.constructFoBuild(0, 0, s.fixed, a, 0, s.fixed, b, s.si, -1)
                                 : mc.constructFoBuild(0, 0, a, s.fixed, 0, b, s.fixed, s.si, -1);
      if (p < 0) continue;
      built.platforms++;
      const int fo = FoBuild::m_fo[p];
      for (int slot = 0; slot < 144; slot++) Form::m_DD[static_cast<size_t>(fo) * 144 + slot] = slot % MARK == 0 ? 34 : 2;
      s.si = Form::m_st[fo];
      if (s.horizontal && s.dir < 0) shared[(s.c - x0 - END) / D] = s.si;
      if (!s.horizontal && s.dir > 0) ends[l] = s.si;
      const int g = s.c + s.dir * SIG;
      const bool ok = s.horizontal ? mc.setSignal(0, s.fixed, g) : mc.setSignal(0, g, s.fixed);
      built.signals += ok;
    }
  }
  // Trains, then station buildings and the town.
  for (const Stop& s : stops) {
    if (!s.train) continue;
    // The first car's centre inside the piece before the platform, along the piece's own vector.
    const int at = s.c - s.dir * (TRAIN + HALF) / 2;
    const int hy = s.horizontal ? s.fixed : at, hx = s.horizontal ? at : s.fixed;
    const std::vector<int32_t> segs = Rail::getAll_RZYX(0, hy, hx);
    const int ti = Train::add(Train::count(), 2, 2, 0);
    if (ti < 0 || segs.empty()) continue;
    const int n = segs.front();
    int vy = Rail::m_iTY[n] - Rail::m_iFY[n], vx = Rail::m_iTX[n] - Rail::m_iFX[n];
    if ((s.horizontal ? vx : vy) * s.dir < 0) vy = -vy, vx = -vx;
    built.trains += Train::setRail(ti, 0, hy, hx, vy, vx);
  }
  std::vector<int> seen;
  for (const Stop& s : stops) {
    if (std::find(seen.begin(), seen.end(), s.si) != seen.end() || s.si < 0) continue;
    seen.push_back(s.si);
    // The building on the loop's inside, next to the platform's land.
    const int my = s.horizontal ? s.fixed / 100 : s.c / 100, mx = s.horizontal ? s.c / 100 : s.fixed / 100;
    const int iy = s.horizontal ? (s.dir > 0 ? 1 : -1) : 0, ix = s.horizontal ? 0 : (s.dir > 0 ? -1 : 1);
    for (int k = 1; k <= 3; k++) {
      const int by = my + iy * k, bx = mx + ix * k;
      if (mc.getMapTyp(by, bx) != 4 || mc.searchStIndexNeighbor(by, bx) != s.si) continue;
      mc.m_swa[4] = static_cast<int16_t>(by);
      mc.m_swa[5] = static_cast<int16_t>(bx);
      mc.constructStation();
      break;
    }
  }
}

/// The railway of the benchmark's world in a game of 10 m cells: `nets` networks side by side (each 50
/// trains when trainsPerLoop is 10), centred on the map.
inline void railway(MainCanvas& mc, int nets, int trainsPerLoop, Built& built) {
  const int h = Map::m_my * 100, w = Map::m_mx * 100;
  const int x0 = (w - nets * NET_W - (nets - 1) * GAP) / 2;
  std::vector<int> ends(5, -1);
  for (int n = 0; n < nets; n++) network(mc, (h - NET_H) / 2, x0 + n * (NET_W + GAP), trainsPerLoop, ends, built);
  built.stations = Station::count();
}

/// The benchmark's world: the railway on a fresh empty-land game of side × side cells.
inline std::unique_ptr<MainCanvas> build(int side, int nets, int trainsPerLoop, Built& built) {
  auto mc = emptyLand(side);
  railway(*mc, nets, trainsPerLoop, built);
  return mc;
}

/// The town: `perStation` tries to put a house or an office (in turn, levels 9–12) on a free rice-field
/// cell within 10 cells north–south and 8 east–west of every station and within REACH cells of it, so that
/// every building has a station within the station radius (15 cells at 1/32).
inline void town(MainCanvas& mc, int perStation, Built& built) {
  std::mt19937 rnd(1);
  for (int st = 0; st < Station::size(); st++) {
    if (!Station::isValid(st)) continue;
    const int my = Station::m_y[st], mx = Station::m_x[st];
    for (int k = 0; k < perStation; k++) {
      const int by = my + static_cast<int>(rnd() % 21) - 10, bx = mx + static_cast<int>(rnd() % 17) - 8;
      if (std::abs(by - my) + std::abs(bx - mx) > REACH) continue;
      if (!Map::isInMap(by, bx) || mc.getMapTyp(by, bx) != 4) continue;
      const int typ = k % 2 == 0 ? 33 + static_cast<int>(rnd() % 4) : 45 + static_cast<int>(rnd() % 4);
      built.buildings += mc.constructBuilding(by, bx, typ, -1) >= 0;
    }
  }
}

/// Ends the world of mc: its trip tables, the game object and the railway tables, which outlive it.
inline void clear(std::unique_ptr<MainCanvas>& mc) {
  if (mc) mc->initTrips();
  mc.reset();
  Train::init();
  Rail::resize(0);
  Form::resize(0);
  FoBuild::resize(0);
  StBuild::resize(0);
  Station::resize(0);
}

/// Trains in service.
inline int inService() {
  int n = 0;
  for (int ti = 0; ti < Train::size(); ti++) n += Train::isService(ti);
  return n;
}

/// Runs ft frames through the game's step at the top speed: 2^21 frames a call, as the tick hands them
/// over; false when the step stops (a pause).
inline bool run(MainCanvas& mc, int64_t ft) {
  while (ft > 0) {
    const int n = static_cast<int>(std::min<int64_t>(ft, 1 << 21));
    const int d = mc.nextFrame(n, true);
    if (d <= 0) return false;
    ft -= d;
  }
  return true;
}

}  // namespace line_world
