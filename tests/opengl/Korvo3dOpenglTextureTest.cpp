// The OpenGL texture on Mesa: set-up rules, kinds and their errors, wrap and quality fallbacks,
// filters and mipmap modes as GL state shows them, upload and drawing, cube maps, the refresh
// from a source context, and the error texts. Recording fakes stand in for a driver without an
// extension and for the pixel-buffer binding.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Components/images/TextureImage.h"
#include "Components/opengl/Korvo3dOpenglDevice.h"
#include "Components/opengl/Korvo3dOpenglTexture.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/WglExtensions.h"
#include "tests/opengl/GLTestWindow.h"
#include "tests/opengl/TextureTestSupport.h"
#include "tests/support/Raises.h"

using namespace newOpenGL;

namespace {

// Builds textures from parameter records or through direct setters, drives them with Load, Apply
// and Update, and compares the outcome with getters, GL state queries, texels read back and pixels
// of a drawn quad. The fixture gives each test a fresh device and an empty GL error flag, and its
// Make helper joins device, record and GL name in the order the tests rely on. Scoped objects
// switch extensions off or swap a driver entry for a recording function. The recorders write to
// namespace-level variables, so a test resets those just before the calls it measures.
constexpr uint8_t kRed[3] = {255, 0, 0};
constexpr uint8_t kBlue[3] = {0, 0, 255};

// RGB bytes of a width x height picture whose row 0 is blue and every other row red.
std::vector<uint8_t> BlueBottomRow(uint32_t width, uint32_t height) {
  // Row 0 goes in first, and GL takes the first row of an upload as the lowest one, so the blue
  // row belongs at the bottom of a drawn quad. A flipped upload or draw would show it at the top.
  std::vector<uint8_t> bytes;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) bytes.insert(bytes.end(), y == 0 ? kBlue : kRed, (y == 0 ? kBlue : kRed) + 3);
  return bytes;
}

// Texel (x, y) of RGBA texels of a row width.
TPixel Texel(const std::vector<uint8_t>& texels, int width, int x, int y) {
  // Widening to size_t before multiplying keeps the index out of int arithmetic. For width 128,
  // texel (63, 31) is number 31 * 128 + 63 = 4031 and starts at byte 16124. Nothing checks the
  // range, so x must stay below width and y below the number of rows.
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {texels[i], texels[i + 1], texels[i + 2], texels[i + 3]};
}

