// The image container: description and setters, element addressing and its overflow checks,
// owned and borrowed blocks, flips, Clear and Assign.
#include "Components/images/FlexibleImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "tests/support/Raises.h"

namespace {

constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();

// Counts the images alive, so a test sees the last release destroy one.
int gAlive = 0;
class TCountedImage : public TFlexibleImage {
 public:
  TCountedImage() { ++gAlive; }
  ~TCountedImage() override { --gAlive; }
};

TRef<IFlexibleImage> NewImage() { return new TFlexibleImage; }

TEST(FlexibleImage, NewImageIsEmpty) {
  TRef<IFlexibleImage> image = NewImage();
  EXPECT_EQ(image->GetWidth(), 0u);
  EXPECT_EQ(image->GetHeight(), 0u);
  EXPECT_EQ(image->GetDepth(), 0u);
  EXPECT_EQ(image->GetData(), nullptr);
  EXPECT_EQ(image->GetDataType(), fdtByte);
  EXPECT_EQ(image->GetFormat(), ffLuminance);
  EXPECT_EQ(image->GetInstance()->GetDataSize(), 0u);
}

TEST(FlexibleImage, AnswersItsInterfaceAndReachesItsObject) {
  auto* object = new TFlexibleImage;
  TRef<IInterface> base = static_cast<IFlexibleImage*>(object);
  TRef<IFlexibleImage> image;
  ASSERT_TRUE(Supports(base.Get(), image));
  EXPECT_EQ(image->GetInstance(), object);
}

TEST(FlexibleImage, LastReleaseDestroysTheImage) {
  {
    TRef<IFlexibleImage> image = new TCountedImage;
    image->Init(nullptr, 2, 2, 1, fdtByte, ffRGBA);
    TRef<IFlexibleImage> second = image;
    image.Reset();
    EXPECT_EQ(gAlive, 1);
  }
  EXPECT_EQ(gAlive, 0);
}

TEST(FlexibleImage, ExtentsAreAtLeastOne) {
  TRef<IFlexibleImage> image = NewImage();
  image->SetWidth(0);
  image->SetHeight(0);
  image->SetDepth(0);
  EXPECT_EQ(image->GetWidth(), 1u);
  EXPECT_EQ(image->GetHeight(), 1u);
  EXPECT_EQ(image->GetDepth(), 1u);
  image->SetWidth(kMax);
  EXPECT_EQ(image->GetWidth(), kMax);

  image->Init(nullptr, 0, 0, 0, fdtWord, ffRGB);
  EXPECT_EQ(image->GetWidth(), 1u);
  EXPECT_EQ(image->GetHeight(), 1u);
  EXPECT_EQ(image->GetDepth(), 1u);
  EXPECT_EQ(image->GetInstance()->GetDataSize(), 6u);
  EXPECT_NE(image->GetData(), nullptr);
}

// The setters change the description only; the block stays where it was.
TEST(FlexibleImage, SettersLeaveTheBlockAlone) {
  TRef<IFlexibleImage> image = NewImage();
  image->Init(nullptr, 2, 2, 1, fdtByte, ffRGB);
  void* block = image->GetData();
  image->SetDataType(fdtDouble);
  image->SetFormat(ffRGBA);
  image->SetWidth(7);
  EXPECT_EQ(image->GetData(), block);
  EXPECT_EQ(image->GetDataType(), fdtDouble);
  EXPECT_EQ(image->GetFormat(), ffRGBA);
  EXPECT_EQ(image->GetInstance()->GetDataSize(), 7u * 2 * 4 * 8);
}

TEST(FlexibleImage, DataSizeCountsEveryElement) {
  struct Case {
    uint32_t width, height, depth;
    TFlexibleDataType type;
    TFlexibleFormat format;
    uint32_t size;
  };
  const Case cases[] = {
      {4, 2, 1, fdtWord, ffRGB, 48},          {4, 2, 1, fdtByte, ffLuminance, 8},
      {3, 3, 2, fdtShortInt, ffLuminanceAlpha, 36}, {1, 1, 1, fdtCardinal, ffRGBA, 16},
      {2, 1, 1, fdtSmallInt, ffRGBA, 16},    {2, 2, 2, fdtInteger, ffRGB, 96},
      {5, 1, 1, fdtSingle, ffLuminanceAlpha, 40}, {1, 2, 3, fdtDouble, ffLuminance, 48},
  };
  for (const Case& c : cases) {
    TRef<IFlexibleImage> image = NewImage();
    image->Init(nullptr, c.width, c.height, c.depth, c.type, c.format);
    EXPECT_EQ(image->GetInstance()->GetDataSize(), c.size) << int(c.type) << " " << int(c.format);
  }
}

TEST(FlexibleImage, BlockTooLargeToCountIsAnOverflow) {
  TRef<IFlexibleImage> image = NewImage();
  EXPECT_RAISES(image->Init(nullptr, 65536, 65536, 1, fdtByte, ffLuminance), EIntOverflow, "Integer overflow");
  EXPECT_RAISES(image->Init(nullptr, 1u << 30, 1, 1, fdtByte, ffRGBA), EIntOverflow, "Integer overflow");
  EXPECT_RAISES(image->Init(nullptr, 1u << 30, 1, 1, fdtSingle, ffLuminance), EIntOverflow, "Integer overflow");
  // The failed definition holds no block; destroying the image must not release anything.
  EXPECT_EQ(image->GetData(), nullptr);

  // An owned block is released before the size is counted: the failure leaves no pointer to
  // it behind (the sanitizer build sees a double release otherwise).
  image->Init(nullptr, 2, 2, 1, fdtByte, ffRGBA);
  ASSERT_NE(image->GetData(), nullptr);
  EXPECT_RAISES(image->Init(nullptr, 65536, 65536, 1, fdtByte, ffLuminance), EIntOverflow, "Integer overflow");
  EXPECT_EQ(image->GetData(), nullptr);
  image->Init(nullptr, 1, 1, 1, fdtByte, ffLuminance);
  EXPECT_NE(image->GetData(), nullptr);
}

// For a 4 x 2 x 1 RGBA image, element (1, 1, 0, 2) has index 22: each accessor scales it by
// its own width.
TEST(FlexibleImage, ElementsLieAtTheirIndexTimesTheirWidth) {
  alignas(8) uint8_t block[4 * 2 * 4 * 8] = {};
  TRef<IFlexibleImage> image = NewImage();
  image->Init(block, 4, 2, 1, fdtByte, ffRGBA);

  image->SetByte(1, 1, 0, 2, 0xAB);
  EXPECT_EQ(block[22], 0xAB);
  image->SetWord(1, 1, 0, 2, 0x1234);
  uint16_t word;
  std::memcpy(&word, block + 44, 2);
  EXPECT_EQ(word, 0x1234);
  image->SetSingle(1, 1, 0, 2, 2.5f);
  float single;
  std::memcpy(&single, block + 88, 4);
  EXPECT_EQ(single, 2.5f);
  image->SetDouble(1, 1, 0, 2, -1.25);
  double dbl;
  std::memcpy(&dbl, block + 176, 8);
  EXPECT_EQ(dbl, -1.25);

  // Z and the depth enter the index too: (0, 0, 1, 0) of a 2 x 3 x 2 two-channel image is 12.
  image->Init(block, 2, 3, 2, fdtByte, ffLuminanceAlpha);
  image->SetByte(0, 0, 1, 0, 0x5A);
  EXPECT_EQ(block[12], 0x5A);
}

// Each accessor reads and writes its own width without conversion; signed and unsigned
// accessors of one width share the storage.
TEST(FlexibleImage, AccessorsRoundTripTheirValues) {
  TRef<IFlexibleImage> image = NewImage();
  image->Init(nullptr, 3, 2, 2, fdtDouble, ffRGBA);
  image->SetByte(2, 1, 1, 3, 200);
  EXPECT_EQ(image->GetByte(2, 1, 1, 3), 200);
  image->SetShortInt(2, 1, 1, 3, -1);
  EXPECT_EQ(image->GetShortInt(2, 1, 1, 3), -1);
  EXPECT_EQ(image->GetByte(2, 1, 1, 3), 255);
  image->SetSmallInt(1, 0, 1, 2, -2);
  EXPECT_EQ(image->GetSmallInt(1, 0, 1, 2), -2);
  EXPECT_EQ(image->GetWord(1, 0, 1, 2), 65534);
  image->SetWord(0, 1, 0, 1, 65535);
  EXPECT_EQ(image->GetSmallInt(0, 1, 0, 1), -1);
  image->SetCardinal(0, 0, 1, 0, 100000);
  EXPECT_EQ(image->GetCardinal(0, 0, 1, 0), 100000u);
  image->SetInteger(1, 1, 0, 3, -100000);
  EXPECT_EQ(image->GetInteger(1, 1, 0, 3), -100000);
  EXPECT_EQ(image->GetCardinal(1, 1, 0, 3), static_cast<uint32_t>(-100000));
  image->SetSingle(2, 0, 0, 1, -0.375f);
  EXPECT_EQ(image->GetSingle(2, 0, 0, 1), -0.375f);
  image->SetDouble(1, 1, 1, 0, 1e300);
  EXPECT_EQ(image->GetDouble(1, 1, 1, 0), 1e300);
  // A cardinal takes four bytes: its neighbour's element is untouched.
  image->SetCardinal(0, 0, 0, 0, 0xFFFFFFFFu);
  image->SetCardinal(0, 0, 0, 1, 7);
  EXPECT_EQ(image->GetCardinal(0, 0, 0, 0), 0xFFFFFFFFu);
}

// Addressing is overflow-checked in 32 bits, whichever step overflows, and not bounds-checked.
TEST(FlexibleImage, AddressingOverflowRaisesAndNoBoundsAreChecked) {
  TRef<IFlexibleImage> image = NewImage();
  image->Init(nullptr, 2, 2, 1, fdtByte, ffRGBA);
  EXPECT_RAISES(image->GetByte(0, 0, kMax, 0), EIntOverflow, "Integer overflow");
  EXPECT_RAISES(image->GetByte(0, kMax, 0, 0), EIntOverflow, "Integer overflow");
  EXPECT_RAISES(image->SetWord(kMax, 0, 0, 0, 1), EIntOverflow, "Integer overflow");
  EXPECT_RAISES(image->GetDouble(0x40000000u, 0, 0, 0), EIntOverflow, "Integer overflow");
  EXPECT_RAISES(image->SetSingle(0x3FFFFFFFu, 0, 0, 4, 0.0f), EIntOverflow, "Integer overflow");

  // X beyond the width addresses the next row: (2, 0) is (0, 1), Channel 4 the next pixel.
  image->SetByte(2, 0, 0, 0, 42);
  EXPECT_EQ(image->GetByte(0, 1, 0, 0), 42);
  image->SetByte(0, 0, 0, 4, 43);
  EXPECT_EQ(image->GetByte(1, 0, 0, 0), 43);
}

// A borrowed block is used in place and never released; a later Init without a block
// allocates an owned one and leaves the borrowed block with its owner.
TEST(FlexibleImage, BorrowedBlockIsUsedInPlaceAndNeverReleased) {
  std::vector<uint8_t> borrowed(16, 0x11);
  {
    TRef<IFlexibleImage> image = NewImage();
    image->Init(borrowed.data(), 2, 2, 1, fdtByte, ffRGBA);
    EXPECT_EQ(image->GetData(), borrowed.data());
    EXPECT_EQ(image->GetByte(1, 1, 0, 3), 0x11);
    image->SetByte(0, 0, 0, 0, 0x22);
    EXPECT_EQ(borrowed[0], 0x22);

    image->Init(nullptr, 2, 2, 1, fdtByte, ffRGBA);
    EXPECT_NE(image->GetData(), borrowed.data());
    image->SetByte(0, 0, 0, 0, 0x33);
    EXPECT_EQ(borrowed[0], 0x22);

    // Back to a borrowed block: the owned one is released (the sanitizer build sees a leak
    // otherwise), and the image is destroyed while it borrows.
    image->Init(borrowed.data(), 4, 1, 1, fdtByte, ffRGBA);
  }
  // Still ours after the image is gone (a release would make this a use after free).
  borrowed[15] = 0x44;
  EXPECT_EQ(borrowed[0], 0x22);
}

TEST(FlexibleImage, SetDataReplacesThePointerOnly) {
  std::vector<uint8_t> first(4), second(4);
  TRef<IFlexibleImage> image = NewImage();
  image->Init(first.data(), 2, 2, 1, fdtByte, ffLuminance);
  image->SetData(second.data());
  EXPECT_EQ(image->GetData(), second.data());
  image->SetByte(1, 1, 0, 0, 9);
  EXPECT_EQ(second[3], 9);
  EXPECT_EQ(first[3], 0);
}

// Fills an image's elements (of any type) with values 1, 2, 3 ... in block order.
void FillCounting(IFlexibleImage& image) {
  for (uint32_t z = 0; z < image.GetDepth(); ++z)
    for (uint32_t y = 0; y < image.GetHeight(); ++y)
      for (uint32_t x = 0; x < image.GetWidth(); ++x)
        for (uint8_t c = 0; c < FlexibleChannelCount(image.GetFormat()); ++c) {
          const uint32_t v = ((z * image.GetHeight() + y) * image.GetWidth() + x) * 4 + c + 1;
          if (image.GetDataType() == fdtWord) image.SetWord(x, y, z, c, static_cast<uint16_t>(v * 100));
          else if (image.GetDataType() == fdtDouble) image.SetDouble(x, y, z, c, v + 0.125);
          else image.SetByte(x, y, z, c, static_cast<uint8_t>(v));
        }
}

double ElementValue(IFlexibleImage& image, uint32_t x, uint32_t y, uint32_t z, uint8_t c) {
  if (image.GetDataType() == fdtWord) return image.GetWord(x, y, z, c);
  if (image.GetDataType() == fdtDouble) return image.GetDouble(x, y, z, c);
  return image.GetByte(x, y, z, c);
}

struct FlipCase {
  uint32_t width, height, depth;
  TFlexibleDataType type;
  TFlexibleFormat format;
};
void PrintTo(const FlipCase& c, std::ostream* os) {
  *os << c.width << "x" << c.height << "x" << c.depth << " type " << int(c.type) << " format " << int(c.format);
}

class FlexibleImageFlip : public testing::TestWithParam<FlipCase> {};

// Every element survives a flip unchanged and lands at its mirrored place within its slice:
// odd and even extents, several slices, element types wider than a byte.
TEST_P(FlexibleImageFlip, MirrorsWholeElementsWithinEachSlice) {
  const FlipCase c = GetParam();
  for (const bool vertical : {false, true}) {
    TRef<IFlexibleImage> original = NewImage();
    original->Init(nullptr, c.width, c.height, c.depth, c.type, c.format);
    FillCounting(*original);
    TRef<IFlexibleImage> flipped = NewImage();
    flipped->Assign(original);
    if (vertical) flipped->FlipVertical();
    else flipped->FlipHorizontal();
    for (uint32_t z = 0; z < c.depth; ++z)
      for (uint32_t y = 0; y < c.height; ++y)
        for (uint32_t x = 0; x < c.width; ++x)
          for (uint8_t ch = 0; ch < FlexibleChannelCount(c.format); ++ch) {
            const uint32_t fx = vertical ? x : c.width - 1 - x;
            const uint32_t fy = vertical ? c.height - 1 - y : y;
            EXPECT_EQ(ElementValue(*flipped, fx, fy, z, ch), ElementValue(*original, x, y, z, ch))
                << (vertical ? "vertical " : "horizontal ") << x << "," << y << "," << z << "," << int(ch);
          }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FlexibleImageFlip,
                         testing::Values(FlipCase{3, 1, 1, fdtByte, ffRGB}, FlipCase{1, 2, 1, fdtByte, ffLuminance},
                                         FlipCase{4, 4, 1, fdtByte, ffRGBA}, FlipCase{5, 3, 2, fdtWord, ffLuminanceAlpha},
                                         FlipCase{2, 3, 2, fdtDouble, ffRGB}, FlipCase{1, 1, 1, fdtWord, ffRGBA}));

// The plain examples: a row a, b, c becomes c, b, a; two rows swap.
TEST(FlexibleImage, FlipExamples) {
  uint8_t row[3] = {'a', 'b', 'c'};
  TRef<IFlexibleImage> image = NewImage();
  image->Init(row, 3, 1, 1, fdtByte, ffLuminance);
  image->FlipHorizontal();
  EXPECT_EQ(std::string(reinterpret_cast<char*>(row), 3), "cba");
  image->FlipVertical();
  EXPECT_EQ(std::string(reinterpret_cast<char*>(row), 3), "cba");

  uint8_t rows[4] = {1, 2, 3, 4};
  image->Init(rows, 2, 2, 1, fdtByte, ffLuminance);
  image->FlipVertical();
  EXPECT_EQ(std::vector<uint8_t>(rows, rows + 4), (std::vector<uint8_t>{3, 4, 1, 2}));
}

TEST(FlexibleImage, WholeImageOperationsOnANewImageOverflow) {
  TRef<IFlexibleImage> image = NewImage();
  EXPECT_RAISES(image->Clear(), EIntOverflow, "Integer overflow");
  EXPECT_RAISES(image->FlipVertical(), EIntOverflow, "Integer overflow");
  EXPECT_RAISES(image->FlipHorizontal(), EIntOverflow, "Integer overflow");
  EXPECT_EQ(image->GetData(), nullptr);
}

// An image described by its setters alone has extents but no block: the whole-image
// operations find nothing to move or clear.
TEST(FlexibleImage, WholeImageOperationsWithoutABlockDoNothing) {
  TRef<IFlexibleImage> image = NewImage();
  image->SetWidth(3);
  image->SetHeight(2);
  image->SetDepth(1);
  image->SetFormat(ffRGB);
  image->FlipVertical();
  image->FlipHorizontal();
  image->Clear();
  EXPECT_EQ(image->GetData(), nullptr);
  EXPECT_EQ(image->GetInstance()->GetDataSize(), 18u);
}

// Clear zeroes every element, for every element type.
TEST(FlexibleImage, ClearZeroesEveryElementOfEveryType) {
  for (int type = fdtByte; type <= fdtDouble; ++type) {
    const auto dataType = static_cast<TFlexibleDataType>(type);
    std::vector<uint8_t> block(3 * 2 * 2 * 4 * FlexibleElementSize(dataType), 0xEE);
    TRef<IFlexibleImage> image = NewImage();
    image->Init(block.data(), 3, 2, 2, dataType, ffRGBA);
    image->Clear();
    EXPECT_EQ(block, std::vector<uint8_t>(block.size(), 0)) << "type " << type;
  }
}

// Assign makes an owned copy, also of a borrowed block; the two images are independent.
TEST(FlexibleImage, AssignCopiesIntoAnOwnedBlock) {
  std::vector<uint8_t> borrowed(3 * 2 * 2 * 2 * 2);
  TRef<IFlexibleImage> source = NewImage();
  source->Init(borrowed.data(), 3, 2, 2, fdtWord, ffLuminanceAlpha);
  FillCounting(*source);

  TRef<IFlexibleImage> copy = NewImage();
  copy->Init(nullptr, 1, 1, 1, fdtByte, ffLuminance);
  copy->Assign(source);
  EXPECT_EQ(copy->GetWidth(), 3u);
  EXPECT_EQ(copy->GetHeight(), 2u);
  EXPECT_EQ(copy->GetDepth(), 2u);
  EXPECT_EQ(copy->GetDataType(), fdtWord);
  EXPECT_EQ(copy->GetFormat(), ffLuminanceAlpha);
  ASSERT_NE(copy->GetData(), borrowed.data());
  EXPECT_EQ(std::memcmp(copy->GetData(), borrowed.data(), borrowed.size()), 0);

  copy->SetWord(2, 1, 1, 1, 7);
  EXPECT_NE(source->GetWord(2, 1, 1, 1), 7);
  // The copy's block is its own: releasing the source leaves it intact.
  const uint16_t kept = copy->GetWord(0, 0, 0, 0);
  source.Reset();
  EXPECT_EQ(copy->GetWord(0, 0, 0, 0), kept);
}

// An image assigned from itself, or from an image that borrows its block, keeps its pixels.
TEST(FlexibleImage, AssignFromItselfOrASharerKeepsThePixels) {
  TRef<IFlexibleImage> image = NewImage();
  image->Init(nullptr, 2, 2, 1, fdtByte, ffRGB);
  FillCounting(*image);
  std::vector<uint8_t> before(static_cast<uint8_t*>(image->GetData()), static_cast<uint8_t*>(image->GetData()) + 12);

  image->Assign(image);
  EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(image->GetData()), static_cast<uint8_t*>(image->GetData()) + 12),
            before);

