// The JPEG graphic: baseline and progressive pictures made by libjpeg's compressor decode to
// 24-bit colour close to the original, grey ones too; the same pixels decoded straight into
// pixel blocks; drawing onto a bitmap's canvas with clipping; and every kind of bad data raising
// EJPEG with libjpeg's text.
#include "platform/graphics/Jpeg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/rtl/Streams.h"
#include "tests/support/Bytes.h"
#include "tests/support/Pictures.h"
#include "tests/support/Raises.h"

namespace {

struct TBytesStream : TMemoryStream {
  explicit TBytesStream(const std::string& bytes) {
    if (!bytes.empty()) WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    SetPosition(0);
  }
};

// A smooth 24 x 16 picture, red rising to the right, green downwards, blue constant: rows top
// first, red, green, blue.
constexpr int32_t kWidth = 24;
constexpr int32_t kHeight = 16;
std::vector<uint8_t> Gradient() {
  std::vector<uint8_t> rgb;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x)
      rgb.insert(rgb.end(), {static_cast<uint8_t>(x * 10), static_cast<uint8_t>(y * 15), 90});
  return rgb;
}

// The picture drawn onto a new 24-bit bitmap of its size.
std::unique_ptr<TBitmap> Drawn(TJPEGImage& jpeg) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetWidth(jpeg.GetWidth());
  bitmap->SetHeight(jpeg.GetHeight());
  bitmap->GetCanvas().Draw(0, 0, jpeg);
  return bitmap;
}

TEST(JPEGImage, BaselineAndProgressiveDecodeCloseToTheOriginal) {
  const std::vector<uint8_t> rgb = Gradient();
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    TBytesStream stream(CompressJpeg(kWidth, kHeight, rgb, 3, progressive));
    TJPEGImage jpeg;
    jpeg.LoadFromStream(stream);
    ASSERT_EQ(jpeg.GetWidth(), kWidth);
    ASSERT_EQ(jpeg.GetHeight(), kHeight);
    auto bitmap = Drawn(jpeg);
    int worst = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
      const auto* row = static_cast<const uint8_t*>(bitmap->ScanLine(y));
      for (int32_t x = 0; x < kWidth; ++x) {
        const uint8_t* want = &rgb[static_cast<size_t>(y * kWidth + x) * 3];
        const uint8_t* got = row + x * 3;  // blue, green, red
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int{got[2 - c]} - int{want[c]}));
      }
    }
    EXPECT_LE(worst, 6);
  }
}

TEST(JPEGImage, GreyPicturesBecomeColour) {
  std::vector<uint8_t> grey;
  for (int32_t i = 0; i < 8 * 8; ++i) grey.push_back(static_cast<uint8_t>(i * 4));
  TBytesStream stream(CompressJpeg(8, 8, grey, 1, false, 100));
  TJPEGImage jpeg;
  jpeg.LoadFromStream(stream);
  auto bitmap = Drawn(jpeg);
  for (int32_t y = 0; y < 8; ++y) {
    const auto* row = static_cast<const uint8_t*>(bitmap->ScanLine(y));
    for (int32_t x = 0; x < 8; ++x) {
      EXPECT_EQ(row[x * 3], row[x * 3 + 1]);
      EXPECT_EQ(row[x * 3], row[x * 3 + 2]);
      EXPECT_NEAR(row[x * 3], grey[static_cast<size_t>(y * 8 + x)], 3);
    }
  }
}

// Straight into a pixel block: the very pixels the graphic draws, red first, in the row order
// asked for; grey pictures too.
TEST(JPEGImage, PixelBlocksHoldTheDrawnPictureRedFirst) {
  std::vector<uint8_t> grey;
  for (int32_t i = 0; i < kWidth * kHeight; ++i) grey.push_back(static_cast<uint8_t>(i % 200));
  const std::string files[] = {CompressJpeg(kWidth, kHeight, Gradient(), 3, false),
                               CompressJpeg(kWidth, kHeight, Gradient(), 3, true),
                               CompressJpeg(kWidth, kHeight, grey, 1, false)};
  for (const std::string& file : files) {
    TBytesStream graphicStream(file);
    TJPEGImage jpeg;
    jpeg.LoadFromStream(graphicStream);
    auto bitmap = Drawn(jpeg);
    for (TRowOrder order : {TRowOrder::TopFirst, TRowOrder::BottomFirst}) {
      const auto streams = StreamsHolding(file);
      for (size_t s = 0; s < streams.size(); ++s) {
        SCOPED_TRACE(std::string(order == TRowOrder::TopFirst ? "top first, " : "bottom first, ") + StreamKind(s));
        const TPixelBlock block = TJPEGImage::LoadPixels(*streams[s], order);
        EXPECT_EQ(streams[s]->GetPosition(), static_cast<int32_t>(file.size()));
        ASSERT_EQ(block.Width, kWidth);
        ASSERT_EQ(block.Height, kHeight);
        ASSERT_EQ(block.Channels, 3);
        for (int32_t y = 0; y < kHeight; ++y) {
          const auto* drawn = static_cast<const uint8_t*>(bitmap->ScanLine(y));
          const int32_t row = order == TRowOrder::TopFirst ? y : kHeight - 1 - y;
          const uint8_t* got = block.Pixels.get() + static_cast<size_t>(row * kWidth * 3);
          for (int32_t x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c) ASSERT_EQ(got[x * 3 + c], drawn[x * 3 + 2 - c]) << x << "," << y;
        }
      }
    }
  }
}

