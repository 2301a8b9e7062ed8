// The TGA graphic: every kind of picture it reads (true colour, grey, colour-mapped; plain and
// run-length; both row orders; 8 to 32 bits) decodes to the right bitmap pixels and to the same
// pixels red first in pixel blocks, the content test, damaged and oversized files, and the
// run-length writer's round trip.
#include "platform/graphics/Targa.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/rtl/Streams.h"
#include "tests/support/Bytes.h"
#include "tests/support/Pictures.h"
#include "tests/support/Raises.h"
#include "tests/support/TempDir.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// A stream holding the bytes, at position 0.
struct TBytesStream : TMemoryStream {
  explicit TBytesStream(const std::string& bytes) {
    if (!bytes.empty()) WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    SetPosition(0);
  }
};

// Bitmap row `row`, `count` bytes of it.
Bytes Row(TBitmap& bitmap, int32_t row, size_t count) {
  const auto* p = static_cast<const uint8_t*>(bitmap.ScanLine(row));
  return Bytes(p, p + count);
}

// The picture every case shows, 3 x 2, as blue, green, red, alpha; top row A B C, bottom D E F.
const Bytes A = {10, 20, 30, 40}, B = {50, 60, 70, 80}, C = {90, 100, 110, 120};
const Bytes D = {130, 140, 150, 160}, E = {170, 180, 190, 200}, F = {210, 220, 230, 250};

// The first n bytes of each pixel, one after the other.
Bytes Take(std::initializer_list<Bytes> pixels, size_t n) {
  Bytes out;
  for (const Bytes& p : pixels) out.insert(out.end(), p.begin(), p.begin() + static_cast<ptrdiff_t>(n));
  return out;
}

// A 15/16-bit TGA pixel (ARRRRRGGGGGBBBBB) of five-bit channels, and what it widens to.
Bytes Pixel16(uint8_t r, uint8_t g, uint8_t b) {
  const auto v = static_cast<uint16_t>(r << 10 | g << 5 | b);
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
}
uint8_t Widen(uint8_t v) { return static_cast<uint8_t>(v << 3 | v >> 2); }

struct Case {
  const char* name;
  std::string file;
  TPixelFormat format;
  Bytes top;     // the bitmap's top row
  Bytes bottom;  // the bitmap's bottom row
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  const Bytes rgbTop = Take({A, B, C}, 3), rgbBottom = Take({D, E, F}, 3);
  const Bytes argbTop = Take({A, B, C}, 4), argbBottom = Take({D, E, F}, 4);

