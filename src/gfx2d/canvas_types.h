/** @file canvas_types.h  Headers whose types the gfx2d members of MainCanvas use. */
#pragma once

#include "gfx2d/graphics_interim.h"
