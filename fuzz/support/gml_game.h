/** @file gml_game.h  The GML fuzz programs' check: a file imported in every way onto a small fresh map. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

/// Writes the input into the scratch folder under name and imports it as elevation (with kinds), water, track and
/// a sketch, one after the other, onto a fresh empty-land game of 32 × 32 cells of 10 m. A refused import must
/// leave the world exactly as it was; an accepted one must leave a sound track network.
void importEveryWay(const uint8_t* data, size_t size, const std::string& name);

}  // namespace fuzz
