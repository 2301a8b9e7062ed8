// The parts of the show, in one include for the schedule: the camera, the picture layers and,
// as they come, the text, object and render-to-texture parts.
#pragma once

#include "show/Parts/BgImage.h"
#include "show/Parts/Camera.h"
#include "show/Parts/Layers.h"
