/** @file canvas_types.h  Headers whose types the ui members of MainCanvas use. */
#pragma once
