// The device's factories on Mesa: texture images, textures from records, contexts and images,
// textures loaded by name from a data pack made by the pack writer (TGA and JPEG, drawn the
// right way up), cube maps and object buffers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Components/images/FlexibleLoader.h"
#include "Components/images/TextureImage.h"
#include "Components/images/ZLIBArchive.h"
#include "Components/opengl/Korvo3dOpenglDevice.h"
#include "Components/opengl/Korvo3dOpenglTexture.h"
#include "assets/packer/PackWriter.h"
#include "platform/graphics/GraphicFormats.h"
#include "platform/rtl/Exceptions.h"
#include "tests/opengl/GLTestWindow.h"
#include "tests/opengl/TextureTestSupport.h"
#include "tests/support/Pictures.h"
#include "tests/support/Raises.h"

using namespace newOpenGL;

namespace {

// A 4 x 4 true-colour TGA stored top row first: three red rows over a blue bottom row.
std::string RedOverBlueTarga() {
  // Bit 5 of the descriptor (0x20) marks the top row as stored first, so y = 0 in the loop below
  // is the top of the picture.
  std::string file = TTgaHeader{.Width = 4, .Height = 4, .PixelDepth = 24, .Descriptor = 0x20}.Bytes();
  // TGA pixels are stored blue, green, red, so 00 00 ff is red. The explicit length of 3 is needed
  // because the literals hold zero bytes: without it the red pixel would be an empty string and
  // the blue one a single byte.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) file += y < 3 ? std::string("\x00\x00\xff", 3) : std::string("\xff\x00\x00", 3);
  return file;
}

// A 16 x 16 JPEG: eight red rows over eight blue ones.
std::string RedOverBlueJpeg() {
  // Rows go in from the top, three bytes per pixel in red, green, blue order, the reverse of the
  // TGA above. The colour changes at row 8, on the edge of JPEG's 8 x 8 blocks.
  std::vector<uint8_t> rows;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) rows.insert(rows.end(), {uint8_t(y < 8 ? 255 : 0), 0, uint8_t(y < 8 ? 0 : 255)});
  return CompressJpeg(16, 16, rows, 3, false);
}

// A 2 x 2 grey TGA.
std::string GreyTarga() {
  // Image type 3 is uncompressed greyscale, one byte per pixel. None of the four pixel bytes is
  // zero, so the plain literal is appended whole.
  return TTgaHeader{.ImageType = 3, .Width = 2, .Height = 2, .PixelDepth = 8}.Bytes() + "\x10\x20\x30\x40";
}

// A reader for the pack's format list that makes 2 x 2 bitmaps of 16 bits per pixel, which the
// texture image takes as luminance and alpha; the pack's own readers never make such bitmaps.
// It accepts data that starts with "LA16".
class TLuminanceAlphaGraphic : public TGraphicExGraphic {
 public:
  void LoadFromStream(TStream& stream) override {
    // CanLoad leaves the stream at the magic, so its four bytes are skipped here. No pixels are
    // read: the tests look only at the layout and size, and the pack entry consists of nothing but
    // the magic.
    stream.Seek(4, soFromCurrent);
    SetPixelFormat(pf16bit);
    SetWidth(2);
    SetHeight(2);
  }
  static bool CanLoad(TStream& stream) {
    char magic[4] = {};
    // Peeks at the data and steps back by the number of bytes really read, so even a stream
    // shorter than four bytes is left where it was for the next reader to try.
    const int32_t got = stream.Read(magic, 4);
    stream.Seek(-got, soFromCurrent);
    return got == 4 && std::string(magic, 4) == "LA16";
  }
  static std::unique_ptr<TGraphicExGraphic> Create() { return std::make_unique<TLuminanceAlphaGraphic>(); }
};
const TGraphicExGraphicClass kLuminanceAlphaClass = {"TLuminanceAlphaGraphic", &TLuminanceAlphaGraphic::CanLoad,
                                                     &TLuminanceAlphaGraphic::Create};

// The texture object behind the interface.
T3dOpenglTexture& Object(const TRef<I3dTexture>& texture) { return dynamic_cast<T3dOpenglTexture&>(*texture); }

