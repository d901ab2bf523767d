/** @file canvas_types.h  Headers whose types the world members of MainCanvas use. */
#pragma once

#include "world/Block.h"
#include "world/Building.h"
#include "world/Crossing.h"
#include "world/Map.h"
#include "world/Sub.h"

#include <array>
#include <deque>
#include <vector>