  // True colour, bottom row stored first (the origin at the bottom left, the usual order).
  cases.push_back({"24 bit bottom-left", TTgaHeader{.Width = 3, .Height = 2}.Bytes() + Str(rgbBottom) + Str(rgbTop),
                   pf24bit, rgbTop, rgbBottom});
  cases.push_back({"24 bit top-left",
                   TTgaHeader{.Width = 3, .Height = 2, .Descriptor = 0x20}.Bytes() + Str(rgbTop) + Str(rgbBottom),
                   pf24bit, rgbTop, rgbBottom});
  cases.push_back(
      {"32 bit keeps alpha",
       TTgaHeader{.Width = 3, .Height = 2, .PixelDepth = 32, .Descriptor = 8}.Bytes() + Str(argbBottom) + Str(argbTop),
       pf32bit, argbTop, argbBottom});
  // Pixels stored right to left: each file row is mirrored.
  cases.push_back({"24 bit top-right",
                   TTgaHeader{.Width = 3, .Height = 2, .Descriptor = 0x30}.Bytes() + Str(Take({C, B, A}, 3)) +
                       Str(Take({F, E, D}, 3)),
                   pf24bit, rgbTop, rgbBottom});
  // An identification field and a colour map in front of true-colour pixels are skipped.
  cases.push_back(
      {"24 bit with id and unused map",
       TTgaHeader{.IdLength = 3, .ColorMapType = 1, .MapLength = 2, .MapEntrySize = 24, .Width = 3, .Height = 2}
               .Bytes() +
           "abc" + std::string(6, '\x7F') + Str(rgbBottom) + Str(rgbTop),
       pf24bit, rgbTop, rgbBottom});
  // 16 and 15 bits widen to 24.
  {
    Bytes file16;
    for (const Bytes& p : {Pixel16(1, 2, 3), Pixel16(31, 0, 16), Pixel16(0, 31, 0)})
      file16.insert(file16.end(), p.begin(), p.end());
    const Bytes expected = {Widen(3), Widen(2), Widen(1), Widen(16), 0, 255, 0, 255, 0};
    cases.push_back({"16 bit one row", TTgaHeader{.Width = 3, .Height = 1, .PixelDepth = 16}.Bytes() + Str(file16),
                     pf24bit, expected, expected});
    cases.push_back({"15 bit one row", TTgaHeader{.Width = 3, .Height = 1, .PixelDepth = 15}.Bytes() + Str(file16),
                     pf24bit, expected, expected});
  }
  // Grey: 8 bits stay levels (the palette index of a grey palette); 16 bits carry alpha.
  cases.push_back({"8 bit grey top-left",
                   TTgaHeader{.ImageType = 3, .Width = 3, .Height = 2, .PixelDepth = 8, .Descriptor = 0x20}.Bytes() +
                       Str({1, 2, 3, 4, 5, 6}),
                   pf8bit,
                   {1, 2, 3},
                   {4, 5, 6}});
  cases.push_back(
      {"16 bit grey with alpha",
       TTgaHeader{.ImageType = 3, .Width = 2, .Height = 1, .PixelDepth = 16}.Bytes() + Str({7, 200, 9, 100}),
       pf32bit,
       {7, 7, 7, 200, 9, 9, 9, 100},
       {7, 7, 7, 200, 9, 9, 9, 100}});
  // Colour-mapped: the map starts at index 2; 24-, 32- and 16-bit entries, 8- and 16-bit indices.
  {
    const std::string map24 = Str(Take({A, B, C, D, E, F}, 3));
    cases.push_back({"mapped 8-bit index, 24-bit map",
                     TTgaHeader{.ColorMapType = 1,
                                .ImageType = 1,
                                .MapFirst = 2,
                                .MapLength = 6,
                                .MapEntrySize = 24,
                                .Width = 3,
                                .Height = 2,
                                .PixelDepth = 8}
                             .Bytes() +
                         map24 + Str({5, 6, 7, 2, 3, 4}),
                     pf24bit, rgbTop, rgbBottom});
    const std::string map32 = Str(Take({A, B, C, D, E, F}, 4));
    cases.push_back({"mapped 16-bit index, 32-bit map",
                     TTgaHeader{.ColorMapType = 1,
                                .ImageType = 1,
                                .MapFirst = 2,
                                .MapLength = 6,
                                .MapEntrySize = 32,
                                .Width = 3,
                                .Height = 2,
                                .PixelDepth = 16,
                                .Descriptor = 0x20}
                             .Bytes() +
                         map32 + Str({2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0}),
                     pf32bit, argbTop, argbBottom});
    const Bytes map16 = Pixel16(31, 0, 16);
    cases.push_back({"mapped 16-bit map entries",
                     TTgaHeader{.ColorMapType = 1,
                                .ImageType = 1,
                                .MapLength = 1,
                                .MapEntrySize = 16,
                                .Width = 2,
                                .Height = 1,
                                .PixelDepth = 8}
                             .Bytes() +
                         Str(map16) + Str({0, 0}),
                     pf24bit,
                     {Widen(16), 0, 255, Widen(16), 0, 255},
                     {Widen(16), 0, 255, Widen(16), 0, 255}});
  }
  // Run-length: packets run on from one row into the next. Bottom row stored first: D E F, then
  // the top row F F A: a raw packet of D E, a repeat packet of three F that crosses into the top
  // row, a raw packet of A.
  {
    const std::string packets = Str(Bytes{0x01}) + Str(Take({D, E}, 3)) + Str(Bytes{0x82}) + Str(Take({F}, 3)) +
                                Str(Bytes{0x00}) + Str(Take({A}, 3));
    cases.push_back({"24 bit run-length across rows",
                     TTgaHeader{.ImageType = 10, .Width = 3, .Height = 2}.Bytes() + packets, pf24bit,
                     Take({F, F, A}, 3), rgbBottom});
    const std::string packets32 = Str(Bytes{0x83}) + Str(A) + Str(Bytes{0x01}) + Str(Take({E, F}, 4));
    cases.push_back(
        {"32 bit run-length top-left",
         TTgaHeader{.ImageType = 10, .Width = 3, .Height = 2, .PixelDepth = 32, .Descriptor = 0x28}.Bytes() + packets32,
         pf32bit, Take({A, A, A}, 4), Take({A, E, F}, 4)});
  }
  // One grey packet for the whole picture, and one that reaches beyond it (its excess is dropped).
  cases.push_back({"grey run-length",
                   TTgaHeader{.ImageType = 11, .Width = 3, .Height = 2, .PixelDepth = 8}.Bytes() + Str({0x85, 77}),
                   pf8bit,
                   {77, 77, 77},
                   {77, 77, 77}});
  cases.push_back(
      {"grey run-length past the end",
       TTgaHeader{.ImageType = 11, .Width = 3, .Height = 2, .PixelDepth = 8}.Bytes() + Str({0x02, 1, 2, 3, 0x87, 9}),
       pf8bit,
       {9, 9, 9},
       {1, 2, 3}});
  cases.push_back({"mapped run-length",
                   TTgaHeader{.ColorMapType = 1,
                              .ImageType = 9,
                              .MapLength = 2,
                              .MapEntrySize = 24,
                              .Width = 3,
                              .Height = 2,
                              .PixelDepth = 8}
                           .Bytes() +
                       Str(Take({A, B}, 3)) + Str({0x84, 1, 0x00, 0}),
                   pf24bit, Take({B, B, A}, 3), Take({B, B, B}, 3)});
  return cases;
}

