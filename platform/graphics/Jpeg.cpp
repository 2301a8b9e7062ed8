// The JPEG graphic: decoding through libjpeg with an error manager that turns libjpeg's errors
// and warnings into EJPEG instead of ending the program, into the graphic or straight into a
// pixel block, and drawing onto 24-bit bitmaps.
#include "platform/graphics/Jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "platform/rtl/Streams.h"

namespace {

// A progressive picture needs about ten scans; thousands of tiny ones only make decoding slow.
constexpr int kMaxScans = 256;

// libjpeg's error manager with the way back to the decoding call and room for the message.
struct TJpegError {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void Fail(j_common_ptr cinfo, const char* text) {
  auto* error = reinterpret_cast<TJpegError*>(cinfo->err);
  std::snprintf(error->message, sizeof error->message, "%s", text);
  std::longjmp(error->jump, 1);
}

// libjpeg's default ends the program; here the message is kept and decoding unwinds.
[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto* error = reinterpret_cast<TJpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, error->message);
  std::longjmp(error->jump, 1);
}

// Level -1 is a warning about corrupt or missing data: such a picture is refused. Higher
// levels are trace messages and stay silent.
void EmitMessage(j_common_ptr cinfo, int level) {
  if (level < 0) ErrorExit(cinfo);
}

void Progress(j_common_ptr cinfo) {
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
    Fail(cinfo, "The JPEG data has too many scans");
}

struct TDecoded {
  uint8_t* Pixels = nullptr;  // malloc'd, rows of blue, green, red
  int32_t Width = 0;
  int32_t Height = 0;
};

// Decodes a whole picture into rows of three bytes per pixel in the given byte order (blue
// first for bitmaps, red first for pixel blocks) and row order. libjpeg leaves through longjmp
// on any error, so nothing between the setjmp and libjpeg's calls may have a destructor; on
// failure everything is released, the message is in error.message and the result is false.
bool Decode(const uint8_t* data, size_t size, J_COLOR_SPACE byteOrder, TRowOrder rowOrder, TDecoded* out,
            TJpegError& error) {
  jpeg_decompress_struct cinfo;
  jpeg_progress_mgr progress;
  cinfo.err = jpeg_std_error(&error.pub);
  error.pub.error_exit = ErrorExit;
  error.pub.emit_message = EmitMessage;
  out->Pixels = nullptr;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::free(out->Pixels);
    out->Pixels = nullptr;
    return false;
  }
  jpeg_create_decompress(&cinfo);
  progress.progress_monitor = Progress;
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  if (static_cast<int64_t>(cinfo.image_width) * cinfo.image_height > MaxGraphicPixels)
    Fail(reinterpret_cast<j_common_ptr>(&cinfo), "The JPEG picture is too large");
  // Full scale, the accurate transform and smooth upsampling, in the caller's byte order
  // straight away.
  cinfo.out_color_space = byteOrder;
  cinfo.scale_num = 1;
  cinfo.scale_denom = 1;
  cinfo.dct_method = JDCT_ISLOW;
  cinfo.do_fancy_upsampling = TRUE;
  cinfo.do_block_smoothing = TRUE;
  cinfo.quantize_colors = FALSE;
  jpeg_start_decompress(&cinfo);
  const size_t rowBytes = size_t{cinfo.output_width} * 3;
  out->Pixels = static_cast<uint8_t*>(std::malloc(rowBytes * cinfo.output_height));
  if (out->Pixels == nullptr) Fail(reinterpret_cast<j_common_ptr>(&cinfo), "Out of memory");
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[16];
    const JDIMENSION count = std::min<JDIMENSION>(16, cinfo.output_height - cinfo.output_scanline);
    for (JDIMENSION r = 0; r < count; ++r) {
      const JDIMENSION row = cinfo.output_scanline + r;
      rows[r] = out->Pixels + (rowOrder == TRowOrder::TopFirst ? row : cinfo.output_height - 1 - row) * rowBytes;
    }
    jpeg_read_scanlines(&cinfo, rows, count);
  }
  jpeg_finish_decompress(&cinfo);
  out->Width = static_cast<int32_t>(cinfo.output_width);
  out->Height = static_cast<int32_t>(cinfo.output_height);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// The JPEG data of the rest of the stream, decoded; EJPEG with libjpeg's message on failure.
// libjpeg reads from memory: the stream's own where it has the bytes there, else a copy.
TDecoded DecodeRest(TStream& stream, J_COLOR_SPACE byteOrder, TRowOrder rowOrder) {
  const int64_t remaining = std::max<int64_t>(int64_t{stream.GetSize()} - stream.GetPosition(), 0);
  std::vector<uint8_t> copy;
  const uint8_t* data = TakeBytesInMemory(stream, static_cast<int32_t>(remaining));
  if (data == nullptr) {
    copy.resize(static_cast<size_t>(remaining));
    if (!copy.empty()) stream.ReadBuffer(copy.data(), static_cast<int32_t>(remaining));
    data = copy.data();
  }
  TDecoded decoded;
  TJpegError error{};
  if (!Decode(data, static_cast<size_t>(remaining), byteOrder, rowOrder, &decoded, error)) throw EJPEG(error.message);
  return decoded;
}

}  // namespace

void TJPEGImage::LoadFromStream(TStream& stream) {
  const TDecoded decoded = DecodeRest(stream, JCS_EXT_BGR, TRowOrder::TopFirst);
  pixels_.reset(decoded.Pixels);
  width_ = decoded.Width;
  height_ = decoded.Height;
}

TPixelBlock TJPEGImage::LoadPixels(TStream& stream, TRowOrder order) {
  const TDecoded decoded = DecodeRest(stream, JCS_RGB, order);
  return TPixelBlock{decoded.Width, decoded.Height, 3, std::unique_ptr<uint8_t, TFreeBlock>(decoded.Pixels)};
}

void TJPEGImage::DrawOnto(TBitmap& target, int32_t x, int32_t y) {
  if (target.GetPixelFormat() != pf24bit)
    throw EInvalidGraphicOperation("A JPEG picture is drawn onto 24-bit bitmaps only");
  // The part of the picture that lands inside the bitmap, in bitmap coordinates.
  const int64_t left = std::max<int64_t>(x, 0);
  const int64_t right = std::min<int64_t>(int64_t{x} + width_, target.GetWidth());
  const int64_t top = std::max<int64_t>(y, 0);
  const int64_t bottom = std::min<int64_t>(int64_t{y} + height_, target.GetHeight());
  if (left >= right || top >= bottom) return;
  const size_t rowBytes = static_cast<size_t>(width_) * 3;
  for (int64_t row = top; row < bottom; ++row) {
    const uint8_t* from = pixels_.get() + static_cast<size_t>(row - y) * rowBytes + static_cast<size_t>(left - x) * 3;
    auto* to = static_cast<uint8_t*>(target.ScanLine(static_cast<int32_t>(row))) + left * 3;
    std::memcpy(to, from, static_cast<size_t>(right - left) * 3);
  }
}