// Holds the device that the textures of a test share. Make stops short of Load, so a test can
// change the texture, swap a driver entry or plant an error before anything is uploaded.
class TextureTest : public GLTestWindow {
 protected:
  // The base set-up runs first because reading the extension table and the GL calls below need its
  // window and device context.
  void SetUp() override {
    GLTestWindow::SetUp();
    // The driver's own extension table, whatever a test before this one left in it.
    ReadExtensions(dc_);
    device_ = new T3dOpenGLDevice;
    // glGetError hands out one recorded flag per call, so it is called until none is left. An
    // error left over here would be raised by the first Load of the test as if it were the
    // texture's own.
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  // The device is let go while the window still exists; the base class takes the window down
  // afterwards.
  void TearDown() override {
    device_.Reset();
    GLTestWindow::TearDown();
  }

  // A texture of this test's device set up from the record and named by GL, as the device's
  // factory makes one.
  TRef<T3dOpenglTexture> Make(const T3dTextureParams& params) {
    // The device is set before Setup, and the name is generated only after Setup has succeeded, so
    // a record that raises uses up no GL name. A name from glGenTextures becomes a texture object
    // only when it is first bound. The texture deletes it on its last release, so callers must
    // not.
    TRef<T3dOpenglTexture> texture(new T3dOpenglTexture);
    texture->SetDevice(device_);
    texture->Setup(params);
    GLuint name = 0;
    glGenTextures(1, &name);
    texture->SetTextureName(name);
    return texture;
  }

  // The record of a 2D texture of image, linear, repeating, without mipmaps.
  static T3dTextureParams ImageParams(TRef<I3dImage> image, T3dTextureFormat format) {
    // Value initialisation leaves no field indeterminate, so a test only has to change the fields
    // it is about.
    T3dTextureParams params{};
    params.Kind = tk2D;
    params.Format = format;
    params.Filter = true;
    params.Wrap = wmRepeat;
    params.Images[0] = image;
    return params;
  }

  TRef<I3dDevice> device_;
};

// Each part gives the losing sources a different size, so the result shows which one was used.
TEST_F(TextureTest, SizeComesFromTheImageThenTheContextThenTheRecord) {
  T3dTextureParams params = ImageParams(ByteImage(256, 128, 1, ffRGB), tfRGB);
  // The record says 1 x 1 x 1 and the image 256 x 128 x 1; the image has to win.
  params.Width = params.Height = params.Depth = 1;
  T3dTextureSize size = Make(params)->GetSize(0);
  EXPECT_EQ((std::vector<int>{size.Width, size.Height, size.Depth}), (std::vector<int>{256, 128, 1}));

  // With neither image, context nor size, each dimension is raised from 0 to 1, and no image is
  // made up for the face.
  T3dTextureParams bare{};
  bare.Kind = tk2D;
  bare.Format = tfRGB;
  TRef<T3dOpenglTexture> sized = Make(bare);
  size = sized->GetSize(0);
  EXPECT_EQ((std::vector<int>{size.Width, size.Height, size.Depth}), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(sized->LevelCount, 1);
  EXPECT_FALSE(sized->GetImage(0));

  TRef<I3dContext> context(new TSourceContext(320, 200, 0));
  T3dTextureParams fromContext{};
  fromContext.Kind = tk2D;
  fromContext.Format = tfRGB;
  // A width of 5 in the record must lose against the context's 320.
  fromContext.Width = 5;
  fromContext.Contexts[0] = context;
  TRef<T3dOpenglTexture> rendered = Make(fromContext);
  size = rendered->GetSize(0);
  EXPECT_EQ((std::vector<int>{size.Width, size.Height, size.Depth}), (std::vector<int>{320, 200, 1}));
  EXPECT_EQ(rendered->GetSourceContext(0), context);
  // The texture makes this image itself from the context: its size, the layout that goes with
  // tfRGB, byte data, and a link back to the context.
  TRef<I3dImage> image = rendered->GetImage(0);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetWidth(), 320u);
  EXPECT_EQ(image->GetHeight(), 200u);
  EXPECT_EQ(image->GetFormat(), ffRGB);
  EXPECT_EQ(image->GetDataType(), fdtByte);
  EXPECT_EQ(image->GetContext(), context);
}

// Images is indexed by face first and level second. The record fills level 0 only, while
// LevelCount sizes the list of every face, so 3 levels give 6 lists of 3 entries.
TEST_F(TextureTest, RecordImagesBecomeTheFacesLevelZero) {
  T3dTextureParams params{};
  params.Kind = tkCubeMap;
  params.Format = tfRGB;
  params.LevelCount = 3;
  std::vector<TRef<I3dImage>> faces;
  for (int f = 0; f < 6; ++f) {
    faces.push_back(ByteImage(4, 4, 1, ffRGB));
    params.Images[f] = faces.back();
  }
  TRef<T3dOpenglTexture> cube = Make(params);
  for (int f = 0; f < 6; ++f) EXPECT_EQ(cube->GetImage(f), faces[static_cast<size_t>(f)]) << f;
  ASSERT_EQ(cube->Images.size(), 6u);
  EXPECT_EQ(cube->Images[5].size(), 3u);

  // A 2D texture has a single face, so a second image in the record is out of range and Setup
  // raises instead of ignoring it.
  T3dTextureParams flat = ImageParams(ByteImage(4, 4, 1, ffRGB), tfRGB);
  flat.Images[1] = ByteImage(4, 4, 1, ffRGB);
  TRef<T3dOpenglTexture> texture(new T3dOpenglTexture);
  EXPECT_THROW(texture->Setup(flat), ERangeError);
}

// SetKind stores the kind before it judges it, so a caller that catches the error finds the
// rejected value in GetKind. The tk1D and 9 steps prove this, since each differs from the value
// held before.
TEST_F(TextureTest, KindsWithoutATextureRaiseAndKeepTheKind) {
  TRef<T3dOpenglTexture> texture(new T3dOpenglTexture);
  EXPECT_RAISES(texture->SetKind(tkNone), ETextureExeption, "can't have a tkNone Texture");
  EXPECT_EQ(texture->GetKind(), tkNone);
  EXPECT_RAISES(texture->SetKind(tk1D), ENotImplementedExeption, "not implemeted");
  EXPECT_EQ(texture->GetKind(), tk1D);
  EXPECT_RAISES(texture->SetKind(static_cast<T3dTextureKind>(9)), ETextureExeption, "not a valid texture format");
  EXPECT_EQ(texture->GetKind(), static_cast<T3dTextureKind>(9));

  // Setup lets the error of SetKind through unchanged.
  T3dTextureParams params = ImageParams(ByteImage(4, 4, 1, ffRGB), tfRGB);
  params.Kind = tkNone;
  EXPECT_RAISES(texture->Setup(params), ETextureExeption, "can't have a tkNone Texture");
}

// The kind decides how many faces exist: six for a cube map, one for tk2D. Changing it resizes the
// list from the end, so face 0 keeps its image while indices 1 to 5 stop being valid.
TEST_F(TextureTest, ResizingTheKindKeepsTheRemainingImages) {
  TRef<I3dImage> image = ByteImage(4, 4, 1, ffRGB);
  T3dTextureParams params = ImageParams(image, tfRGB);
  params.Kind = tkCubeMap;
  TRef<T3dOpenglTexture> texture = Make(params);
  EXPECT_EQ(texture->GetImage(0), image);
  // Face 5 was given no image, yet asking for it is allowed; only an index outside the faces
  // raises.
  EXPECT_NO_THROW(texture->GetImage(5));
  EXPECT_THROW(texture->GetImage(6), ERangeError);
  texture->SetKind(tk2D);
  EXPECT_EQ(texture->GetImage(0), image);
  EXPECT_THROW(texture->GetImage(1), ERangeError);
  EXPECT_THROW(texture->GetImage(-1), ERangeError);
  // The setter and the face info keep the same range as GetImage.
  EXPECT_THROW(texture->SetImage(1, image), ERangeError);
  EXPECT_THROW(texture->GetFaceInfo(1), ERangeError);
}

TEST_F(TextureTest, ThreeDimensionalTexturesNeedTheExtension) {
  // Slice 0 red, slice 1 blue.
  std::vector<uint8_t> bytes;
  // Eight texels make a 2 x 2 x 2 volume: the first four form slice 0 and the last four slice 1.
  for (int i = 0; i < 8; ++i) bytes.insert(bytes.end(), i < 4 ? kRed : kBlue, (i < 4 ? kRed : kBlue) + 3);
  T3dTextureParams params = ImageParams(ByteImage(2, 2, 2, ffRGB, bytes), tfRGB);
  params.Kind = tk3D;
  {
    // The block ends the guard's life, so the extension is usable again for the real volume below.
    TExtensionStatesGuard states;
    states.SetUsable(extEXT_texture3D, false);
    TRef<T3dOpenglTexture> flat = Make(params);
    // Without the extension the kind itself turns into tk2D and the depth into 1. Only slice 0 is
    // then uploaded, which is why the quad is red and shows no blue.
    EXPECT_EQ(flat->GetKind(), tk2D);
    EXPECT_EQ(flat->GetSize(0).Depth, 1);
    flat->Load();
    DrawTexturedQuad(*flat);
    EXPECT_EQ(ReadPixel(200, 200), (TPixel{255, 0, 0, 255}));
  }
  // The rest needs a driver with 3D textures; stopping here tells a missing extension apart from a
  // failing upload.
  ASSERT_TRUE(ExtensionStates[extEXT_texture3D].Contains(esUsable));
  TRef<T3dOpenglTexture> volume = Make(params);
  EXPECT_EQ(volume->GetKind(), tk3D);
  EXPECT_EQ(volume->GetSize(0).Depth, 2);
  ASSERT_NO_THROW(volume->Load());
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_3D), static_cast<GLint>(volume->GetTextureName()));
  EXPECT_EQ(TexLevelParameter(GL_TEXTURE_3D_EXT, 0, GL_TEXTURE_DEPTH_EXT), 2);
  // The third direction has a wrap mode of its own, which a 2D texture never sets.
  EXPECT_EQ(TexParameter(GL_TEXTURE_3D_EXT, GL_TEXTURE_WRAP_R_EXT), static_cast<GLint>(GL_REPEAT));
}

