/** @file map_generation.cpp  The map of a new game. */
#include "shell/MainCanvas.h"

/// Builds the map of a new game: funds 10000000, the block grid with land value 0, every cell rice
/// field. Forests, towns, roads and the scenario railway are not generated yet, so every mode starts
/// from empty land.
void MainCanvas::createMap(int by, int bx) {
  setFund(10000000);
  int n = by * bx;
  if (Block::size() != n) Block::init(n);
  for (int i = 0; i < Block::size(); i++) Block::setLandValue(i, 0);
  setMapTypAll(4);
}
