// The OpenGL texture: set-up from a texture record or as a normalisation cube map, the kind,
// wrap and quality rules, upload with its filters and mipmap modes, binding for drawing, and
// the refresh from a source context (copy from its read buffer, or its pixel buffer bound).
#include "Components/opengl/Korvo3dOpenglTexture.h"

#include <algorithm>
#include <cstring>

#include "Components/images/TextureImage.h"
#include "Components/opengl/newOpenGL.h"
#include "platform/rtl/Checked.h"
#include "platform/win/WglExtensions.h"

using namespace newOpenGL;

namespace {

constexpr uint32_t kWrapCoordinates[3] = {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R_EXT};

// How many wrap coordinates a kind sets: S; S and T; S, T and R.
int WrapCoordinateCount(T3dTextureKind kind) {
  switch (kind) {
    case tk1D: return 1;
    case tk2D:
    case tkCubeMap: return 2;
    case tk3D: return 3;
    default: return 0;
  }
}


// The image's block as GL reads it with its default unpack alignment of four: rows whose
// length is not a multiple of four bytes are copied into padded rows, so the upload neither
// shears the picture nor reads past the end of the block.
class TUploadData {
 public:
  explicit TUploadData(IFlexibleImage& image) : data_(image.GetData()) {
    const uint64_t rowBytes =
        uint64_t{image.GetWidth()} * FlexibleChannelCount(image.GetFormat()) * FlexibleElementSize(image.GetDataType());
    const uint64_t rows = uint64_t{image.GetHeight()} * std::max(image.GetDepth(), 1u);
    if (data_ == nullptr || rowBytes % 4 == 0 || rows == 0) return;
    const uint64_t padded = (rowBytes + 3) / 4 * 4;
    copy_.resize(RangeChecked<size_t>(CheckedMul(padded, rows)));
    const auto* source = static_cast<const uint8_t*>(data_);
    for (uint64_t row = 0; row < rows; ++row) std::memcpy(&copy_[row * padded], source + row * rowBytes, rowBytes);
    data_ = copy_.data();
  }

  const void* Get() const { return data_; }

 private:
  const void* data_;
  std::vector<uint8_t> copy_;
};

GLsizei Extent(uint32_t value) { return RangeChecked<GLsizei>(value); }

}  // namespace

uint32_t TextureTarget(T3dTextureKind Kind) {
  switch (Kind) {
    case tk1D: return GL_TEXTURE_1D;
    case tk2D: return GL_TEXTURE_2D;
    case tk3D: return GL_TEXTURE_3D_EXT;
    case tkCubeMap: return GL_TEXTURE_CUBE_MAP_ARB;
    default: return 0;
  }
}

uint32_t CubeFaceTarget(T3dCubeFace Face) {
  static constexpr uint32_t targets[6] = {GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB, GL_TEXTURE_CUBE_MAP_NEGATIVE_X_ARB,
                                          GL_TEXTURE_CUBE_MAP_POSITIVE_Y_ARB, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y_ARB,
                                          GL_TEXTURE_CUBE_MAP_POSITIVE_Z_ARB, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z_ARB};
  return Face <= cfNegativeZ ? targets[Face] : 0;
}

uint32_t WrapModeValue(T3dWrapMode Wrap) {
  switch (Wrap) {
    case wmClamp: return GL_CLAMP;
    case wmRepeat: return GL_REPEAT;
    case wmMirroredRepeat: return GL_MIRRORED_REPEAT_IBM;
    case wmClampToEdge: return GL_CLAMP_TO_EDGE;
    case wmClampToBorder: return GL_CLAMP_TO_BORDER_ARB;
  }
  return 0;
}

