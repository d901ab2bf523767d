/** @file gmlzip.cpp  Fuzz target: bytes of a zip archive chosen for an import: its members (inflated within their
 *  limit) go through the same imports as fuzz/gml.cpp, with the same checks. */
#include "support/exchange_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::importEveryWay(data, size, "in.zip");
  return 0;
}
