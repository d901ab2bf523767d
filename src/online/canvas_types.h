/** @file canvas_types.h  Headers whose types the online members of MainCanvas use. */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "online/HttpConnection.h"