uint32_t InternalFormat(T3dTextureFormat Format, T3dTextureQuality Quality) {
  // Columns: tq4Bit, tq8Bit, tqCompressed.
  static constexpr uint32_t table[10][3] = {
      {0, 0, 0},                                                                        // tfNone
      {GL_ALPHA4, GL_ALPHA8, GL_COMPRESSED_ALPHA_ARB},                                  // tfAlpha
      {GL_LUMINANCE4, GL_LUMINANCE8, GL_COMPRESSED_LUMINANCE_ARB},                      // tfLuminance
      {GL_LUMINANCE4_ALPHA4, GL_LUMINANCE8_ALPHA8, GL_COMPRESSED_LUMINANCE_ALPHA_ARB},  // tfLuminanceAlpha
      {GL_RGB8, GL_RGB8, GL_RGB8},                                                      // tfRGB8
      {0, 0, 0},                                                                        // tfDepthMap24
      {GL_RGB4, GL_RGB8, GL_COMPRESSED_RGB_ARB},                                        // tfRGB
      {GL_RGBA4, GL_RGBA8, GL_COMPRESSED_RGBA_ARB},                                     // tfRGBA
      {GL_DSDT8_NV, GL_DSDT8_NV, GL_DSDT8_NV},                                          // tfDSDT
      {GL_DSDT_MAG_NV, GL_DSDT_MAG_NV, GL_DSDT_MAG_NV},                                 // tfDSDTMag
  };
  if (Format > tfDSDTMag || Quality > tqCompressed) return 0;
  return table[Format][Quality];
}

uint32_t PixelFormat(T3dTextureFormat Format, TFlexibleFormat Layout) {
  switch (Format) {
    case tfAlpha: return Layout == ffLuminance ? GL_ALPHA : 0;
    case tfLuminance: return Layout == ffLuminance ? GL_LUMINANCE : 0;
    case tfLuminanceAlpha: return Layout == ffLuminanceAlpha ? GL_LUMINANCE_ALPHA : 0;
    case tfRGB8:
    case tfRGB:
    case tfRGBA: return Layout == ffRGB ? GL_RGB : Layout == ffRGBA ? GL_RGBA : 0;
    case tfDSDT: return Layout == ffLuminanceAlpha ? GL_DSDT_NV : 0;
    case tfDSDTMag: return Layout == ffRGB ? GL_DSDT_MAG_NV : 0;
    default: return 0;
  }
}

uint32_t PixelType(TFlexibleDataType DataType) {
  switch (DataType) {
    case fdtByte: return GL_UNSIGNED_BYTE;
    case fdtWord: return GL_UNSIGNED_SHORT;
    case fdtCardinal: return GL_UNSIGNED_INT;
    case fdtShortInt: return GL_BYTE;
    case fdtSmallInt: return GL_SHORT;
    case fdtInteger: return GL_INT;
    case fdtSingle: return GL_FLOAT;
    case fdtDouble: return GL_DOUBLE;
  }
  return 0;
}

T3dOpenglTexture::T3dOpenglTexture() = default;

T3dOpenglTexture::~T3dOpenglTexture() {
  // A texture whose set-up failed never got a name; name 0 is not deleted.
  if (TextureName != 0 && glDeleteTextures != nullptr) glDeleteTextures(1, &TextureName);
}

TRef<IFlexibleImage>& T3dOpenglTexture::FaceImage(int32_t Face) {
  CheckRange<int32_t>(Face, 0, static_cast<int32_t>(Images.size()) - 1);
  auto& levels = Images[static_cast<size_t>(Face)];
  if (levels.empty()) throw ERangeError();
  return levels[0];
}

IFlexibleImage* T3dOpenglTexture::BaseImage() {
  return Images.empty() || Images[0].empty() ? nullptr : Images[0][0].Get();
}

bool T3dOpenglTexture::SourceIsPbufferTexture() {
  return SourceContext && SourceContext->GetParams().TargetKind == ctPbufferTexture;
}

