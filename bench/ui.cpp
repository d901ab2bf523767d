/** @file ui.cpp  Painting toolkit windows at 1280 × 720: the title screen and a screen full of menus. */
#include <benchmark/benchmark.h>

#include <memory>

#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"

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
