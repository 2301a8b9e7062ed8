// The show's pictures, each drawn from its code alone. Layers are 1024 x 512 (drawn at 4:3 and
// squashed, since they are stretched over a 4:3 window): an opaque back picture and a top
// picture with alpha for each of the four scenes, and the opaque loading picture.
#pragma once

#include "assets/pictures/Cairo.h"

// The first scene: dawn over the hills; the top frames it with night above and grass below.
Surface LightBack();
Surface LightTop();
// The second: a still lake under the moon, framed by willow strands and reeds.
Surface PeaceBack();
Surface PeaceTop();
// The third: a dark red wall torn open down the middle, framed by torn paper.
Surface RippingBack();
Surface RippingTop();
// The last: deep space with a spiral galaxy; the top carries the title panel.
Surface CreditsBack();
Surface CreditsTop();

// The title and loading screen.
Surface LoadingPicture();
// The logo, 512 x 128, bright on black and dim enough to be added up many times.
Surface Logo();
// A 256 x 256 title card.
Surface TitleCard();
// The two scrolling texts: light letters on alpha 0, 1024 x 1024 and 512 x 512.
Surface ScrollText();
Surface GreetingsText();
// The tiling detail texture of the faceted gem, 256 x 256, around mid grey.
Surface DetailTexture();
// The environment for sphere mapping: a reflective ball in a bright room, 256 x 256.
Surface EnvironmentMap();
