// Test pictures: TGA headers, k3dTex files and JPEG data from libjpeg's compressor.
#include "tests/support/Pictures.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

#include "platform/rtl/LittleEndian.h"

// Builds picture files in memory as byte strings, so tests can choose every size and field. Bytes
// and K3dTexFile write their fields as given, without checking them, which allows headers that
// contradict their data. CompressJpeg does check its pixel count, then runs libjpeg from set-up to
// finished data.
std::string TTgaHeader::Bytes() const {
  // The remaining bytes start as zero, and 8 to 11, the picture's origin, stay so.
  uint8_t b[18] = {IdLength, ColorMapType, ImageType};
  PutU16LE(b + 3, MapFirst);
  PutU16LE(b + 5, MapLength);
  b[7] = MapEntrySize;
  PutU16LE(b + 12, Width);
  PutU16LE(b + 14, Height);
  b[16] = PixelDepth;
  b[17] = Descriptor;
  return std::string(reinterpret_cast<const char*>(b), sizeof b);
}

std::string K3dTexFile(int32_t width, int32_t height, int32_t depth, const std::string& pixels) {
  std::string file = "k3dTex";
  AppendU32LE(file, static_cast<uint32_t>(width));
  AppendU32LE(file, static_cast<uint32_t>(height));
  AppendU32LE(file, static_cast<uint32_t>(depth));
  return file + pixels;
}

namespace {

// The pictures are the tests' own; a failure here is a fault of the test.
[[noreturn]] void CompressError(j_common_ptr cinfo) {
  // libjpeg requires that error_exit does not return, hence the abort after printing.
  char message[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, message);
  std::fprintf(stderr, "test JPEG compression failed: %s\n", message);
  std::abort();
}

}  // namespace

std::string CompressJpeg(int32_t width, int32_t height, const std::vector<uint8_t>& pixels, int32_t components,
                         bool progressive, int32_t quality, bool fullChroma) {
  // Rows are later read through raw pointers, so a short vector would be read past its end.
  if (pixels.size() != static_cast<size_t>(width) * height * components)
    throw std::invalid_argument("CompressJpeg: pixel count does not match the size");
  jpeg_compress_struct cinfo;
  jpeg_error_mgr error;
  cinfo.err = jpeg_std_error(&error);
  error.error_exit = CompressError;
  jpeg_create_compress(&cinfo);
  // A null buffer makes libjpeg allocate the output itself; destroying the compressor does not
  // release it, so it is freed below.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  // jpeg_set_defaults picks the file's colour space from this, so it has to be set first.
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  // The defaults sample luma 2 x 2 against chroma 1 x 1. Lowering luma to 1 x 1 makes them equal,
  // so no chroma is reduced.
  if (fullChroma && components == 3) {
    cinfo.comp_info[0].h_samp_factor = 1;
    cinfo.comp_info[0].v_samp_factor = 1;
  }
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  const size_t rowBytes = static_cast<size_t>(width) * components;
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(pixels.data()) + cinfo.next_scanline * rowBytes;
    // Each call advances next_scanline, which moves the loop on.
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  // Copied after jpeg_finish_compress, which writes the last bytes and sets the final size.
  std::string data(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return data;
}
