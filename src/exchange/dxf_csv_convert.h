/** @file dxf_csv_convert.h  The game's side of track (DXF) and station (CSV) files that needs no library:
 *  layer names and kinds, the arrays written for the track, station file text and platform rules. */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// The four layer names, by track kind (0 ground, 1 viaduct, 2 trench, 3 tunnel).
extern const char* const RAIL_LAYER_NAMES[4];

/// The track kind of a layer name: the four names in any case; any other name is ground track (0).
int railKindOfLayer(const char* layer);

/// The arrays ary2dxf takes for every valid track segment in index order: six coordinates (from x, y, z,
/// to x, y, z), the layer of its kind in a 16-byte slot and its class.
struct RailExport {
  std::vector<int32_t> xyz;
  std::vector<char> layers;  ///< 16 bytes per segment
  std::vector<int8_t> classes;
  int32_t count() const { return static_cast<int32_t>(classes.size()); }
};
RailExport railExportArrays();

/// A file name with the extension ext (".dxf", ".csv") added unless it already ends in it (in any case).
std::string withExtension(const std::string& name, const std::string& ext);

/// The lines of a station file as CP932 text: UTF-8 (with or without a byte-order mark) when the file is
/// valid UTF-8, else CP932 as it is; a line ends at CR, LF or CR LF; bytes past 4096 in a line are
/// dropped; empty lines are left out.
std::vector<std::string> stationCsvLines(const std::string& bytes);

/// The 144 platform rules of a PF field: character k is 48 + the rule of slot k. A character that is
/// no rule (0–7, or 33 and 34, the two rules with a departure mark) and a slot past the field's end take
/// the rule a new platform has there.
std::array<int8_t, 144> stationPfRules(const char* field);

/// The rule a new platform has in slot k: 1 before 04:00 (slots 0–22), 33 in slot 23, 3 after.
int8_t newPlatformRule(int slot);
