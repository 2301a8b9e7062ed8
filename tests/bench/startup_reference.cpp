// The plain start-up the show's start-up is measured against (tools/measure-show.sh): a GLX
// window and context like the show's, then every entry of a data pack inflated with zlib, every
// TGA picture read bare and every JPEG decoded with libjpeg, each uploaded with glTexImage2D, and
// one frame presented. Written with the libraries alone, none of the engine's code.
//   startup_reference PACK [WIDTHxHEIGHT]
// Prints one line: the total time from the window's creation to the presented frame, its
// steps, and the bytes of the decoded pictures. The pack file is read before the clock starts,
// as the show holds its pack in the program file.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "platform/graphics/PixelOrder.h"
#include "platform/rtl/LittleEndian.h"

namespace {

using TClock = std::chrono::steady_clock;

double MillisecondsSince(TClock::time_point start) {
  return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "startup_reference: %s\n", message.c_str());
  std::exit(1);
}

// One entry of the pack's directory: what the plain program needs of its 532 bytes.
struct TEntry {
  std::string Name;
  uint32_t Size;
  uint32_t Offset;
  bool Stored;
};

// Inflates the zlib stream at data into exactly size bytes.
std::vector<uint8_t> Inflate(const uint8_t* data, size_t available, uint32_t size) {
  std::vector<uint8_t> out(size);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) Fail("inflateInit failed");
  z.next_in = const_cast<uint8_t*>(data);
  z.avail_in = static_cast<uInt>(available);
  z.next_out = out.data();
  z.avail_out = size;
  const int rc = inflate(&z, Z_FINISH);
  inflateEnd(&z);
  if (rc != Z_STREAM_END || z.avail_out != 0) Fail("an entry does not inflate to its size");
  return out;
}

// The directory of the pack: its trailer's entry count and offset, then 532-byte records,
// compressed as one zlib stream or raw.
std::vector<TEntry> ReadDirectory(const std::vector<uint8_t>& pack) {
  if (pack.size() < 36) Fail("not a pack: shorter than its trailer");
  const uint8_t* trailer = pack.data() + pack.size() - 36;
  const uint32_t count = GetU32LE(trailer + 4);
  const uint32_t offset = GetU32LE(trailer + 16);
  if (offset >= pack.size() || count > 100000 || (trailer[20] == 0 && pack.size() - offset < count * 532))
    Fail("not a pack: its trailer is out of range");
  const std::vector<uint8_t> records =
      trailer[20] != 0 ? Inflate(pack.data() + offset, pack.size() - offset, count * 532)
                       : std::vector<uint8_t>(pack.begin() + offset, pack.begin() + offset + count * 532);
  std::vector<TEntry> entries;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* r = records.data() + size_t{i} * 532;
    entries.push_back({std::string(reinterpret_cast<const char*>(r + 1), r[0]), GetU32LE(r + 512), GetU32LE(r + 520),
                       r[528] != 0});
  }
  return entries;
}

// A decoded picture: rows bottom first, red first, as textures are uploaded.
struct TPicture {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Channels = 0;
  std::unique_ptr<uint8_t[]> Pixels;
};

// An uncompressed 24- or 32-bit true-colour TGA of either row order, the kind the pack holds;
// anything else is not a picture for this program (Channels stays 0).
TPicture ReadTga(const std::vector<uint8_t>& file) {
  TPicture p;
  if (file.size() < 18 || file[1] != 0 || file[2] != 2 || (file[16] != 24 && file[16] != 32)) return p;
  const int32_t width = GetU16LE(file.data() + 12);
  const int32_t height = GetU16LE(file.data() + 14);
  const int32_t channels = file[16] / 8;
  const size_t rowBytes = static_cast<size_t>(width) * channels;
  const size_t start = 18 + size_t{file[0]};
  if (file.size() < start + rowBytes * height) return p;
  p = TPicture{width, height, channels, std::unique_ptr<uint8_t[]>(new uint8_t[rowBytes * height])};
  const bool topFirst = (file[17] & 0x20) != 0;
  for (int32_t i = 0; i < height; ++i) {
    const uint8_t* in = file.data() + start + static_cast<size_t>(i) * rowBytes;
    uint8_t* out = p.Pixels.get() + static_cast<size_t>(topFirst ? height - 1 - i : i) * rowBytes;
    if (channels == 3)
      SwapRedBlue24(in, out, static_cast<size_t>(width));
    else
      SwapRedBlue32(in, out, static_cast<size_t>(width));
  }
  return p;
}

