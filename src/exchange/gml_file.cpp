/** @file gml_file.cpp  Library look-up, item reading, exact decimals and grid descriptions of GML files. */
#include "exchange/GmlFile.h"

#include <cmath>
#include <type_traits>

#include "exchange/ExchangeLib.h"

// Fetches the XML library's functions and turns GML text into exact integers, grid descriptions
// and sampling weights. loadGMLInf reads each element through XmlLib::item, parses it with
// decimals and checks it before filling the grid. Corners are kept as degrees times 10,000,000, so
// 35.5 is 355000000 and no binary rounding comes in. This look-up must have succeeded before item
// is called, because item uses readItem without a test.
bool XmlLib::load() {
  readItem = ExchangeLib::get<std::remove_pointer_t<decltype(readItem)>>("ary2xml", "xmlReadItem");
  readTuple = ExchangeLib::get<std::remove_pointer_t<decltype(readTuple)>>("ary2xml", "xmlReadTuple");
  write = ExchangeLib::get<std::remove_pointer_t<decltype(write)>>("ary2xml", "ary2xml");
  release = ExchangeLib::get<std::remove_pointer_t<decltype(release)>>("ary2xml", "xmlRelease");
  return readItem && readTuple && write && release;
}

// Returns the position readItem gives, or 0 with out empty when it finds nothing. The size of out
// is the buffer offered to the library, so it is raised to 256 first and cut to the text's length
// at the end.
uint32_t XmlLib::item(const std::string& file, const char* tag, std::string& out, uint32_t start) const {
  if (out.size() < 256) out.resize(256);
  uint32_t need = 0;
  uint32_t pos = readItem(file.c_str(), tag, out.data(), static_cast<uint32_t>(out.size()), &need, start);
  // A text of 300 bytes does not fit in 256, so the buffer grows to 301, one more for the
  // terminator, and the item is read again.
  if (pos != 0 && need >= out.size()) {
    out.resize(static_cast<size_t>(need) + 1);
    pos = readItem(file.c_str(), tag, out.data(), static_cast<uint32_t>(out.size()), &need, start);
  }
  // The cap keeps the length inside the buffer should the second read report a larger need than
  // the first.
  out.resize(pos == 0 ? 0 : std::min<size_t>(need, out.size() - 1));
  return pos;
}

namespace gml {

// Gives s times 10 to the power digits, without floating point. The whole of s must be a number,
// with no blanks or exponent; out is left alone on failure.
bool decimal(std::string_view s, int digits, int64_t& out) {
  size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  int64_t v = 0;
  size_t d = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    // Checked before each multiplication, so v stays near 10^16 at most and cannot overflow 64
    // bits.
    if (v > 1000000000000000LL) return false;
    v = v * 10 + (s[i++] - '0');
  }
  bool any = i > d;
  int f = 0;
  if (i < s.size() && s[i] == '.') {
    i++;
    size_t b = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      // Surplus decimals are dropped, not rounded: 1.29 with one digit gives 12.
      if (f < digits) {
        if (v > 1000000000000000LL) return false;
        v = v * 10 + (s[i] - '0');
        f++;
      }
      i++;
    }
    // Accepts 5. and .5 but not a lone point.
    any = any || i > b;
  }
  if (!any || i != s.size()) return false;
  // Pads short fractions: 35.5 with 7 digits arrives as 355 with f at 1, and six more zeros make
  // 355000000.
  for (; f < digits; f++) {
    if (v > 1000000000000000LL) return false;
    v *= 10;
  }
  out = neg ? -v : v;
  return true;
}

// Appends to out, so callers clear it between items. It stops at the first bad word and keeps the
// values before it, which is why loadGMLInf checks the count.
void decimals(std::string_view s, int digits, std::vector<int64_t>& out) {
  size_t i = 0;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (true) {
    while (i < s.size() && blank(s[i])) i++;
    if (i >= s.size()) return;
    size_t b = i;
    while (i < s.size() && !blank(s[i])) i++;
    int64_t v;
    if (!decimal(s.substr(b, i - b), digits, v)) return;
    out.push_back(v);
  }
}

