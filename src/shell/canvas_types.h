/** @file canvas_types.h  Headers whose types the shell members of MainCanvas use. */
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>
