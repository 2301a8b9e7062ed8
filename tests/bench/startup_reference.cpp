// The plain start-up the show's start-up is measured against (tools/measure-show.sh), doing the
// show's work after the click on "Run !": a GLX window and context like the show's, presented
// cleared; the loading picture read, uploaded, drawn and presented; then every other TGA
// picture read bare and every JPEG decoded with libjpeg, each uploaded with glTexImage2D; and
// the first frame of the timeline, which shows the loading picture alone. Like the show, it
// builds mipmap chains for the two scrolling texts, the logo and the detail map, with the
// driver's GL_SGIS_generate_mipmap where the context lists it and with gluBuild2DMipmaps
// otherwise, and it loads the loading picture twice (the loading part is set up before the
// other parts and again as one of them). Like the show, it keeps every decoded picture to its
// end (the show's textures keep theirs for their updates), and before the first frame it opens
// the sound output as the show's sound start does, with libout123 alone: quiet, PulseAudio,
// then ALSA, then JACK where its server's socket is there; it closes the output after the
// clock stops. (Where an output opens, the show goes on to open its music file: in the
// measurement's Xvfb none opens.) Written with the libraries alone, none of the engine's code.
//   startup_reference PACK [WIDTHxHEIGHT]
// Prints one line: the total time from the window's creation to the presented frame, its
// steps, the mipmap path, whether a sound output opened, and the bytes of the decoded pictures
// (each picture once). The pack file is read and every entry inflated with zlib before the
// clock starts: the show holds its pack in the program file and inflates its entries while the
// start dialog waits.
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <out123.h>
#include <zlib.h>

#include <algorithm>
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
#include "platform/sound/JackFallback.h"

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

// The pictures the show mipmaps: the two scrolling texts, the logo and the detail map.
bool IsMipmapped(const std::string& name) {
  for (const char* mipmapped : {"realtext.tga", "realtext1.tga", "marnocklogo.tga", "mf.tga"})
    if (name == mipmapped) return true;
  return false;
}

// Whether the current context lists the extension (a whole word of the extension string).
bool HasExtension(const char* name) {
  const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  const size_t length = std::strlen(name);
  for (const char* at = list; at != nullptr && (at = std::strstr(at, name)) != nullptr; at += length) {
    if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
  }
  return false;
}

// Uploads the picture into a new texture, filtered as the show's pictures are; a
// mipmapped one gets its chain from the driver or from GLU.
GLuint Upload(const TPicture& picture, bool mipmapped, bool driverMipmaps) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  const GLenum format = picture.Channels == 4 ? GL_RGBA : GL_RGB;
  const GLint internal = picture.Channels == 4 ? GL_RGBA8 : GL_RGB8;
  if (mipmapped && !driverMipmaps) {
    gluBuild2DMipmaps(GL_TEXTURE_2D, internal, picture.Width, picture.Height, format, GL_UNSIGNED_BYTE,
                      picture.Pixels.get());
    return texture;
  }
  if (mipmapped) glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);
  glTexImage2D(GL_TEXTURE_2D, 0, internal, picture.Width, picture.Height, 0, format, GL_UNSIGNED_BYTE,
               picture.Pixels.get());
  return texture;
}

// Draws the texture over the whole viewport as the show's picture layers are drawn: its colour,
// its alpha times a constant opacity, blended over what is there, without depth.
void DrawPicture(GLuint texture) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-0.5, 0.5, 0.5, -0.5, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  const GLfloat opacity[] = {1, 1, 1, 1};
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, opacity);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_CONSTANT);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_CONSTANT);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_TEXTURE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 1);
  glVertex2f(-0.5f, -0.5f);
  glTexCoord2f(1, 1);
  glVertex2f(0.5f, -0.5f);
  glTexCoord2f(1, 0);
  glVertex2f(0.5f, 0.5f);
  glTexCoord2f(0, 0);
  glVertex2f(-0.5f, 0.5f);
  glEnd();
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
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

  // Clears, draws the picture when there is one, and swaps.
  void Present(void (*draw)(GLuint) = nullptr, GLuint picture = 0) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (draw != nullptr) draw(picture);
    glXSwapBuffers(display, window);
  }
};