// Bitmap pixels (blue first) of 3 or 4 bytes as pixel block pixels (red first); grey levels
// stay as they are.
Bytes RedFirst(Bytes row, size_t pixelBytes) {
  if (pixelBytes >= 3)
    for (size_t i = 0; i < row.size(); i += pixelBytes) std::swap(row[i], row[i + 2]);
  return row;
}

// Row `row` of a pixel block.
Bytes BlockRow(const TPixelBlock& block, int32_t row) {
  const size_t rowBytes = static_cast<size_t>(block.Width) * static_cast<size_t>(block.Channels);
  const uint8_t* p = block.Pixels.get() + static_cast<size_t>(row) * rowBytes;
  return Bytes(p, p + rowBytes);
}

TEST(TargaGraphic, EveryKindDecodesToTheRightPixels) {
  for (const Case& c : Cases()) {
    const auto streams = StreamsHolding(c.file);
    for (size_t s = 0; s < streams.size(); ++s) {
      SCOPED_TRACE(std::string(c.name) + ", " + StreamKind(s));
      TStream& stream = *streams[s];
      ASSERT_TRUE(TTargaGraphic::CanLoad(stream));
      EXPECT_EQ(stream.GetPosition(), 0);
      TTargaGraphic graphic;
      graphic.LoadFromStream(stream);
      ASSERT_EQ(graphic.GetPixelFormat(), c.format);
      const size_t rowBytes = c.top.size();
      EXPECT_EQ(Row(graphic, 0, rowBytes), c.top);
      EXPECT_EQ(Row(graphic, graphic.GetHeight() - 1, rowBytes), c.bottom);
      if (c.format == pf8bit) {
        for (size_t i = 0; i < 256; ++i) EXPECT_EQ(graphic.GetPalette()[i].peGreen, i);
      }
    }
  }
}

// Straight into a pixel block: the same pictures, red first, rows in the order asked for.
TEST(TargaGraphic, EveryKindDecodesIntoPixelBlocksOfEitherRowOrder) {
  for (const Case& c : Cases()) {
    for (TRowOrder order : {TRowOrder::TopFirst, TRowOrder::BottomFirst}) {
      const auto streams = StreamsHolding(c.file);
      for (size_t s = 0; s < streams.size(); ++s) {
        SCOPED_TRACE(std::string(c.name) + (order == TRowOrder::TopFirst ? ", top first, " : ", bottom first, ") +
                     StreamKind(s));
        const TPixelBlock block = TTargaGraphic::LoadPixels(*streams[s], order);
        const size_t pixelBytes = c.format == pf8bit ? 1 : c.format == pf24bit ? 3 : 4;
        ASSERT_EQ(block.Channels, static_cast<int32_t>(pixelBytes));
        ASSERT_EQ(static_cast<size_t>(block.Width) * pixelBytes, c.top.size());
        ASSERT_NE(block.Pixels, nullptr);
        const int32_t last = block.Height - 1;
        EXPECT_EQ(BlockRow(block, order == TRowOrder::TopFirst ? 0 : last), RedFirst(c.top, pixelBytes));
        EXPECT_EQ(BlockRow(block, order == TRowOrder::TopFirst ? last : 0), RedFirst(c.bottom, pixelBytes));
      }
    }
  }
}

