/** @file gml.cpp  Fuzz target: bytes of a GML file through the XML library's readers and the imports of elevation,
 *  water, track and sketch lines on a small map: a refused file changes nothing, an accepted one keeps the track
 *  network sound. */
#include "support/exchange_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::importEveryWay(data, size, "in.xml");
  return 0;
}