// libjpeg with its default settings, RGB rows placed bottom row first as they are decoded.
TPicture ReadJpeg(const std::vector<uint8_t>& file) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr error;
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, file.data(), file.size());
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  const size_t rowBytes = size_t{cinfo.output_width} * 3;
  TPicture p{static_cast<int32_t>(cinfo.output_width), static_cast<int32_t>(cinfo.output_height), 3,
             std::unique_ptr<uint8_t[]>(new uint8_t[rowBytes * cinfo.output_height])};
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = p.Pixels.get() + (cinfo.output_height - 1 - cinfo.output_scanline) * rowBytes;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return p;
}

bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// A window of the given size with a context like the show's: double-buffered RGB with 24 depth
// and 8 stencil bits, made current.
struct TWindow {
  Display* display = nullptr;
  Window window = 0;

  TWindow(Display* d, int width, int height) : display(d) {
    const int attributes[] = {GLX_X_RENDERABLE, True, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                              GLX_DOUBLEBUFFER, True, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                              GLX_DEPTH_SIZE, 24, GLX_STENCIL_SIZE, 8, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(d, DefaultScreen(d), attributes, &count);
    if (configs == nullptr || count == 0) Fail("no double-buffered GLX config with depth and stencil");
    XVisualInfo* visual = glXGetVisualFromFBConfig(d, configs[0]);
    XSetWindowAttributes set{};
    set.colormap = XCreateColormap(d, RootWindow(d, visual->screen), visual->visual, AllocNone);
    set.border_pixel = 0;
    window = XCreateWindow(d, RootWindow(d, visual->screen), 0, 0, static_cast<unsigned>(width),
                           static_cast<unsigned>(height), 0, visual->depth, InputOutput, visual->visual,
                           CWColormap | CWBorderPixel, &set);
    XMapWindow(d, window);
    GLXContext context = glXCreateNewContext(d, configs[0], GLX_RGBA_TYPE, nullptr, True);
    if (context == nullptr || !glXMakeCurrent(d, window, context)) Fail("cannot make a GLX context current");
    XFree(visual);
    XFree(configs);
    glViewport(0, 0, width, height);
  }

  void Present() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glXSwapBuffers(display, window);
  }
};

std::vector<uint8_t> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(std::string("cannot open ") + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Fail("usage: startup_reference PACK [WIDTHxHEIGHT]");
  int width = 648;
  int height = 486;
  if (argc > 2 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) Fail("size must be WIDTHxHEIGHT");
  const std::vector<uint8_t> pack = ReadFile(argv[1]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) Fail("cannot open the X display");

  const TClock::time_point start = TClock::now();
  TWindow window(display, width, height);
  window.Present();
  glFinish();
  const double windowMs = MillisecondsSince(start);

  double inflateMs = 0;
  double decodeMs = 0;
  double uploadMs = 0;
  size_t pictures = 0;
  size_t decodedBytes = 0;
  const std::vector<TEntry> entries = ReadDirectory(pack);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (const TEntry& entry : entries) {
    TClock::time_point step = TClock::now();
    if (entry.Offset > pack.size() || (entry.Stored && pack.size() - entry.Offset < entry.Size))
      Fail(entry.Name + " lies outside the pack");
    const std::vector<uint8_t> data =
        entry.Stored ? std::vector<uint8_t>(pack.begin() + entry.Offset, pack.begin() + entry.Offset + entry.Size)
                     : Inflate(pack.data() + entry.Offset, pack.size() - entry.Offset, entry.Size);
    inflateMs += MillisecondsSince(step);

    step = TClock::now();
    TPicture picture;
    if (EndsWith(entry.Name, ".tga")) picture = ReadTga(data);
    if (EndsWith(entry.Name, ".jpg")) picture = ReadJpeg(data);
    decodeMs += MillisecondsSince(step);
    if (picture.Channels == 0) continue;

    step = TClock::now();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLenum format = picture.Channels == 4 ? GL_RGBA : GL_RGB;
    glTexImage2D(GL_TEXTURE_2D, 0, picture.Channels == 4 ? GL_RGBA8 : GL_RGB8, picture.Width, picture.Height, 0,
                 format, GL_UNSIGNED_BYTE, picture.Pixels.get());
    uploadMs += MillisecondsSince(step);
    ++pictures;
    decodedBytes += static_cast<size_t>(picture.Width) * picture.Height * picture.Channels;
  }
  const TClock::time_point last = TClock::now();
  window.Present();
  glFinish();
  const double frameMs = MillisecondsSince(last);
  if (glGetError() != GL_NO_ERROR) Fail("a GL call failed");

  std::printf(
      "startup_reference: %.1f ms (window and context %.1f, inflate %.1f, decode %.1f, upload %.1f, first frame %.1f "
      "ms); %zu entries, %zu pictures, %zu decoded bytes\n",
      MillisecondsSince(start), windowMs, inflateMs, decodeMs, uploadMs, frameMs, entries.size(), pictures,
      decodedBytes);
  XCloseDisplay(display);
  return 0;
}
