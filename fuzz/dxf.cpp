/** @file dxf.cpp  Fuzz target: DXF files through dxf2ary, what it reads written back by ary2dxf, and the file
 *  imported as track into a small game (a refused file changes nothing, an accepted one keeps the track sound). */
#include <cstring>
#include <string>
#include <vector>

#include "exchange/ary2dxf.h"
#include "support/exchange_game.h"
#include "support/fuzz_support.h"

namespace {

char (*slots(std::vector<char>& v))[16] { return reinterpret_cast<char(*)[16]>(v.data()); }

/// Reads file asking twice as the game does; false when refused.
bool readAll(const char* file, std::vector<char>& names, std::vector<int32_t>& values, int32_t& count) {
  names.assign(16, 0);
  values.assign(7, 0);
  int32_t r = dxf2ary(file, slots(names), values.data(), 1, &count);
  if (r == 0 && count > 1) {
    int32_t need = count;
    names.assign(static_cast<size_t>(need) * 16, 0);
    values.assign(static_cast<size_t>(need) * 7, 0);
    r = dxf2ary(file, slots(names), values.data(), need, &count);
    FUZZ_CHECK(r == 1 && count == need);  // the same file gives the same number again
  }
  if (r == 0) FUZZ_CHECK(count == 0);
  return r == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::importTrack(data, size);  // writes in.dxf into the scratch folder, the working directory
  std::vector<char> names;
  std::vector<int32_t> values;
  int32_t count = 0;
  if (!readAll("in.dxf", names, values, count)) return 0;
  bool printable = true;
  for (int32_t i = 0; i < count; i++) {
    const char* n = names.data() + i * 16;
    FUZZ_CHECK(std::memchr(n, 0, 16) != nullptr && std::strlen(n) <= 15);
    const int32_t* v = values.data() + i * 7;
    FUZZ_CHECK(v[6] == 0 || v[6] == 4 || v[6] == 6 || v[6] == 8 || v[6] == 12 || v[6] == 24);
    FUZZ_CHECK(v[1] != v[4] || v[2] != v[5]);
    for (const char* c = n; *c; c++) printable = printable && *c > 0x20 && *c < 0x7F;
    printable = printable && *n;
  }
  // Written back (when the names are ones ary2dxf takes) and read again: the same segments.
  if (!printable || count > 2000) return 0;
  std::vector<int32_t> xyz;
  std::vector<int8_t> classes;
  for (int32_t i = 0; i < count; i++) {
    const int32_t* v = values.data() + i * 7;
    int32_t s[6] = {v[2], v[1], v[0], v[5], v[4], v[3]};
    xyz.insert(xyz.end(), s, s + 6);
    classes.push_back(static_cast<int8_t>(v[6] == 0 ? 12 : v[6]));
  }
  FUZZ_CHECK(ary2dxf(xyz.data(), slots(names), classes.data(), count, "out.dxf") == 1);
  std::vector<char> names2;
  std::vector<int32_t> values2;
  int32_t count2 = 0;
  FUZZ_CHECK(readAll("out.dxf", names2, values2, count2));
  FUZZ_CHECK(count2 == count);
  for (int32_t i = 0; i < count; i++) {
    FUZZ_CHECK(std::strcmp(names.data() + i * 16, names2.data() + i * 16) == 0);
    for (int k = 0; k < 6; k++) FUZZ_CHECK(values[static_cast<size_t>(i * 7 + k)] == values2[static_cast<size_t>(i * 7 + k)]);
    FUZZ_CHECK(values2[static_cast<size_t>(i * 7 + 6)] == classes[static_cast<size_t>(i)]);
  }
  return 0;
}