// Pairs a texture format with the image layout expected for it when the texture has to make its
// own images.
struct TLayoutCase {
  T3dTextureFormat format;
  TFlexibleFormat layout;
};

// The layout follows the number of components: one goes to luminance, two to luminance alpha,
// three to RGB and four to RGBA. So tfDSDT shares the layout of tfLuminanceAlpha, and tfDSDTMag
// that of tfRGB.
TEST_F(TextureTest, ASourceContextGivesImagesOfItsSizeInTheFormatsLayout) {
  const TLayoutCase cases[] = {
      {tfAlpha, ffLuminance}, {tfLuminance, ffLuminance}, {tfLuminanceAlpha, ffLuminanceAlpha}, {tfRGB8, ffRGB},
      {tfRGB, ffRGB},         {tfRGBA, ffRGBA},           {tfDSDT, ffLuminanceAlpha},           {tfDSDTMag, ffRGB}};
  TRef<I3dContext> context(new TSourceContext(64, 64, 0));
  for (const TLayoutCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    T3dTextureParams params{};
    params.Kind = tkCubeMap;
    params.Format = c.format;
    // One context at index 0 serves all six faces.
    params.Contexts[0] = context;
    TRef<T3dOpenglTexture> texture = Make(params);
    for (int f = 0; f < 6; ++f) {
      TRef<I3dImage> image = texture->GetImage(f);
      ASSERT_TRUE(image);
      EXPECT_EQ(image->GetFormat(), c.layout);
      EXPECT_EQ(image->GetWidth(), 64u);
      // Each further face must have an image object other than that of face 0, or writing one face
      // would change the other.
      if (f > 0) {
        EXPECT_NE(image, texture->GetImage(0));
      }
    }
  }
  T3dTextureParams params{};
  params.Kind = tk2D;
  params.Contexts[0] = context;
  TRef<T3dOpenglTexture> texture(new T3dOpenglTexture);
  texture->SetDevice(device_);
  // Formats without an image layout raise during Setup, long before an upload, and the texture can
  // be set up again after such a failure.
  params.Format = tfNone;
  EXPECT_RAISES(texture->Setup(params), ETextureExeption, "can't have a use image as context texturekind");
  params.Format = tfDepthMap24;
  EXPECT_RAISES(texture->Setup(params), ENotImplementedExeption, "DepthMap24 not implemeted");
}

struct TWrapCase {
  T3dWrapMode requested;
  bool mirrored, edge, border;  // which of the three extensions are usable
  T3dWrapMode stored;
};

// Mirroring falls back to plain repeat. Clamping to the edge tries the border next and then the
// plain clamp. Clamping to the border goes straight to the plain clamp, even where edge clamping
// is usable, as the last row shows.
TEST_F(TextureTest, WrapModesFallBackToWhatTheDriverHasAndReachGL) {
  const TWrapCase cases[] = {
      {wmClamp, false, false, false, wmClamp},
      {wmRepeat, false, false, false, wmRepeat},
      {wmMirroredRepeat, true, false, false, wmMirroredRepeat},
      {wmMirroredRepeat, false, true, true, wmRepeat},
      {wmClampToEdge, false, true, false, wmClampToEdge},
      {wmClampToEdge, false, false, true, wmClampToBorder},
      {wmClampToEdge, false, false, false, wmClamp},
      {wmClampToBorder, false, true, true, wmClampToBorder},
      {wmClampToBorder, false, true, false, wmClamp},
  };
  for (const TWrapCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "requested " << int{c.requested} << " with " << c.mirrored << c.edge
                                    << c.border);
    // The states have to be in place before Make, because the fallback is chosen when the mode is
    // set and not at Load; GetWrap already reports the replacement.
    TExtensionStatesGuard states;
    states.SetUsable(extIBM_texture_mirrored_repeat, c.mirrored);
    states.SetUsable(extEXT_texture_edge_clamp, c.edge);
    states.SetUsable(extARB_texture_border_clamp, c.border);
    T3dTextureParams params = ImageParams(ByteImage(4, 4, 1, ffRGB), tfRGB);
    params.Wrap = c.requested;
    TRef<T3dOpenglTexture> texture = Make(params);
    EXPECT_EQ(texture->GetWrap(), c.stored);
    ASSERT_NO_THROW(texture->Load());
    EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), static_cast<GLint>(WrapModeValue(c.stored)));
    EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T), static_cast<GLint>(WrapModeValue(c.stored)));
  }
  TRef<T3dOpenglTexture> texture(new T3dOpenglTexture);
  texture->SetWrap(wmRepeat);
  // A value outside the modes is ignored without an error, and the mode set before stays.
  texture->SetWrap(static_cast<T3dWrapMode>(7));
  EXPECT_EQ(texture->GetWrap(), wmRepeat);
}

