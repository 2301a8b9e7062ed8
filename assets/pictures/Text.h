// Lettering for the pictures: DejaVu faces loaded through FreeType from the Debian font
// package, set without hinting so the outlines depend on nothing but the font file.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

enum class Typeface { Sans, SansBold, Serif, SerifBold, Mono };

// Selects the face at a size in user units.
void UseFont(cairo_t* cr, Typeface face, double size);
// The advance width of a text in the current font.
double TextWidth(cairo_t* cr, const std::string& text);
// Adds a text's outline to the path with its baseline starting at (x, y), its centre at x, or
// its end at x.
void TextPath(cairo_t* cr, const std::string& text, double x, double y);
void CentredTextPath(cairo_t* cr, const std::string& text, double x, double y);
void RightTextPath(cairo_t* cr, const std::string& text, double x, double y);
// Adds a text with letters spread by spacing user units, centred on x.
void SpacedTextPath(cairo_t* cr, const std::string& text, double x, double y, double spacing);
