/** @file canvas_types.h  Headers whose types the ui members of Canvas and MainCanvas use. */
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/J_String.h"
#include "ui/input_edit.h"
