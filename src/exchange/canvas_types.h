/** @file canvas_types.h  Headers whose types the exchange members of MainCanvas use. */
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exchange/ImportJob.h"
#include "exchange/PluginModel.h"
#include "platform/FileDialog.h"
