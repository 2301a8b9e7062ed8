// The texture image: loading k3dTex, TGA and JPEG by content with the bottom row as row 0,
// from streams and from a data pack made by the pack writer; failed loads that leave the image
// as it was; the bitmap copy of each pixel format; saving TGA and k3dTex; the size of a render
// context; and the normalisation cube faces.
#include "Components/images/TextureImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Components/images/FlexibleLoader.h"
#include "Components/images/k3dTex.h"
#include "assets/packer/PackWriter.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/Targa.h"
#include "platform/rtl/Exceptions.h"
#include "tests/images/FakeContext.h"
#include "tests/support/Pictures.h"
#include "tests/support/Raises.h"
#include "tests/support/TempDir.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct TBytesStream : TMemoryStream {
  explicit TBytesStream(const std::string& bytes) {
    if (!bytes.empty()) WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    SetPosition(0);
  }
};

std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

TRef<I3dImage> NewImage() { return new T3dImage; }

// Pixel (x, y) of slice 0 of a byte image, all its channels.
Bytes PixelAt(I3dImage& image, uint32_t x, uint32_t y) {
  Bytes p;
  const uint32_t channels = FlexibleChannelCount(image.GetFormat());
  for (uint32_t c = 0; c < channels; ++c) p.push_back(image.GetByte(x, y, 0, static_cast<uint8_t>(c)));
  return p;
}

// The whole element block.
Bytes Block(I3dImage& image) {
  const auto* p = static_cast<const uint8_t*>(image.GetData());
  return Bytes(p, p + image.GetInstance()->GetDataSize());
}

void ExpectEmpty(I3dImage& image) {
  EXPECT_EQ(image.GetWidth(), 0u);
  EXPECT_EQ(image.GetHeight(), 0u);
  EXPECT_EQ(image.GetDepth(), 0u);
  EXPECT_EQ(image.GetData(), nullptr);
}

// A 2 x 3 24-bit TGA of distinct pixels, stored bottom row first or top row first. Display
// rows top to bottom hold (blue, green, red): row r, column c = (10 + r * 60 + c * 30, +10, +20).
std::string Tga24(bool topFirst) {
  std::string rows[3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c) {
      const auto b = static_cast<char>(10 + r * 60 + c * 30);
      rows[r] += std::string{b, static_cast<char>(b + 10), static_cast<char>(b + 20)};
    }
  const TTgaHeader header{.Width = 2, .Height = 3, .Descriptor = static_cast<uint8_t>(topFirst ? 0x20 : 0)};
  return header.Bytes() + (topFirst ? rows[0] + rows[1] + rows[2] : rows[2] + rows[1] + rows[0]);
}

// A 16 x 16 JPEG, red above, blue below.
std::string RedOverBlue(bool progressive = false) {
  Bytes rgb;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint8_t red = y < 8 ? 255 : 0;
      rgb.insert(rgb.end(), {red, 0, static_cast<uint8_t>(255 - red)});
    }
  return CompressJpeg(16, 16, rgb, 3, progressive);
}

void ExpectNear(const Bytes& got, const Bytes& want, int tolerance) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "channel " << i;
}

TEST(T3dImage, AnswersAllThreeImageInterfacesAsOneObject) {
  TRef<I3dImage> image = NewImage();
  TRef<IExtendedImage> extended;
  TRef<IFlexibleImage> flexible;
  ASSERT_TRUE(Supports(image.Get(), extended));
  ASSERT_TRUE(Supports(image.Get(), flexible));
  TRef<I3dImage> again;
  ASSERT_TRUE(Supports(flexible.Get(), again));
  EXPECT_EQ(again.Get(), image.Get());
  ExpectEmpty(*image);
  EXPECT_EQ(image->GetContext(), nullptr);
  EXPECT_EQ(image->ReservedA(7), 0);
  EXPECT_TRUE(image->Refresh(0));
  ExpectEmpty(*image);
}