// The limits are wide because JPEG is lossy: a red of 255 may come back a little lower, with
// traces of green and blue.
bool Reddish(const TPixel& p) { return p.R > 200 && p.G < 60 && p.B < 60; }
bool Bluish(const TPixel& p) { return p.B > 200 && p.G < 60 && p.R < 60; }

// glGenTextures calls, counted on the way to the real one.
int genCalls = 0;
// Where CountGen passes its calls on. A test must fill it before the first texture name is asked
// for, or CountGen would call through null.
void (*realGen)(GLsizei, GLuint*) = nullptr;
void CountGen(GLsizei n, GLuint* names) {
  ++genCalls;
  realGen(n, names);
}

// Builds a pack in memory for each test and points the global LoaderSettings at it, so that
// loading by name reads from that pack. TearDown puts the settings back while the archive still
// exists, which leaves no dangling pointer for later tests.
class FactoriesTest : public GLTestWindow {
 protected:
  void SetUp() override {
    GLTestWindow::SetUp();
    // The driver's own extension table, whatever a test before this one left in it.
    ReadExtensions(dc_);
    TPackWriter writer;
    writer.Add("picture.tga", RedOverBlueTarga());
    writer.Add("photo.jpg", RedOverBlueJpeg());
    writer.Add("grey.tga", GreyTarga());
    writer.Add("shade.la16", "LA16");
    writer.Commit();
    packStream_ = std::make_unique<TMemoryStream>();
    packStream_->WriteBuffer(writer.Bytes().data(), static_cast<int32_t>(writer.Bytes().size()));
    // Writing left the position at the end of the data; the archive is to be opened from its
    // start.
    packStream_->SetPosition(0);
    archive_ = std::make_unique<TZLBArchive>(nullptr);
    ASSERT_TRUE(archive_->OpenFromStream(packStream_.get()));
    // The copy has to be taken before the two assignments below, since TearDown restores the whole
    // record from it.
    savedSettings_ = LoaderSettings;
    LoaderSettings.Archive = archive_.get();
    LoaderSettings.LoadMode = lmPackage;
    // Each glGetError call hands out one pending error, hence the loop. With none left over, the
    // error checks in the tests speak only of their own calls.
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  void TearDown() override {
    LoaderSettings = savedSettings_;
    GLTestWindow::TearDown();
  }

  // LoadTexture with the arguments the show's parts use, a format and a kind.
  TRef<I3dTexture> Load(const char* name, T3dTextureFormat format = tfNone, T3dTextureKind kind = tk2D) {
    TRef<I3dTexture> texture;
    device_->LoadTexture(name, 0, 0, 0, mmNone, false, wmClampToEdge, format, kind, 0, texture);
    return texture;
  }

  TRef<T3dOpenGLDevice> device_{new T3dOpenGLDevice};
  // Declared before archive_, so it is destroyed after it: the archive was opened on this stream
  // and must not outlive it.
  std::unique_ptr<TMemoryStream> packStream_;
  std::unique_ptr<TZLBArchive> archive_;
  TLoaderStruct savedSettings_;
};

TEST_F(FactoriesTest, PackedPicturesLoadUploadAndDrawTheRightWayUp) {
  // The pack entry is plain picture.tga, so the first name also shows that a Data folder in front
  // does not keep the entry from being found.
  for (const char* name : {"Data\\picture.tga", "photo.jpg"}) {
    SCOPED_TRACE(name);
    TRef<I3dTexture> texture = Load(name);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetFormat(), tfRGB);
    EXPECT_EQ(texture->GetKind(), tk2D);
    EXPECT_EQ(texture->GetWrap(), wmClampToEdge);
    EXPECT_FALSE(texture->GetFilter());
    const T3dTextureSize size = texture->GetSize(0);
    EXPECT_EQ(size.Width, std::string(name).ends_with(".jpg") ? 16 : 4);
    EXPECT_EQ(size.Height, size.Width);
    ASSERT_NO_THROW(texture->Load());
    // Black passes neither as reddish nor as bluish, so a quad that is not drawn fails the test,
    // and the first picture cannot stand in for the second.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawTexturedQuad(*texture);
    // GL counts window rows from the bottom, so y = 8 is low in the picture and y = 248 is high.
    // An upload that turned the picture over would swap the two colours.
    const TPixel bottom = ReadPixel(128, 8);
    const TPixel top = ReadPixel(128, 248);
    EXPECT_TRUE(Bluish(bottom)) << testing::PrintToString(bottom);
    EXPECT_TRUE(Reddish(top)) << testing::PrintToString(top);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
  }
}

