/** @file MainCanvas.cpp  Construction and destruction of the game object. */
#include "shell/MainCanvas.h"

#include "view3d/Put3D.h"

MainCanvas* g_mcp = nullptr;

/// Creates the game object with empty world tables (see the construction steps of each subsystem).
MainCanvas::MainCanvas() {
  constructToolkit();
  constructMap();
  constructTrack();
  constructShell();
  // The placement grid reads the building and station-building numbers from this game's cell index.
  Put3D::m_pfnMapIdx = [this](int my, int mx) { return getMapIdx(my, mx); };
  Put3D::m_pMapIdxOwner = this;
}

MainCanvas::~MainCanvas() {
  if (Put3D::m_pMapIdxOwner == this) {
    Put3D::m_pfnMapIdx = nullptr;
    Put3D::m_pMapIdxOwner = nullptr;
  }
  releaseToolkit();
}
