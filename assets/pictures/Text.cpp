// FreeType faces behind Cairo font faces; loaded once and kept for the program's life.
#include "assets/pictures/Text.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <mutex>
#include <stdexcept>

namespace {

// Selects typefaces on a Cairo context and appends text outlines to its path, which the caller
// then fills. UseFont draws on one shared set of faces, filled on demand under a lock. Centring
// and right alignment measure with the context's current font, so UseFont has to run before the
// measuring and path functions.
const char* const kFontFolder = "/usr/share/fonts/truetype/dejavu/";

const char* FileOf(Typeface face) {
  switch (face) {
    case Typeface::Sans: return "DejaVuSans.ttf";
    case Typeface::SansBold: return "DejaVuSans-Bold.ttf";
    case Typeface::Serif: return "DejaVuSerif.ttf";
    case Typeface::SerifBold: return "DejaVuSerif-Bold.ttf";
    case Typeface::Mono: return "DejaVuSansMono.ttf";
  }
  throw std::invalid_argument("unknown typeface");
}

// The faces, loaded on first use; deliberately never released, as Cairo caches refer to them.
struct Fonts {
  FT_Library library = nullptr;
  std::array<cairo_font_face_t*, 5> faces{};
  std::mutex loading;  // pictures are drawn on several threads

  Fonts() {
    if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType cannot start");
  }
  // The slot is set only after FreeType has opened the file, so a failed load throws and the next
  // request tries again. The enumerator's value is the index: a new typeface needs another slot in
  // the array and a case in FileOf.
  cairo_font_face_t* Get(Typeface face) {
    std::lock_guard lock(loading);
    cairo_font_face_t*& slot = faces[static_cast<size_t>(face)];
    if (!slot) {
      const std::string file = std::string(kFontFolder) + FileOf(face);
      FT_Face ft = nullptr;
      if (FT_New_Face(library, file.c_str(), 0, &ft) != 0)
        throw std::runtime_error("cannot load the font " + file + " (Debian package fonts-dejavu-core)");
      slot = cairo_ft_font_face_create_for_ft_face(ft, FT_LOAD_NO_HINTING);
    }
    return slot;
  }
};

Fonts& TheFonts() {
  static Fonts* fonts = new Fonts;
  return *fonts;
}

}  // namespace

void UseFont(cairo_t* cr, Typeface face, double size) {
  cairo_set_font_face(cr, TheFonts().Get(face));
  cairo_set_font_size(cr, size);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  // Keeps advances from being rounded to whole pixels, which would shift centred and spaced text.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

double TextWidth(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  return e.x_advance;
}

void TextPath(cairo_t* cr, const std::string& text, double x, double y) {
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, text.c_str());
}

void CentredTextPath(cairo_t* cr, const std::string& text, double x, double y) {
  TextPath(cr, text, x - TextWidth(cr, text) / 2, y);
}

void RightTextPath(cairo_t* cr, const std::string& text, double x, double y) {
  TextPath(cr, text, x - TextWidth(cr, text), y);
}

// Measures and places the text byte by byte, so it suits ASCII only. The gap counted after the
// last letter is taken off again to keep the visible text centred: three letters 10 wide with
// spacing 3 give 39 - 3 = 36, so they start at x - 18, x - 5 and x + 8 and end at x + 18.
void SpacedTextPath(cairo_t* cr, const std::string& text, double x, double y, double spacing) {
  double total = 0;
  for (char c : text) total += TextWidth(cr, std::string(1, c)) + spacing;
  total -= spacing;
  double at = x - total / 2;
  for (char c : text) {
    const std::string letter(1, c);
    TextPath(cr, letter, at, y);
    at += TextWidth(cr, letter) + spacing;
  }
}