// A picture whose rows are read a few at a time when its bytes are not in memory: every row
// lands in its place, from either kind of stream, in either row order.
TEST(TargaGraphic, TallPicturesDecodeRowByRowIntoPixelBlocks) {
  constexpr int32_t kWide = 2000;
  constexpr int32_t kTall = 7;
  const auto pixelByte = [](int32_t x, int32_t y, int32_t c) { return static_cast<uint8_t>(x * 3 + y * 37 + c * 101); };
  std::string file = TTgaHeader{.Width = kWide, .Height = kTall}.Bytes();
  // Stored bottom row first, blue, green, red; displayed row y is stored as row kTall - 1 - y.
  for (int32_t stored = 0; stored < kTall; ++stored)
    for (int32_t x = 0; x < kWide; ++x)
      for (int32_t c = 2; c >= 0; --c) file += static_cast<char>(pixelByte(x, kTall - 1 - stored, c));
  for (TRowOrder order : {TRowOrder::TopFirst, TRowOrder::BottomFirst}) {
    const auto streams = StreamsHolding(file);
    for (size_t s = 0; s < streams.size(); ++s) {
      SCOPED_TRACE(std::string(order == TRowOrder::TopFirst ? "top first, " : "bottom first, ") + StreamKind(s));
      const TPixelBlock block = TTargaGraphic::LoadPixels(*streams[s], order);
      ASSERT_EQ(block.Width, kWide);
      ASSERT_EQ(block.Height, kTall);
      for (int32_t y = 0; y < kTall; ++y) {
        Bytes expected;
        for (int32_t x = 0; x < kWide; ++x)
          for (int32_t c = 0; c < 3; ++c) expected.push_back(pixelByte(x, y, c));
        EXPECT_EQ(BlockRow(block, order == TRowOrder::TopFirst ? y : kTall - 1 - y), expected) << "row " << y;
      }
      EXPECT_EQ(streams[s]->GetPosition(), static_cast<int32_t>(file.size()));
    }
  }
}

