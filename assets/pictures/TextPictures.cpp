// The two scrolling texts: light letters over a soft dark halo, transparent elsewhere. The
// first is seen through its left 70 % only, so its lines stay there; both leave their bottom
// rows empty so the last line is gone before the next scene.
#include "assets/pictures/Pictures.h"
#include "assets/pictures/Scenery.h"

namespace {

// Builds two square transparent surfaces, each from a table of lines that HaloText draws centred.
// The last number of a line is its distance below the previous baseline, so positions are running
// sums from the top, and changing one distance moves every later line too.
constexpr Rgb kTitle = Hex(0xFFE4A8), kHeading = Hex(0xF2C878), kBody = Hex(0xE6ECF6), kQuiet = Hex(0xB8C4DC);

}  // namespace

Surface ScrollText() {
  Surface s = NewSurface(1024, 1024, true);
  Context c = NewContext(s.get());
  // The distances add up to 854, which is the last baseline and leaves 170 of the 1024 rows below
  // it. An added line uses up that empty space.
  const std::vector<TextLine> lines = {
      {"BRASSFINCH", Typeface::SerifBold, 76, kTitle, 90},
      {"a real-time show", Typeface::Sans, 32, kQuiet, 50},
      {"Everything you see here is made", Typeface::Sans, 30, kBody, 84},
      {"by the show's own code:", Typeface::Sans, 30, kBody, 40},
      {"pictures painted with Cairo,", Typeface::Sans, 30, kBody, 40},
      {"letters set through FreeType,", Typeface::Sans, 30, kBody, 40},
      {"shapes written as p3d scenes", Typeface::Sans, 30, kBody, 40},
      {"and music played from its own score.", Typeface::Sans, 30, kBody, 40},
      {"IT STANDS ON", Typeface::SansBold, 30, kHeading, 84},
      {"Mesa and OpenGL for the frames", Typeface::Sans, 28, kBody, 48},
      {"Xlib and FLTK for the windows", Typeface::Sans, 28, kBody, 38},
      {"zlib for the data pack", Typeface::Sans, 28, kBody, 38},
      {"libjpeg-turbo for the pictures", Typeface::Sans, 28, kBody, 38},
      {"Cairo, FreeType and DejaVu", Typeface::Sans, 28, kBody, 38},
      {"mpg123 and LAME for the sound", Typeface::Sans, 28, kBody, 38},
      {"GoogleTest to keep it honest", Typeface::Sans, 28, kBody, 38},
      {"thank you, free software", Typeface::SerifBold, 32, kTitle, 70},
  };
  // Centred on 350 rather than 512 because the visible 70 % of the width ends near 717: a line up
  // to 700 wide runs from 0 to 700 and stays in view.
  HaloText(c.get(), lines, 350, 0, true, 10, 0.65);
  return s;
}

Surface GreetingsText() {
  Surface s = NewSurface(512, 512, true);
  Context c = NewContext(s.get());
  // Here the distances add up to 416, leaving 96 of the 512 rows under the last baseline.
  const std::vector<TextLine> lines = {
      {"GREETINGS", Typeface::SerifBold, 40, kTitle, 60},
      {"to everyone who builds", Typeface::Sans, 21, kQuiet, 40},
      {"and shares the tools:", Typeface::Sans, 21, kQuiet, 28},
      {"Debian", Typeface::Sans, 24, kBody, 50},
      {"GCC and LLVM", Typeface::Sans, 24, kBody, 34},
      {"CMake and Ninja", Typeface::Sans, 24, kBody, 34},
      {"the X.Org server and Xvfb", Typeface::Sans, 24, kBody, 34},
      {"Mesa's llvmpipe", Typeface::Sans, 24, kBody, 34},
      {"and every demo that came before", Typeface::Sans, 21, kQuiet, 46},
      {"thanks for watching", Typeface::SerifBold, 28, kHeading, 56},
  };
  // The whole width is used, so the centre is half of 512; the halo radius is smaller than the
  // scroll text's, as the letters are.
  HaloText(c.get(), lines, 256, 0, true, 8, 0.65);
  return s;
}
