// Where the show's action passes over each top layer, in fractions of the window from the
// left and from the top. The objects, the texts and the logo are seen through these windows,
// so each top layer is fully transparent inside them; frames stay in the margins.
#pragma once

#include <vector>

#include "assets/pictures/Cairo.h"

namespace stage {

// Top and bottom margins left to the frames.
inline constexpr double kTop = 0.10, kBottom = 0.90;

// Dawn: the text on the right, the falling object on the left, the logo through the middle
// and, at the end, the object sweeping along the bottom third: the whole stage.
inline const std::vector<StageWindow> kLight = {{0.0, kTop, 1.0, kBottom}};
// The lake: the object sweeping across at two thirds down.
inline const std::vector<StageWindow> kPeace = {{0.0, 0.44, 1.0, kBottom}};
// The tear: a rising column on the left, and the gem that slides in from the right.
inline const std::vector<StageWindow> kRipping = {{0.06, kTop, 0.46, kBottom}, {0.50, 0.32, 1.0, kBottom}};
// Credits: the greetings scroll right of the title panel, and the gem leaving to the right.
inline const std::vector<StageWindow> kCredits = {{0.41, kTop, 1.0, kBottom}};

}  // namespace stage
