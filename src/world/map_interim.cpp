/** @file map_interim.cpp  Minimal map dimensions used by the track store until the terrain map arrives. */
#include "world/Map.h"

int32_t Map::m_my = 0, Map::m_mx = 0, Map::m_ms = 100, Map::m_gs = 50, Map::m_gy = 0, Map::m_gx = 0;
int32_t Map::m_rfy = 0, Map::m_rfx = 0, Map::m_rty = 0, Map::m_rtx = 0;

/// Height of the map in R units.
int32_t Map::getRYMax() { return m_my * m_ms; }
/// Width of the map in R units.
int32_t Map::getRXMax() { return m_mx * m_ms; }