TEST_F(FactoriesTest, LoadTextureTakesItsArgumentsAndAGivenFormat) {
  TRef<I3dTexture> texture;
  // The mipmap mode, filter flag, wrap and format all differ from those Load passes, so a fixed
  // value in place of an argument would show. The file itself is tfRGB when no format is given;
  // here tfRGBA has to win.
  device_->LoadTexture("picture.tga", 0, 0, 0, mmBuild, true, wmRepeat, tfRGBA, tk2D, 0, texture);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->GetFormat(), tfRGBA);
  EXPECT_EQ(texture->GetWrap(), wmRepeat);
  EXPECT_TRUE(texture->GetFilter());
  EXPECT_EQ(Object(texture).MipmapMode, mmBuild);
  EXPECT_EQ(texture->GetDevice(), TRef<I3dDevice>(device_.Get()));
  TRef<I3dOpenglTexture> named;
  ASSERT_TRUE(Supports(texture.Get(), named));
  EXPECT_NE(named->GetTextureName(), 0u);
  // A grey picture becomes an alpha texture.
  EXPECT_EQ(Load("grey.tga")->GetFormat(), tfAlpha);
}

TEST_F(FactoriesTest, ANameThePackLacksGivesAnEmptyAlphaTexture) {
  TRef<I3dTexture> texture;
  ASSERT_NO_THROW(texture = Load("Data\\missing.tga"));
  ASSERT_TRUE(texture);
  const T3dTextureSize size = texture->GetSize(0);
  EXPECT_EQ(size.Width, 0);
  EXPECT_EQ(size.Height, 0);
  EXPECT_EQ(texture->GetFormat(), tfAlpha);
  EXPECT_EQ(texture->GetFaceInfo(0).Data, nullptr);
  // The null face data has to go through both the upload and the drawing without an exception or a
  // GL error.
  EXPECT_NO_THROW(texture->Load());
  EXPECT_NO_THROW(DrawTexturedQuad(*texture));
  EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(FactoriesTest, ASourceKindOtherThanZeroMakesNothing) {
  // The reference starts out holding a good texture, so the last check shows that the call clears
  // it rather than leaving it alone.
  TRef<I3dTexture> texture = Load("picture.tga");
  ASSERT_TRUE(texture);
  device_->LoadTexture("picture.tga", 0, 0, 0, mmNone, true, wmRepeat, tfNone, tk2D, 1, texture);
  EXPECT_FALSE(texture);
}

TEST_F(FactoriesTest, CreateTextureNamesOnlyATextureThatWasSetUp) {
  TFakeEntry swap(glGenTextures, &CountGen);
  // CountGen is already installed at this point, so the real entry must be stored before the first
  // CreateTexture call.
  realGen = swap.Saved();
  genCalls = 0;
  T3dTextureParams params{};
  params.Kind = tk2D;
  params.Format = tfRGB;
  params.Images[0] = ByteImage(4, 4, 1, ffRGB);
  TRef<I3dTexture> first, second;
  device_->CreateTexture(params, first);
  device_->CreateTexture(params, second);
  EXPECT_EQ(genCalls, 2);
  TRef<I3dOpenglTexture> a, b;
  ASSERT_TRUE(Supports(first.Get(), a));
  ASSERT_TRUE(Supports(second.Get(), b));
  EXPECT_NE(a->GetTextureName(), 0u);
  EXPECT_NE(a->GetTextureName(), b->GetTextureName());
  EXPECT_EQ(first->GetDevice(), TRef<I3dDevice>(device_.Get()));

  // Setting up a tkNone texture raises before a name is asked for, so the count stays at 2. The
  // reference starts as a copy of first, which makes the clearing visible.
  params.Kind = tkNone;
  TRef<I3dTexture> failed = first;
  EXPECT_RAISES(device_->CreateTexture(params, failed), ETextureExeption, "can't have a tkNone Texture");
  EXPECT_FALSE(failed);
  EXPECT_EQ(genCalls, 2);
}

// One context size with the kind asked for and the kind the texture ends up with.
struct TContextKindCase {
  int32_t width, height, depth;
  T3dTextureKind requested;
  T3dTextureKind kind;
};

TEST_F(FactoriesTest, ContextTexturesTakeTheContextsSizeAndKind) {
  // Depth decides between 2D and 3D whatever was asked: 8 x 8 x 4 asked for as tk2D gives tk3D,
  // and 64 x 64 x 0 asked for as tk3D gives tk2D. A cube map request is kept, even at a height of
  // 1.
  const TContextKindCase cases[] = {{1024, 512, 0, tk2D, tk2D},
                                    {64, 64, 0, tk3D, tk2D},
                                    {8, 8, 4, tk2D, tk3D},
                                    {64, 64, 0, tkCubeMap, tkCubeMap},
                                    {64, 1, 0, tkCubeMap, tkCubeMap}};
  for (const TContextKindCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.depth << " kind " << int{c.requested});
    TRef<I3dContext> context(new TSourceContext(c.width, c.height, c.depth));
    TRef<I3dTexture> texture;
    device_->CreateContextTexture(context, tfRGBA, c.requested, texture);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetKind(), c.kind);
    EXPECT_EQ(texture->GetSourceContext(0), context);
    EXPECT_EQ(texture->GetSize(0).Width, c.width);
    EXPECT_EQ(texture->GetFormat(), tfRGBA);
    EXPECT_EQ(texture->GetWrap(), wmRepeat);
    EXPECT_TRUE(texture->GetFilter());
    EXPECT_EQ(Object(texture).MipmapMode, mmGenerate);
    TRef<I3dImage> image = texture->GetImage(0);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), static_cast<uint32_t>(c.width));
    EXPECT_EQ(image->GetHeight(), static_cast<uint32_t>(c.height));
    EXPECT_EQ(image->GetFormat(), ffRGBA);
    EXPECT_EQ(image->GetContext(), context);
  }
  // The 64 x 1 size that passed as a cube map above is refused when asked for as tk2D.
  TRef<I3dTexture> line;
  EXPECT_RAISES(device_->CreateContextTexture(new TSourceContext(64, 1, 0), tfRGB, tk2D, line), ENotImplementedExeption,
                "not implemeted");
  EXPECT_FALSE(line);
}

