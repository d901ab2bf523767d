/** @file gfx2d.cpp  Paint costs at 1280 × 720 with a warm glyph cache: whole paints and plain text. */
#include <benchmark/benchmark.h>

#include <memory>

#include "gfx2d/Graphics.h"
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"

namespace {

/// A game object with its windows laid out at 1280 × 720 for the given state.
std::unique_ptr<MainCanvas> booted(int state) {
  auto mc = std::make_unique<MainCanvas>();
  mc->_wm_size(720, 1280);
  mc->initFont();
  mc->setScreen();
  mc->m_iState = state;
  mc->m_sba[5] = 1;  // play shows the 2D map (a new game object would open the flat 3D view)
  mc->wm_size();
  return mc;
}

/// Paints mc again and again; the first paint, outside the timing, warms the glyph cache.
void paintLoop(benchmark::State& state, MainCanvas& mc) {
  mc.paint(mc.m_g);
  for (auto _ : state) {
    mc.paint(mc.m_g);
    benchmark::DoNotOptimize(mc.m_g.pixels());
  }
}

/// The whole paint of the title screen (state 2) with a message shown.
void BM_PaintTitle(benchmark::State& state) {
  auto mc = booted(2);
  QVWnd2::startCmd(mc->m_iWndTitleMenu);
  mc->putMsg(TX("データ受信中……"), -1);
  paintLoop(state, *mc);
}
BENCHMARK(BM_PaintTitle)->Unit(benchmark::kMicrosecond);

/// The whole paint of play (state 17) while laying track: the map, date and time, three lines of funds,
/// the command menu with the track and ground-track menus, the cost window and a message.
void BM_PaintPlayMenus(benchmark::State& state) {
  auto mc = booted(17);
  MainCanvas& m = *mc;
  m.m_bCmd = m.m_bCRail = m.m_bCRSecchi = 1;
  m.m_sba[4] = 3;
  m.m_bCCost = 1;
  m.putMsg(TX("資金が足りません"), -1);
  paintLoop(state, m);
}
BENCHMARK(BM_PaintPlayMenus)->Unit(benchmark::kMicrosecond);

/// The same with the status, tax account and yes/no windows on top, at the small in-game font.
void BM_PaintPlayStatusSmallFont(benchmark::State& state) {
  auto mc = booted(17);
  MainCanvas& m = *mc;
  m.m_sba[16] = 1;
  m.wm_size();
  m.m_bCmd = m.m_bCFunc = m.m_bCInfo = 1;
  m.m_sba[4] = 3;
  m.m_bYesNo = 1;
  m.m_bCStatus = 1;
  m.m_bAccount = 1;
  m.putMsg(TX("保存しますか？"), -1);
  paintLoop(state, m);
}
BENCHMARK(BM_PaintPlayStatusSmallFont)->Unit(benchmark::kMicrosecond);

/// One screen line of 40 full-width characters at the small size of 1280 × 720 (36 pixels).
void BM_TextLine(benchmark::State& state) {
  Graphics g;
  g._wm_size(720, 1280);
  g.lock();
  DJFont::setFrameSize(720, 1280);
  g.setFont(DJFont(DJFont::SIZE_SMALL, 3, 4));
  g.setColor(Graphics::getColorOfRGB(255, 255, 255));
  J_String s = TX("沿線箱庭物語の駅と線路と列車と旅人と町並みと資金と資産と収支と画面と設定と地形と時間");
  g.drawString(s, 0, 0);
  for (auto _ : state) {
    g.drawString(s, 0, 100);
    benchmark::DoNotOptimize(g.pixels());
  }
  state.SetItemsProcessed(state.iterations() * s.length());
}
BENCHMARK(BM_TextLine)->Unit(benchmark::kMicrosecond);

}  // namespace
