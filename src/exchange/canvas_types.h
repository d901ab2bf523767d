/** @file canvas_types.h  Headers whose types the exchange members of MainCanvas use. */
#pragma once

#include <string>
#include <vector>

#include "exchange/PluginModel.h"
