/** @file canvas_types.h  Headers whose types the base members of MainCanvas use. */
#pragma once
