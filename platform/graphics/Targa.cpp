// The TGA graphic: header checks, the reader (colour map, row conversion, run-length
// expansion, row order) into the bitmap or straight into a pixel block, and the run-length
// encoding writer.
#include "platform/graphics/Targa.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/graphics/ColorManager.h"
#include "platform/graphics/PixelOrder.h"
#include "platform/rtl/LittleEndian.h"

namespace {

constexpr int32_t kHeaderSize = 18;

// Image types: colour-mapped, true colour and grey, each plus 8 when run-length encoded.
constexpr uint8_t kColorMapped = 1;
constexpr uint8_t kTrueColor = 2;
constexpr uint8_t kGrey = 3;
constexpr uint8_t kRunLength = 8;

// Descriptor bits: pixels run right to left, rows run top to bottom, interleaving (unsupported).
constexpr uint8_t kRightToLeft = 0x10;
constexpr uint8_t kTopToBottom = 0x20;
constexpr uint8_t kInterleave = 0xC0;

const char* const kTruncatedHeader = "The TGA data ends inside its header";
const char* const kUnreadable = "The TGA image is of a kind that cannot be read";
const char* const kTooLarge = "The TGA image is too large";
const char* const kTruncated = "The TGA data ends before its pixels are complete";
const char* const kBadIndex = "A TGA colour index lies outside the colour map";

struct TTargaHeader {
  uint8_t IdLength;
  uint8_t ColorMapType;
  uint8_t ImageType;
  uint16_t MapFirst;
  uint16_t MapLength;
  uint8_t MapEntrySize;
  uint16_t Width;
  uint16_t Height;
  uint8_t PixelDepth;
  uint8_t Descriptor;

