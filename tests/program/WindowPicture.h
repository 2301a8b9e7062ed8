// Compares what a window shows with one of the show's pictures, decoded by the test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/FormsTestSupport.h"

// Whether the window's pixels are the open pack's picture name stretched over the whole window
// with linear filtering and drawn opaque, within tolerance (of 255) per channel.
testing::AssertionResult ShowsPackPicture(const TWindowPixels& shown, const std::string& name, int tolerance);