// Size from the first face image, else from the source context, else from the record; then
// format, filter, mipmap mode, levels, wrap, kind and images; a source context replaces every
// face's level-0 image by one the size of its render target.
void T3dOpenglTexture::Setup(const T3dTextureParams& Params) {
  const TRef<IFlexibleImage>& image = Params.Images[0];
  const TRef<I3dContext>& context = Params.Contexts[0];
  if (image) {
    Width = RangeChecked<int32_t>(image->GetWidth());
    Height = RangeChecked<int32_t>(image->GetHeight());
    Depth = RangeChecked<int32_t>(image->GetDepth());
  } else if (context) {
    Width = context->GetWidth();
    Height = context->GetHeight();
    Depth = context->GetDepth();
  } else {
    Width = std::max(Params.Width, 1);
    Height = std::max(Params.Height, 1);
    Depth = std::max(Params.Depth, 1);
  }
  Format = Params.Format;
  Filter = Params.Filter;
  MipmapMode = Params.MipmapMode;
  LevelCount = std::max(Params.LevelCount, 1);
  SetWrap(Params.Wrap);
  SetKind(Params.Kind);
  for (int32_t face = 0; face < 6; ++face)
    if (Params.Images[face]) FaceImage(face) = Params.Images[face];
  if (!context) return;

  TFlexibleFormat layout = ffLuminance;
  switch (Format) {
    case tfNone: throw ETextureExeption("can't have a use image as context texturekind");
    case tfAlpha:
    case tfLuminance: layout = ffLuminance; break;
    case tfLuminanceAlpha:
    case tfDSDT: layout = ffLuminanceAlpha; break;
    case tfRGB8:
    case tfRGB:
    case tfDSDTMag: layout = ffRGB; break;
    case tfRGBA: layout = ffRGBA; break;
    case tfDepthMap24: throw ENotImplementedExeption("DepthMap24 not implemeted");
  }
  for (auto& levels : Images) {
    TRef<I3dImage> contextImage;
    if (Device) {
      Device->CreateContextImage(context, fdtByte, layout, contextImage);
    } else {
      contextImage = new T3dImage;
      contextImage->AttachContext(context, fdtByte, layout);
    }
    levels[0] = contextImage;
  }
  SourceContext = context;
}

// A cube map of edge Size with every mipmap level down to one texel, each face of each level
// holding the unit directions through its texels.
void T3dOpenglTexture::SetupCubeMap(int32_t Size) {
  if (Size < 1) throw ERangeError();
  int32_t levels = 0;
  for (int64_t power = 1; power <= Size; power *= 2) ++levels;
  T3dTextureParams params{};
  params.Width = Size;
  params.Height = Size;
  params.Depth = 1;
  params.LevelCount = levels;
  params.MipmapMode = mmLevels;
  params.Wrap = wmClampToEdge;
  params.Filter = true;
  params.Kind = tkCubeMap;
  Setup(params);
  Format = tfRGB8;
  for (int32_t face = 0; face < 6; ++face) {
    for (int32_t level = 0; level < levels; ++level) {
      TRef<I3dImage> image(new T3dImage);
      image->MakeNormalizationCubeFace(Size >> level, static_cast<T3dCubeFace>(face));
      Images[static_cast<size_t>(face)][static_cast<size_t>(level)] = image;
    }
  }
}

T3dTextureSize T3dOpenglTexture::GetSize(int32_t Level) {
  (void)Level;
  return {Width, Height, Depth};
}

// An empty slot reports zero extents and no data.
T3dTextureFaceInfo T3dOpenglTexture::GetFaceInfo(int32_t Face) {
  const TRef<IFlexibleImage>& image = FaceImage(Face);
  if (!image) return {0, 0, 0, nullptr};
  return {RangeChecked<int32_t>(image->GetWidth()), RangeChecked<int32_t>(image->GetHeight()),
          RangeChecked<int32_t>(image->GetDepth()), image->GetData()};
}

void T3dOpenglTexture::ReservedB() { throw ENotImplementedExeption("not implemented"); }

void T3dOpenglTexture::ReservedC() { throw ENotImplementedExeption("not implemented"); }

TRef<I3dImage> T3dOpenglTexture::GetImage(int32_t Face) {
  TRef<I3dImage> image;
  Supports(FaceImage(Face).Get(), image);
  return image;
}

void T3dOpenglTexture::SetImage(int32_t Face, TRef<I3dImage> Image) { FaceImage(Face) = Image; }

