/** @file canvas_types.h  Headers whose types the gfx2d members of Canvas and MainCanvas use. */
#pragma once

#include "gfx2d/DJFont.h"
#include "gfx2d/Graphics.h"
#include "gfx2d/Graphics_GL.h"
#include "gfx2d/QVGrph.h"
