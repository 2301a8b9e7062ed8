// The platform's pictures: the bitmap, a device-independent picture of Width x Height pixels in
// one of the pixel formats, reached row by row through ScanLine, with the palette of its indexed
// formats and a canvas that draws other graphics onto it; and the graphic, a picture decoded
// from a stream that can be drawn onto a bitmap's canvas.
// Rows run from the top of the picture (row 0) down; each row is padded to a multiple of four
// bytes; 24- and 32-bit pixels hold blue, green, red (and a fourth byte) in that memory order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Object.h"

class TBitmap;
class TStream;

// A picture whose data cannot be decoded, or that cannot be encoded.
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

// An operation a graphic or canvas cannot carry out as asked.
class EInvalidGraphicOperation : public Exception {
 public:
  using Exception::Exception;
};

// The most pixels a decoder accepts from a file's header. Far above any texture, it refuses
// absurd sizes before anything is allocated for them.
constexpr int64_t MaxGraphicPixels = int64_t{1} << 26;

// How a bitmap stores its pixels. pfDevice is the display's own format (four bytes per pixel on
// a true-colour X display) and pfCustom one whose channel layout the engine does not read; both
// are stored as four bytes per pixel. pf15bit pixels take 16 bits with the top bit unused.
enum TPixelFormat : uint8_t { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

// One palette colour; the flags byte is carried along and not interpreted.
struct TPaletteEntry {
  uint8_t peRed;
  uint8_t peGreen;
  uint8_t peBlue;
  uint8_t peFlags;
};
static_assert(sizeof(TPaletteEntry) == 4);

// The colours of pixel indices 0 to 255 of an indexed bitmap.
using TPaletteEntries = std::array<TPaletteEntry, 256>;

// A picture decoded from a stream, drawn onto bitmaps through their canvas.
class TGraphic : public TObject {
 public:
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  // Decodes the picture from the stream's current position; on failure the graphic is unchanged.
  virtual void LoadFromStream(TStream& stream) = 0;

 protected:
  friend class TCanvas;
  // Copies the picture into Target with its top-left pixel at (X, Y), clipped to Target.
  virtual void DrawOnto(TBitmap& target, int32_t x, int32_t y) = 0;
};

// The drawing surface of one bitmap.
class TCanvas {
 public:
  explicit TCanvas(TBitmap& owner) : owner_(owner) {}
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // Draws Graphic with its top-left pixel at (X, Y) of the bitmap; what falls outside is cut off.
  void Draw(int32_t x, int32_t y, TGraphic& graphic) { graphic.DrawOnto(owner_, x, y); }

 private:
  TBitmap& owner_;
};

class TBitmap : public TObject {
 public:
  // An empty bitmap: 0 x 0 pixels in the device format, a grey palette (entry i is level i).
  TBitmap();

  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  TPixelFormat GetPixelFormat() const { return pixelFormat_; }

  // Changing the size or the pixel format gives the bitmap new pixel memory, all zero; setting
  // the value it already has keeps the pixels. A negative size is a range error, a size whose
  // memory cannot be counted in 64 bits an integer overflow; on either the bitmap is unchanged.
  void SetWidth(int32_t width);
  void SetHeight(int32_t height);
  void SetPixelFormat(TPixelFormat pixelFormat);

  // The first byte of pixel row Row (0 is the top row); a row outside the bitmap is a range error.
  void* ScanLine(int32_t row);

  // The palette that indexed formats (1, 4 and 8 bits) give meaning to; kept across changes of
  // size and format.
  const TPaletteEntries& GetPalette() const { return palette_; }
  void SetPalette(const TPaletteEntries& palette) { palette_ = palette; }

  TCanvas& GetCanvas() { return canvas_; }

 protected:
  // For readers that go on to write every pixel: takes on the size and the format at once, with
  // new pixel memory whose pixels are not cleared (the padding at the end of each row is). Fails
  // as the setters do, leaving the bitmap unchanged.
  void SetSizeForWriting(int32_t width, int32_t height, TPixelFormat pixelFormat);

 private:
  void Reallocate(int32_t width, int32_t height, TPixelFormat pixelFormat, bool clear);

  int32_t width_ = 0;
  int32_t height_ = 0;
  TPixelFormat pixelFormat_ = pfDevice;
  std::size_t rowSize_ = 0;
  std::unique_ptr<uint8_t[]> pixels_;
  TPaletteEntries palette_{};
  TCanvas canvas_{*this};
};