// The fallback to tq4Bit happens inside SetQuality, so the getter reports what will be used and
// not what was asked for. The first request runs on the driver's own table and therefore needs a
// driver with texture compression.
TEST_F(TextureTest, CompressedQualityNeedsTheExtension) {
  TRef<T3dOpenglTexture> texture(new T3dOpenglTexture);
  EXPECT_EQ(texture->GetQuality(), tq8Bit);
  texture->SetQuality(tqCompressed);
  EXPECT_EQ(texture->GetQuality(), tqCompressed);
  TExtensionStatesGuard states;
  states.SetUsable(extARB_texture_compression, false);
  texture->SetQuality(tqCompressed);
  EXPECT_EQ(texture->GetQuality(), tq4Bit);
  texture->SetQuality(tq8Bit);
  EXPECT_EQ(texture->GetQuality(), tq8Bit);
}

// The last glTexImage2D call, recorded instead of made.
struct TTexImageCall {
  int calls = 0;
  GLenum target = 0;
  // Level starts at -1 so that a recorded level 0 cannot be mistaken for no call.
  GLint level = -1, internalFormat = 0;
  GLsizei width = 0, height = 0;
  GLenum format = 0, type = 0;
  const void* pixels = nullptr;
};
// Lives at namespace level because a driver entry is a plain function pointer and cannot carry a
// captured object.
TTexImageCall texImageCall;
void RecordTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint,
                      GLenum format, GLenum type, const GLvoid* pixels) {
  // The whole record is replaced and only the count carries over: after three calls it holds 3 and
  // the arguments of the third.
  texImageCall = {texImageCall.calls + 1, target, level, internalFormat, width, height, format, type, pixels};
}

// The internal format depends on texture format and quality, the pixel format on texture format
// and image layout, and the pixel type on the image's data type alone.
struct TUploadCase {
  T3dTextureFormat format;
  T3dTextureQuality quality;
  TFlexibleFormat layout;
  TFlexibleDataType dataType;
  GLenum internalFormat, pixelFormat, pixelType;
};

// The rows show the exceptions too. tfRGB8 stays GL_RGB8 at any of the qualities tried, while
// tfRGB at tq4Bit becomes GL_RGB4. A luminance image feeds tfAlpha as GL_ALPHA, but gives tfRGB no
// pixel format, which is passed on as 0.
TEST_F(TextureTest, UploadFormatsFollowFormatQualityAndImage) {
  const TUploadCase cases[] = {
      {tfRGBA, tqCompressed, ffRGBA, fdtByte, GL_COMPRESSED_RGBA_ARB, GL_RGBA, GL_UNSIGNED_BYTE},
      {tfRGB8, tq4Bit, ffRGB, fdtByte, GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},
      {tfRGB8, tqCompressed, ffRGBA, fdtByte, GL_RGB8, GL_RGBA, GL_UNSIGNED_BYTE},
      {tfRGB, tq4Bit, ffRGB, fdtWord, GL_RGB4, GL_RGB, GL_UNSIGNED_SHORT},
      {tfLuminanceAlpha, tq8Bit, ffLuminanceAlpha, fdtByte, GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
      {tfAlpha, tqCompressed, ffLuminance, fdtSingle, GL_COMPRESSED_ALPHA_ARB, GL_ALPHA, GL_FLOAT},
      {tfDSDT, tq8Bit, ffLuminanceAlpha, fdtShortInt, GL_DSDT8_NV, GL_DSDT_NV, GL_BYTE},
      {tfDSDTMag, tq8Bit, ffRGB, fdtInteger, GL_DSDT_MAG_NV, GL_DSDT_MAG_NV, GL_INT},
      {tfRGB, tq8Bit, ffLuminance, fdtByte, GL_RGB8, 0, GL_UNSIGNED_BYTE},
  };
  // Recording instead of uploading lets rows through that a driver would refuse, such as pixel
  // format 0.
  TFakeEntry swap(glTexImage2D, &RecordTexImage2D);
  for (const TUploadCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "format " << int{c.format} << " quality " << int{c.quality});
    TRef<I3dImage> image(new T3dImage);
    image->Init(nullptr, 8, 4, 1, c.dataType, c.layout);
    T3dTextureParams params = ImageParams(image, c.format);
    TRef<T3dOpenglTexture> texture = Make(params);
    // Quality is not taken from the record here; Load has to read the value current at that
    // moment.
    texture->SetQuality(c.quality);
    texImageCall = {};
    texture->Load();
    EXPECT_EQ(texImageCall.calls, 1);
    EXPECT_EQ(texImageCall.target, GL_TEXTURE_2D);
    EXPECT_EQ(texImageCall.level, 0);
    EXPECT_EQ(texImageCall.internalFormat, static_cast<GLint>(c.internalFormat));
    EXPECT_EQ(texImageCall.width, 8);
    EXPECT_EQ(texImageCall.height, 4);
    EXPECT_EQ(texImageCall.format, c.pixelFormat);
    EXPECT_EQ(texImageCall.type, c.pixelType);
    // The pointer must be the image's own memory, so no converted copy is sent.
    EXPECT_EQ(texImageCall.pixels, image->GetData());
  }
}

TEST_F(TextureTest, AnUploadTheDriverRejectsRaisesFromTheFinalCheck) {
  // Alpha from an RGB image has no pixel format.
  T3dTextureParams params = ImageParams(ByteImage(4, 4, 1, ffRGB), tfAlpha);
  TRef<T3dOpenglTexture> texture = Make(params);
  // The missing pixel format reaches the driver as 0, which it answers with GL_INVALID_ENUM, 1280
  // in decimal.
  EXPECT_RAISES(texture->Load(), ETextureExeption, "; errnum:1280");
  // GL starts a texture with GL_NEAREST_MIPMAP_LINEAR, so GL_LINEAR here proves that the
  // parameters were set before the check that raised.
  EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), static_cast<GLint>(GL_LINEAR));
}