// The picture's top row is the image's last row, whichever order the file stores its rows in.
TEST(T3dImage, TgaLoadsWithTheBottomRowAsRowZero) {
  for (bool topFirst : {true, false}) {
    SCOPED_TRACE(topFirst ? "top-left origin" : "bottom-left origin");
    TRef<I3dImage> image = NewImage();
    TBytesStream stream(Tga24(topFirst));
    image->LoadFromStream(stream);
    ASSERT_EQ(image->GetFormat(), ffRGB);
    ASSERT_EQ(image->GetDataType(), fdtByte);
    ASSERT_EQ(image->GetWidth(), 2u);
    ASSERT_EQ(image->GetHeight(), 3u);
    EXPECT_EQ(image->GetDepth(), 1u);
    // The displayed top-left pixel (blue 10, green 20, red 30) is pixel (0, Height - 1).
    EXPECT_EQ(PixelAt(*image, 0, 2), (Bytes{30, 20, 10}));
    EXPECT_EQ(PixelAt(*image, 1, 2), (Bytes{60, 50, 40}));
    // The bottom row of the picture, which a bottom-left file stores first, is row 0.
    EXPECT_EQ(PixelAt(*image, 0, 0), (Bytes{150, 140, 130}));
    EXPECT_EQ(PixelAt(*image, 1, 0), (Bytes{180, 170, 160}));
  }
}

TEST(T3dImage, ThirtyTwoBitTgaKeepsItsAlpha) {
  const TTgaHeader header{.Width = 1, .Height = 1, .PixelDepth = 32, .Descriptor = 8};
  TBytesStream stream(header.Bytes() + Str({1, 2, 3, 4}));
  TRef<I3dImage> image = NewImage();
  image->LoadFromStream(stream);
  ASSERT_EQ(image->GetFormat(), ffRGBA);
  EXPECT_EQ(PixelAt(*image, 0, 0), (Bytes{3, 2, 1, 4}));
}

TEST(T3dImage, GreyTgaLoadsAsLuminance) {
  const TTgaHeader header{.ImageType = 11, .Width = 2, .Height = 2, .PixelDepth = 8};
  TBytesStream stream(header.Bytes() + Str({0x01, 5, 6, 0x81, 7}));  // bottom row 5 6, top row 7 7
  TRef<I3dImage> image = NewImage();
  image->LoadFromStream(stream);
  ASSERT_EQ(image->GetFormat(), ffLuminance);
  EXPECT_EQ(Block(*image), (Bytes{5, 6, 7, 7}));
}

TEST(T3dImage, JpegLoadsWithTheBottomRowAsRowZero) {
  for (bool progressive : {false, true}) {
    TBytesStream stream(RedOverBlue(progressive));
    TRef<I3dImage> image = NewImage();
    image->LoadFromStream(stream);
    ASSERT_EQ(image->GetFormat(), ffRGB);
    ASSERT_EQ(image->GetWidth(), 16u);
    ASSERT_EQ(image->GetHeight(), 16u);
    ExpectNear(PixelAt(*image, 3, 0), {0, 0, 255}, 8);
    ExpectNear(PixelAt(*image, 12, 15), {255, 0, 0}, 8);
  }
}

