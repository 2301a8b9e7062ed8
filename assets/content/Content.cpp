// The pack's nineteen files: layers and text pictures as TGA, the environment as JPEG, the
// shapes as p3d scene files.
#include "assets/content/Content.h"

#include "assets/meshes/MeshFile.h"
#include "assets/meshes/Meshes.h"
#include "assets/pictures/JpegFile.h"
#include "assets/pictures/Pictures.h"
#include "assets/pictures/TgaFile.h"

namespace {

// Ties each pack file name to a function that draws or models its content and encodes it. Building
// the table generates nothing: the work happens when a caller invokes an entry's Make, and a
// second call does it again and returns a new string. This helper takes its picture by value, so
// the surface stays alive until EncodeTga has returned.
std::string Tga(Surface picture, int bits) { return EncodeTga(picture.get(), bits); }

}  // namespace

const std::vector<ContentFile>& ContentFiles() {
  // Built on the first call and shared by later ones, so the returned reference stays good until
  // static destruction. The lambdas must capture nothing, or they would not convert to the plain
  // function pointer in Make.
  static const std::vector<ContentFile> files = {
      {"credits_greets_backgr_layer.tga", [] { return Tga(CreditsBack(), 24); }},
      {"credits_greets_top_layer.tga", [] { return Tga(CreditsTop(), 32); }},
      {"enviroment02.jpg", [] { return EncodeJpeg(EnvironmentMap().get(), 90); }},
      {"fenwray3.p3d", [] { return SceneFile(TorusKnot(), "knot"); }},
      {"fenwray4.p3d", [] { return SceneFile(SpiralShell(), "shell"); }},
      {"fenwray7.p3d", [] { return SceneFile(SpikedGem(), "spikes"); }},
      {"fenwray_ful1.p3d", [] { return SceneFile(FacetedGem(), "gem"); }},
      {"light_backr_layer.tga", [] { return Tga(LightBack(), 24); }},
      {"light_top_layer.tga", [] { return Tga(LightTop(), 32); }},
      {"loader.tga", [] { return Tga(LoadingPicture(), 24); }},
      {"mf.tga", [] { return Tga(DetailTexture(), 24); }},
      {"peace_backr_layer.tga", [] { return Tga(PeaceBack(), 24); }},
      {"peace_top_layer.tga", [] { return Tga(PeaceTop(), 32); }},
      {"realtext1.tga", [] { return Tga(GreetingsText(), 32); }},
      {"realtext.tga", [] { return Tga(ScrollText(), 32); }},
      {"ripping_backr_layer.tga", [] { return Tga(RippingBack(), 24); }},
      {"ripping_top_layer.tga", [] { return Tga(RippingTop(), 32); }},
      {"text3.tga", [] { return Tga(TitleCard(), 24); }},
      {"marnocklogo.tga", [] { return Tga(Logo(), 24); }},
  };
  return files;
}
