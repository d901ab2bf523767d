/** @file Canvas.h  Middle layer of the game object: drawing objects, key table and text entry. */
#pragma once

#include "gfx2d/canvas_types.h"
#include "shell/Frame.h"
#include "ui/canvas_types.h"

/// Holds the drawing objects (fonts, back buffer) and the input state that the window feeds.
class Canvas : public Frame {
 public:
  // clang-format off
#include "gfx2d/Canvas_draw.inc"
#include "ui/Canvas_input.inc"
  // clang-format on
};
