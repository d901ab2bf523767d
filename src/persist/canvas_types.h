/** @file canvas_types.h  Headers whose types the persist members of MainCanvas use. */
#pragma once

#include <string>
#include <vector>

#include "persist/DataOutputStream.h"
#include "persist/MTP.h"
#include "persist/Settings.h"
