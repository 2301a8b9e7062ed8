// The parts of the show, in one include for the schedule: the camera, the picture layers, the
// object views, the text views and the render-to-texture wrap and unwrap.
#pragma once

#include "show/Parts/BgImage.h"
#include "show/Parts/Camera.h"
#include "show/Parts/ImageView.h"
#include "show/Parts/Layers.h"
#include "show/Parts/ObjLoad.h"
#include "show/Parts/ObjectViews.h"
#include "show/Parts/RenderToTexture.h"
#include "show/Parts/TextShow.h"
#include "show/Parts/TextViews.h"
