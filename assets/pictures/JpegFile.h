// The show's JPEG pictures: baseline JFIF from libjpeg's compressor, colour at half resolution
// both ways (the usual 4:2:0), standard tables. The same surface gives the same bytes.
#pragma once

#include <cairo.h>

#include <string>

// The file's bytes for an opaque picture (its colour as drawn over black).
std::string EncodeJpeg(cairo_surface_t* surface, int quality);
