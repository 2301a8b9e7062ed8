// The bitmap: sizes and formats, row memory (top row first, rows padded to four bytes) and
// the palette.
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/rtl/Exceptions.h"
#include "tests/support/Raises.h"

namespace {

TEST(Bitmap, NewBitmapIsEmptyInTheDeviceFormat) {
  TBitmap bitmap;
  EXPECT_EQ(bitmap.GetWidth(), 0);
  EXPECT_EQ(bitmap.GetHeight(), 0);
  EXPECT_EQ(bitmap.GetPixelFormat(), pfDevice);
  // With a height of 0 there is no valid row, so even row 0 is refused.
  EXPECT_RAISES(bitmap.ScanLine(0), ERangeError, "Range check error");
}

// Rows are padded to whole 32-bit words, as device-independent bitmaps are.
TEST(Bitmap, RowsArePaddedToFourBytes) {
  struct Case {
    TPixelFormat format;
    int32_t width;
    ptrdiff_t rowSize;
  };
  // The expected size is the row's bits rounded up to whole 32-bit words. 33 pixels of 1 bit need
  // two words, so 8 bytes; 5 pixels of 24 bits are 120 bits, so four words or 16 bytes.
  const Case cases[] = {
      {pf1bit, 1, 4},   {pf1bit, 33, 8},  {pf4bit, 9, 8},   {pf8bit, 3, 4},   {pf8bit, 5, 8},
      {pf15bit, 3, 8},  {pf16bit, 2, 4},  {pf24bit, 1, 4},  {pf24bit, 3, 12}, {pf24bit, 5, 16},
      {pf32bit, 3, 12}, {pfDevice, 2, 8}, {pfCustom, 1, 4},
  };
  for (const Case& c : cases) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(c.format);
    bitmap.SetWidth(c.width);
    bitmap.SetHeight(3);
    const auto* row0 = static_cast<uint8_t*>(bitmap.ScanLine(0));
    const auto* row1 = static_cast<uint8_t*>(bitmap.ScanLine(1));
    const auto* row2 = static_cast<uint8_t*>(bitmap.ScanLine(2));
    // The signed difference also checks the direction: row 1 must lie above row 0 in memory, where
    // a bottom-up layout would give a negative distance.
    EXPECT_EQ(row1 - row0, c.rowSize) << "format " << int(c.format) << " width " << c.width;
    EXPECT_EQ(row2 - row1, c.rowSize) << "format " << int(c.format) << " width " << c.width;
  }
}

TEST(Bitmap, ScanLineOutsideTheRowsIsARangeError) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetWidth(2);
  bitmap.SetHeight(2);
  EXPECT_NE(bitmap.ScanLine(1), nullptr);
  EXPECT_RAISES(bitmap.ScanLine(2), ERangeError, "Range check error");
  EXPECT_RAISES(bitmap.ScanLine(-1), ERangeError, "Range check error");
}

// Each row keeps its own bytes: what is written to one row reads back from it alone.
TEST(Bitmap, RowsHoldTheirOwnPixels) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetWidth(2);
  bitmap.SetHeight(3);
  // All rows are written before any is read back, so rows that overlapped would show up as
  // overwritten values. The rows hold 0 to 7, 10 to 17 and 20 to 27, which share no value.
  for (int32_t row = 0; row < 3; ++row) {
    auto* p = static_cast<uint8_t*>(bitmap.ScanLine(row));
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(row * 10 + i);
  }
  for (int32_t row = 0; row < 3; ++row) {
    const auto* p = static_cast<uint8_t*>(bitmap.ScanLine(row));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(p[i], row * 10 + i);
  }
}

// A change of size or format gives zeroed pixels; setting the same value keeps them.
TEST(Bitmap, ChangesReallocateAndSameValuesKeepThePixels) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf8bit);
  bitmap.SetWidth(4);
  bitmap.SetHeight(2);
  // Both helpers ask for the row again on each call, because a change of size or format may move
  // the pixels. The 4 bytes filled still fit after the width drops to 3, as that row is padded to
  // 4.
  auto fill = [&] { std::memset(bitmap.ScanLine(1), 7, 4); };
  auto last = [&] { return static_cast<uint8_t*>(bitmap.ScanLine(1))[0]; };

  fill();
  bitmap.SetWidth(4);
  bitmap.SetHeight(2);
  bitmap.SetPixelFormat(pf8bit);
  EXPECT_EQ(last(), 7);

  // Widths 4 and 3 both give 8-bit rows of 4 bytes, so the pixels must be cleared even though the
  // memory needed stays the same size.
  bitmap.SetWidth(3);
  EXPECT_EQ(bitmap.GetWidth(), 3);
  EXPECT_EQ(last(), 0);
  // Filling again before each change makes sure that the zero read afterwards comes from that
  // change and not from the one before.
  fill();
  bitmap.SetHeight(5);
  EXPECT_EQ(bitmap.GetHeight(), 5);
  EXPECT_EQ(last(), 0);
  fill();
  bitmap.SetPixelFormat(pf24bit);
  EXPECT_EQ(bitmap.GetPixelFormat(), pf24bit);
  EXPECT_EQ(last(), 0);
}