TEST(TargaGraphic, ContentTestKeepsThePositionAndRefusesOtherData) {
  const std::string tga = TTgaHeader{.Width = 1, .Height = 1}.Bytes() + "abc";
  TBytesStream prefixed("xyz" + tga);
  prefixed.SetPosition(3);
  EXPECT_TRUE(TTargaGraphic::CanLoad(prefixed));
  EXPECT_EQ(prefixed.GetPosition(), 3);

  struct Refused {
    const char* name;
    std::string bytes;
  };
  const std::string jpeg = Str({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
  const Refused refused[] = {
      {"JPEG data", jpeg},
      {"fewer than 18 bytes", tga.substr(0, 17)},
      {"colour map type 2", TTgaHeader{.ColorMapType = 2}.Bytes()},
      {"image type 0", TTgaHeader{.ImageType = 0}.Bytes()},
      {"image type 32", TTgaHeader{.ImageType = 32}.Bytes()},
      {"zero width", TTgaHeader{.Width = 0}.Bytes()},
      {"zero height", TTgaHeader{.Height = 0}.Bytes()},
      {"true colour of 8 bits", TTgaHeader{.PixelDepth = 8}.Bytes()},
      {"grey of 24 bits", TTgaHeader{.ImageType = 3}.Bytes()},
      {"mapped without a map", TTgaHeader{.ImageType = 1, .PixelDepth = 8}.Bytes()},
      {"map entries of 8 bits",
       TTgaHeader{.ColorMapType = 1, .ImageType = 1, .MapLength = 1, .MapEntrySize = 8, .PixelDepth = 8}.Bytes()},
      {"interleaved rows", TTgaHeader{.Descriptor = 0x40}.Bytes()},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.name);
    // Whole headers are followed by plenty of data, so only the header is judged.
    TBytesStream stream(r.bytes.size() >= 18 ? r.bytes + std::string(64, '\0') : r.bytes);
    EXPECT_FALSE(TTargaGraphic::CanLoad(stream));
    EXPECT_EQ(stream.GetPosition(), 0);
    TTargaGraphic graphic;
    EXPECT_THROW(graphic.LoadFromStream(stream), EInvalidGraphic);
    stream.SetPosition(0);
    EXPECT_THROW(TTargaGraphic::LoadPixels(stream, TRowOrder::BottomFirst), EInvalidGraphic);
  }
}

TEST(TargaGraphic, DamagedOrOversizedFilesRaise) {
  struct Bad {
    const char* name;
    std::string bytes;
    const char* message;
  };
  const std::string header24 = TTgaHeader{.Width = 2, .Height = 2}.Bytes();
  const Bad bad[] = {
      {"header cut short", header24.substr(0, 12), "The TGA data ends inside its header"},
      {"one pixel byte missing", header24 + std::string(11, 'x'), "The TGA data ends before its pixels are complete"},
      {"colour map cut short",
       TTgaHeader{.ColorMapType = 1, .ImageType = 1, .MapLength = 200, .MapEntrySize = 24, .PixelDepth = 8}.Bytes() +
           std::string(100, 'x'),
       "The TGA data ends before its pixels are complete"},
      {"packets run out",
       TTgaHeader{.ImageType = 10, .Width = 200, .Height = 1}.Bytes() + Str({0x80, 1, 2, 3, 0x81, 4, 5, 6}),
       "The TGA data ends before its pixels are complete"},
      {"raw packet cut short",
       TTgaHeader{.ImageType = 10, .Width = 3, .Height = 1}.Bytes() + Str({0x02, 1, 2, 3, 4, 5}),
       "The TGA data ends before its pixels are complete"},
      // 65535 x 65535 is beyond any picture; 8000 x 8000 is not, but its data is missing: both
      // refused by the header alone, before the pixels would be allocated.
      {"absurd size", TTgaHeader{.ImageType = 10, .Width = 65535, .Height = 65535}.Bytes() + std::string(64, 'x'),
       "The TGA image is too large"},
      {"large size, no data", TTgaHeader{.ImageType = 10, .Width = 8000, .Height = 8000}.Bytes() + std::string(64, 'x'),
       "The TGA data ends before its pixels are complete"},
      {"colour index below the map",
       TTgaHeader{.ColorMapType = 1,
                  .ImageType = 1,
                  .MapFirst = 2,
                  .MapLength = 1,
                  .MapEntrySize = 24,
                  .Width = 1,
                  .PixelDepth = 8}
               .Bytes() +
           "rgb" + Str({1}),
       "A TGA colour index lies outside the colour map"},
      {"colour index beyond the map",
       TTgaHeader{.ColorMapType = 1, .ImageType = 9, .MapLength = 1, .MapEntrySize = 24, .Width = 1, .PixelDepth = 8}
               .Bytes() +
           "rgb" + Str({0x00, 1}),
       "A TGA colour index lies outside the colour map"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    const auto streams = StreamsHolding(b.bytes);
    for (size_t s = 0; s < streams.size(); ++s) {
      SCOPED_TRACE(StreamKind(s));
      TTargaGraphic graphic;
      EXPECT_RAISES(graphic.LoadFromStream(*streams[s]), EInvalidGraphic, b.message);
      streams[s]->SetPosition(0);
      EXPECT_RAISES(TTargaGraphic::LoadPixels(*streams[s], TRowOrder::BottomFirst), EInvalidGraphic, b.message);
    }
  }
}

// A picture with runs and noise in every format the writer knows.
void Fill(TBitmap& bitmap) {
  const size_t rowBytes = static_cast<size_t>(bitmap.GetWidth()) * (bitmap.GetPixelFormat() == pf8bit    ? 1
                                                                    : bitmap.GetPixelFormat() == pf24bit ? 3
                                                                                                         : 4);
  for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
    auto* row = static_cast<uint8_t*>(bitmap.ScanLine(y));
    for (size_t i = 0; i < rowBytes; ++i) row[i] = (i / 7) % 3 == 0 ? static_cast<uint8_t>(y * 31 + i * 17) : 5;
  }
}

TEST(TargaGraphic, WritesRunLengthFilesThatReadBackTheSame) {
  TPaletteEntries colours{};
  for (size_t i = 0; i < colours.size(); ++i)
    colours[i] = TPaletteEntry{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7, 0};
  struct Format {
    TPixelFormat format;
    bool colourPalette;
    uint8_t imageType;
    uint8_t depth;
    TPixelFormat readBack;
  };
  const Format formats[] = {
      {pf24bit, false, 10, 24, pf24bit},
      {pf32bit, false, 10, 32, pf32bit},
      {pf8bit, false, 11, 8, pf8bit},
      {pf8bit, true, 9, 8, pf24bit},
  };
  for (const Format& f : formats) {
    SCOPED_TRACE(int{f.imageType});
    TTargaGraphic source;
    source.SetPixelFormat(f.format);
    source.SetWidth(300);  // rows longer than one packet can hold
    source.SetHeight(5);
    if (f.colourPalette) source.SetPalette(colours);
    Fill(source);
    TMemoryStream file;
    source.SaveToStream(file);
    const auto* bytes = static_cast<const uint8_t*>(file.Memory());
    EXPECT_EQ(bytes[2], f.imageType);
    EXPECT_EQ(bytes[16], f.depth);
    EXPECT_EQ(bytes[17] & 0x30, 0);  // stored bottom row first
    const size_t pixelBytes = f.depth / 8u;
    const size_t mapBytes = f.colourPalette ? 256 * 3 : 0;
    EXPECT_LT(static_cast<size_t>(file.GetSize()), 18 + mapBytes + 300 * 5 * pixelBytes);

    file.SetPosition(0);
    TTargaGraphic back;
    back.LoadFromStream(file);
    ASSERT_EQ(back.GetPixelFormat(), f.readBack);
    ASSERT_EQ(back.GetWidth(), 300);
    ASSERT_EQ(back.GetHeight(), 5);
    for (int32_t y = 0; y < 5; ++y) {
      const auto* in = static_cast<const uint8_t*>(source.ScanLine(y));
      const auto* out = static_cast<const uint8_t*>(back.ScanLine(y));
      for (size_t x = 0; x < 300; ++x) {
        if (f.colourPalette) {
          const TPaletteEntry& e = colours[in[x]];
          ASSERT_EQ(Bytes(out + x * 3, out + x * 3 + 3), (Bytes{e.peBlue, e.peGreen, e.peRed})) << x << "," << y;
        } else {
          ASSERT_EQ(Bytes(out + x * pixelBytes, out + (x + 1) * pixelBytes),
                    Bytes(in + x * pixelBytes, in + (x + 1) * pixelBytes))
              << x << "," << y;
        }
      }
    }
  }
}

// Packets stay inside their row, so readers that insist on it read the files too.
TEST(TargaGraphic, WrittenPacketsStayInsideTheirRow) {
  TTargaGraphic source;
  source.SetPixelFormat(pf8bit);
  source.SetWidth(3);
  source.SetHeight(2);
  for (int32_t y = 0; y < 2; ++y) std::memset(source.ScanLine(y), 4, 3);
  TMemoryStream file;
  source.SaveToStream(file);
  const auto* bytes = static_cast<const uint8_t*>(file.Memory());
  ASSERT_EQ(file.GetSize(), 18 + 4);
  EXPECT_EQ(Bytes(bytes + 18, bytes + 22), (Bytes{0x82, 4, 0x82, 4}));
}

TEST(TargaGraphic, SavesToAFileAndRefusesFormatsItCannotWrite) {
  TempDir dir;
  TTargaGraphic source;
  source.SetPixelFormat(pf24bit);
  source.SetWidth(2);
  source.SetHeight(1);
  Fill(source);
  source.SaveToFile(dir.File("picture.tga"));
  TFileStream file(dir.File("picture.tga"), fmOpenRead);
  TTargaGraphic back;
  back.LoadFromStream(file);
  EXPECT_EQ(Row(back, 0, 6), Row(source, 0, 6));

  for (TPixelFormat format : {pf1bit, pf4bit, pf15bit, pf16bit, pfDevice, pfCustom}) {
    TTargaGraphic other;
    other.SetPixelFormat(format);
    other.SetWidth(1);
    other.SetHeight(1);
    TMemoryStream out;
    EXPECT_RAISES(other.SaveToStream(out), EInvalidGraphicOperation,
                  "A bitmap of this pixel format cannot be saved as TGA");
  }
  TTargaGraphic wide;
  wide.SetPixelFormat(pf8bit);
  wide.SetWidth(65536);
  wide.SetHeight(1);
  TMemoryStream out;
  EXPECT_RAISES(wide.SaveToStream(out), EInvalidGraphicOperation, "The picture is too large for a TGA file");
}

}  // namespace
