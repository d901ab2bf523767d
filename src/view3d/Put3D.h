/** @file Put3D.h  The placement grid: one merged model group per 800-unit block around the view centre. */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "view3d/QV3D.h"

class Graphics3D;
class Texture;

/// A cached block (m_iBY, m_iBX) with its group; the statics hold the cache, the centre, the scope, the
/// renderer and texture of the frame, the excluded meshes and the built-in building models.
class Put3D {
 public:
  Put3D(int by, int bx) : m_iBY(by), m_iBX(bx) {}

  /// Block size (800 at start), scope (0 at start) and lighting; builds the built-in models.
  static void init(int blockSize, int scope, bool lit);
  /// A new empty cache of (2 × scope + 1)² slots when the scope changes (or there is no cache).
  static void setScope(int scope);
  /// Drops every cached block and sets the lighting.
  static void clear(bool lit);
  /// Centre of the drawn area in R units.
  static void setCYX(int y, int x) {
    s_iCY = y;
    s_iCX = x;
  }
  /// Per frame, before putAll: the renderer, the atlas texture, the excluded meshes (row, column pairs).
  static void start(Graphics3D* g3, std::shared_ptr<Texture> tex, const std::vector<int32_t>& exclusion);
  /// Draws every block within the scope around the centre block.
  static void putAll();
  /// Draws one block (built first when its slot does not hold it).
  static void put(int by, int bx);
  /// Slot of block (by, bx); −1 outside the map's blocks.
  static int getIndex(int by, int bx);
  /// The cached block of the slot, built when the slot is empty or holds another block; null outside.
  static Put3D* getObj(int by, int bx);
  /// Empties the slot of block (by, bx); true when it held a block.
  static bool deleteObject(int by, int bx);
  /// Builds this block's group: station buildings, rice fields, houses 0–11, offices 0–11.
  void create(bool lit, int by, int bx);

  int m_iBY, m_iBX;
  std::unique_ptr<QV3DGroup> m_3dg;

  static std::vector<std::unique_ptr<Put3D>> obj;
  static int32_t s_iBlockSize, s_iScope, s_iCY, s_iCX;
  static bool s_bNormal;
  static Graphics3D* s_g3;
  static std::shared_ptr<Texture> s_tex;
  static std::vector<int32_t> s_exclusion;
  static QV3D s_3dStBuild, s_3dTanbo;
  static QV3D s_3dHouse[12], s_3dOffice[12];
  /// The building or station-building number of a cell (the game's cell index), −1 none; set by the game.
  static std::function<int(int my, int mx)> m_pfnMapIdx;
  static const void* m_pMapIdxOwner;  ///< the game object whose index m_pfnMapIdx reads
  /// Blocks built by create since the program started (benchmarks and tests count them).
  static int64_t s_iCreated;
  /// Blocks drawn by put since the program started.
  static int64_t s_iDrawn;

 private:
  static bool excluded(int my, int mx);
};
