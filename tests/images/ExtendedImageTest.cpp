// The extended image: its interfaces, RGBA float colour access, a slice rendered into a bitmap
// (byte order, rounding of floats, slices) and the histograms.
#include "Components/images/ExtendedImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <utility>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "tests/support/Raises.h"

namespace {

TRef<IExtendedImage> NewImage() { return new TExtendedImage; }

// The bytes of bitmap row `row`, `count` of them.
std::vector<uint8_t> RowBytes(TBitmap& bitmap, int32_t row, size_t count) {
  const auto* p = static_cast<const uint8_t*>(bitmap.ScanLine(row));
  return std::vector<uint8_t>(p, p + count);
}

TEST(ExtendedImage, AnswersBothInterfacesAsOneObject) {
  auto* object = new TExtendedImage;
  TRef<IExtendedImage> extended = object;
  TRef<IFlexibleImage> flexible;
  ASSERT_TRUE(Supports(extended.Get(), flexible));
  TRef<IExtendedImage> again;
  ASSERT_TRUE(Supports(flexible.Get(), again));
  EXPECT_EQ(again.Get(), extended.Get());
  TRef<IInterface> a, b;
  ASSERT_TRUE(Supports(extended.Get(), a));
  ASSERT_TRUE(Supports(flexible.Get(), b));
  EXPECT_EQ(a.Get(), b.Get());
  EXPECT_EQ(flexible->GetInstance(), object);
  // The container's operations work through the extended interface.
  extended->Init(nullptr, 2, 1, 1, fdtByte, ffLuminance);
  extended->SetByte(1, 0, 0, 0, 5);
  EXPECT_EQ(flexible->GetByte(1, 0, 0, 0), 5);
}

TEST(ExtendedImage, ColorsRoundTripAtTheirPixelAddress) {
  TRef<IExtendedImage> image = NewImage();
  image->Init(nullptr, 3, 2, 2, fdtSingle, ffRGBA);
  const TColor4f color{0.1f, -2.5f, 1e20f, 0.75f};
  image->SetColor(2, 1, 1, color);
  const TColor4f back = image->GetColor(2, 1, 1);
  EXPECT_EQ(std::memcmp(&back, &color, sizeof color), 0);
  // Pixel (2, 1, 1) is pixel 11: 176 bytes in, the same four floats the accessors see.
  const auto* block = static_cast<const uint8_t*>(image->GetData());
  EXPECT_EQ(std::memcmp(block + 176, &color, sizeof color), 0);
  EXPECT_EQ(image->GetSingle(2, 1, 1, 1), -2.5f);
  EXPECT_EQ(image->GetSingle(2, 1, 1, 3), 0.75f);
}

TEST(ExtendedImage, ColorAddressingOverflowRaises) {
  TRef<IExtendedImage> image = NewImage();
  image->Init(nullptr, 2, 2, 1, fdtSingle, ffRGBA);
  EXPECT_RAISES(image->GetColor(0x10000000u, 0, 0), EIntOverflow, "Integer overflow");
  EXPECT_RAISES(image->SetColor(0, 0, 0xFFFFFFFFu, TColor4f{}), EIntOverflow, "Integer overflow");
}

TEST(ExtendedImage, SingleElementsBecomeBytesRoundedAndClamped) {
  struct Case {
    float value;
    uint8_t byte;
  };
  const Case cases[] = {
      {0.5f, 128},  // 127.5 rounds to even
      {1.2f, 255},
      {-0.3f, 0},
      {0.0f, 0},
      {1.0f, 255},
      {0.25f, 64},   // 63.75
      {0.75f, 191},  // 191.25
      {1e30f, 255},
      {std::numeric_limits<float>::infinity(), 255},
      {-std::numeric_limits<float>::infinity(), 0},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    auto* object = new TExtendedImage;
    TRef<IExtendedImage> image = object;
    image->Init(nullptr, 1, 1, 1, fdtSingle, ffLuminance);
    image->SetSingle(0, 0, 0, 0, c.value);
    EXPECT_EQ(object->GetSingleAsByte(0, 0, 0, 0), c.byte) << c.value;
    TBitmap* bitmap = image->ToBitmap(0);
    EXPECT_EQ(bitmap->GetPixelFormat(), pf8bit);
    EXPECT_EQ(RowBytes(*bitmap, 0, 1)[0], c.byte) << c.value;
  }
}

struct LayoutCase {
  TFlexibleFormat format;
  TPixelFormat pixelFormat;
  // Bitmap bytes of row 0 and row 1 of a 3 x 2 image whose element (X, Y, 0, C) holds
  // 100 + 10 * (Y * 3 + X) + C, padding excluded.
  std::vector<uint8_t> row0, row1;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << "format " << int(c.format); }

class ExtendedImageToBitmap : public testing::TestWithParam<LayoutCase> {};

// Each layout lands in its pixel format with blue, green, red (, alpha) byte order; image row 0
// is the bitmap's top row and columns keep their order.
TEST_P(ExtendedImageToBitmap, WritesTheLayoutInBitmapByteOrder) {
  const LayoutCase c = GetParam();
  TRef<IExtendedImage> image = NewImage();
  image->Init(nullptr, 3, 2, 1, fdtByte, c.format);
  for (uint32_t y = 0; y < 2; ++y)
    for (uint32_t x = 0; x < 3; ++x)
      for (uint8_t ch = 0; ch < FlexibleChannelCount(c.format); ++ch)
        image->SetByte(x, y, 0, ch, static_cast<uint8_t>(100 + 10 * (y * 3 + x) + ch));
  TBitmap* bitmap = image->ToBitmap(0);
  EXPECT_EQ(bitmap->GetWidth(), 3);
  EXPECT_EQ(bitmap->GetHeight(), 2);
  EXPECT_EQ(bitmap->GetPixelFormat(), c.pixelFormat);
  EXPECT_EQ(RowBytes(*bitmap, 0, c.row0.size()), c.row0);
  EXPECT_EQ(RowBytes(*bitmap, 1, c.row1.size()), c.row1);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ExtendedImageToBitmap,
    testing::Values(LayoutCase{ffLuminance, pf8bit, {100, 110, 120}, {130, 140, 150}},
                    LayoutCase{ffLuminanceAlpha,
                               pf24bit,
                               {0, 101, 100, 0, 111, 110, 0, 121, 120},
                               {0, 131, 130, 0, 141, 140, 0, 151, 150}},
                    LayoutCase{ffRGB,
                               pf24bit,
                               {102, 101, 100, 112, 111, 110, 122, 121, 120},
                               {132, 131, 130, 142, 141, 140, 152, 151, 150}},
                    LayoutCase{ffRGBA,
                               pf32bit,
                               {102, 101, 100, 103, 112, 111, 110, 113, 122, 121, 120, 123},
                               {132, 131, 130, 133, 142, 141, 140, 143, 152, 151, 150, 153}}));

TEST(ExtendedImage, ToBitmapExamples) {
  TRef<IExtendedImage> image = NewImage();
  image->Init(nullptr, 1, 1, 1, fdtByte, ffLuminanceAlpha);
  image->SetByte(0, 0, 0, 0, 100);
  image->SetByte(0, 0, 0, 1, 200);
  EXPECT_EQ(RowBytes(*image->ToBitmap(0), 0, 3), (std::vector<uint8_t>{0, 200, 100}));

  image->Init(nullptr, 1, 1, 1, fdtByte, ffRGBA);
  for (uint8_t ch = 0; ch < 4; ++ch) image->SetByte(0, 0, 0, ch, static_cast<uint8_t>(ch + 1));
  EXPECT_EQ(RowBytes(*image->ToBitmap(0), 0, 4), (std::vector<uint8_t>{3, 2, 1, 4}));

  // Float RGB goes through the same rounding per channel.
  image->Init(nullptr, 1, 1, 1, fdtSingle, ffRGB);
  image->SetSingle(0, 0, 0, 0, 1.0f);
  image->SetSingle(0, 0, 0, 1, 0.5f);
  image->SetSingle(0, 0, 0, 2, -1.0f);
  EXPECT_EQ(RowBytes(*image->ToBitmap(0), 0, 3), (std::vector<uint8_t>{0, 128, 255}));
}

// The slice chosen is the one shown; the bitmap is the image's own, refilled by each call.
TEST(ExtendedImage, ToBitmapShowsTheSliceAndReusesItsBitmap) {
  TRef<IExtendedImage> image = NewImage();
  image->Init(nullptr, 2, 1, 2, fdtByte, ffLuminance);
  image->SetByte(0, 0, 0, 0, 1);
  image->SetByte(1, 0, 0, 0, 2);
  image->SetByte(0, 0, 1, 0, 3);
  image->SetByte(1, 0, 1, 0, 4);
  TBitmap* first = image->ToBitmap(1);
  EXPECT_EQ(RowBytes(*first, 0, 2), (std::vector<uint8_t>{3, 4}));
  TBitmap* second = image->ToBitmap(0);
  EXPECT_EQ(second, first);
  EXPECT_EQ(RowBytes(*second, 0, 2), (std::vector<uint8_t>{1, 2}));

  image->Init(nullptr, 5, 3, 1, fdtByte, ffRGB);
  TBitmap* resized = image->ToBitmap(0);
  EXPECT_EQ(resized, first);
  EXPECT_EQ(resized->GetWidth(), 5);
  EXPECT_EQ(resized->GetHeight(), 3);
  EXPECT_EQ(resized->GetPixelFormat(), pf24bit);
}

TEST(ExtendedImage, ToBitmapErrors) {
  TRef<IExtendedImage> image = NewImage();
  EXPECT_RAISES(image->ToBitmap(0), EIntOverflow, "Integer overflow");

  image->Init(nullptr, 2, 2, 1, fdtWord, ffRGB);
  EXPECT_RAISES(image->ToBitmap(0), EConvertError, "An image of element type 1 cannot be shown as a bitmap");

  // A width a bitmap cannot hold; the borrowed block is never read.
  uint8_t block[4] = {};
  image->Init(block, 0x80000000u, 1, 1, fdtByte, ffLuminance);
  EXPECT_RAISES(image->ToBitmap(0), ERangeError, "Range check error");
  image->Init(block, 1, 0x80000000u, 1, fdtByte, ffLuminance);
  EXPECT_RAISES(image->ToBitmap(0), ERangeError, "Range check error");
}

// A float RGBA image of the given pixels, one row.
TRef<IExtendedImage> RowOf(const std::vector<TColor4f>& pixels) {
  TRef<IExtendedImage> image = NewImage();
  image->Init(nullptr, static_cast<uint32_t>(pixels.size()), 1, 1, fdtSingle, ffRGBA);
  for (uint32_t x = 0; x < pixels.size(); ++x) image->SetColor(x, 0, 0, pixels[x]);
  return image;
}

THistogram Bins(std::initializer_list<std::pair<int, int32_t>> counts) {
  THistogram h{};
  for (const auto& [bin, count] : counts) h[bin] = count;
  return h;
}

TEST(ExtendedImage, NewImageHasAnEmptyHistogram) {
  TRef<IExtendedImage> image = NewImage();
  EXPECT_EQ(image->GetHistogram(), THistogram{});
  EXPECT_RAISES(image->ComputeHistogram(0), EIntOverflow, "Integer overflow");
}

// Each mode reads its own value: luminance, or the red, green, blue or alpha channel.
TEST(ExtendedImage, HistogramModesReadTheirValue) {
  for (uint8_t mode = 0; mode <= 4; ++mode) {
    // Pixel 0 is low and pixel 1 high in the channel the mode reads; the other channels go
    // the opposite way.
    TColor4f low{1, 1, 1, 1}, high{0, 0, 0, 0};
    float* lowChannels = &low.R;
    float* highChannels = &high.R;
    if (mode == 0) {
      low = TColor4f{0, 0, 0, 1};
      high = TColor4f{1, 1, 1, 0};
    } else {
      lowChannels[mode - 1] = 0;
      highChannels[mode - 1] = 1;
    }
    TRef<IExtendedImage> image = RowOf({low, high, low});
    image->ComputeHistogram(mode);
    EXPECT_EQ(image->GetHistogram(), Bins({{0, 2}, {255, 1}})) << "mode " << int(mode);
  }
}

TEST(ExtendedImage, HistogramBinsByPlaceInTheRange) {
  struct Case {
    std::vector<float> reds;
    THistogram bins;
  };
  const Case cases[] = {
      {{0.0f, 1.0f}, Bins({{0, 1}, {255, 1}})},
      {{0.0f, 0.2f, 1.0f, 0.2f}, Bins({{0, 1}, {51, 2}, {255, 1}})},
      // A single value, or one spread narrower than 1e-6, fills the middle bin.
      {{0.5f, 0.5f, 0.5f}, Bins({{127, 3}})},
      {{-9999.0f}, Bins({{127, 1}})},
      {{3.0f, 3.0000002f}, Bins({{127, 2}})},
      // The range always reaches into 10000 and -10000.
      {{20000.0f, 20000.0f}, Bins({{255, 2}})},
      {{-20000.0f}, Bins({{0, 1}})},
  };
  for (const Case& c : cases) {
    std::vector<TColor4f> pixels;
    for (float r : c.reds) pixels.push_back(TColor4f{r, 0, 0, 1});
    TRef<IExtendedImage> image = RowOf(pixels);
    image->ComputeHistogram(1);
    EXPECT_EQ(image->GetHistogram(), c.bins) << c.reds[0];
  }
}

// Every pixel of every slice and row is counted.
TEST(ExtendedImage, HistogramCountsEveryPixel) {
  TRef<IExtendedImage> image = NewImage();
  image->Init(nullptr, 3, 2, 2, fdtSingle, ffRGBA);
  for (uint32_t z = 0; z < 2; ++z)
    for (uint32_t y = 0; y < 2; ++y)
      for (uint32_t x = 0; x < 3; ++x) image->SetColor(x, y, z, TColor4f{0, 0, z == 1 && y == 1 && x == 2 ? 1.0f : 0.0f, 0});
  image->ComputeHistogram(3);
  EXPECT_EQ(image->GetHistogram(), Bins({{0, 11}, {255, 1}}));
  // A later histogram starts from empty bins.
  image->ComputeHistogram(3);
  EXPECT_EQ(image->GetHistogram(), Bins({{0, 11}, {255, 1}}));
}

// A value outside every bin is a range error; the bins counted before it stay.
TEST(ExtendedImage, HistogramValueOutsideTheBinsRaises) {
  TRef<IExtendedImage> image = RowOf({TColor4f{0, 0, 0, 0}, TColor4f{1, 0, 0, 0},
                                      TColor4f{std::numeric_limits<float>::infinity(), 0, 0, 0}});
  EXPECT_RAISES(image->ComputeHistogram(1), ERangeError, "Range check error");
  EXPECT_EQ(image->GetHistogram(), Bins({{0, 2}}));

  image = RowOf({TColor4f{0, 0, 0, 0}});
  EXPECT_RAISES(image->ComputeHistogram(5), ERangeError, "Range check error");
}

}  // namespace