// k3dTex is taken as stored: its first stored row is row 0.
TEST(T3dImage, K3dTexLoadsWithoutTheFlip) {
  TBytesStream stream(K3dTexFile(2, 2, 1, Str({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})));
  TRef<I3dImage> image = NewImage();
  image->LoadFromStream(stream);
  ASSERT_EQ(image->GetFormat(), ffRGBA);
  EXPECT_EQ(PixelAt(*image, 0, 0), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(PixelAt(*image, 1, 1), (Bytes{13, 14, 15, 16}));
}

// Neither k3dTex nor anything the reader pack accepts: the JPEG graphic's error.
TEST(T3dImage, OtherDataRaisesTheJpegError) {
  struct Case {
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {"abc", "Not a JPEG file: starts with 0x61 0x62"},
      {K3dTexFile(1, 1, 1, "rgba").replace(0, 1, "K"), "Not a JPEG file: starts with 0x4b 0x33"},
      {"", "Empty input file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TBytesStream stream(c.bytes);
    TRef<I3dImage> image = NewImage();
    EXPECT_RAISES(image->LoadFromStream(stream), EJPEG, c.message);
    ExpectEmpty(*image);
  }
}

// Bytes 1, 2, 3 ...; and those as bitmap pixels turned into image pixels (first and third of
// every three bytes swapped).
Bytes Counting(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i + 1);
  return b;
}
Bytes SwappedCounting(size_t pixels) {
  Bytes b = Counting(pixels * 3);
  for (size_t i = 0; i < b.size(); i += 3) std::swap(b[i], b[i + 2]);
  return b;
}

TEST(T3dImage, LoadFromBitmapCopiesEachPixelFormat) {
  struct Case {
    TPixelFormat format;
    int32_t width;
    Bytes topRow;  // the bitmap's row 0 as stored
    TFlexibleFormat layout;
    Bytes imageRow;  // image row 0, or nothing when the pixels are not written
  };
  const Case cases[] = {
      {pf8bit, 3, {7, 8, 9}, ffLuminance, {7, 8, 9}},
      {pf24bit, 2, {1, 2, 3, 4, 5, 6}, ffRGB, {3, 2, 1, 6, 5, 4}},
      // Eight pixels and more go by whole words, the rest one by one.
      {pf24bit, 11, Counting(33), ffRGB, SwappedCounting(11)},
      {pf32bit, 2, {1, 2, 3, 4, 5, 6, 7, 8}, ffRGBA, {3, 2, 1, 4, 7, 6, 5, 8}},
      // Packed pixels are unpacked to their palette index.
      {pf1bit, 10, {0xB0, 0x40}, ffLuminance, {1, 0, 1, 1, 0, 0, 0, 0, 0, 1}},
      {pf4bit, 3, {0x12, 0x30}, ffLuminance, {1, 2, 3}},
      {pf15bit, 2, {1, 2, 3, 4}, ffLuminanceAlpha, {}},
      {pf16bit, 2, {1, 2, 3, 4}, ffLuminanceAlpha, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.format});
    TBitmap bitmap;
    bitmap.SetPixelFormat(c.format);
    bitmap.SetWidth(c.width);
    bitmap.SetHeight(2);
    std::memcpy(bitmap.ScanLine(0), c.topRow.data(), c.topRow.size());
    TRef<I3dImage> image = NewImage();
    image->LoadFromBitmap(bitmap);
    EXPECT_EQ(image->GetFormat(), c.layout);
    EXPECT_EQ(image->GetDataType(), fdtByte);
    EXPECT_EQ(image->GetWidth(), static_cast<uint32_t>(c.width));
    EXPECT_EQ(image->GetHeight(), 2u);
    EXPECT_EQ(image->GetDepth(), 1u);
    if (!c.imageRow.empty()) {
      const Bytes block = Block(*image);
      EXPECT_EQ(Bytes(block.begin(), block.begin() + static_cast<ptrdiff_t>(c.imageRow.size())), c.imageRow);
    }
  }
  // The display's own and custom formats leave the image as it was.
  for (TPixelFormat format : {pfDevice, pfCustom}) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(format);
    bitmap.SetWidth(4);
    bitmap.SetHeight(4);
    TRef<I3dImage> image = NewImage();
    image->Init(nullptr, 1, 1, 1, fdtByte, ffRGB);
    image->LoadFromBitmap(bitmap);
    EXPECT_EQ(image->GetWidth(), 1u);
    EXPECT_EQ(image->GetFormat(), ffRGB);
  }
}

