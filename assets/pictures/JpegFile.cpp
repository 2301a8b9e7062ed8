// JPEG encoding through libjpeg into memory.
#include "assets/pictures/JpegFile.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

namespace {

// Compression of our own pictures fails only on a fault of the generator.
[[noreturn]] void CompressError(j_common_ptr cinfo) {
  char message[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, message);
  std::fprintf(stderr, "JPEG compression failed: %s\n", message);
  // libjpeg requires that its error handler does not return, so the process ends here and
  // EncodeJpeg needs no failure path.
  std::abort();
}

}  // namespace

// Feeds the surface to libjpeg one scanline at a time through a single RGB row, and returns a copy
// of the finished file.
std::string EncodeJpeg(cairo_surface_t* surface, int quality) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const uint8_t* data = cairo_image_surface_get_data(surface);

  jpeg_compress_struct cinfo;
  jpeg_error_mgr error;
  cinfo.err = jpeg_std_error(&error);
  // Set after jpeg_std_error, which fills in the whole table, and before the compressor is
  // created, since that can already report an error.
  error.error_exit = CompressError;
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(w);
  cinfo.image_height = static_cast<JDIMENSION>(h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that must be set first; quality and the DCT
  // method then override them.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  cinfo.dct_method = JDCT_ISLOW;
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    const uint8_t* src = data + static_cast<size_t>(cinfo.next_scanline) * stride;
    for (int x = 0; x < w; ++x) {
      // Cairo keeps a pixel as a 32-bit word, which lies in memory as blue, green, red on a
      // little-endian machine; the fourth byte is skipped.
      row[static_cast<size_t>(x) * 3 + 0] = src[4 * x + 2];
      row[static_cast<size_t>(x) * 3 + 1] = src[4 * x + 1];
      row[static_cast<size_t>(x) * 3 + 2] = src[4 * x + 0];
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  // libjpeg allocated the buffer but leaves freeing it to the caller, so the bytes are copied out
  // first.
  std::string file(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return file;
}