// Only the part that lands inside the bitmap is drawn; the rest of the bitmap is untouched.
TEST(JPEGImage, DrawingIsClippedToTheBitmap) {
  TBytesStream stream(CompressJpeg(kWidth, kHeight, Gradient(), 3, false));
  TJPEGImage jpeg;
  jpeg.LoadFromStream(stream);
  auto whole = Drawn(jpeg);
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetWidth(10);
  bitmap.SetHeight(6);
  bitmap.GetCanvas().Draw(-4, 3, jpeg);
  for (int32_t y = 0; y < 6; ++y) {
    const auto* row = static_cast<const uint8_t*>(bitmap.ScanLine(y));
    for (int32_t x = 0; x < 10; ++x) {
      for (int c = 0; c < 3; ++c) {
        const uint8_t want = y < 3 ? 0 : static_cast<const uint8_t*>(whole->ScanLine(y - 3))[(x + 4) * 3 + c];
        ASSERT_EQ(row[x * 3 + c], want) << x << "," << y;
      }
    }
  }
  bitmap.GetCanvas().Draw(100, 100, jpeg);  // entirely outside: nothing happens
  TBitmap deep;
  deep.SetPixelFormat(pf32bit);
  deep.SetWidth(2);
  deep.SetHeight(2);
  EXPECT_RAISES(deep.GetCanvas().Draw(0, 0, jpeg), EInvalidGraphicOperation,
                "A JPEG picture is drawn onto 24-bit bitmaps only");
}

TEST(JPEGImage, BadDataRaisesAndLeavesThePictureAsItWas) {
  const std::string good = CompressJpeg(kWidth, kHeight, Gradient(), 3, false);
  const std::string progressive = CompressJpeg(kWidth, kHeight, Gradient(), 3, true);
  // The frame header of a baseline picture with its height and width replaced.
  auto resized = [&](uint16_t height, uint16_t width) {
    std::string bytes = good;
    const size_t sof = bytes.find("\xFF\xC0");
    bytes[sof + 5] = static_cast<char>(height >> 8);
    bytes[sof + 6] = static_cast<char>(height);
    bytes[sof + 7] = static_cast<char>(width >> 8);
    bytes[sof + 8] = static_cast<char>(width);
    return bytes;
  };
  struct Bad {
    const char* name;
    std::string bytes;
    const char* message;  // null: any of libjpeg's texts
  };
  const Bad bad[] = {
      {"no data", "", "Empty input file"},
      {"not JPEG", "BM\x10\x20 not a picture", "Not a JPEG file: starts with 0x42 0x4d"},
      {"baseline cut in its scan", good.substr(0, good.size() / 2), "Premature end of JPEG file"},
      {"progressive cut in its scans", progressive.substr(0, progressive.size() * 2 / 3), "Premature end of JPEG file"},
      {"header only", good.substr(0, good.find("\xFF\xDA")), nullptr},
      {"absurd size", resized(65000, 65000), "The JPEG picture is too large"},
      {"large size, no data for it", resized(8000, 8000), nullptr},
      {"zero height", resized(0, 8), nullptr},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    TJPEGImage jpeg;
    TBytesStream goodStream(good);
    jpeg.LoadFromStream(goodStream);
    TBytesStream stream(b.bytes);
    TBytesStream blockStream(b.bytes);
    if (b.message != nullptr) {
      EXPECT_RAISES(jpeg.LoadFromStream(stream), EJPEG, b.message);
      EXPECT_RAISES(TJPEGImage::LoadPixels(blockStream, TRowOrder::BottomFirst), EJPEG, b.message);
    } else {
      EXPECT_THROW(jpeg.LoadFromStream(stream), EJPEG);
      EXPECT_THROW(TJPEGImage::LoadPixels(blockStream, TRowOrder::BottomFirst), EJPEG);
    }
    EXPECT_EQ(jpeg.GetWidth(), kWidth);
    EXPECT_EQ(jpeg.GetHeight(), kHeight);
    auto bitmap = Drawn(jpeg);  // the earlier picture is still whole
    EXPECT_NEAR(static_cast<const uint8_t*>(bitmap->ScanLine(kHeight - 1))[(kWidth - 1) * 3 + 2], 230, 6);
  }
}

// Decoding starts at the stream's position, as it does when a loader has read a signature.
TEST(JPEGImage, ReadsFromTheStreamPosition) {
  TBytesStream stream("junk" + CompressJpeg(kWidth, kHeight, Gradient(), 3, false));
  stream.SetPosition(4);
  TJPEGImage jpeg;
  jpeg.LoadFromStream(stream);
  EXPECT_EQ(jpeg.GetWidth(), kWidth);
}

}  // namespace
