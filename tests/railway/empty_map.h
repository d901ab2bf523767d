/** @file empty_map.h  Test fixture base: a fresh game object on an empty square map. */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "shell/MainCanvas.h"
#include "world/Map.h"
#include "world/Sub.h"

class EmptyMapTest : public ::testing::Test {
 protected:
  /// A fresh game object on an empty size × size map of mesh ms; with the mesh tables when withMesh.
  void newGame(int size, int ms, bool withMesh) {
    mc = std::make_unique<MainCanvas>();
    Map::m_my = Map::m_mx = size;
    Map::m_ms = ms;
    if (withMesh) Sub::init(size, size, ms);
  }
  std::unique_ptr<MainCanvas> mc;
};
