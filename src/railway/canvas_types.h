/** @file canvas_types.h  Headers whose types the railway members of MainCanvas use. */
#pragma once