TEST_F(TextureTest, AnEarlierErrorSurfacesBeforeAnyParameterIsSet) {
  T3dTextureParams params = ImageParams(ByteImage(4, 4, 1, ffRGB), tfRGB);
  params.Wrap = wmClamp;
  TRef<T3dOpenglTexture> texture = Make(params);
  // No such capability exists, so this plants GL_INVALID_ENUM without touching the texture.
  glEnable(0xFFFF);
  EXPECT_RAISES(texture->Load(), ETextureExeption, "; errnum:1280");
  // GL_REPEAT is GL's initial value. The texture asks for wmClamp, so an unchanged wrap shows that
  // Load gave up before setting it.
  EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), static_cast<GLint>(GL_REPEAT));
  // Raising has used the error up, so it does not come back in a later check.
  EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

// gluBuild2DMipmaps calls, counted on the way to the real one.
int gluBuildCalls = 0;
// Has to be filled from the swapped entry before the first Load, since the counting function calls
// through it without a check.
GLint (*realGluBuild)(GLenum, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*) = nullptr;
GLint CountGluBuild(GLenum target, GLint components, GLsizei width, GLsizei height, GLenum format, GLenum type,
                    const void* data) {
  ++gluBuildCalls;
  return realGluBuild(target, components, width, height, format, type, data);
}

// The first three fields are the set-up, the others what GL and the counter must show afterwards.
struct TMipmapCase {
  bool generateUsable;
  T3dMipmapMode mode;
  bool filter;
  GLenum minFilter, magFilter;
  GLint generate;
  int gluCalls;
  GLint level1Width;  // 0 when the texture has no level 1
};

// With the extension, each mode but mmNone lets the driver make the levels, and a level 1 of 8 / 2
// = 4 appears. Without it, mmBuild goes through GLU once, while mmGenerate ends with no mipmaps
// and a plain linear filter. mmLevels keeps GL_LINEAR even when levels exist, and Filter off means
// GL_NEAREST both ways.
TEST_F(TextureTest, FiltersAndMipmapModesAsGLStateShowsThem) {
  const TMipmapCase cases[] = {
      {true, mmNone, true, GL_LINEAR, GL_LINEAR, 0, 0, 0},
      {true, mmBuild, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, 1, 0, 4},
      {true, mmGenerate, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, 1, 0, 4},
      {true, mmLevels, true, GL_LINEAR, GL_LINEAR, 1, 0, 4},
      {true, mmBuild, false, GL_NEAREST, GL_NEAREST, 1, 0, 4},
      {false, mmNone, true, GL_LINEAR, GL_LINEAR, 0, 0, 0},
      {false, mmBuild, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, 0, 1, 4},
      {false, mmGenerate, true, GL_LINEAR, GL_LINEAR, 0, 0, 0},
      {false, mmNone, false, GL_NEAREST, GL_NEAREST, 0, 0, 0},
  };
  // The rows with generateUsable set need real driver support, as they read back the levels the
  // driver made.
  ASSERT_TRUE(ExtensionStates[extSGIS_generate_mipmap].Contains(esUsable));
  TFakeEntry swap(gluBuild2DMipmaps, &CountGluBuild);
  realGluBuild = swap.Saved();
  for (const TMipmapCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "generate " << c.generateUsable << " mode " << int{c.mode} << " filter "
                                    << c.filter);
    TExtensionStatesGuard states;
    states.SetUsable(extSGIS_generate_mipmap, c.generateUsable);
    T3dTextureParams params = ImageParams(ByteImage(8, 8, 1, ffRGBA), tfRGBA);
    params.MipmapMode = c.mode;
    params.Filter = c.filter;
    TRef<T3dOpenglTexture> texture = Make(params);
    // The counter adds up over the cases, so each one starts it again.
    gluBuildCalls = 0;
    ASSERT_NO_THROW(texture->Load());
    EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), static_cast<GLint>(c.minFilter));
    EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), static_cast<GLint>(c.magFilter));
    EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS), c.generate);
    EXPECT_EQ(gluBuildCalls, c.gluCalls);
    EXPECT_EQ(TexLevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 8);
    EXPECT_EQ(TexLevelParameter(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH), c.level1Width);
  }
}

TEST_F(TextureTest, LoadUploadsOnceAndDrawsRowZeroAtTheBottom) {
  T3dTextureParams params = ImageParams(ByteImage(4, 4, 1, ffRGB, BlueBottomRow(4, 4)), tfRGB);
  // Nearest filtering keeps the colours pure; linear filtering would blend blue and red around the
  // row border.
  params.Filter = false;
  TRef<T3dOpenglTexture> texture = Make(params);
  EXPECT_FALSE(texture->Loaded);
  texture->Load();
  EXPECT_TRUE(texture->Loaded);
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture->GetTextureName()));
  // Unbinding first means the quad can show the picture only if drawing binds the texture again.
  glBindTexture(GL_TEXTURE_2D, 0);
  DrawTexturedQuad(*texture);
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture->GetTextureName()));
  EXPECT_EQ(ReadPixel(128, 5), (TPixel{0, 0, 255, 255}));
  // Four rows over 256 pixels are 64 pixels each, so y = 60 is still in the blue row 0 and y = 70
  // already in the red row 1.
  EXPECT_EQ(ReadPixel(128, 60), (TPixel{0, 0, 255, 255}));
  EXPECT_EQ(ReadPixel(128, 70), (TPixel{255, 0, 0, 255}));
  EXPECT_EQ(ReadPixel(128, 250), (TPixel{255, 0, 0, 255}));
  EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(TextureTest, RowsOfAnyLengthUploadUnsheared) {
  // 3 x 2 RGB texels: rows of 9 bytes, not a multiple of four.
  const std::vector<uint8_t> bytes = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 255, 255, 0};
  // With GL's initial unpack alignment of 4, the second row would be read from byte 12 instead of
  // byte 9 and begin with the black texel instead of the white one.
  T3dTextureParams params = ImageParams(ByteImage(3, 2, 1, ffRGB, bytes), tfRGB);
  params.Filter = false;
  TRef<T3dOpenglTexture> texture = Make(params);
  texture->Load();
  DrawTexturedQuad(*texture);
  const TPixel expected[2][3] = {{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}},
                                 {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 0, 255}}};
  // The points lie near the texel centres: x = 42, 127 and 212 for three columns of about 85
  // pixels, y = 64 and 192 for two rows of 128.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(ReadPixel(42 + 85 * x, 64 + 128 * y), expected[y][x]) << x << "," << y;
}