  bool RunLength() const { return ImageType > kRunLength; }
  uint8_t Kind() const { return RunLength() ? ImageType - kRunLength : ImageType; }
};

TTargaHeader ParseHeader(const uint8_t* b) {
  return TTargaHeader{b[0],  b[1], b[2], GetU16LE(b + 3), GetU16LE(b + 5), b[7], GetU16LE(b + 12), GetU16LE(b + 14),
                      b[16], b[17]};
}

// Bytes one pixel or colour-map entry of this many bits takes (15 bits take two).
uint32_t BytesOf(uint8_t bits) { return (bits + 7u) / 8u; }

bool IsColorDepth(uint8_t bits) { return bits == 15 || bits == 16 || bits == 24 || bits == 32; }

// Whether the reader understands the picture the header describes.
bool IsReadable(const TTargaHeader& h) {
  if (h.ColorMapType > 1 || h.Width == 0 || h.Height == 0 || (h.Descriptor & kInterleave) != 0) return false;
  if (h.ColorMapType == 1 && !IsColorDepth(h.MapEntrySize)) return false;
  if (h.ImageType == kRunLength || h.ImageType > kRunLength + kGrey) return false;
  switch (h.Kind()) {
    case kColorMapped: return h.ColorMapType == 1 && h.MapLength > 0 && (h.PixelDepth == 8 || h.PixelDepth == 16);
    case kTrueColor: return IsColorDepth(h.PixelDepth);
    case kGrey: return h.PixelDepth == 8 || h.PixelDepth == 16;
    default: return false;
  }
}

// Five bits of a 15/16-bit pixel widened to eight.
uint8_t Widen5(uint32_t v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }

// A 15/16-bit pixel as blue, green, red, or red first.
void Expand16(const uint8_t* in, uint8_t* out, bool redFirst) {
  const uint32_t v = GetU16LE(in);
  out[redFirst ? 2 : 0] = Widen5(v & 31);
  out[1] = Widen5((v >> 5) & 31);
  out[redFirst ? 0 : 2] = Widen5((v >> 10) & 31);
}

// Bytes of one pixel of the bitmap formats the reader makes.
uint32_t BitmapPixelBytes(TPixelFormat format) {
  switch (format) {
    case pf8bit: return 1;
    case pf24bit: return 3;
    default: return 4;
  }
}

// Pulls the pixels of a run-length encoded picture out of its packets, in file order. A packet
// that reaches beyond the picture ends with it.
std::vector<uint8_t> ExpandRunLength(const uint8_t* packed, size_t packedBytes, size_t pixels, size_t pixelBytes) {
  std::vector<uint8_t> out(pixels * pixelBytes);
  size_t in = 0;
  size_t done = 0;
  while (done < pixels) {
    if (in >= packedBytes) throw EInvalidGraphic(kTruncated);
    const uint8_t head = packed[in++];
    const size_t count = std::min<size_t>((head & 0x7Fu) + 1u, pixels - done);
    uint8_t* to = out.data() + done * pixelBytes;
    if (head & 0x80) {
      if (packedBytes - in < pixelBytes) throw EInvalidGraphic(kTruncated);
      for (size_t k = 0; k < count; ++k) std::memcpy(to + k * pixelBytes, packed + in, pixelBytes);
      in += pixelBytes;
    } else {
      if (packedBytes - in < count * pixelBytes) throw EInvalidGraphic(kTruncated);
      std::memcpy(to, packed + in, count * pixelBytes);
      in += count * pixelBytes;
    }
    done += count;
  }
  return out;
}

// A picture whose header and colour map have been read: the stream is on its first pixel byte.
struct TTargaLayout {
  TTargaHeader Header;
  // What the pixels become: 8-bit grey levels, 24-bit or 32-bit colour.
  TPixelFormat Format;
  // Bytes of one stored pixel.
  size_t PixelBytes;
  // Bytes from the first pixel byte to the end of the stream.
  size_t PixelDataBytes;
  // The colour map as blue, green, red, alpha entries; empty but for colour-mapped pictures.
  std::vector<uint8_t> Map;
};

// Reads and checks the header, skips the identification and reads the colour map. Refuses a
// picture the reader does not know, one beyond MaxGraphicPixels and one whose data the stream
// cannot hold, all before any pixel memory is made.
TTargaLayout ReadLayout(TStream& stream) {
  uint8_t raw[kHeaderSize];
  if (stream.Read(raw, kHeaderSize) != kHeaderSize) throw EInvalidGraphic(kTruncatedHeader);
  const TTargaHeader h = ParseHeader(raw);
  if (!IsReadable(h)) throw EInvalidGraphic(kUnreadable);
  const size_t pixels = size_t{h.Width} * h.Height;
  if (static_cast<int64_t>(pixels) > MaxGraphicPixels) throw EInvalidGraphic(kTooLarge);

  // The least the stream must still hold: identification, colour map and the pixels, which
  // run-length packets of 128 pixels each can at most shrink to one header and one pixel.
  const size_t pixelBytes = BytesOf(h.PixelDepth);
  const size_t mapBytes = h.ColorMapType == 1 ? size_t{h.MapLength} * BytesOf(h.MapEntrySize) : 0;
  const size_t leastPixelData = h.RunLength() ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes;
  const int64_t remaining = int64_t{stream.GetSize()} - stream.GetPosition();
  if (remaining < static_cast<int64_t>(h.IdLength + mapBytes + leastPixelData)) throw EInvalidGraphic(kTruncated);
  stream.Seek(h.IdLength, soFromCurrent);

  TTargaLayout layout{h, pf24bit, pixelBytes, static_cast<size_t>(remaining) - h.IdLength - mapBytes, {}};
  // A true-colour or grey picture's map is skipped.
  if (mapBytes > 0) {
    std::vector<uint8_t> rawMap(mapBytes);
    stream.ReadBuffer(rawMap.data(), static_cast<int32_t>(mapBytes));
    if (h.Kind() == kColorMapped) {
      const size_t entryBytes = BytesOf(h.MapEntrySize);
      layout.Map.assign(size_t{h.MapLength} * 4, 255);
      for (size_t e = 0; e < h.MapLength; ++e) {
        const uint8_t* in = rawMap.data() + e * entryBytes;
        uint8_t* out = layout.Map.data() + e * 4;
        if (entryBytes == 2)
          Expand16(in, out, false);
        else
          std::memcpy(out, in, entryBytes);
      }
    }
  }
  switch (h.Kind()) {
    case kColorMapped: layout.Format = h.MapEntrySize == 32 ? pf32bit : pf24bit; break;
    case kTrueColor: layout.Format = h.PixelDepth == 32 ? pf32bit : pf24bit; break;
    default: layout.Format = h.PixelDepth == 8 ? pf8bit : pf32bit; break;
  }
  return layout;
}

// Rows of stored pixels handed to one read when they need converting on the way: a few
// kilobytes, so they stay in the first-level cache until they are converted.
constexpr size_t kChunkBytes = 16 * 1024;

// Reads the pixels into the rows rowOf gives for each picture row (0 = top), as blue, green,
// red (, alpha) or red first. Every pixel of every row is written.
template <class TRowOf>
void ReadPixels(TStream& stream, TTargaLayout& layout, bool redFirst, TRowOf rowOf) {
  const TTargaHeader& h = layout.Header;
  const size_t width = h.Width;
  const size_t height = h.Height;
  const size_t pixelBytes = layout.PixelBytes;
  const size_t outBytes = BitmapPixelBytes(layout.Format);
  if (redFirst) {
    for (size_t e = 0; e < layout.Map.size(); e += 4) std::swap(layout.Map[e], layout.Map[e + 2]);
  }

  // Stored pixels that are already output pixels but for the place of red and blue (BGR, BGRA,
  // grey level); those of the output's byte order are taken as they are.
  const bool sameLayout = (h.Kind() == kTrueColor && pixelBytes >= 3) || (h.Kind() == kGrey && pixelBytes == 1);
  const bool asStored = sameLayout && (!redFirst || outBytes == 1);
  // Every conversion works pixel by pixel, so it serves a run of rows as well as one row.
  auto convertPixels = [&](const uint8_t* in, uint8_t* out, size_t pixels) {
    if (asStored) {
      std::memcpy(out, in, pixels * outBytes);
      return;
    }
    if (sameLayout) {
      if (outBytes == 3)
        SwapRedBlue24(in, out, pixels);
      else
        SwapRedBlue32(in, out, pixels);
      return;
    }
    for (size_t x = 0; x < pixels; ++x, in += pixelBytes, out += outBytes) {
      switch (h.Kind()) {
        case kColorMapped: {
          const int32_t index = (pixelBytes == 1 ? in[0] : GetU16LE(in)) - int32_t{h.MapFirst};
          if (index < 0 || index >= h.MapLength) throw EInvalidGraphic(kBadIndex);
          std::memcpy(out, layout.Map.data() + static_cast<size_t>(index) * 4, outBytes);
          break;
        }
        case kTrueColor: Expand16(in, out, redFirst); break;
        default:  // grey with alpha
          out[0] = out[1] = out[2] = in[0];
          out[3] = in[1];
          break;
      }
    }
  };
  // File row i is the picture's top row i, or its bottom row i.
  auto pictureRow = [&](size_t i) { return (h.Descriptor & kTopToBottom) ? i : height - 1 - i; };

  // Converts count file rows from first on, stored one after another at in: one call for each
  // run of them whose output rows also follow one another (the file's row order is the
  // output's, and the rows are not padded), so whole pictures convert in one pass.
  const size_t fileRowBytes = width * pixelBytes;
  const size_t outRowBytes = width * outBytes;
  auto convertRows = [&](const uint8_t* in, size_t first, size_t count) {
    for (size_t i = 0; i < count;) {
      uint8_t* out = rowOf(pictureRow(first + i));
      size_t run = 1;
      while (i + run < count && rowOf(pictureRow(first + i + run)) == out + run * outRowBytes) ++run;
      convertPixels(in + i * fileRowBytes, out, run * width);
      i += run;
    }
  };

  // Stored pixels that lie in the stream's memory are converted where they are.
  if (!h.RunLength()) {
    if (const uint8_t* stored = TakeBytesInMemory(stream, static_cast<int32_t>(height * fileRowBytes))) {
      convertRows(stored, 0, height);
    } else if (asStored) {
      for (size_t i = 0; i < height; ++i) stream.ReadBuffer(rowOf(pictureRow(i)), static_cast<int32_t>(fileRowBytes));
    } else {
      const size_t chunkRows = std::max<size_t>(1, kChunkBytes / fileRowBytes);
      std::vector<uint8_t> chunk(std::min(chunkRows, height) * fileRowBytes);
      for (size_t i = 0; i < height; i += chunkRows) {
        const size_t rows = std::min(chunkRows, height - i);
        stream.ReadBuffer(chunk.data(), static_cast<int32_t>(rows * fileRowBytes));
        convertRows(chunk.data(), i, rows);
      }
    }
  } else {
    const auto packedBytes = static_cast<int32_t>(layout.PixelDataBytes);
    std::vector<uint8_t> copy;
    const uint8_t* packed = TakeBytesInMemory(stream, packedBytes);
    if (packed == nullptr) {
      copy.resize(layout.PixelDataBytes);
      stream.ReadBuffer(copy.data(), packedBytes);
      packed = copy.data();
    }
    const std::vector<uint8_t> unpacked = ExpandRunLength(packed, layout.PixelDataBytes, width * height, pixelBytes);
    convertRows(unpacked.data(), 0, height);
  }

  if (h.Descriptor & kRightToLeft) {
    for (size_t y = 0; y < height; ++y) {
      uint8_t* row = rowOf(y);
      for (size_t a = 0, b = width - 1; a < b; ++a, --b)
        std::swap_ranges(row + a * outBytes, row + (a + 1) * outBytes, row + b * outBytes);
    }
  }
}

// Appends one row of pixels as run-length packets that stay inside the row: runs of two or
// more equal pixels become repeat packets, everything between them raw packets.
void EncodeRow(const uint8_t* row, size_t width, size_t pixelBytes, std::vector<uint8_t>& out) {
  auto same = [&](size_t a, size_t b) {
    return std::memcmp(row + a * pixelBytes, row + b * pixelBytes, pixelBytes) == 0;
  };
  size_t i = 0;
  while (i < width) {
    size_t run = 1;
    while (i + run < width && run < 128 && same(i, i + run)) ++run;
    if (run >= 2) {
      out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
      out.insert(out.end(), row + i * pixelBytes, row + (i + 1) * pixelBytes);
      i += run;
      continue;
    }
    const size_t start = i++;
    while (i < width && i - start < 128 && !(i + 1 < width && same(i, i + 1))) ++i;
    out.push_back(static_cast<uint8_t>(i - start - 1));
    out.insert(out.end(), row + start * pixelBytes, row + i * pixelBytes);
  }
}

std::unique_ptr<TGraphicExGraphic> CreateTarga() { return std::make_unique<TTargaGraphic>(); }

}  // namespace

