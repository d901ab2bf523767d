/** @file empty_land_game.h  Test helper: a game object in play on empty land, started as the title would. */
#pragma once

#include "shell/MainCanvas.h"

/// Starts an empty-land game of size × size cells of mesh (0.1 m) on mc and leaves it in play (state 17).
inline void startEmptyLandGame(MainCanvas& mc, int size = 256, int mesh = 100) {
  mc.m_sba[6] = 0;
  mc.m_sba[17] = 6;
  mc.m_swa[6] = static_cast<int16_t>(mesh);
  mc.m_swa[0] = mc.m_swa[1] = static_cast<int16_t>(size);
  mc.m_iState = 14;
  mc.startGame(false);
  mc.m_iState = 17;
}