// Until Load has run, Apply does not bind the texture's own name. It sends the image to object 0
// each time, so the image set last is the one in use.
TEST_F(TextureTest, ANeverLoadedTextureUploadsToTheDefaultObjectAtEveryApply) {
  TRef<T3dOpenglTexture> texture = Make(ImageParams(ByteImage(4, 4, 1, ffRGB), tfRGB));
  texture->Apply();
  EXPECT_TRUE(IsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
  EXPECT_EQ(TexLevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 4);
  // A different size makes a second upload visible: the width drops from 4 to 2.
  texture->SetImage(0, ByteImage(2, 2, 1, ffRGB));
  texture->Apply();
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
  EXPECT_EQ(TexLevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 2);
  glBindTexture(GL_TEXTURE_2D, texture->GetTextureName());
  EXPECT_EQ(TexLevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 0) << "its own object stays empty";

  // Once loaded, applying only binds: a later image is not sent.
  texture->Load();
  // The 8 x 8 image stays on the client side. The width remains 2, the size of the image present
  // when Load ran.
  texture->SetImage(0, ByteImage(8, 8, 1, ffRGB));
  glBindTexture(GL_TEXTURE_2D, 0);
  texture->Apply();
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture->GetTextureName()));
  EXPECT_EQ(TexLevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 2);
  glDisable(GL_TEXTURE_2D);
}

// An edge of 64 gives the levels 64, 32, 16, 8, 4, 2 and 1, seven in all, each with an image of
// its own per face. SetupCubeMap fills in the format, wrap, filter and mipmap mode without a
// record.
TEST_F(TextureTest, CubeMapsHoldEveryLevelOfTheNormalisationFaces) {
  TRef<T3dOpenglTexture> cube(new T3dOpenglTexture);
  cube->SetupCubeMap(64);
  EXPECT_EQ(cube->GetKind(), tkCubeMap);
  EXPECT_EQ(cube->GetFormat(), tfRGB8);
  EXPECT_EQ(cube->MipmapMode, mmLevels);
  EXPECT_EQ(cube->GetWrap(), wmClampToEdge);
  EXPECT_TRUE(cube->GetFilter());
  EXPECT_EQ(cube->LevelCount, 7);
  T3dTextureSize size = cube->GetSize(0);
  EXPECT_EQ((std::vector<int>{size.Width, size.Height, size.Depth}), (std::vector<int>{64, 64, 1}));
  ASSERT_EQ(cube->Images.size(), 6u);
  for (int f = 0; f < 6; ++f) {
    ASSERT_EQ(cube->Images[static_cast<size_t>(f)].size(), 7u);
    for (int level = 0; level < 7; ++level) {
      IFlexibleImage& image = *cube->Images[static_cast<size_t>(f)][static_cast<size_t>(level)];
      EXPECT_EQ(image.GetWidth(), 64u >> level);
      EXPECT_EQ(image.GetFormat(), ffRGB);
    }
  }
  T3dImage expected;
  // Level 2 has the edge 64 >> 2 = 16. The face value also serves as the index into Images, so the
  // order of the faces there has to match the enumeration.
  expected.MakeNormalizationCubeFace(16, cfNegativeY);
  IFlexibleImage& negativeY = *cube->Images[cfNegativeY][2];
  EXPECT_EQ(std::memcmp(negativeY.GetData(), expected.GetData(), 16 * 16 * 3), 0);

  // SetupCubeMap makes no GL name, so it is supplied here, before Load.
  GLuint name = 0;
  glGenTextures(1, &name);
  cube->SetTextureName(name);
  ASSERT_NO_THROW(cube->Load());
  EXPECT_EQ(TexParameter(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_WRAP_S), static_cast<GLint>(GL_CLAMP_TO_EDGE));
  EXPECT_EQ(TexParameter(GL_TEXTURE_CUBE_MAP_ARB, GL_TEXTURE_MIN_FILTER), static_cast<GLint>(GL_LINEAR));
  for (int f = 0; f < 6; ++f)
    for (int level = 0; level < 7; ++level)
      EXPECT_EQ(TexLevelParameter(CubeFaceTarget(static_cast<T3dCubeFace>(f)), level, GL_TEXTURE_WIDTH), 64 >> level);
  const std::vector<uint8_t> texels = TexImageRGBA(GL_TEXTURE_CUBE_MAP_NEGATIVE_Y_ARB, 2, 16, 16);
  const auto* rgb = static_cast<const uint8_t*>(expected.GetData());
  // The texels read back have four bytes each and the expected picture three, hence the two
  // strides. Alpha is fixed at 255 on both sides, so only the colours are compared.
  for (int i = 0; i < 16 * 16; ++i) {
    ASSERT_EQ((TPixel{texels[i * 4], texels[i * 4 + 1], texels[i * 4 + 2], 255}),
              (TPixel{rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2], 255}))
        << "texel " << i;
  }
}

