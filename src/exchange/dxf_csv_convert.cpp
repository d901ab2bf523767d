/** @file dxf_csv_convert.cpp  Layer names, track arrays, station file text and platform rules. */
#include "exchange/dxf_csv_convert.h"

#include <cstring>
#include <strings.h>

#include "base/sjis.h"
#include "railway/Rail.h"

// Turns valid rails into the flat arrays ary2dxf takes and layer names back into track kinds, and
// decodes station file bytes into CP932 lines and PF fields into rules. The position of a name in
// this table is its track kind: the export indexes the table and railKindOfLayer searches it, so
// reordering it changes both directions. Unusable input gets a default instead of an error: ground
// track, CP932 text or the rule of a new platform.
const char* const RAIL_LAYER_NAMES[4] = {"secchi", "kouka", "horiwari", "tunnel"};

int railKindOfLayer(const char* layer) {
  // The limit of 16 takes in each name's terminating zero, so only whole names match: TUNNEL gives
  // 3, tunnel2 gives 0.
  for (int k = 0; k < 4; k++)
    if (layer && strncasecmp(layer, RAIL_LAYER_NAMES[k], 16) == 0) return k;
  return 0;
}

RailExport railExportArrays() {
  RailExport e;
  for (int n = 0; n < Rail::size(); n++) {
    if (!Rail::isValid(n)) continue;
    int32_t s[6] = {Rail::m_iFX[n], Rail::m_iFY[n], Rail::m_iFZ[n], Rail::m_iTX[n], Rail::m_iTY[n], Rail::m_iTZ[n]};
    e.xyz.insert(e.xyz.end(), s, s + 6);
    // A kind outside 0 to 3 is written as ground, which keeps the index inside the name table.
    int kind = Rail::m_typ[n] >= 0 && Rail::m_typ[n] < 4 ? Rail::m_typ[n] : 0;
    size_t at = e.layers.size();
    // The zero fill ends the name, since the copy below leaves out the terminator.
    e.layers.resize(at + 16, 0);
    std::memcpy(&e.layers[at], RAIL_LAYER_NAMES[kind], std::strlen(RAIL_LAYER_NAMES[kind]));
    e.classes.push_back(Rail::m_spd[n]);
  }
  return e;
}

std::string withExtension(const std::string& name, const std::string& ext) {
  if (name.size() >= ext.size() && strcasecmp(name.c_str() + name.size() - ext.size(), ext.c_str()) == 0) return name;
  return name + ext;
}

namespace {

/// Whether the bytes are valid UTF-8 (shortest forms, no surrogates).
bool validUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    // n counts the continuation bytes; 9 marks a byte that cannot start a character, such as 0x80
    // or 0xC0.
    size_t n = b < 0x80 ? 0 : (b >= 0xC2 && b <= 0xDF) ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b >= 0xF0 && b <= 0xF4) ? 3 : 9;
    if (n == 9) return false;
    uint32_t c = n == 0 ? b : n == 1 ? (b & 0x1F) : n == 2 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k <= n; k++) {
      if (i + k >= s.size()) return false;
      unsigned char t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      c = (c << 6) | (t & 0x3F);
    }
    // Rejects what the lead byte alone lets through: E0 80 80 decodes to 0, below 0x800, and ED A0
    // 80 to the surrogate D800.
    if ((n == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) || (n == 3 && (c < 0x10000 || c > 0x10FFFF)))
      return false;
    i += n + 1;
  }
  return true;
}

}  // namespace

std::vector<std::string> stationCsvLines(const std::string& bytes) {
  std::string text = bytes;
  bool bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
  if (bom) text.erase(0, 3);
  if (bom || validUtf8(text)) text = utf8ToCp932(text);
  std::vector<std::string> lines;
  std::string cur;
  // Runs one step past the end with a made-up line feed, so a last line without a line break is
  // kept too.
  for (size_t i = 0; i <= text.size(); i++) {
    char c = i < text.size() ? text[i] : '\n';
    if (c == '\r' || c == '\n') {
      if (!cur.empty()) lines.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') i++;
    } else if (cur.size() < 4096) {
      cur += c;
    }
  }
  return lines;
}

int8_t newPlatformRule(int slot) { return slot < 23 ? 1 : slot == 23 ? 33 : 3; }

std::array<int8_t, 144> stationPfRules(const char* field) {
  std::array<int8_t, 144> r{};
  size_t len = field ? std::strlen(field) : 0;
  for (int k = 0; k < 144; k++) {
    // The character Q is 81 and gives rule 33; a slot past the field gets -1, which fails the test
    // below.
    int v = static_cast<size_t>(k) < len ? static_cast<unsigned char>(field[k]) - 48 : -1;
    bool rule = (v >= 0 && v <= 7) || v == 33 || v == 34;
    r[static_cast<size_t>(k)] = rule ? static_cast<int8_t>(v) : newPlatformRule(k);
  }
  return r;
}
