/** @file save_info.cpp  ensen-cli save-info: what a save file holds and whether the game would load it. */
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "persist/SaveImage.h"
#include "shell/state_dump.h"

/// save-info FILE: the parser and checks of the loader, without a game. Exit 0 valid, 1 refused, 2 unreadable.
int cmdSaveInfo(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ensen-cli save-info FILE\n");
    return 2;
  }
  std::ifstream f(argv[2], std::ios::binary);
  if (!f) {
    std::fprintf(stderr, "%s: cannot read the file\n", argv[2]);
    return 2;
  }
  std::string raw((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (raw.size() > 0x7FFFFFFF) {
    std::fprintf(stderr, "%s: too large\n", argv[2]);
    return 2;
  }
  ByteArray data(reinterpret_cast<const int8_t*>(raw.data()), static_cast<int>(raw.size()));
  bool valid = false;
  StateValue out = SaveImage::describe(data, valid);
  std::printf("%s\n", out.toJson().c_str());
  return valid ? 0 : 1;
}