// Halving rounds down until the edge is 1. For 100 this gives 100, 50, 25, 12, 6, 3 and 1, as many
// levels as there are powers of two from 1 to 64. An edge of 1 has a single level, and 0 raises.
TEST_F(TextureTest, CubeMapLevelsCountThePowersOfTwoUpToTheEdge) {
  const std::pair<int32_t, std::vector<uint32_t>> cases[] = {{1, {1}}, {100, {100, 50, 25, 12, 6, 3, 1}}};
  for (const auto& [edge, edges] : cases) {
    SCOPED_TRACE(edge);
    TRef<T3dOpenglTexture> cube(new T3dOpenglTexture);
    cube->SetupCubeMap(edge);
    ASSERT_EQ(cube->Images[0].size(), edges.size());
    for (size_t level = 0; level < edges.size(); ++level) EXPECT_EQ(cube->Images[3][level]->GetWidth(), edges[level]);
    GLuint name = 0;
    glGenTextures(1, &name);
    cube->SetTextureName(name);
    ASSERT_NO_THROW(cube->Load());
    // The last level must have reached width 1, otherwise the chain would be incomplete.
    EXPECT_EQ(
        TexLevelParameter(GL_TEXTURE_CUBE_MAP_POSITIVE_Z_ARB, static_cast<GLint>(edges.size() - 1), GL_TEXTURE_WIDTH),
        1);
  }
  TRef<T3dOpenglTexture> cube(new T3dOpenglTexture);
  EXPECT_THROW(cube->SetupCubeMap(0), ERangeError);
}

TEST_F(TextureTest, AFailedCubeUploadRaisesItsOwnError) {
  TRef<T3dOpenglTexture> cube(new T3dOpenglTexture);
  cube->SetupCubeMap(4);
  // Changing the format after the set-up leaves the RGB images in place, and tfAlpha has no pixel
  // format for those. The driver's error is the same 1280 as for a 2D texture, but a cube map
  // raises its own exception type.
  cube->SetFormat(tfAlpha);
  EXPECT_RAISES(cube->Load(), EUploadCubemapExeption, "Cubemap upload failed; errnum:1280");
}

// The texture is smaller than the window, so only the lower-left 128 x 64 pixels belong in it.
TEST_F(TextureTest, UpdateCopiesTheLowerLeftOfTheReadBufferIntoLevelZero) {
  T3dTextureParams params{};
  params.Kind = tk2D;
  params.Format = tfRGB;
  params.Contexts[0] = new TSourceContext(128, 64, 0);
  TRef<T3dOpenglTexture> texture = Make(params);
  texture->Load();
  EXPECT_EQ(TexLevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 128);
  EXPECT_EQ(TexLevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT), 64);

  // The buffer: green, with red in its lower-left 64 x 32 pixels.
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // glClear respects the scissor box, so the second clear paints just the corner. The test is
  // switched off again afterwards so that it limits nothing later.
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 64, 32);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  // Update has to bind the texture by itself before it copies.
  glBindTexture(GL_TEXTURE_2D, 0);
  texture->Update();
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture->GetTextureName()));
  const std::vector<uint8_t> texels = TexImageRGBA(GL_TEXTURE_2D, 0, 128, 64);
  const TPixel red{255, 0, 0, 255};
  const TPixel green{0, 255, 0, 255};
  // The texels sit on both sides of the red corner's border: (63, 31) is its last one, (64, 31)
  // lies just right of it and (63, 32) just above. An offset of one pixel would fail here.
  EXPECT_EQ(Texel(texels, 128, 0, 0), red);
  EXPECT_EQ(Texel(texels, 128, 63, 31), red);
  EXPECT_EQ(Texel(texels, 128, 64, 31), green);
  EXPECT_EQ(Texel(texels, 128, 63, 32), green);
  EXPECT_EQ(Texel(texels, 128, 127, 63), green);
}

TEST_F(TextureTest, UpdateOfACubeCopiesIntoTheChosenFace) {
  T3dTextureParams params{};
  params.Kind = tkCubeMap;
  params.Format = tfRGBA;
  params.Contexts[0] = new TSourceContext(16, 16, 0);
  TRef<T3dOpenglTexture> texture = Make(params);
  texture->Load();
  // The chosen face is state of the texture; Update reads it to pick the target of the copy.
  texture->SetCubeFace(cfNegativeY);
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  texture->Update();
  const std::vector<uint8_t> chosen = TexImageRGBA(GL_TEXTURE_CUBE_MAP_NEGATIVE_Y_ARB, 0, 16, 16);
  const std::vector<uint8_t> other = TexImageRGBA(GL_TEXTURE_CUBE_MAP_POSITIVE_Y_ARB, 0, 16, 16);
  EXPECT_EQ(Texel(chosen, 16, 0, 0), (TPixel{0, 0, 255, 255}));
  EXPECT_EQ(Texel(chosen, 16, 15, 15), (TPixel{0, 0, 255, 255}));
  // The opposite face only has to differ from the blue of the buffer; what it holds instead is
  // left open.
  EXPECT_NE(Texel(other, 16, 15, 15), (TPixel{0, 0, 255, 255}));
}

// glCopyTexSubImage2D calls, recorded instead of made.
int copyCalls = 0;
void RecordCopy(GLenum, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei) { ++copyCalls; }

// Before Load there is no storage to copy into, so Update skips the copy but still looks at the GL
// error flag, and raises an error that was there before the call.
TEST_F(TextureTest, AnUnloadedContextTextureOnlyChecksForErrors) {
  T3dTextureParams params{};
  params.Kind = tk2D;
  params.Format = tfRGB;
  params.Contexts[0] = new TSourceContext(16, 16, 0);
  TRef<T3dOpenglTexture> texture = Make(params);
  TFakeEntry swap(glCopyTexSubImage2D, &RecordCopy);
  copyCalls = 0;
  EXPECT_NO_THROW(texture->Update());
  glEnable(0xFFFF);
  EXPECT_RAISES(texture->Update(), ETextureExeption, "UpdateArea failed; errnum:1280");
  EXPECT_EQ(copyCalls, 0);
}

// wglBindTexImageARB calls with the 2D texture bound at the time, recorded instead of made.
struct TBindCall {
  HPBUFFERARB pbuffer;
  int buffer;
  GLint bound;
  // Compares the three members, so that a whole call can be checked at once.
  friend bool operator==(const TBindCall&, const TBindCall&) = default;
};
std::vector<TBindCall> bindCalls;
BOOL RecordBind(HPBUFFERARB pbuffer, int buffer) {
  // The binding is read during the call because wglBindTexImageARB attaches the buffer to
  // whichever texture is bound at that moment.
  bindCalls.push_back({pbuffer, buffer, Integer(GL_TEXTURE_BINDING_2D)});
  // A non-zero BOOL reports success to the caller.
  return 1;
}

