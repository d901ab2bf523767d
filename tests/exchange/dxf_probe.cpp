/** @file dxf_probe.cpp  Test helper over libary2dxf for the ezdxf test: reads a DXF file and prints its
 *  segments, or writes the segments read from standard input as a DXF file. */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "exchange/ary2dxf.h"

namespace {

/// A byte vector as 16-byte layer slots.
char (*slots(std::vector<char>& v))[16] { return reinterpret_cast<char(*)[16]>(v.data()); }

/// `read FILE`: "ok COUNT" then one line per segment: layer (hex bytes), fz fy fx tz ty tx class.
int readFile(const char* file) {
  int32_t count = 0;
  std::vector<char> bytes(16);
  std::vector<int32_t> values(7);
  int32_t r = dxf2ary(file, slots(bytes), values.data(), 1, &count);
  if (r == 0 && count > 1) {
    bytes.assign(static_cast<size_t>(count) * 16, 0);
    values.assign(static_cast<size_t>(count) * 7, 0);
    r = dxf2ary(file, slots(bytes), values.data(), count, &count);
  }
  char(*layers)[16] = slots(bytes);
  if (r == 0) {
    std::printf("refused\n");
    return 0;
  }
  std::printf("ok %d\n", count);
  for (int32_t i = 0; i < count; i++) {
    std::string hex;
    for (int k = 0; k < 16 && layers[i][k]; k++) {
      char b[4];
      std::snprintf(b, sizeof b, "%02x", static_cast<unsigned char>(layers[i][k]));
      hex += b;
    }
    std::printf("%s", hex.empty() ? "-" : hex.c_str());
    for (int k = 0; k < 7; k++) std::printf(" %d", values[static_cast<size_t>(i) * 7 + static_cast<size_t>(k)]);
    std::printf("\n");
  }
  return 0;
}

/// `write FILE`: lines "layer fx fy fz tx ty tz class" from standard input; prints the result of ary2dxf.
int writeFile(const char* file) {
  std::vector<int32_t> xyz;
  std::vector<char> layers;
  std::vector<int8_t> classes;
  std::string layer;
  int32_t v[6];
  int cls;
  while (std::cin >> layer >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5] >> cls) {
    xyz.insert(xyz.end(), v, v + 6);
    layers.resize(layers.size() + 16, 0);
    std::memcpy(&layers[layers.size() - 16], layer.data(), std::min<size_t>(layer.size(), 15));
    classes.push_back(static_cast<int8_t>(cls));
  }
  std::printf("%d\n", ary2dxf(xyz.data(), slots(layers), classes.data(), static_cast<int32_t>(classes.size()), file));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "read") == 0) return readFile(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "write") == 0) return writeFile(argv[2]);
  std::fprintf(stderr, "usage: dxf_probe read|write FILE\n");
  return 2;
}
