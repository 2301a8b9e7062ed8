// The show's pictures as the show loads them: uncompressed true-colour TGA files, bottom row
// first, with the TGA 2.0 footer, of the size and depth each part expects; the JPEG a baseline
// JFIF picture. What the pictures must show where it matters: opaque back layers, light text
// on transparency, a logo dim enough to be added up 21 times at a fifth, a detail texture
// around mid grey, and an environment with bright highlights over mid tones.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Components/images/FlexibleImage.h"
#include "platform/rtl/LittleEndian.h"
#include "tests/content/ShowPack.h"

namespace {

struct Expected {
  const char* Name;
  uint32_t Width, Height;
  bool Alpha;
};

const Expected kPictures[] = {
    {"credits_greets_backgr_layer.tga", 1024, 512, false},
    {"credits_greets_top_layer.tga", 1024, 512, true},
    {"light_backr_layer.tga", 1024, 512, false},
    {"light_top_layer.tga", 1024, 512, true},
    {"loader.tga", 1024, 512, false},
    {"mf.tga", 256, 256, false},
    {"peace_backr_layer.tga", 1024, 512, false},
    {"peace_top_layer.tga", 1024, 512, true},
    {"realtext1.tga", 512, 512, true},
    {"realtext.tga", 1024, 1024, true},
    {"ripping_backr_layer.tga", 1024, 512, false},
    {"ripping_top_layer.tga", 1024, 512, true},
    {"text3.tga", 256, 256, false},
    {"marnocklogo.tga", 512, 128, false},
};

double Luminance(I3dImage& image, uint32_t x, uint32_t y) {
  return (0.2126 * image.GetByte(x, y, 0, 0) + 0.7152 * image.GetByte(x, y, 0, 1) +
          0.0722 * image.GetByte(x, y, 0, 2)) / 255.0;
}

TEST(ShowPictures, TgaFilesAreUncompressedTrueColourBottomUpWithTheFooter) {
  for (const Expected& e : kPictures) {
    SCOPED_TRACE(e.Name);
    const std::string file = PackedFile(e.Name);
    const auto* b = reinterpret_cast<const uint8_t*>(file.data());
    ASSERT_GE(file.size(), 44u);
    EXPECT_EQ(b[0], 0);  // no image id
    EXPECT_EQ(b[1], 0);  // no colour map
    EXPECT_EQ(b[2], 2);  // uncompressed true colour
    EXPECT_EQ(GetU16LE(b + 12), e.Width);
    EXPECT_EQ(GetU16LE(b + 14), e.Height);
    EXPECT_EQ(b[16], e.Alpha ? 32 : 24);
    EXPECT_EQ(b[17], e.Alpha ? 8 : 0);  // alpha bits; origin bottom left
    const std::string footer = file.substr(file.size() - 26);
    EXPECT_EQ(footer.substr(0, 8), std::string(8, '\0'));
    EXPECT_EQ(footer.substr(8), std::string("TRUEVISION-XFILE.\0", 18));
    EXPECT_EQ(file.size(), 18u + e.Width * e.Height * (e.Alpha ? 4u : 3u) + 26u);
  }
}

TEST(ShowPictures, DecodeToTheTextureFormatEachPartExpects) {
  for (const Expected& e : kPictures) {
    SCOPED_TRACE(e.Name);
    TRef<I3dImage> image = PackedPicture(e.Name);
    EXPECT_EQ(image->GetWidth(), e.Width);
    EXPECT_EQ(image->GetHeight(), e.Height);
    EXPECT_EQ(image->GetDepth(), 1u);
    EXPECT_EQ(image->GetDataType(), fdtByte);
    EXPECT_EQ(image->GetFormat(), e.Alpha ? ffRGBA : ffRGB);
  }
}

TEST(ShowPictures, EnvironmentIsABaselineJfifPictureOfABrightRoom) {
  const std::string file = PackedFile("enviroment02.jpg");
  ASSERT_GT(file.size(), 20u);
  EXPECT_EQ(file.substr(0, 2), "\xFF\xD8");
  EXPECT_EQ(file.substr(6, 5), std::string("JFIF\0", 5));
  // Walk the markers up to the frame header: it must be the baseline one.
  size_t at = 2;
  uint8_t frame = 0;
  while (at + 4 <= file.size() && static_cast<uint8_t>(file[at]) == 0xFF) {
    const auto marker = static_cast<uint8_t>(file[at + 1]);
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      frame = marker;
      break;
    }
    at += 2 + (static_cast<uint8_t>(file[at + 2]) << 8 | static_cast<uint8_t>(file[at + 3]));
  }
  EXPECT_EQ(frame, 0xC0);

