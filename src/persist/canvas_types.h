/** @file canvas_types.h  Headers whose types the persist members of MainCanvas use. */
#pragma once
