// The OpenGL texture object behind I3dTexture: its parameters, one list of level images per
// face and an optional source context; it uploads its images once when loaded (or at every
// apply until then), binds itself for drawing and refreshes its contents from its source
// context or its images. Also the tables that map the texture enumerations to GL values.
#pragma once

#include <cstdint>
#include <vector>

#include "Components/core/Korvo3dBase.h"
#include "Components/opengl/Korvo3dOpenglInterfaces.h"

// GL texture target of a kind; 0 for tkNone and for values outside the enumeration.
uint32_t TextureTarget(T3dTextureKind Kind);
// GL target of a cube face (GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB ...); 0 outside the six.
uint32_t CubeFaceTarget(T3dCubeFace Face);
// GL value of a wrap mode; 0 outside the enumeration.
uint32_t WrapModeValue(T3dWrapMode Wrap);
// Internal format of a texture format at a quality; 0 where the table has none.
uint32_t InternalFormat(T3dTextureFormat Format, T3dTextureQuality Quality);
// Pixel format of uploaded data of the channel layout for a texture format; 0 where the
// combination has none.
uint32_t PixelFormat(T3dTextureFormat Format, TFlexibleFormat Layout);
// Pixel type of an element type; 0 outside the enumeration.
uint32_t PixelType(TFlexibleDataType DataType);

class T3dOpenglTexture : public TInterfaced<I3dOpenglTexture, I3dTexture> {
 public:
  T3dOpenglTexture();
  // Deletes the GL texture name.
  ~T3dOpenglTexture() override;

  // I3dOpenglTexture
  uint32_t GetTextureName() override { return TextureName; }
  void SetTextureName(uint32_t Name) override { TextureName = Name; }
  void Upload() override;

  // I3dTexture
  void ReservedA() override {}
  TRef<I3dDevice> GetDevice() override { return Device; }
  void SetDevice(TRef<I3dDevice> Value) override { Device = Value; }
  void Setup(const T3dTextureParams& Params) override;
  void SetupCubeMap(int32_t Size) override;
  T3dTextureSize GetSize(int32_t Level) override;
  T3dTextureFaceInfo GetFaceInfo(int32_t Face) override;
  void UpdateArea(int32_t Reserved, T3dTextureArea& Area) override;
  void Update() override;
  void ReservedB() override;
  void ReservedC() override;
  TRef<I3dImage> GetImage(int32_t Face) override;
  void SetImage(int32_t Face, TRef<I3dImage> Image) override;
  TRef<I3dContext> GetSourceContext(int32_t Face) override;
  void Load() override;
  void Apply() override;
  void SetFilter(bool Value) override { Filter = Value; }
  bool GetFilter() override { return Filter; }
  void SetWrap(T3dWrapMode Value) override;
  T3dWrapMode GetWrap() override { return Wrap; }
  void SetFormat(T3dTextureFormat Value) override { Format = Value; }
  T3dTextureFormat GetFormat() override { return Format; }
  void SetKind(T3dTextureKind Value) override;
  T3dTextureKind GetKind() override { return Kind; }
  void SetQuality(T3dTextureQuality Value) override;
  T3dTextureQuality GetQuality() override { return Quality; }
  void SetCubeFace(T3dCubeFace Value) override { CubeFace = Value; }
  T3dCubeFace GetCubeFace() override { return CubeFace; }

  // ---- fields, in declaration order ----
  uint32_t TextureName = 0;
  TRef<I3dDevice> Device;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Depth = 0;
  T3dTextureFormat Format = tfNone;
  T3dTextureKind Kind = tkNone;
  T3dTextureQuality Quality = tq8Bit;
  bool Filter = false;
  T3dWrapMode Wrap = wmClamp;
  T3dMipmapMode MipmapMode = mmNone;
  int32_t LevelCount = 0;
  // Per face (one, or six for a cube map) the level images; level 0 of face 0 is the image of
  // a 2D or 3D texture. An empty slot holds no image. The images are kept as containers, as
  // the texture record hands them over; GetImage answers their texture-image view.
  std::vector<std::vector<TRef<IFlexibleImage>>> Images;
  T3dCubeFace CubeFace = cfPositiveX;
  TRef<I3dContext> SourceContext;
  bool Loaded = false;

 private:
  // The level-0 image of face; a face beyond the texture's faces is a range error.
  TRef<IFlexibleImage>& FaceImage(int32_t Face);
  // The level-0 image of face 0; null when there is none.
  IFlexibleImage* BaseImage();
  // True when the source context binds its pixel buffer as the texture's image.
  bool SourceIsPbufferTexture();
  // glTexImage2D of one image at a level of target.
  void UploadImage2D(uint32_t Target, int32_t Level, IFlexibleImage& Image);
  // gluBuild2DMipmaps of one image into target.
  void BuildMipmaps(uint32_t Target, IFlexibleImage& Image);
  // glTexImage3D of the whole image at level 0.
  void UploadImage3D(IFlexibleImage& Image);
};