  TRef<I3dImage> image = PackedPicture("enviroment02.jpg");
  ASSERT_EQ(image->GetWidth(), 256u);
  ASSERT_EQ(image->GetHeight(), 256u);
  EXPECT_EQ(image->GetFormat(), ffRGB);
  std::vector<double> levels;
  for (uint32_t y = 0; y < 256; ++y)
    for (uint32_t x = 0; x < 256; ++x)
      if ((x - 127.5) * (x - 127.5) + (y - 127.5) * (y - 127.5) < 120.0 * 120.0) levels.push_back(Luminance(*image, x, y));
  std::sort(levels.begin(), levels.end());
  const double median = levels[levels.size() / 2], brightest = levels.back();
  EXPECT_GT(median, 0.2);
  EXPECT_LT(median, 0.75);
  EXPECT_GT(brightest, 0.93);
  // Highlights, not a bright picture: under a tenth of the ball is near white.
  const auto bright = std::count_if(levels.begin(), levels.end(), [](double l) { return l > 0.9; });
  EXPECT_LT(static_cast<double>(bright), levels.size() * 0.1);
}

TEST(ShowPictures, TheLogoStaysBelowSaturationWhenAddedUp) {
  // The logo part adds 21 copies at a fifth of the picture's colour: 4.2 times at most.
  TRef<I3dImage> logo = PackedPicture("marnocklogo.tga");
  uint8_t brightest = 0;
  for (uint32_t y = 0; y < logo->GetHeight(); ++y)
    for (uint32_t x = 0; x < logo->GetWidth(); ++x)
      for (uint8_t c = 0; c < 3; ++c) brightest = std::max(brightest, logo->GetByte(x, y, 0, c));
  EXPECT_LE(brightest * 21 * 0.2, 255.0);
  EXPECT_GE(brightest * 21 * 0.2, 180.0) << "bright enough to glow";
  // Bright on black: the border is black.
  for (uint32_t x = 0; x < logo->GetWidth(); ++x) {
    EXPECT_EQ(Luminance(*logo, x, 0), 0.0);
    EXPECT_EQ(Luminance(*logo, x, logo->GetHeight() - 1), 0.0);
  }
}

TEST(ShowPictures, TextPicturesCarryLightTextOnTransparency) {
  for (const char* name : {"realtext.tga", "realtext1.tga"}) {
    SCOPED_TRACE(name);
    TRef<I3dImage> text = PackedPicture(name);
    const uint32_t w = text->GetWidth(), h = text->GetHeight();
    size_t clear = 0, solid = 0, light = 0;
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        const uint8_t a = text->GetByte(x, y, 0, 3);
        if (a == 0) ++clear;
        if (a == 255) {
          ++solid;
          if (Luminance(*text, x, y) > 0.6) ++light;
        }
      }
    }
    EXPECT_GT(clear, w * h / 2);
    EXPECT_GT(solid, w * h / 100);
    EXPECT_GT(light, solid * 9 / 10);
  }
}

TEST(ShowPictures, TheFirstTextKeepsToTheLeftSeventyPercentThatIsSeen) {
  TRef<I3dImage> text = PackedPicture("realtext.tga");
  for (uint32_t y = 0; y < 1024; ++y)
    for (uint32_t x = 1024 * 7 / 10; x < 1024; ++x) ASSERT_EQ(text->GetByte(x, y, 0, 3), 0) << x << ", " << y;
}

TEST(ShowPictures, BackLayersAndTheLoadingPictureAreOpaqueAndNotFlat) {
  for (const char* name : {"credits_greets_backgr_layer.tga", "light_backr_layer.tga", "loader.tga",
                           "peace_backr_layer.tga", "ripping_backr_layer.tga"}) {
    SCOPED_TRACE(name);
    TRef<I3dImage> layer = PackedPicture(name);
    ASSERT_EQ(layer->GetFormat(), ffRGB);
    double low = 1, high = 0;
    for (uint32_t y = 0; y < 512; y += 4)
      for (uint32_t x = 0; x < 1024; x += 4) {
        low = std::min(low, Luminance(*layer, x, y));
        high = std::max(high, Luminance(*layer, x, y));
      }
    EXPECT_GT(high - low, 0.3);
  }
}

TEST(ShowPictures, TheDetailTextureIsCentredOnMidGrey) {
  // Unit 1 doubles it: mid grey leaves the colour beneath as it is.
  TRef<I3dImage> detail = PackedPicture("mf.tga");
  double sum = 0;
  for (uint32_t y = 0; y < 256; ++y)
    for (uint32_t x = 0; x < 256; ++x) sum += Luminance(*detail, x, y);
  const double mean = sum / (256 * 256);
  EXPECT_GT(mean, 0.4);
  EXPECT_LT(mean, 0.6);
}

}  // namespace
