// The show's TGA files: uncompressed true colour, bottom row first, with the 26-byte footer
// that marks a TGA 2.0 file. An opaque surface gives 24 bits per pixel; one with alpha gives
// 32 bits with straight (not premultiplied) alpha, the colour under alpha 0 filled in from the
// covered pixels nearby so that filtering and mipmaps do not pull dark fringes into the edges.
#pragma once

#include <cairo.h>

#include <string>

// The file's bytes; bits is 24 or 32.
std::string EncodeTga(cairo_surface_t* surface, int bits);
