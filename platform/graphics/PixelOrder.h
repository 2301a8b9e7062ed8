// Conversions between the bitmap's pixel byte order (blue, green, red, and alpha last) and the
// red-first order of images and textures. The same conversion serves both directions.
#pragma once

#include <cstddef>
#include <cstdint>

// Swaps the first and third byte of each three-byte pixel from In into Out (which must not
// overlap In): blue, green, red becomes red, green, blue.
void SwapRedBlue24(const uint8_t* in, uint8_t* out, size_t pixels);

// The same for four-byte pixels; the fourth byte (alpha) stays in place.
void SwapRedBlue32(const uint8_t* in, uint8_t* out, size_t pixels);
