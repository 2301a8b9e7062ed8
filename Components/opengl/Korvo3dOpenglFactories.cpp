// The device's factories: texture images (empty or the size of a context), textures from a
// record, from a context, from an image or loaded by file name through the asset stream,
// normalisation cube maps, and system-memory object buffers.
#include "Components/images/TextureImage.h"
#include "Components/opengl/Korvo3dOpenglDevice.h"
#include "Components/opengl/Korvo3dOpenglObjectBuffer.h"
#include "Components/opengl/Korvo3dOpenglTexture.h"
#include "Components/opengl/newOpenGL.h"

using namespace newOpenGL;

namespace {

// The 2D or 3D kind an image's extents call for.
T3dTextureKind ImageKind(IFlexibleImage& image) { return image.GetDepth() >= 2 ? tk3D : tk2D; }

// The texture format of an image texture by the image's layout: one channel is alpha.
T3dTextureFormat FormatOfLayout(TFlexibleFormat layout) {
  switch (layout) {
    case ffLuminance: return tfAlpha;
    case ffLuminanceAlpha: return tfLuminanceAlpha;
    case ffRGB: return tfRGB;
    case ffRGBA: return tfRGBA;
  }
  return tfNone;
}

}  // namespace

void T3dOpenGLDevice::CreateImage(TRef<I3dImage>& Image) { Image = new T3dImage; }

void T3dOpenGLDevice::CreateContextImage(TRef<I3dContext> Context, TFlexibleDataType DataType, TFlexibleFormat Format,
                                         TRef<I3dImage>& Image) {
  TRef<I3dImage> image;
  CreateImage(image);
  image->AttachContext(Context, DataType, Format);
  Image = image;
}

// The texture gets its name only after its set-up succeeded; a failing set-up releases it.
void T3dOpenGLDevice::CreateTexture(const T3dTextureParams& Params, TRef<I3dTexture>& Texture) {
  Texture.Reset();
  auto* object = new T3dOpenglTexture;
  TRef<I3dTexture> texture(object);
  texture->SetDevice(TRef<I3dDevice>(this));
  texture->Setup(Params);
  GLuint name = 0;
  glGenTextures(1, &name);
  object->SetTextureName(name);
  Texture = texture;
}

// A texture rendered from Context: its size, linear filtering, repeat, driver mipmaps; the
// kind by the context's extents unless a cube map is asked for.
void T3dOpenGLDevice::CreateContextTexture(TRef<I3dContext> Context, T3dTextureFormat Format, T3dTextureKind Kind,
                                           TRef<I3dTexture>& Texture) {
  T3dTextureParams params{};
  params.Width = Context->GetWidth();
  params.Height = Context->GetHeight();
  params.Depth = Context->GetDepth();
  params.LevelCount = 0;
  params.MipmapMode = mmGenerate;
  params.Wrap = wmRepeat;
  params.Filter = true;
  params.Format = Format;
  params.Kind = params.Depth >= 2 ? tk3D : params.Height >= 2 ? tk2D : tk1D;
  if (Kind == tkCubeMap) params.Kind = tkCubeMap;
  params.Contexts[0] = Context;
  CreateTexture(params, Texture);
}

void T3dOpenGLDevice::CreateImageTexture(TRef<IFlexibleImage> Image, TRef<I3dTexture>& Texture) {
  T3dTextureParams params{};
  params.Width = static_cast<int32_t>(Image->GetWidth());
  params.Height = static_cast<int32_t>(Image->GetHeight());
  params.Depth = static_cast<int32_t>(Image->GetDepth());
  params.LevelCount = 0;
  params.MipmapMode = mmNone;
  params.Wrap = wmRepeat;
  params.Filter = true;
  params.Format = FormatOfLayout(Image->GetFormat());
  params.Kind = ImageKind(*Image);
  params.Images[0] = Image;
  CreateTexture(params, Texture);
}

void T3dOpenGLDevice::CreateCubeMap(int32_t Size, TRef<I3dTexture>& Texture) {
  Texture.Reset();
  auto* object = new T3dOpenglTexture;
  TRef<I3dTexture> texture(object);
  texture->SetDevice(TRef<I3dDevice>(this));
  texture->SetupCubeMap(Size);
  GLuint name = 0;
  glGenTextures(1, &name);
  object->SetTextureName(name);
  Texture = texture;
}

void T3dOpenGLDevice::CreateObjectBuffer(int32_t Reserved, TRef<I3dObjectBuffer>& Buffer) {
  (void)Reserved;
  Buffer = new T3dOpenglSystemObjectBuffer;
}

// Loads the named image through the asset stream (a missing or undecodable file leaves it
// empty, which is not reported) and makes a texture of it. A source kind other than 0 makes
// nothing.
void T3dOpenGLDevice::LoadTexture(const char* FileName, int32_t Reserved1, int32_t Reserved2, int32_t Reserved3,
                                  T3dMipmapMode MipmapMode, bool Filter, T3dWrapMode Wrap, T3dTextureFormat Format,
                                  T3dTextureKind Kind, uint8_t SourceKind, TRef<I3dTexture>& Texture) {
  (void)Reserved1;
  (void)Reserved2;
  (void)Reserved3;
  Texture.Reset();
  if (SourceKind != 0) return;
  TRef<I3dImage> image(new T3dImage);
  image->TryLoadFromFile(FileName);
  T3dTextureParams params{};
  params.LevelCount = 0;
  params.MipmapMode = MipmapMode;
  params.Wrap = Wrap;
  params.Filter = Filter;
  params.Format = Format;
  if (Format == tfNone) {
    if (image->GetFormat() == ffLuminanceAlpha) throw smallSysUtils::Exception("not implemented");
    params.Format = FormatOfLayout(image->GetFormat());
  }
  params.Kind = Kind;
  params.Images[0] = image;
  CreateTexture(params, Texture);
}
