/** @file exchange_game.h  A small game for the exchange tests, fuzz programs and benchmarks: an empty-land map
 *  of rice fields at 8 m with windows, enough cash, and imports run to their end. */
#pragma once

#include <memory>
#include <string>

#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"

namespace exchange_test {

/// A game object with windows (768 × 432) and an empty-land map of rows × cols cells of ms.
inline std::unique_ptr<MainCanvas> newGame(int rows, int cols, int ms) {
  auto mc = std::make_unique<MainCanvas>();
  mc->setScreen();
  QVWnd2::_wm_size(432, 768, 32);
  mc->m_iWidth = 768;
  mc->m_iHeight = 432;
  mc->m_swa[7] = 50;
  mc->setMeshSize(ms);
  if (!mc->setMapSize(rows, cols)) return nullptr;
  mc->setMapTypAll(4);
  mc->m_sba[5] = 1;
  mc->m_la[1] = 100000000;
  return mc;
}

/// Runs the import under way, and the queued ones, to their end.
inline void finishImport(MainCanvas& mc) {
  while (mc.m_pImportJob) mc.runImport();
}

/// The text of the message window while it is shown, else "".
inline std::string shownMessage(const MainCanvas& mc) {
  return mc.m_iMsgWait != 0 ? QVW_Text::m_sa[QVWnd::getText(mc.m_iWndMsg, 0)].toUtf8() : "";
}

}  // namespace exchange_test
