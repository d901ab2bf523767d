/** @file canvas_types.h  Headers whose types the online members of MainCanvas use. */
#pragma once
