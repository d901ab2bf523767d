/** @file canvas_types.h  Headers whose types the economy members of MainCanvas use. */
#pragma once
#include "economy/Calendar.h"
#include "economy/History.h"
