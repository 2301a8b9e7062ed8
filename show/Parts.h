// The parts of the show, in one include for the schedule: the camera, the picture layers, the
// object views and, as they come, the text and render-to-texture parts.
#pragma once

#include "show/Parts/BgImage.h"
#include "show/Parts/Camera.h"
#include "show/Parts/Layers.h"
#include "show/Parts/ObjLoad.h"
#include "show/Parts/ObjectViews.h"