std::vector<uint8_t> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(std::string("cannot open ") + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An entry of the pack, inflated.
struct TFile {
  std::string Name;
  std::vector<uint8_t> Data;
};

std::vector<TFile> InflateAll(const std::vector<uint8_t>& pack) {
  std::vector<TFile> files;
  for (const TEntry& entry : ReadDirectory(pack)) {
    if (entry.Offset > pack.size() || (entry.Stored && pack.size() - entry.Offset < entry.Size))
      Fail(entry.Name + " lies outside the pack");
    files.push_back({entry.Name, entry.Stored ? std::vector<uint8_t>(pack.begin() + entry.Offset,
                                                                     pack.begin() + entry.Offset + entry.Size)
                                              : Inflate(pack.data() + entry.Offset, pack.size() - entry.Offset, entry.Size)});
  }
  return files;
}

// The sound output opened the way the show's sound start opens it: quiet, the system's outputs
// in turn, JACK last and only when its server runs; null when none opens.
out123_handle* OpenSoundOutput() {
  out123_handle* output = out123_new();
  if (output == nullptr) return nullptr;
  out123_param_int(output, OUT123_FLAGS, OUT123_QUIET);
  if (out123_open(output, "pulse,alsa", nullptr) == OUT123_OK) return output;
  if (JackServerRuns() && out123_open(output, "jack", nullptr) == OUT123_OK) return output;
  out123_del(output);
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Fail("usage: startup_reference PACK [WIDTHxHEIGHT]");
  int width = 648;
  int height = 486;
  if (argc > 2 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) Fail("size must be WIDTHxHEIGHT");
  const std::vector<TFile> files = InflateAll(ReadFile(argv[1]));
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) Fail("cannot open the X display");

  const TClock::time_point start = TClock::now();
  TWindow window(display, width, height);
  window.Present();
  glFinish();
  const double windowMs = MillisecondsSince(start);
  const bool driverMipmaps = HasExtension("GL_SGIS_generate_mipmap");

  double decodeMs = 0;
  double uploadMs = 0;
  size_t pictures = 0;
  size_t decodedBytes = 0;
  std::vector<TPicture> kept;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Decodes and uploads the file's picture; 0 when it holds none.
  const auto load = [&](const TFile& file, bool once) -> GLuint {
    TClock::time_point step = TClock::now();
    TPicture picture;
    if (EndsWith(file.Name, ".tga")) picture = ReadTga(file.Data);
    if (EndsWith(file.Name, ".jpg")) picture = ReadJpeg(file.Data);
    decodeMs += MillisecondsSince(step);
    if (picture.Channels == 0) return 0;
    step = TClock::now();
    const GLuint texture = Upload(picture, IsMipmapped(file.Name), driverMipmaps);
    uploadMs += MillisecondsSince(step);
    ++pictures;
    if (once) decodedBytes += static_cast<size_t>(picture.Width) * picture.Height * picture.Channels;
    kept.push_back(std::move(picture));
    return texture;
  };

  const auto loader = std::find_if(files.begin(), files.end(), [](const TFile& f) { return f.Name == "loader.tga"; });
  if (loader == files.end()) Fail("the pack has no loading picture");
  TClock::time_point step = TClock::now();
  const GLuint loading = load(*loader, true);
  window.Present(DrawPicture, loading);
  const double loadingMs = MillisecondsSince(step);
  for (const TFile& file : files) load(file, &file != &*loader);

  step = TClock::now();
  out123_handle* sound = OpenSoundOutput();
  const double soundMs = MillisecondsSince(step);

  const TClock::time_point last = TClock::now();
  window.Present(DrawPicture, loading);
  glFinish();
  const double frameMs = MillisecondsSince(last);
  const double totalMs = MillisecondsSince(start);
  if (glGetError() != GL_NO_ERROR) Fail("a GL call failed");

  std::printf(
      "startup_reference: %.1f ms (window and context %.1f, loading picture shown %.1f, decode %.1f, upload %.1f, "
      "sound start %.1f, first frame %.1f ms); mipmaps by %s; sound output %s; %zu entries, %zu pictures, "
      "%zu decoded bytes\n",
      totalMs, windowMs, loadingMs, decodeMs, uploadMs, soundMs, frameMs, driverMipmaps ? "the driver" : "GLU",
      sound != nullptr ? "open" : "none", files.size(), pictures, decodedBytes);
  if (sound != nullptr) out123_del(sound);
  XCloseDisplay(display);
  return 0;
}