// The buffer itself serves as the image, so Load sets parameters without uploading, Update has
// nothing to copy, and the binding happens at Apply.
TEST_F(TextureTest, APixelBufferSourceIsBoundNotCopied) {
  T3dTextureParams params{};
  params.Kind = tk2D;
  params.Format = tfRGBA;
  params.Wrap = wmClamp;
  params.Filter = false;
  // 77 is only a marker for the pixel buffer; it comes back in the recorded call and never reaches
  // the driver.
  params.Contexts[0] = new TSourceContext(64, 64, 0, ctPbufferTexture, 77);
  TRef<T3dOpenglTexture> texture = Make(params);
  TFakeEntry images(glTexImage2D, &RecordTexImage2D);
  TFakeEntry copies(glCopyTexSubImage2D, &RecordCopy);
  TFakeEntry binds(newOpenGL::wglBindTexImageARB, &RecordBind);
  texImageCall = {};
  copyCalls = 0;
  bindCalls.clear();
  texture->Load();
  EXPECT_EQ(texImageCall.calls, 0);
  // Clamp and nearest both differ from GL's initial values, so they show that Load set the
  // parameters even without an upload.
  EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), static_cast<GLint>(GL_CLAMP));
  EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), static_cast<GLint>(GL_NEAREST));
  texture->Update();
  EXPECT_EQ(copyCalls, 0);
  EXPECT_TRUE(bindCalls.empty());
  // With nothing bound, the name recorded in the call proves that Apply binds the texture before
  // it attaches the buffer.
  glBindTexture(GL_TEXTURE_2D, 0);
  texture->Apply();
  const GLint name = static_cast<GLint>(texture->GetTextureName());
  ASSERT_EQ(bindCalls.size(), 1u);
  EXPECT_EQ(bindCalls[0], (TBindCall{77, WGL_FRONT_LEFT_ARB, name})) << "bound as the image of this texture";
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), name);
  glDisable(GL_TEXTURE_2D);
}

// With no context to copy from, Update refreshes the texture from its image, but only after Load.
TEST_F(TextureTest, UpdateWithoutASourceSendsTheImageAgainOnceLoaded) {
  TRef<I3dImage> image = ByteImage(2, 2, 1, ffRGB, BlueBottomRow(2, 2));
  TRef<T3dOpenglTexture> texture = Make(ImageParams(image, tfRGB));
  TFakeEntry copies(glCopyTexSubImage2D, &RecordCopy);
  copyCalls = 0;
  texture->Update();
  EXPECT_EQ(TexLevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 0) << "nothing before Load";
  texture->Load();
  auto* bytes = static_cast<uint8_t*>(image->GetData());
  // Texel (0, 0) turns from blue to green directly in the image's memory. The texture is not told;
  // Update has to read the bytes afresh.
  bytes[0] = 0;
  bytes[1] = 255;
  bytes[2] = 0;
  glBindTexture(GL_TEXTURE_2D, 0);
  texture->Update();
  EXPECT_EQ(copyCalls, 0);
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture->GetTextureName()));
  const std::vector<uint8_t> texels = TexImageRGBA(GL_TEXTURE_2D, 0, 2, 2);
  EXPECT_EQ(Texel(texels, 2, 0, 0), (TPixel{0, 255, 0, 255}));
  // The neighbours keep blue and red, so the whole image was sent again and not a single texel
  // moved.
  EXPECT_EQ(Texel(texels, 2, 1, 0), (TPixel{0, 0, 255, 255}));
  EXPECT_EQ(Texel(texels, 2, 0, 1), (TPixel{255, 0, 0, 255}));
}

// Data points into the image's own memory and is no copy. The info describes the image held when
// it was asked for, so after SetImage it has to be fetched again.
TEST_F(TextureTest, FaceInfoDescribesTheLevelZeroImage) {
  TRef<I3dImage> image = ByteImage(8, 4, 1, ffRGBA);
  TRef<T3dOpenglTexture> texture = Make(ImageParams(image, tfRGBA));
  const T3dTextureFaceInfo info = texture->GetFaceInfo(0);
  EXPECT_EQ(info.Width, 8);
  EXPECT_EQ(info.Height, 4);
  EXPECT_EQ(info.Depth, 1);
  EXPECT_EQ(info.Data, image->GetData());
  TRef<I3dImage> other = ByteImage(2, 2, 1, ffRGBA);
  texture->SetImage(0, other);
  EXPECT_EQ(texture->GetImage(0), other);
  EXPECT_EQ(texture->GetFaceInfo(0).Data, other->GetData());
}

// The first operation does nothing and returns, the other two raise; none of them needs a device,
// a name or a set-up.
TEST_F(TextureTest, ReservedOperations) {
  TRef<T3dOpenglTexture> texture(new T3dOpenglTexture);
  EXPECT_NO_THROW(texture->ReservedA());
  EXPECT_RAISES(texture->ReservedB(), ENotImplementedExeption, "not implemented");
  EXPECT_RAISES(texture->ReservedC(), ENotImplementedExeption, "not implemented");
}

TEST_F(TextureTest, TheLastReleaseDeletesTheName) {
  TRef<T3dOpenglTexture> texture = Make(ImageParams(ByteImage(4, 4, 1, ffRGB), tfRGB));
  const GLuint name = texture->GetTextureName();
  // A generated name counts as a texture for GL only once it has been bound, so without this Load
  // the first check would fail.
  texture->Load();
  EXPECT_TRUE(IsTexture(name));
  // This is the only reference the test holds, so the texture is destroyed here while the GL
  // context is still there to delete the name.
  texture.Reset();
  EXPECT_FALSE(IsTexture(name));
}

}  // namespace