const TGraphicExGraphicClass TTargaGraphic::Class = {"TTargaGraphic", &TTargaGraphic::CanLoad, &CreateTarga,
                                                     &TTargaGraphic::LoadPixels};

bool TTargaGraphic::CanLoad(TStream& stream) {
  const int32_t start = stream.GetPosition();
  uint8_t raw[kHeaderSize];
  const int32_t got = stream.Read(raw, kHeaderSize);
  stream.SetPosition(start);
  return got == kHeaderSize && IsReadable(ParseHeader(raw));
}

void TTargaGraphic::LoadFromStream(TStream& stream) {
  TTargaLayout layout = ReadLayout(stream);
  // Every pixel is written below, so the new memory is not cleared first.
  SetSizeForWriting(layout.Header.Width, layout.Header.Height, layout.Format);
  if (layout.Format == pf8bit) SetPalette(TColorManager().CreateGrayscalePalette());
  ReadPixels(stream, layout, false,
             [this](size_t row) { return static_cast<uint8_t*>(ScanLine(static_cast<int32_t>(row))); });
}

TPixelBlock TTargaGraphic::LoadPixels(TStream& stream, TRowOrder order) {
  TTargaLayout layout = ReadLayout(stream);
  const size_t width = layout.Header.Width;
  const size_t height = layout.Header.Height;
  const size_t rowBytes = width * BitmapPixelBytes(layout.Format);
  TPixelBlock block{static_cast<int32_t>(width), static_cast<int32_t>(height),
                    static_cast<int32_t>(BitmapPixelBytes(layout.Format)),
                    std::unique_ptr<uint8_t, TFreeBlock>(static_cast<uint8_t*>(std::malloc(rowBytes * height)))};
  if (!block.Pixels) throw EOutOfMemory();
  uint8_t* const first = block.Pixels.get();
  ReadPixels(stream, layout, true,
             [&](size_t row) { return first + (order == TRowOrder::TopFirst ? row : height - 1 - row) * rowBytes; });
  return block;
}