TRef<I3dContext> T3dOpenglTexture::GetSourceContext(int32_t Face) {
  (void)Face;
  return SourceContext;
}

void T3dOpenglTexture::SetWrap(T3dWrapMode Value) {
  switch (Value) {
    case wmClamp:
    case wmRepeat: Wrap = Value; break;
    case wmMirroredRepeat: Wrap = Usable(extIBM_texture_mirrored_repeat) ? wmMirroredRepeat : wmRepeat; break;
    case wmClampToEdge:
      if (Usable(extEXT_texture_edge_clamp)) {
        Wrap = wmClampToEdge;
        break;
      }
      [[fallthrough]];
    case wmClampToBorder: Wrap = Usable(extARB_texture_border_clamp) ? wmClampToBorder : wmClamp; break;
    default: break;
  }
}

// Stores the kind (3D only where the driver has 3D textures) before any refusal, then sizes the
// face lists; the images of slots that remain are kept.
void T3dOpenglTexture::SetKind(T3dTextureKind Value) {
  if (Value == tk3D && !Usable(extEXT_texture3D)) Value = tk2D;
  Kind = Value;
  size_t faces = 1;
  switch (Value) {
    case tkNone: throw ETextureExeption("can't have a tkNone Texture");
    case tk1D: throw ENotImplementedExeption("not implemeted");
    case tk2D: Depth = 1; break;
    case tk3D: break;
    case tkCubeMap:
      faces = 6;
      Depth = 1;
      break;
    default: throw ETextureExeption("not a valid texture format");
  }
  Images.resize(faces);
  for (auto& levels : Images) levels.resize(static_cast<size_t>(std::max(LevelCount, 1)));
}

void T3dOpenglTexture::SetQuality(T3dTextureQuality Value) {
  Quality = Value == tqCompressed && !Usable(extARB_texture_compression) ? tq4Bit : Value;
}

void T3dOpenglTexture::UploadImage2D(uint32_t Target, int32_t Level, IFlexibleImage& Image) {
  const TUploadData data(Image);
  glTexImage2D(Target, Level, static_cast<GLint>(InternalFormat(Format, Quality)), Extent(Image.GetWidth()),
               Extent(Image.GetHeight()), 0, PixelFormat(Format, Image.GetFormat()), PixelType(Image.GetDataType()),
               data.Get());
}

void T3dOpenglTexture::BuildMipmaps(uint32_t Target, IFlexibleImage& Image) {
  const TUploadData data(Image);
  gluBuild2DMipmaps(Target, static_cast<GLint>(InternalFormat(Format, Quality)), Extent(Image.GetWidth()),
                    Extent(Image.GetHeight()), PixelFormat(Format, Image.GetFormat()), PixelType(Image.GetDataType()),
                    data.Get());
}

void T3dOpenglTexture::UploadImage3D(IFlexibleImage& Image) {
  const TUploadData data(Image);
  glTexImage3D(GL_TEXTURE_3D_EXT, 0, static_cast<GLint>(InternalFormat(Format, Quality)), Extent(Image.GetWidth()),
               Extent(Image.GetHeight()), Extent(Image.GetDepth()), 0, PixelFormat(Format, Image.GetFormat()),
               PixelType(Image.GetDataType()), data.Get());
}

