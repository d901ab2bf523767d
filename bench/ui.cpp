/** @file ui.cpp  Painting toolkit windows at 1280 × 720: the title screen, a screen full of menus, and play with
 * the train and station panels. */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "railway/Form.h"
#include "railway/Rail.h"
#include "railway/Station.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"
#include "world/Destination.h"
#include "world/Transfer.h"
#include "world/Traveler.h"

namespace {

/// A booted set of windows at 1280 × 720 with the fonts made and the glyph cache warmed by one paint.
struct Screen {
  Screen() {
    mc = std::make_unique<MainCanvas>();
    mc->_wm_size(720, 1280);
    mc->initFont();
    mc->setScreen();
    mc->m_iState = 2;
    mc->wm_size();
  }
  /// Paints the windows ws into the back buffer, as the paint does (kept out of line so that callgrind
  /// can count one paint: bench/callgrind_paint.py).
  template <typename List>
  [[gnu::noinline]] void paint(const List& ws) {
    Graphics& g = mc->m_g;
    g.lock();
    mc->m_tug.setGraphics(&g);
    mc->setFontStandard();
    for (int w : ws) QVWnd2::put(w);
    g.unlock(false);
  }
  std::unique_ptr<MainCanvas> mc;
};

void BM_TitleScreen(benchmark::State& state) {
  Screen s;
  QVWnd2::startCmd(s.mc->m_iWndTitleMenu);
  s.mc->paint(s.mc->m_g);
  for (auto _ : state) s.mc->paint(s.mc->m_g);
}
BENCHMARK(BM_TitleScreen)->Unit(benchmark::kMicrosecond);

void BM_ScreenFullOfMenus(benchmark::State& state) {
  Screen s;
  MainCanvas& m = *s.mc;
  int ws[] = {m.m_iWndBG,       m.m_iWndCmd,        m.m_iWndCRail,        m.m_iWndCRSecchi,   m.m_iWndCRKFusetsu,
              m.m_iWndCStation, m.m_iWndCFunc,      m.m_iWndCFCPut,       m.m_iWndCFCEtc,     m.m_iWndCFCXML,
              m.m_iWndCProp,    m.m_iWndCInfo,      m.m_iWndSystem,       m.m_iWndAssets,     m.m_iWndIncome,
              m.m_iWndAccount,  m.m_iWndFund,       m.m_iWndYesNo,        m.m_iWndMsg,        m.m_iWndTrainCmd,
              m.m_iWndTrainPrm, m.m_iWndStationCmd, m.m_iWndStationState, m.m_iWndBuyTrainPrm};
  s.paint(ws);
  for (auto _ : state) s.paint(ws);
}
BENCHMARK(BM_ScreenFullOfMenus)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

/// A playing game at 1280 × 720 on a 256 × 256 map with a shown 99-car train whose record has `entries`
/// entries (the timetable list on), `people` riders in groups of 175 bound for up to 40 stations (the
/// passenger details on), the station window and the platform window; entries < 0: the same game without any
/// panel.
std::unique_ptr<MainCanvas> panelGame(int entries, int people) {
  auto mc = std::make_unique<MainCanvas>();
  MainCanvas& m = *mc;
  m._wm_size(720, 1280);
  m.initFont();
  m.setScreen();
  m.m_iState = 17;
  m.m_sba[5] = 1;  // the 2D map (a new game object would open the flat 3D view)
  m.wm_size();
  Rail::resize(0);
  m.setMeshSize(100);
  m.setMapSize(256, 256);
  m.setMapTypAll(4);
  m.m_sba[17] = 1;
  m.initTimeScale();
  Train::init();
  m.initTrips();
  m.applyTableLimits();
  const int ti = Train::add(0, 2, 99, 0);
  constexpr int STATIONS = 41;
  int fo[STATIONS];
  for (int k = 0; k < STATIONS; k++) {
    const int st = Station::add(false, 2, 5 * k);
    Station::setName(st, TX(k % 2 ? "西駅前" : "東駅前"));
    fo[k] = Form::add(st);
  }
  const int n = std::max(1, std::min(entries, Train::DIA_SIZE - 1));
  for (int i = 0; i < n; i++) {
    const size_t at = static_cast<size_t>(ti) * Train::DIA_SIZE + i;
    Train::m_aDiaFo[at] = static_cast<int16_t>(fo[i % 2]);
    Train::m_aDiaAr[at] = i * 600000;
    Train::m_aDiaLe[at] = i * 600000 + 180000;
  }
  Train::m_aDiaLe[static_cast<size_t>(ti) * Train::DIA_SIZE + n] = -1;
  Train::m_DiaIdx[ti] = static_cast<int16_t>(n / 2);
  Train::touchDia(ti);
  // Riders: groups that walked to station 0 and boarded, each riding to one of the other stations.
  std::vector<int32_t> walkIn;
  m.createTransferW(1, 0, 0, 200, 0, true, walkIn);
  for (int g = 0; g * 175 < people; g++) {
    const int k = 1 + g % (STATIONS - 1);
    std::vector<int32_t> walkOut;
    m.createTransferW(1, 200, 500 * k, 300, 500 * k, true, walkOut);
    const int t = Transfer::add(6, 2, 0, 2, 5 * k, {Transfer::STATION, Transfer::STATION + k});
    const int d = Destination::add(0, 0, 3, 5 * k, {walkIn[0], t, walkOut[0]});
    Traveler::add(d, 0, 175);
  }
  Traveler::advance(500);
  Traveler::advance(0);
  for (int32_t g : Traveler::getWaiters(0)) m.boardGroup(g, ti);
  if (entries < 0) return mc;
  m.selectTrainPanel(ti);
  m.m_sba[10] = 1;
  m.m_sba[13] = 1;
  m.setTrainStateC(ti, fo[0]);
  m.m_bStation = 1;
  m.m_iStationIdx = Form::m_st[fo[1]];
  m.m_bFormCmd = 1;
  m.m_iIdx = fo[0];
  return mc;
}

/// The whole paint of play without panels (−1) and with them over a record of 16 or 1024 entries, with 0 or
/// 7,000 people riding.
void BM_PaintPanels(benchmark::State& state) {
  auto mc = panelGame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  mc->paint(mc->m_g);
  state.counters["riders"] = Train::getTakeP(0);
  state.counters["rows"] = static_cast<double>(mc->m_vPassengerLines.size());
  for (auto _ : state) {
    mc->paint(mc->m_g);
    benchmark::DoNotOptimize(mc->m_g.pixels());
  }
}
BENCHMARK(BM_PaintPanels)
    ->Args({-1, 0})
    ->Args({16, 0})
    ->Args({1024, 0})
    ->Args({1024, 7000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