void TTargaGraphic::SaveToStream(TStream& stream) {
  uint8_t imageType = kTrueColor + kRunLength;
  uint8_t depth = 0;
  uint8_t descriptor = 0;
  bool mapped = false;
  switch (GetPixelFormat()) {
    case pf8bit: {
      const TPaletteEntries grey = TColorManager().CreateGrayscalePalette();
      mapped = !std::equal(grey.begin(), grey.end(), GetPalette().begin(),
                           [](const TPaletteEntry& a, const TPaletteEntry& b) {
                             return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
                           });
      imageType = (mapped ? kColorMapped : kGrey) + kRunLength;
      depth = 8;
      break;
    }
    case pf24bit: depth = 24; break;
    case pf32bit:
      depth = 32;
      descriptor = 8;  // eight alpha bits
      break;
    default: throw EInvalidGraphicOperation("A bitmap of this pixel format cannot be saved as TGA");
  }
  if (GetWidth() > 0xFFFF || GetHeight() > 0xFFFF)
    throw EInvalidGraphicOperation("The picture is too large for a TGA file");
  const size_t width = static_cast<size_t>(GetWidth());
  const size_t height = static_cast<size_t>(GetHeight());
  const size_t pixelBytes = depth / 8u;

  std::vector<uint8_t> out(kHeaderSize, 0);
  out[1] = mapped ? 1 : 0;
  out[2] = imageType;
  if (mapped) {
    PutU16LE(out.data() + 5, 256);
    out[7] = 24;
  }
  PutU16LE(out.data() + 12, static_cast<uint16_t>(width));
  PutU16LE(out.data() + 14, static_cast<uint16_t>(height));
  out[16] = depth;
  out[17] = descriptor;
  if (mapped) {
    for (const TPaletteEntry& e : GetPalette()) out.insert(out.end(), {e.peBlue, e.peGreen, e.peRed});
  }
  out.reserve(out.size() + width * height * pixelBytes + height * (width / 128 + 2));
  // Bottom row first: the file's row order with the origin at the bottom left.
  for (size_t r = height; r-- > 0;)
    EncodeRow(static_cast<const uint8_t*>(ScanLine(static_cast<int32_t>(r))), width, pixelBytes, out);
  // A stream takes at most 2 GB in one write; a larger file is refused rather than cut short.
  if (out.size() > static_cast<size_t>(INT32_MAX))
    throw EInvalidGraphicOperation("The picture is too large for a TGA file");
  stream.WriteBuffer(out.data(), static_cast<int32_t>(out.size()));
}

void TTargaGraphic::SaveToFile(const std::string& fileName) {
  TFileStream file(fileName, fmCreate);
  SaveToStream(file);
}