  TRef<IFlexibleImage> sharer = NewImage();
  sharer->Init(image->GetData(), 2, 2, 1, fdtByte, ffRGB);
  image->Assign(sharer);
  EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(image->GetData()), static_cast<uint8_t*>(image->GetData()) + 12),
            before);
}

// Without a source there is nothing to copy: the image stays as it was.
TEST(FlexibleImage, AssignFromNoImageChangesNothing) {
  TRef<IFlexibleImage> image = NewImage();
  image->Init(nullptr, 2, 1, 1, fdtWord, ffLuminanceAlpha);
  image->SetWord(1, 0, 0, 1, 4321);
  void* block = image->GetData();
  image->Assign(nullptr);
  EXPECT_EQ(image->GetData(), block);
  EXPECT_EQ(image->GetWidth(), 2u);
  EXPECT_EQ(image->GetDataType(), fdtWord);
  EXPECT_EQ(image->GetFormat(), ffLuminanceAlpha);
  EXPECT_EQ(image->GetWord(1, 0, 0, 1), 4321);
}

// A source that was never defined has no block to copy: the result is a defined 1 x 1 x 1
// image of its own.
TEST(FlexibleImage, AssignFromANewImage) {
  TRef<IFlexibleImage> image = NewImage();
  image->Init(nullptr, 4, 4, 1, fdtSingle, ffRGBA);
  image->Assign(NewImage());
  EXPECT_EQ(image->GetWidth(), 1u);
  EXPECT_EQ(image->GetHeight(), 1u);
  EXPECT_EQ(image->GetDepth(), 1u);
  EXPECT_EQ(image->GetDataType(), fdtByte);
  EXPECT_EQ(image->GetFormat(), ffLuminance);
  EXPECT_NE(image->GetData(), nullptr);
}

}  // namespace
