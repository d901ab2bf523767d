/** @file canvas_types.h  Headers whose types the shell members of MainCanvas use. */
#pragma once