// A luminance-alpha picture has no texture format of its own when loaded by name; given one, it
// loads.
TEST_F(FactoriesTest, LoadTextureOfALuminanceAlphaPictureNeedsAFormat) {
  // A static local is initialised once per process, so running the test again does not register
  // the reader twice. The registration is not undone, but the reader takes only data that begins
  // with its magic.
  static const bool registered = [] {
    FileFormatList().RegisterFileFormat(kLuminanceAlphaClass);
    return true;
  }();
  ASSERT_TRUE(registered);
  // Loading the bare image first shows that the reader is found and gives the expected layout, so
  // the exception below comes from choosing a texture format and not from a failed load.
  TRef<I3dImage> image(new T3dImage);
  ASSERT_TRUE(image->TryLoadFromFile("shade.la16"));
  ASSERT_EQ(image->GetFormat(), ffLuminanceAlpha);

  TRef<I3dTexture> texture;
  EXPECT_RAISES(texture = Load("shade.la16"), smallSysUtils::Exception, "not implemented");
  texture = Load("shade.la16", tfLuminanceAlpha);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->GetFormat(), tfLuminanceAlpha);
  EXPECT_EQ(texture->GetSize(0).Width, 2);
}

struct TImageFormatCase {
  TFlexibleFormat layout;
  uint32_t depth;
  T3dTextureFormat format;
  T3dTextureKind kind;
};

