/** @file GmlFile.h  The game's side of GML reading: the XML library's functions, items of any length, exact
 *  decimal degrees and the grid description of an elevation file. */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/ary2xml.h"

/// The functions of libary2xml.so, looked up through ExchangeLib.
struct XmlLib {
  decltype(&xmlReadItem) readItem = nullptr;
  decltype(&xmlReadTuple) readTuple = nullptr;
  decltype(&ary2xml) write = nullptr;
  decltype(&xmlRelease) release = nullptr;
  /// Looks the functions up; false when the library (or one of them) is missing.
  bool load();
  /// The text of the match of tag at or after position start into out, whatever its length (the buffer
  /// grows until the whole text fits); the next position, 0 when there is none.
  uint32_t item(const std::string& file, const char* tag, std::string& out, uint32_t start = 0) const;
};

/// Grid description of an elevation file; corners in 10⁻⁷ degree.
struct GmlGrid {
  int32_t cols = 0, rows = 0;
  int64_t lat = 0, lon = 0;        ///< lower corner
  int64_t height = 0, width = 0;   ///< upper corner − lower corner
};

namespace gml {

/// Cells an elevation file may have: 2²⁴.
constexpr int64_t MAX_CELLS = int64_t{1} << 24;

/// A decimal text ("35.258333333", "-0.5") in units of 10^-digits, truncated toward zero; false when it is
/// no plain decimal number or does not fit.
bool decimal(std::string_view s, int digits, int64_t& out);
/// The numbers of a blank-separated text as decimals in units of 10^-digits, in order; stops at the first
/// token that is no number (the numbers before it are kept).
void decimals(std::string_view s, int digits, std::vector<int64_t>& out);
/// Whether an srsName names latitude and longitude: a GSI ".bl" system (JGD2000/2011/2024), or the EPSG
/// geographic systems of WGS 84, JGD2000, JGD2011 and Tokyo; an absent name is taken as one.
bool isLatLon(std::string_view srs);
/// Reads the grid description of an elevation file: columns and rows from the limits, the corners; false
/// when an item is missing or malformed, the grid is empty or over MAX_CELLS, the upper corner is not above
/// and east of the lower one, the sequence rule is not "+x-y" or the coordinate system not latitude-longitude.
bool loadGMLInf(const XmlLib& lib, const std::string& file, GmlGrid& g);
/// Nodes a source row (or column) of an elevation file touches: from node first on, one weight each.
struct Span {
  int32_t first = -1;  ///< −1: none
  std::vector<double> w;
};
/// Overlaps below this part of a mesh are left out: such slivers come from corners rounded to 10⁻⁷ degree (an
/// elevation file written for the map itself would otherwise blend a neighbour's height into every node).
constexpr double MIN_WEIGHT = 1.0 / 128;
/// The weights of a source row at mesh position y ≥ 0 of size ch over the nodes 0 … limit: trunc(y + 1) − y for
/// the first node, 1 for the nodes that end at or before y + ch, (y + ch) − trunc(y + ch) for the last one;
/// a first or last weight below MIN_WEIGHT is left out.
void span(double y, double ch, int limit, Span& s);
/// " 読込中(35.2,138.5)": whole degrees and the first decimal of the lower corner (UTF-8).
std::string readingText(int64_t lat, int64_t lon);

}  // namespace gml