// Saving a TGA puts image row 0 at the picture's bottom; loading the file gives the image back
// (luminance and alpha come back as the RGB picture they were written as).
TEST(T3dImage, SavedTgaFilesReadBack) {
  TempDir dir;
  struct Case {
    TFlexibleFormat layout;
    TPixelFormat bitmapFormat;
    TFlexibleFormat readBack;
  };
  const Case cases[] = {
      {ffLuminance, pf8bit, ffLuminance},
      {ffLuminanceAlpha, pf24bit, ffRGB},
      {ffRGB, pf24bit, ffRGB},
      {ffRGBA, pf32bit, ffRGBA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.layout});
    TRef<I3dImage> image = NewImage();
    image->Init(nullptr, 3, 2, 1, fdtByte, c.layout);
    auto* block = static_cast<uint8_t*>(image->GetData());
    const uint32_t size = image->GetInstance()->GetDataSize();
    for (uint32_t i = 0; i < size; ++i) block[i] = static_cast<uint8_t>(i * 11 + 3);
    const std::string name = dir.File("saved.tga");
    ASSERT_TRUE(image->SaveToFile(name.c_str(), 0));

    TFileStream file(name, fmOpenRead);
    TTargaGraphic graphic;
    graphic.LoadFromStream(file);
    ASSERT_EQ(graphic.GetPixelFormat(), c.bitmapFormat);
    // The picture's top row holds image row 1.
    const auto* top = static_cast<const uint8_t*>(graphic.ScanLine(0));
    const uint8_t* row1 = block + 3 * FlexibleChannelCount(c.layout);
    switch (c.layout) {
      case ffLuminance: EXPECT_EQ(top[0], row1[0]); break;
      case ffLuminanceAlpha: EXPECT_EQ(Bytes(top, top + 3), (Bytes{row1[0], row1[1], 0})); break;
      case ffRGB: EXPECT_EQ(Bytes(top, top + 3), (Bytes{row1[2], row1[1], row1[0]})); break;
      case ffRGBA: EXPECT_EQ(Bytes(top, top + 4), (Bytes{row1[2], row1[1], row1[0], row1[3]})); break;
    }

    LoaderSettings.LoadMode = lmFile;
    TRef<I3dImage> back = NewImage();
    ASSERT_TRUE(back->TryLoadFromFile(name.c_str()));
    ASSERT_EQ(back->GetFormat(), c.readBack);
    ASSERT_EQ(back->GetWidth(), 3u);
    ASSERT_EQ(back->GetHeight(), 2u);
    for (uint32_t y = 0; y < 2; ++y)
      for (uint32_t x = 0; x < 3; ++x) {
        Bytes want = PixelAt(*image, x, y);
        if (c.layout == ffLuminanceAlpha) want = {0, want[1], want[0]};
        EXPECT_EQ(PixelAt(*back, x, y), want) << x << "," << y;
      }
  }
}

TEST(T3dImage, SavesK3dTexAndNothingForOtherKinds) {
  TempDir dir;
  TRef<I3dImage> image = NewImage();
  image->Init(nullptr, 2, 3, 2, fdtByte, ffRGBA);
  auto* block = static_cast<uint8_t*>(image->GetData());
  for (uint32_t i = 0; i < 48; ++i) block[i] = static_cast<uint8_t>(255 - i);
  const std::string name = dir.File("saved.k3dtex");
  ASSERT_TRUE(image->SaveToFile(name.c_str(), 1));
  TRef<I3dImage> back = NewImage();
  ASSERT_TRUE(back->TryLoadFromFile(name.c_str()));
  EXPECT_EQ(back->GetDepth(), 2u);
  EXPECT_EQ(Block(*back), Block(*image));

  for (uint8_t kind : {2, 255}) {
    const std::string other = dir.File("other" + std::to_string(kind));
    EXPECT_TRUE(image->SaveToFile(other.c_str(), kind));
    EXPECT_FALSE(std::ifstream(other).good());
  }
}

// Only byte images have TGA pixels to give.
TEST(T3dImage, SavingATgaOfAnotherElementTypeRaises) {
  TempDir dir;
  TRef<I3dImage> image = NewImage();
  image->Init(nullptr, 1, 1, 1, fdtSingle, ffRGBA);
  const std::string name = dir.File("float.tga");
  EXPECT_RAISES(image->SaveToFile(name.c_str(), 0), EConvertError, "Only byte images can be saved as TGA");
  EXPECT_FALSE(std::ifstream(name).good());
}

TEST(T3dImage, AttachContextTakesTheContextsSize) {
  TRef<I3dContext> context = new TFakeContext(1024, 512, 1);
  TRef<I3dImage> image = NewImage();
  ASSERT_TRUE(image->AttachContext(context, fdtByte, ffRGBA));
  EXPECT_EQ(image->GetContext(), context);
  EXPECT_EQ(image->GetWidth(), 1024u);
  EXPECT_EQ(image->GetHeight(), 512u);
  EXPECT_EQ(image->GetDepth(), 1u);
  EXPECT_EQ(image->GetFormat(), ffRGBA);
  EXPECT_EQ(image->GetInstance()->GetDataSize(), 2097152u);
  EXPECT_NE(image->GetData(), nullptr);

  // SetContext replaces the context without resizing.
  TRef<I3dContext> other = new TFakeContext(8, 8, 1);
  image->SetContext(other);
  EXPECT_EQ(image->GetContext(), other);
  EXPECT_EQ(image->GetWidth(), 1024u);

  // A context reporting a negative extent is kept, and the image is not redefined.
  TRef<I3dContext> broken = new TFakeContext(16, -1, 1);
  EXPECT_RAISES(image->AttachContext(broken, fdtSingle, ffRGB), ERangeError, "Range check error");
  EXPECT_EQ(image->GetContext(), broken);
  EXPECT_EQ(image->GetWidth(), 1024u);
  EXPECT_EQ(image->GetFormat(), ffRGBA);
}

