// A new game started by keys, as a player starts one: the title's "始めから", a mode, 10 m cells, a map
// size and the time scale 1/32, on the headless driver's virtual clock.
#pragma once

#include <string>

#include "platform/headless/Driver.h"
#include "world/Building.h"
#include "world/Map.h"
#include "world/Sub.h"
#include "shell/MainCanvas.h"
#include "shell/WndProc.h"

namespace new_game {

enum Mode { FREE = 1, EMPTY_LAND = 2 };

/// Entry of the map-size menu of a side: 0 for 256, …, 5 for 8192.
inline int sizeEntry(int side) {
  int e = 0;
  while ((256 << e) < side && e < 5) e++;
  return e;
}

/// Starts the game and plays it at the top speed; false when it did not reach play.
inline bool start(Driver& d, Mode mode, int side) {
  auto keys = [&](const char* key, int times) {
    for (int i = 0; i < times; i++) d.runLine(std::string("press ") + key, 0);
  };
  // The rotating scan for homes and offices and the second generator outlive a game: they start where a
  // fresh process starts, so that the world does not depend on what ran before it.
  Building::m_ni = 0;
  Sub::RND_type = 0;
  Sub::RND_count = 0;
  d.ensureGame();
  d.advance(200);
  keys("enter", 1);     // 始めから
  keys("down", mode);   // フリーモード or 更地モード
  keys("enter", 1);
  keys("enter", 1);     // 10 m cells: the highlighted entry
  keys("down", sizeEntry(side));
  keys("enter", 1);
  keys("enter", 1);     // ﾀｲﾑｽｹｰﾙ 1/32
  for (int i = 0; i < 600 && g_mcp->m_iState != 17; i++) d.advance(100);
  if (g_mcp->m_iState != 17 || Map::m_my != side) return false;
  g_mcp->m_sba[3] = 22;
  return true;
}

}  // namespace new_game
