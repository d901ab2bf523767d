/** @file MainCanvas.cpp  Construction and destruction of the game object. */
#include "shell/MainCanvas.h"

MainCanvas* g_mcp = nullptr;

/// Creates the game object with empty world tables (see the construction steps of each subsystem).
MainCanvas::MainCanvas() {
  constructToolkit();
  constructMap();
  constructTrack();
  constructShell();
}

MainCanvas::~MainCanvas() { releaseToolkit(); }