bool isLatLon(std::string_view srs) {
  // A missing name counts as latitude and longitude.
  if (srs.empty()) return true;
  if (srs.size() >= 3 && srs.substr(srs.size() - 3) == ".bl") return true;
  // EPSG codes of geographic systems, in their usual spellings (EPSG:6668, urn:ogc:def:crs:EPSG::6668,
  // http://www.opengis.net/def/crs/EPSG/0/6668).
  size_t n = srs.size(), b = n;
  while (b > 0 && srs[b - 1] >= '0' && srs[b - 1] <= '9') b--;
  if (b == n || srs.find("EPSG") == std::string_view::npos) return false;
  std::string_view code = srs.substr(b);
  return code == "4326" || code == "4612" || code == "6668" || code == "4301";
}

// g is written only after every check has passed, so a refused file leaves it unchanged. gml:low
// may be missing and then counts as 0 0.
bool loadGMLInf(const XmlLib& lib, const std::string& file, GmlGrid& g) {
  std::string t;
  std::vector<int64_t> v;
  int64_t low[2] = {0, 0}, high[2];
  if (lib.item(file, "gml:low", t) != 0) {
    gml::decimals(t, 0, v);
    if (v.size() != 2) return false;
    low[0] = v[0], low[1] = v[1];
  }
  v.clear();
  if (lib.item(file, "gml:high", t) == 0) return false;
  gml::decimals(t, 0, v);
  if (v.size() != 2) return false;
  high[0] = v[0], high[1] = v[1];
  // Both ends are inclusive: low 0 and high 9 make 10 columns.
  const int64_t cols = high[0] - low[0] + 1, rows = high[1] - low[1] + 1;
  if (cols <= 0 || rows <= 0 || cols * rows > MAX_CELLS) return false;
  int64_t lower[2], upper[2];
  // The pairs hold pointers to the arrays, so writing through out fills lower and upper, latitude
  // first.
  for (auto [tag, out] : {std::pair{"gml:lowerCorner", lower}, std::pair{"gml:upperCorner", upper}}) {
    v.clear();
    if (lib.item(file, tag, t) == 0) return false;
    gml::decimals(t, 7, v);
    if (v.size() != 2) return false;
    out[0] = v[0], out[1] = v[1];
  }
  if (upper[0] <= lower[0] || upper[1] <= lower[1]) return false;
  // 900000000 is 90 degrees at this scale; a grid touching a pole is refused.
  if (lower[0] <= -900000000 || upper[0] >= 900000000) return false;
  if (lib.item(file, "@order gml:sequenceRule", t) != 0 && !t.empty() && t != "+x-y") return false;
  if (lib.item(file, "@srsName gml:Envelope", t) != 0 && !isLatLon(t)) return false;
  g.cols = static_cast<int32_t>(cols);
  g.rows = static_cast<int32_t>(rows);
  g.lat = lower[0];
  g.lon = lower[1];
  g.height = upper[0] - lower[0];
  g.width = upper[1] - lower[1];
  return true;
}

// Weights the nodes under the stretch from y to y + ch. With y 2.25 and ch 2.5 the end is 4.75:
// node 2 gets 0.75, node 3 gets 1 and node 4 gets 0.75. Nodes past limit are left out, and first
// stays -1 when no node counts.
void span(double y, double ch, int limit, Span& s) {
  s.first = -1;
  s.w.clear();
  const int64_t r0 = static_cast<int64_t>(y);
  for (int64_t r = r0; r < y + ch && r <= limit; r++) {
    double w = r == r0 ? std::trunc(y + 1) - y : (r + 1 <= y + ch ? 1.0 : (y + ch) - std::trunc(y + ch));
    if (w < MIN_WEIGHT) continue;  // only the first or the last node can get a sliver
    if (s.first < 0) s.first = static_cast<int32_t>(r);
    s.w.push_back(w);
  }
}

std::string readingText(int64_t lat, int64_t lon) {
  // Cuts to one decimal: 356895000 shows as 35.6. The sign is written separately so that -5000000
  // shows as -0.5, though its whole part is 0.
  auto part = [](int64_t v) {
    std::string s = v < 0 ? "-" : "";
    int64_t a = v < 0 ? -v : v;
    return s + std::to_string(a / 10000000) + "." + std::to_string(a / 1000000 % 10);
  };
  return " 読込中(" + part(lat) + "," + part(lon) + ")";
}

}  // namespace gml
