// The TGA graphic: header checks, the reader (colour map, row conversion, run-length
// expansion, row order) and the run-length encoding writer.
#include "platform/graphics/Targa.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/graphics/ColorManager.h"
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

// A 15/16-bit pixel as blue, green, red.
void Expand16(const uint8_t* in, uint8_t* out) {
  const uint32_t v = GetU16LE(in);
  out[0] = Widen5(v & 31);
  out[1] = Widen5((v >> 5) & 31);
  out[2] = Widen5((v >> 10) & 31);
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
std::vector<uint8_t> ExpandRunLength(const std::vector<uint8_t>& packed, size_t pixels, size_t pixelBytes) {
  std::vector<uint8_t> out(pixels * pixelBytes);
  size_t in = 0;
  size_t done = 0;
  while (done < pixels) {
    if (in >= packed.size()) throw EInvalidGraphic(kTruncated);
    const uint8_t head = packed[in++];
    const size_t count = std::min<size_t>((head & 0x7Fu) + 1u, pixels - done);
    uint8_t* to = out.data() + done * pixelBytes;
    if (head & 0x80) {
      if (packed.size() - in < pixelBytes) throw EInvalidGraphic(kTruncated);
      for (size_t k = 0; k < count; ++k) std::memcpy(to + k * pixelBytes, packed.data() + in, pixelBytes);
      in += pixelBytes;
    } else {
      if (packed.size() - in < count * pixelBytes) throw EInvalidGraphic(kTruncated);
      std::memcpy(to, packed.data() + in, count * pixelBytes);
      in += count * pixelBytes;
    }
    done += count;
  }
  return out;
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

const TGraphicExGraphicClass TTargaGraphic::Class = {"TTargaGraphic", &TTargaGraphic::CanLoad, &CreateTarga};

bool TTargaGraphic::CanLoad(TStream& stream) {
  const int32_t start = stream.GetPosition();
  uint8_t raw[kHeaderSize];
  const int32_t got = stream.Read(raw, kHeaderSize);
  stream.SetPosition(start);
  return got == kHeaderSize && IsReadable(ParseHeader(raw));
}

void TTargaGraphic::LoadFromStream(TStream& stream) {
  uint8_t raw[kHeaderSize];
  if (stream.Read(raw, kHeaderSize) != kHeaderSize) throw EInvalidGraphic(kTruncatedHeader);
  const TTargaHeader h = ParseHeader(raw);
  if (!IsReadable(h)) throw EInvalidGraphic(kUnreadable);
  const size_t width = h.Width;
  const size_t height = h.Height;
  const size_t pixels = width * height;
  if (static_cast<int64_t>(pixels) > MaxGraphicPixels) throw EInvalidGraphic(kTooLarge);

  // The least the stream must still hold: identification, colour map and the pixels, which
  // run-length packets of 128 pixels each can at most shrink to one header and one pixel.
  const size_t pixelBytes = BytesOf(h.PixelDepth);
  const size_t mapBytes = h.ColorMapType == 1 ? size_t{h.MapLength} * BytesOf(h.MapEntrySize) : 0;
  const size_t leastPixelData = h.RunLength() ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes;
  const int64_t remaining = int64_t{stream.GetSize()} - stream.GetPosition();
  if (remaining < static_cast<int64_t>(h.IdLength + mapBytes + leastPixelData)) throw EInvalidGraphic(kTruncated);
  stream.Seek(h.IdLength, soFromCurrent);

  // The colour map as blue, green, red, alpha entries; a true-colour or grey picture's map is
  // skipped.
  std::vector<uint8_t> map;
  if (mapBytes > 0) {
    std::vector<uint8_t> rawMap(mapBytes);
    stream.ReadBuffer(rawMap.data(), static_cast<int32_t>(mapBytes));
    if (h.Kind() == kColorMapped) {
      const size_t entryBytes = BytesOf(h.MapEntrySize);
      map.assign(size_t{h.MapLength} * 4, 255);
      for (size_t e = 0; e < h.MapLength; ++e) {
        const uint8_t* in = rawMap.data() + e * entryBytes;
        uint8_t* out = map.data() + e * 4;
        if (entryBytes == 2)
          Expand16(in, out);
        else
          std::memcpy(out, in, entryBytes);
      }
    }
  }

  TPixelFormat format = pf24bit;
  switch (h.Kind()) {
    case kColorMapped: format = h.MapEntrySize == 32 ? pf32bit : pf24bit; break;
    case kTrueColor: format = h.PixelDepth == 32 ? pf32bit : pf24bit; break;
    default: format = h.PixelDepth == 8 ? pf8bit : pf32bit; break;
  }
  // Every pixel is written below, so the new memory is not cleared first.
  SetSizeForWriting(static_cast<int32_t>(width), static_cast<int32_t>(height), format);
  if (format == pf8bit) SetPalette(TColorManager().CreateGrayscalePalette());
  const size_t outBytes = BitmapPixelBytes(format);

  // File pixels that are already bitmap pixels (BGR, BGRA, grey level) are taken as they are.
  const bool direct = (h.Kind() == kTrueColor && pixelBytes >= 3) || (h.Kind() == kGrey && pixelBytes == 1);
  auto convertRow = [&](const uint8_t* in, uint8_t* out) {
    if (direct) {
      std::memcpy(out, in, width * outBytes);
      return;
    }
    for (size_t x = 0; x < width; ++x, in += pixelBytes, out += outBytes) {
      switch (h.Kind()) {
        case kColorMapped: {
          const int32_t index = (pixelBytes == 1 ? in[0] : GetU16LE(in)) - int32_t{h.MapFirst};
          if (index < 0 || index >= h.MapLength) throw EInvalidGraphic(kBadIndex);
          std::memcpy(out, map.data() + static_cast<size_t>(index) * 4, outBytes);
          break;
        }
        case kTrueColor: Expand16(in, out); break;
        default:  // grey with alpha
          out[0] = out[1] = out[2] = in[0];
          out[3] = in[1];
          break;
      }
    }
  };
  // File row i is the picture's top row i, or its bottom row i.
  auto rowOf = [&](size_t i) {
    const size_t row = (h.Descriptor & kTopToBottom) ? i : height - 1 - i;
    return static_cast<uint8_t*>(ScanLine(static_cast<int32_t>(row)));
  };

  const size_t fileRowBytes = width * pixelBytes;
  if (!h.RunLength()) {
    std::vector<uint8_t> fileRow(direct ? 0 : fileRowBytes);
    for (size_t i = 0; i < height; ++i) {
      uint8_t* target = rowOf(i);
      if (direct) {
        stream.ReadBuffer(target, static_cast<int32_t>(fileRowBytes));
      } else {
        stream.ReadBuffer(fileRow.data(), static_cast<int32_t>(fileRowBytes));
        convertRow(fileRow.data(), target);
      }
    }
  } else {
    std::vector<uint8_t> packed(static_cast<size_t>(remaining) - h.IdLength - mapBytes);
    stream.ReadBuffer(packed.data(), static_cast<int32_t>(packed.size()));
    const std::vector<uint8_t> unpacked = ExpandRunLength(packed, pixels, pixelBytes);
    for (size_t i = 0; i < height; ++i) convertRow(unpacked.data() + i * fileRowBytes, rowOf(i));
  }

  if (h.Descriptor & kRightToLeft) {
    for (size_t y = 0; y < height; ++y) {
      auto* row = static_cast<uint8_t*>(ScanLine(static_cast<int32_t>(y)));
      for (size_t a = 0, b = width - 1; a < b; ++a, --b)
        std::swap_ranges(row + a * outBytes, row + (a + 1) * outBytes, row + b * outBytes);
    }
  }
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
