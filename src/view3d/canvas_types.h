/** @file canvas_types.h  Headers whose types the view3d members of MainCanvas use. */
#pragma once