TEST(Bitmap, BadSizesLeaveTheBitmapUnchanged) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetWidth(2);
  bitmap.SetHeight(2);
  // A mark in the last row shows at the end whether a refused size touched the pixels.
  static_cast<uint8_t*>(bitmap.ScanLine(1))[0] = 9;

  EXPECT_RAISES(bitmap.SetWidth(-1), ERangeError, "Range check error");
  EXPECT_RAISES(bitmap.SetHeight(-5), ERangeError, "Range check error");
  // Rows of 8 GiB each: the byte count of the whole picture does not fit 64 bits.
  TBitmap wide;
  wide.SetPixelFormat(pf32bit);
  // The width alone is accepted because the height is still 0 and no pixels are needed. Setting
  // the height then asks for 4 * (2^31 - 1)^2 bytes, just under 2^64 and so beyond a signed 64-bit
  // count.
  wide.SetWidth(std::numeric_limits<int32_t>::max());
  EXPECT_RAISES(wide.SetHeight(std::numeric_limits<int32_t>::max()), EIntOverflow, "Integer overflow");
  // The height must be stored only once the size has been accepted, or the bitmap would claim rows
  // it has no memory for.
  EXPECT_EQ(wide.GetHeight(), 0);

  EXPECT_EQ(bitmap.GetWidth(), 2);
  EXPECT_EQ(bitmap.GetHeight(), 2);
  EXPECT_EQ(static_cast<uint8_t*>(bitmap.ScanLine(1))[0], 9);
}

TEST(Bitmap, PaletteStartsGreyAndKeepsWhatIsSet) {
  TBitmap bitmap;
  // The grey palette is there from the start, before any format or size is set.
  for (int i = 0; i < 256; ++i) {
    const TPaletteEntry& e = bitmap.GetPalette()[i];
    EXPECT_EQ(e.peRed, i);
    EXPECT_EQ(e.peGreen, i);
    EXPECT_EQ(e.peBlue, i);
    EXPECT_EQ(e.peFlags, 0);
  }
  TPaletteEntries palette{};
  for (int i = 0; i < 256; ++i) {
    // Red, green, blue and flags follow different rules, so swapped or dropped fields would be
    // noticed.
    palette[i] = TPaletteEntry{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 17, static_cast<uint8_t>(i & 3)};
  }
  bitmap.SetPixelFormat(pf8bit);
  bitmap.SetPalette(palette);
  bitmap.SetWidth(3);
  bitmap.SetHeight(3);
  // Four bits can index only 16 colours, yet all 256 entries must survive the way through pf4bit
  // and back, as well as the size changes before it.
  bitmap.SetPixelFormat(pf4bit);
  bitmap.SetPixelFormat(pf8bit);
  for (int i = 0; i < 256; ++i) {
    const TPaletteEntry& e = bitmap.GetPalette()[i];
    EXPECT_EQ(e.peRed, i);
    EXPECT_EQ(e.peGreen, 255 - i);
    EXPECT_EQ(e.peBlue, 17);
    EXPECT_EQ(e.peFlags, i & 3);
  }
}

}  // namespace

namespace {

// A reader's view of the bitmap: sizing for writing every pixel.
class TWritingBitmap : public TBitmap {
 public:
  using TBitmap::SetSizeForWriting;
};

TEST(Bitmap, SizingForWritingClearsOnlyThePadding) {
  TWritingBitmap bitmap;
  bitmap.SetSizeForWriting(5, 3, pf24bit);  // 15 bytes of pixels in rows of 16
  EXPECT_EQ(bitmap.GetWidth(), 5);
  EXPECT_EQ(bitmap.GetHeight(), 3);
  EXPECT_EQ(bitmap.GetPixelFormat(), pf24bit);
  for (int32_t y = 0; y < 3; ++y) {
    auto* row = static_cast<uint8_t*>(bitmap.ScanLine(y));
    // Only the padding byte is checked, since the 15 pixel bytes are the caller's to write and
    // have no promised value.
    EXPECT_EQ(row[15], 0);
    std::memset(row, 0xAB, 15);
  }
  EXPECT_EQ(static_cast<uint8_t*>(bitmap.ScanLine(1)) - static_cast<uint8_t*>(bitmap.ScanLine(0)), 16);
  // A failure leaves the bitmap as it was.
  EXPECT_RAISES(bitmap.SetSizeForWriting(-1, 3, pf8bit), ERangeError, "Range check error");
  EXPECT_EQ(bitmap.GetWidth(), 5);
  EXPECT_EQ(bitmap.GetPixelFormat(), pf24bit);
  // Byte 14 is the last pixel byte of the last row (5 * 3 - 1), so finding 0xAB there shows that
  // the refused call kept the pixels as well as the size and format.
  EXPECT_EQ(static_cast<uint8_t*>(bitmap.ScanLine(2))[14], 0xAB);
}

}  // namespace
