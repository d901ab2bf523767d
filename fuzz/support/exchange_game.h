/** @file exchange_game.h  The exchange fuzz programs' check: a file imported onto a small fresh game, where a
 *  refused import must leave the world exactly as it was and an accepted one a sound track and station network. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

/// Writes the input into the scratch folder under name and imports it as elevation (with kinds), water, track and
/// a sketch, one after the other, onto a fresh empty-land game of 32 × 32 cells of 10 m.
void importEveryWay(const uint8_t* data, size_t size, const std::string& name);

/// (Each writes into the scratch folder, which becomes the working directory.)
/// Writes the input as in.dxf and imports it as track (loadRail) onto a fresh empty-land game of 32 × 32 cells of
/// 10 m with a town building and a company building.
void importTrack(const uint8_t* data, size_t size);

/// Writes the input as in.csv and imports it as stations (loadStation) onto a fresh empty-land game of 32 × 32
/// cells of 10 m that has a line along row 1000 from x 200 to 3000, a branch and a station with a platform.
void importStations(const uint8_t* data, size_t size);

}  // namespace fuzz