TEST(T3dImage, NormalizationCubeFaces) {
  struct Texel {
    int32_t size;
    T3dCubeFace face;
    uint32_t row, column;
    Bytes rgb;
  };
  const Texel texels[] = {
      {2, cfPositiveX, 0, 0, {201, 201, 201}}, {2, cfPositiveX, 0, 1, {201, 201, 54}},
      {2, cfPositiveX, 1, 0, {201, 54, 201}},  {2, cfPositiveX, 1, 1, {201, 54, 54}},
      {3, cfPositiveX, 1, 1, {255, 128, 128}}, {3, cfPositiveX, 1, 2, {218, 128, 37}},
      {3, cfPositiveY, 1, 1, {128, 255, 128}}, {3, cfNegativeZ, 1, 1, {128, 128, 0}},
      {3, cfNegativeX, 1, 1, {0, 128, 128}},   {3, cfNegativeY, 1, 1, {128, 0, 128}},
      {3, cfPositiveZ, 1, 1, {128, 128, 255}},
  };
  for (const Texel& t : texels) {
    SCOPED_TRACE(testing::Message() << t.size << " face " << int{t.face} << " (" << t.row << ", " << t.column << ")");
    TRef<I3dImage> image = NewImage();
    ASSERT_TRUE(image->MakeNormalizationCubeFace(t.size, t.face));
    ASSERT_EQ(image->GetWidth(), static_cast<uint32_t>(t.size));
    ASSERT_EQ(image->GetHeight(), static_cast<uint32_t>(t.size));
    ASSERT_EQ(image->GetFormat(), ffRGB);
    EXPECT_EQ(PixelAt(*image, t.column, t.row), t.rgb);
  }
  // One texel: h is 0 and the zero direction encodes as the middle grey.
  for (int face = cfPositiveX; face <= cfNegativeZ; ++face) {
    TRef<I3dImage> image = NewImage();
    ASSERT_TRUE(image->MakeNormalizationCubeFace(1, static_cast<T3dCubeFace>(face)));
    EXPECT_EQ(PixelAt(*image, 0, 0), (Bytes{128, 128, 128}));
  }
  // Size 0 and faces beyond the six define the image and write nothing.
  TRef<I3dImage> image = NewImage();
  EXPECT_TRUE(image->MakeNormalizationCubeFace(0, cfPositiveX));
  EXPECT_EQ(image->GetWidth(), 1u);
  EXPECT_EQ(image->GetHeight(), 1u);
  EXPECT_TRUE(image->MakeNormalizationCubeFace(4, static_cast<T3dCubeFace>(6)));
  EXPECT_EQ(image->GetWidth(), 4u);
  EXPECT_EQ(image->GetFormat(), ffRGB);
  // A negative size changes nothing.
  EXPECT_RAISES(image->MakeNormalizationCubeFace(-1, cfPositiveX), ERangeError, "Range check error");
  EXPECT_EQ(image->GetWidth(), 4u);
}