// Sets wrap, filters and driver mipmap generation on the texture bound now, then sends the
// images (unless a bound pixel buffer supplies them). Empty slots send nothing.
void T3dOpenglTexture::Upload() {
  CheckGLError<ETextureExeption>("");
  const uint32_t target = TextureTarget(Kind);
  const bool generate = Usable(extSGIS_generate_mipmap);
  const bool mipmapped = MipmapMode == mmBuild || (MipmapMode == mmGenerate && generate);
  for (int i = 0; i < WrapCoordinateCount(Kind); ++i)
    glTexParameteri(target, kWrapCoordinates[i], static_cast<GLint>(WrapModeValue(Wrap)));
  if (Filter) {
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  } else {
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  }
  CheckGLError<ETextureExeption>("");
  if (MipmapMode != mmNone && generate) glTexParameteri(target, GL_GENERATE_MIPMAP_SGIS, 1);
  if (SourceIsPbufferTexture()) return;

  const bool buildWithGlu = MipmapMode == mmBuild && !generate;
  if (Kind == tkCubeMap) {
    glGetError();
    for (size_t face = 0; face < Images.size(); ++face) {
      const uint32_t faceTarget = CubeFaceTarget(static_cast<T3dCubeFace>(face));
      auto& levels = Images[face];
      if (MipmapMode == mmLevels) {
        for (size_t level = 0; level < levels.size(); ++level)
          if (levels[level]) UploadImage2D(faceTarget, static_cast<int32_t>(level), *levels[level]);
      } else if (levels[0]) {
        if (buildWithGlu)
          BuildMipmaps(faceTarget, *levels[0]);
        else
          UploadImage2D(faceTarget, 0, *levels[0]);
      }
    }
    CheckGLError<EUploadCubemapExeption>("Cubemap upload failed");
  } else if (Kind == tk3D) {
    if (Usable(extEXT_texture3D) && BaseImage() != nullptr) UploadImage3D(*BaseImage());
  } else if (BaseImage() != nullptr) {
    if (buildWithGlu)
      BuildMipmaps(GL_TEXTURE_2D, *BaseImage());
    else
      UploadImage2D(GL_TEXTURE_2D, 0, *BaseImage());
  }
  CheckGLError<ETextureExeption>("");
}

void T3dOpenglTexture::Load() {
  glBindTexture(TextureTarget(Kind), TextureName);
  Upload();
  Loaded = true;
}

// Enables the kind's target on the active unit and binds the texture; a never-loaded texture
// sends its images to the default texture object each time. A pixel-buffer source is bound as
// the image of the texture object bound here, so it is bound after that object: bound before,
// it would become the image of whichever texture the unit held until now.
void T3dOpenglTexture::Apply() {
  const uint32_t target = TextureTarget(Kind);
  glEnable(target);
  if (!Loaded) {
    glBindTexture(target, 0);
    Upload();
  } else {
    glBindTexture(target, TextureName);
  }
  if (SourceIsPbufferTexture()) {
    TRef<I3dOpenglContext> context;
    if (Supports(SourceContext.Get(), context) && newOpenGL::wglBindTexImageARB != nullptr)
      newOpenGL::wglBindTexImageARB(context->GetPbuffer(), WGL_FRONT_LEFT_ARB);
  }
}

// Copies the current read buffer into level 0 of a loaded context texture, or sends a loaded
// texture's level-0 image again; a pixel-buffer texture needs nothing.
void T3dOpenglTexture::UpdateArea(int32_t Reserved, T3dTextureArea& Area) {
  (void)Reserved;
  (void)Area;
  const uint32_t target = TextureTarget(Kind);
  if (SourceContext) {
    if (Loaded) {
      if (SourceIsPbufferTexture()) return;
      glBindTexture(target, TextureName);
      const uint32_t copyTarget = Kind == tkCubeMap ? CubeFaceTarget(CubeFace) : target;
      glCopyTexSubImage2D(copyTarget, 0, 0, 0, 0, 0, Width, Height);
    } else {
      TRef<I3dImage> image;
      if (Supports(BaseImage(), image)) image->Refresh(0);
    }
  } else {
    if (!Loaded) return;
    glBindTexture(target, TextureName);
    IFlexibleImage* image = BaseImage();
    if (image != nullptr && Kind == tk2D) {
      const TUploadData data(*image);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, Extent(image->GetWidth()), Extent(image->GetHeight()),
                      PixelFormat(Format, image->GetFormat()), PixelType(image->GetDataType()), data.Get());
    } else if (image != nullptr && Kind == tk3D) {
      UploadImage3D(*image);
    }
  }
  CheckGLError<ETextureExeption>("UpdateArea failed");
}

void T3dOpenglTexture::Update() {
  T3dTextureArea area{};
  UpdateArea(0, area);
}
