/** @file MainCanvas.h  The one game object. Its members are declared per concern in the subsystem folders. */
#pragma once

#include <atomic>
#include <cstdint>

#include "base/J_String.h"
#include "base/canvas_types.h"
#include "economy/canvas_types.h"
#include "exchange/canvas_types.h"
#include "gfx2d/canvas_types.h"
#include "online/canvas_types.h"
#include "persist/canvas_types.h"
#include "railway/canvas_types.h"
#include "shell/canvas_types.h"
#include "ui/Canvas.h"
#include "ui/canvas_types.h"
#include "view3d/canvas_types.h"
#include "world/canvas_types.h"

/// The game: user-interface state, settings arrays, the tick and every game operation.
/// The world itself lives in the static tables of the world classes.
class MainCanvas : public Canvas {
 public:
  MainCanvas();
  ~MainCanvas() override;
  MainCanvas(const MainCanvas&) = delete;
  MainCanvas& operator=(const MainCanvas&) = delete;

  // clang-format off
#include "shell/MainCanvas_entry.inc"
#include "shell/MainCanvas_tick.inc"
#include "shell/MainCanvas_start.inc"
#include "base/MainCanvas_numbers.inc"
#include "ui/MainCanvas_input.inc"
#include "ui/MainCanvas_toolkit.inc"
#include "ui/MainCanvas_screens.inc"
#include "ui/MainCanvas_commands.inc"
#include "ui/MainCanvas_graph.inc"
#include "gfx2d/MainCanvas_paint.inc"
#include "economy/MainCanvas_clock.inc"
#include "economy/MainCanvas_accounts.inc"
#include "economy/MainCanvas_history.inc"
#include "world/MainCanvas_map.inc"
#include "world/MainCanvas_mapgen.inc"
#include "world/MainCanvas_town.inc"
#include "world/MainCanvas_roads.inc"
#include "world/MainCanvas_trips.inc"
#include "world/MainCanvas_travelers.inc"
#include "world/MainCanvas_mapview.inc"
#include "railway/MainCanvas_track.inc"
#include "railway/MainCanvas_laying.inc"
#include "railway/MainCanvas_signals.inc"
#include "railway/MainCanvas_stations.inc"
#include "railway/MainCanvas_trains.inc"
#include "railway/MainCanvas_timetables.inc"
#include "railway/MainCanvas_running.inc"
#include "railway/MainCanvas_panels.inc"
#include "railway/MainCanvas_raillayer.inc"
#include "view3d/MainCanvas_view3d.inc"
#include "view3d/MainCanvas_models.inc"
#include "view3d/MainCanvas_textures.inc"
#include "persist/MainCanvas_save.inc"
#include "persist/MainCanvas_autosave.inc"
#include "exchange/MainCanvas_exchange.inc"
#include "exchange/MainCanvas_plugin.inc"
#include "online/MainCanvas_online.inc"
  // clang-format on
};

/// The single game object; null until the window is created.
extern MainCanvas* g_mcp;
