// The pack's nineteen files: layers and text pictures as TGA, the environment as JPEG, the
// shapes as p3d scene files.
#include "assets/content/Content.h"

#include "assets/meshes/MeshFile.h"
#include "assets/meshes/Meshes.h"
#include "assets/pictures/JpegFile.h"
#include "assets/pictures/Pictures.h"
#include "assets/pictures/TgaFile.h"

namespace {

template <Surface (*Draw)(), int Bits>
std::string Tga() {
  Surface s = Draw();
  return EncodeTga(s.get(), Bits);
}

std::string Environment() {
  Surface s = EnvironmentMap();
  return EncodeJpeg(s.get(), 90);
}

template <Mesh (*Shape)()>
std::string Scene(const char* name) {
  return SceneFile(Shape(), name);
}

std::string Knot() { return Scene<TorusKnot>("knot"); }
std::string Shell() { return Scene<SpiralShell>("shell"); }
std::string Spikes() { return Scene<SpikedGem>("spikes"); }
std::string Gem() { return Scene<FacetedGem>("gem"); }

}  // namespace

const std::vector<ContentFile>& ContentFiles() {
  static const std::vector<ContentFile> files = {
      {"credits_greets_backgr_layer.tga", Tga<CreditsBack, 24>},
      {"credits_greets_top_layer.tga", Tga<CreditsTop, 32>},
      {"enviroment02.jpg", Environment},
      {"fenwray3.p3d", Knot},
      {"fenwray4.p3d", Shell},
      {"fenwray7.p3d", Spikes},
      {"fenwray_ful1.p3d", Gem},
      {"light_backr_layer.tga", Tga<LightBack, 24>},
      {"light_top_layer.tga", Tga<LightTop, 32>},
      {"loader.tga", Tga<LoadingPicture, 24>},
      {"mf.tga", Tga<DetailTexture, 24>},
      {"peace_backr_layer.tga", Tga<PeaceBack, 24>},
      {"peace_top_layer.tga", Tga<PeaceTop, 32>},
      {"realtext1.tga", Tga<GreetingsText, 32>},
      {"realtext.tga", Tga<ScrollText, 32>},
      {"ripping_backr_layer.tga", Tga<RippingBack, 24>},
      {"ripping_top_layer.tga", Tga<RippingTop, 32>},
      {"text3.tga", Tga<TitleCard, 24>},
      {"marnocklogo.tga", Tga<Logo, 24>},
  };
  return files;
}