TEST_F(FactoriesTest, ImageTexturesTakeTheirFormatFromTheLayout) {
  // Plain luminance becomes tfAlpha, and a depth of 2 turns the texture into tk3D. Luminance with
  // alpha gets its format here without being told, unlike in LoadTexture.
  const TImageFormatCase cases[] = {{ffLuminance, 1, tfAlpha, tk2D},
                                    {ffLuminanceAlpha, 1, tfLuminanceAlpha, tk2D},
                                    {ffRGB, 1, tfRGB, tk2D},
                                    {ffRGBA, 2, tfRGBA, tk3D}};
  for (const TImageFormatCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    TRef<I3dImage> image = ByteImage(4, 2, c.depth, c.layout);
    TRef<I3dTexture> texture;
    device_->CreateImageTexture(image, texture);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetFormat(), c.format);
    EXPECT_EQ(texture->GetKind(), c.kind);
    EXPECT_EQ(texture->GetImage(0), image);
    EXPECT_EQ(texture->GetWrap(), wmRepeat);
    EXPECT_TRUE(texture->GetFilter());
    EXPECT_EQ(Object(texture).MipmapMode, mmNone);
    EXPECT_NO_THROW(texture->Load());
  }
}

TEST_F(FactoriesTest, CubeMapsAreNamedNormalisationMaps) {
  TFakeEntry swap(glGenTextures, &CountGen);
  realGen = swap.Saved();
  genCalls = 0;
  TRef<I3dTexture> cube;
  device_->CreateCubeMap(16, cube);
  ASSERT_TRUE(cube);
  EXPECT_EQ(genCalls, 1);
  EXPECT_EQ(cube->GetKind(), tkCubeMap);
  EXPECT_EQ(cube->GetFormat(), tfRGB8);
  EXPECT_EQ(cube->GetDevice(), TRef<I3dDevice>(device_.Get()));
  // A side of 16 halves through 8, 4 and 2 down to 1, which makes five levels. Index 5 is the last
  // cube face, the negative z one, whose level 4 is checked below to be 16 >> 4 = 1 texel wide.
  EXPECT_EQ(Object(cube).Images[5].size(), 5u);
  ASSERT_NO_THROW(cube->Load());
  EXPECT_EQ(TexLevelParameter(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z_ARB, 4, GL_TEXTURE_WIDTH), 1);

  // A size of 0 is refused before a name is generated, so the count stays at 1, and the reference
  // that held the cube is cleared.
  TRef<I3dTexture> none = cube;
  EXPECT_THROW(device_->CreateCubeMap(0, none), ERangeError);
  EXPECT_FALSE(none);
  EXPECT_EQ(genCalls, 1);
}

TEST_F(FactoriesTest, ImagesAndObjectBuffers) {
  TRef<I3dImage> empty;
  device_->CreateImage(empty);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->GetWidth(), 0u);
  EXPECT_EQ(empty->GetData(), nullptr);

  TRef<I3dContext> context(new TSourceContext(32, 16, 0));
  TRef<I3dImage> sized;
  // Width and height come from the context, data type and layout from the arguments. Unlike the
  // plain image above, this one has its memory as soon as it is made.
  device_->CreateContextImage(context, fdtSingle, ffRGBA, sized);
  ASSERT_TRUE(sized);
  EXPECT_EQ(sized->GetWidth(), 32u);
  EXPECT_EQ(sized->GetHeight(), 16u);
  EXPECT_EQ(sized->GetDataType(), fdtSingle);
  EXPECT_EQ(sized->GetFormat(), ffRGBA);
  EXPECT_EQ(sized->GetContext(), context);
  EXPECT_NE(sized->GetData(), nullptr);

  TRef<I3dObjectBuffer> first, second;
  device_->CreateObjectBuffer(0, first);
  // The second buffer is there to show that each call makes a new object instead of handing out a
  // shared one.
  device_->CreateObjectBuffer(0, second);
  ASSERT_TRUE(first);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->GetVertexBuffers()->Count(), 0);
  EXPECT_EQ(first->GetIndexBuffers()->Count(), 0);
}

}  // namespace
