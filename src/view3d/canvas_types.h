/** @file canvas_types.h  Headers whose types the view3d members of MainCanvas use. */
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "persist/InputStream.h"
#include "view3d/Graphics3D.h"
#include "view3d/Model.h"
#include "view3d/ModelBatch.h"
#include "view3d/Object3D.h"
#include "view3d/Transform.h"

class SceneCapture;
