/** @file canvas_types.h  Headers whose types the world members of MainCanvas use. */
#pragma once