// Textures loaded by name from a data pack, as the device loads them.
class T3dImagePackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string tga = Tga24(false);
    const std::string jpeg = RedOverBlue();
    const std::string k3dtex = K3dTexFile(1, 2, 1, "abcdefgh");
    TPackWriter writer;
    writer.Add("picture.tga", tga);
    writer.Add("photo.jpg", jpeg);
    writer.Add("raw.k3dtex", k3dtex);
    writer.Add("cut.tga", tga.substr(0, tga.size() - 1));
    writer.Add("cut.jpg", jpeg.substr(0, jpeg.size() / 2));
    writer.Add("cut.k3dtex", k3dtex.substr(0, k3dtex.size() - 1));
    writer.Add("absurd.tga", TTgaHeader{.ImageType = 10, .Width = 65535, .Height = 65535}.Bytes() + "xxxx");
    writer.Add("absurd.k3dtex", K3dTexFile(30000, 30000, 1, "xxxx"));
    writer.Add("absurd.jpg", [&] {
      std::string bytes = jpeg;
      const size_t sof = bytes.find("\xFF\xC0");
      bytes.replace(sof + 5, 4, "\xFF\xF0\xFF\xF0");
      return bytes;
    }());
    writer.Commit();
    pack_.WriteBuffer(writer.Bytes().data(), static_cast<int32_t>(writer.Bytes().size()));
    pack_.SetPosition(0);
    previous_ = LoaderSettings;
    auto* archive = new TZLBArchive(nullptr);
    ASSERT_TRUE(archive->OpenFromStream(&pack_));
    LoaderSettings.Archive = archive;
    LoaderSettings.LoadMode = lmPackage;
    LoaderSettings.LogEnabled = false;
  }
  void TearDown() override {
    delete LoaderSettings.Archive;
    LoaderSettings = previous_;
  }

  TMemoryStream pack_;
  TLoaderStruct previous_;
};

TEST_F(T3dImagePackTest, TexturesLoadByNameWithTheBottomRowAsRowZero) {
  TRef<I3dImage> tga = NewImage();
  ASSERT_TRUE(tga->TryLoadFromFile("Data\\Picture.TGA"));
  EXPECT_EQ(PixelAt(*tga, 0, 2), (Bytes{30, 20, 10}));
  EXPECT_EQ(PixelAt(*tga, 0, 0), (Bytes{150, 140, 130}));

  TRef<I3dImage> jpeg = NewImage();
  jpeg->LoadFromFile("photo.jpg");
  ExpectNear(PixelAt(*jpeg, 0, 0), {0, 0, 255}, 8);
  ExpectNear(PixelAt(*jpeg, 0, 15), {255, 0, 0}, 8);

  TRef<I3dImage> raw = NewImage();
  ASSERT_TRUE(raw->TryLoadFromFile("raw.k3dtex"));
  EXPECT_EQ(PixelAt(*raw, 0, 0), (Bytes{'a', 'b', 'c', 'd'}));
}

TEST_F(T3dImagePackTest, ANameThePackLacksLeavesTheImageEmpty) {
  TRef<I3dImage> image = NewImage();
  EXPECT_FALSE(image->TryLoadFromFile("missing.tga"));
  ExpectEmpty(*image);
  EXPECT_FALSE(image->TryLoadFromFile(nullptr));
  ExpectEmpty(*image);
  EXPECT_RAISES(image->LoadFromFile("missing.tga"), Exception, "Must open a stream");
  LoaderSettings.LoadMode = lmFile;
  EXPECT_RAISES(image->LoadFromFile("no-such-file.tga"), Exception, "Couldn't open the file named no-such-file.tga");
  EXPECT_FALSE(image->TryLoadFromFile("no-such-file.tga"));
  ExpectEmpty(*image);
}

// Damaged and absurd files of each kind fail: a new image stays empty, a loaded one keeps its
// picture.
TEST_F(T3dImagePackTest, DamagedFilesLeaveTheImageAsItWas) {
  const char* const names[] = {"cut.tga", "cut.jpg", "cut.k3dtex", "absurd.tga", "absurd.k3dtex", "absurd.jpg"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    TRef<I3dImage> fresh = NewImage();
    EXPECT_FALSE(fresh->TryLoadFromFile(name));
    ExpectEmpty(*fresh);

    TRef<I3dImage> loaded = NewImage();
    ASSERT_TRUE(loaded->TryLoadFromFile("picture.tga"));
    const Bytes before = Block(*loaded);
    EXPECT_FALSE(loaded->TryLoadFromFile(name));
    EXPECT_EQ(loaded->GetWidth(), 2u);
    EXPECT_EQ(loaded->GetHeight(), 3u);
    EXPECT_EQ(loaded->GetFormat(), ffRGB);
    EXPECT_EQ(Block(*loaded), before);
  }
}

}  // namespace
