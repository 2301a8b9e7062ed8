// Tests of the WGL extension string, the ARB pixel-format attributes and choice, and the swap
// interval, which GLX under the test server does not offer.
// GoogleTest comes before the X headers, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include "platform/win/WglExtensions.h"

#include <set>
#include <sstream>
#include <string>

#include "WinTestSupport.h"

namespace {

using wintest::WindowTest;

// Splitting at whitespace into a set makes the comparison ignore order, repeats and a trailing
// space. A null string counts as empty, since a string stream must not be built from a null
// pointer.
std::set<std::string> Tokens(const char* text) {
  std::set<std::string> tokens;
  std::istringstream in(text ? text : "");
  for (std::string token; in >> token;) tokens.insert(token);
  return tokens;
}

// Only a device context is needed here: no pixel format has been set and no rendering context is
// current. The sets must be equal, so an additional name fails the test just as a missing one
// does.
TEST_F(WindowTest, ExtensionStringListsWhatTheLayerProvides) {
  EXPECT_EQ(
      Tokens(wglGetExtensionsStringARB(dc_)),
      (std::set<std::string>{"WGL_ARB_extensions_string", "WGL_ARB_pixel_format", "WGL_ARB_pbuffer",
                             "WGL_ARB_render_texture", "WGL_ARB_buffer_region"}));
  EXPECT_EQ(wglGetExtensionsStringARB(0), nullptr);
}

// wglGetProcAddress also answers null when no context is current, so the window and its context
// are made first; otherwise the null results would prove nothing about swap control.
TEST_F(WindowTest, NoSwapControlUnderTheTestServer) {
  MakeGlWindow();
  EXPECT_EQ(wglGetProcAddress("wglSwapIntervalEXT"), nullptr);
  EXPECT_EQ(wglGetProcAddress("wglGetSwapIntervalEXT"), nullptr);
  EXPECT_FALSE(wglSwapIntervalEXT(0));
}

// Each address must be the very function the test links against, so that a call through a fetched
// pointer and a direct call run the same code.
TEST_F(WindowTest, ExtensionEntryPointsAreTheLayers) {
  MakeGlWindow();
  EXPECT_EQ(wglGetProcAddress("wglChoosePixelFormatARB"),
            reinterpret_cast<PROC>(&wglChoosePixelFormatARB));
  EXPECT_EQ(wglGetProcAddress("wglCreatePbufferARB"), reinterpret_cast<PROC>(&wglCreatePbufferARB));
  EXPECT_EQ(wglGetProcAddress("wglBindTexImageARB"), reinterpret_cast<PROC>(&wglBindTexImageARB));
  EXPECT_EQ(wglGetProcAddress("wglSaveBufferRegionARB"),
            reinterpret_cast<PROC>(&wglSaveBufferRegionARB));
}

// The result of the query is not looked at. Where a refused query writes nothing, the -1 remains,
// which equals neither 0 nor 1 and meets no minimum number of bits.
int Attribute(HDC dc, int format, int attribute) {
  int value = -1;
  wglGetPixelFormatAttribivARB(dc, format, 0, 1, &attribute, &value);
  return value;
}

// Each attribute against the descriptor field it mirrors.
TEST_F(WindowTest, AttributesAgreeWithTheDescriptors) {
  int count = 0;
  const int numberAttribute = WGL_NUMBER_PIXEL_FORMATS_ARB;
  // The number of formats belongs to no single format, so format 0 is passed. It must equal the
  // descriptor count, because the loops below use one count for both interfaces.
  ASSERT_TRUE(wglGetPixelFormatAttribivARB(dc_, 0, 0, 1, &numberAttribute, &count));
  ASSERT_EQ(count, wglDescribePixelFormat(dc_, 0, 0, nullptr));
  const int attributes[] = {WGL_DRAW_TO_WINDOW_ARB, WGL_DOUBLE_BUFFER_ARB, WGL_STEREO_ARB,
                            WGL_COLOR_BITS_ARB,     WGL_ALPHA_BITS_ARB,    WGL_DEPTH_BITS_ARB,
                            WGL_STENCIL_BITS_ARB,   WGL_ACCELERATION_ARB,  WGL_PIXEL_TYPE_ARB};
  constexpr UINT n = sizeof attributes / sizeof attributes[0];
  for (int i = 1; i <= count; ++i) {
    SCOPED_TRACE(i);
    PIXELFORMATDESCRIPTOR d = {};
    wglDescribePixelFormat(dc_, i, sizeof d, &d);
    int values[n] = {};
    FLOAT floats[n] = {};
    // Asserted, not just expected: after a refused query the arrays would still hold zeros, which
    // could pass for real answers such as "not stereo".
    ASSERT_TRUE(wglGetPixelFormatAttribivARB(dc_, i, 0, n, attributes, values));
    ASSERT_TRUE(wglGetPixelFormatAttribfvARB(dc_, i, 0, n, attributes, floats));
    // The order must follow the attributes array. Flags are reduced to 0 or 1 first, as the
    // attributes report them: a set PFD_DRAW_TO_WINDOW bit has the value 4 but is expected as 1.
    const int expected[n] = {
        (d.dwFlags & PFD_DRAW_TO_WINDOW) != 0,
        (d.dwFlags & PFD_DOUBLEBUFFER) != 0,
        (d.dwFlags & PFD_STEREO) != 0,
        d.cColorBits,
        d.cAlphaBits,
        d.cDepthBits,
        d.cStencilBits,
        d.dwFlags & PFD_GENERIC_FORMAT ? WGL_NO_ACCELERATION_ARB : WGL_FULL_ACCELERATION_ARB,
        WGL_TYPE_RGBA_ARB};
    for (UINT k = 0; k < n; ++k) {
      EXPECT_EQ(values[k], expected[k]) << k;
      EXPECT_EQ(floats[k], FLOAT(expected[k])) << k;
    }
  }
  // Pbuffers only where the buffer is as deep as the visual: with alpha, a 32-bit visual.
  const auto configs = wintest::ExpectedConfigs();
  // Formats count from 1 and the configurations from 0, so format 1 is configs[0].
  for (int i = 1; i <= count; ++i) {
    XVisualInfo* visual = glXGetVisualFromFBConfig(GetXDisplay(), configs[size_t(i) - 1]);
    ASSERT_NE(visual, nullptr);
    // A 32-bit buffer on a visual of depth 24 gives 0, a 24-bit buffer on the same visual gives 1.
    // The depth is read before XFree releases the visual.
    const bool deepEnough =
        wintest::ConfigAttribute(configs[size_t(i) - 1], GLX_BUFFER_SIZE) == visual->depth;
    XFree(visual);
    EXPECT_EQ(Attribute(dc_, i, WGL_DRAW_TO_PBUFFER_ARB), int(deepEnough)) << i;
  }
  int value = 0;
  const int unknown = 0x2037;
  // These three queries have one fault each: an unknown attribute, a format one past the last, and
  // a layer plane other than 0.
  EXPECT_FALSE(wglGetPixelFormatAttribivARB(dc_, 1, 0, 1, &unknown, &value));
  EXPECT_FALSE(wglGetPixelFormatAttribivARB(dc_, count + 1, 0, 1, attributes, &value));
  EXPECT_FALSE(wglGetPixelFormatAttribivARB(dc_, 1, 1, 1, attributes, &value));
}

// The formats chosen are exactly those meeting the request: those that can draw to a pbuffer
// first, each group in format order.
void ExpectChoiceMatches(HDC dc, const int* request, bool (*meets)(HDC, int)) {
  // The array and the expected list both end at 256 entries, so the two stay comparable even if
  // more formats match.
  int formats[256] = {};
  UINT found = 0;
  ASSERT_TRUE(wglChoosePixelFormatARB(dc, request, nullptr, 256, formats, &found));
  std::vector<int> expected;
  const int count = wglDescribePixelFormat(dc, 0, 0, nullptr);
  // Two passes give the order: if formats 1 to 4 all meet the request and only 2 and 4 can draw to
  // a pbuffer, the list is 2, 4, 1, 3.
  for (int pbuffer : {1, 0})
    for (int i = 1; i <= count && expected.size() < 256; ++i)
      if (Attribute(dc, i, WGL_DRAW_TO_PBUFFER_ARB) == pbuffer && meets(dc, i))
        expected.push_back(i);
  // Without this, a request that nothing meets would pass by comparing two empty lists.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(std::vector<int>(formats, formats + found), expected);
}

TEST_F(WindowTest, ChoiceForAnOffscreenBuffer) {
  // What an off-screen request asks: 32 colour bits, 24 depth bits, single buffering.
  const int pbuffer[] = {
      WGL_COLOR_BITS_ARB, 32, WGL_DEPTH_BITS_ARB, 24, WGL_DOUBLE_BUFFER_ARB, 0, 0};
  // Bit counts are minimums, while buffering must match exactly. The lambda captures nothing,
  // since it has to convert to a plain function pointer.
  ExpectChoiceMatches(dc_, pbuffer, [](HDC dc, int f) {
    return Attribute(dc, f, WGL_COLOR_BITS_ARB) >= 32 &&
           Attribute(dc, f, WGL_DEPTH_BITS_ARB) >= 24 &&
           Attribute(dc, f, WGL_DOUBLE_BUFFER_ARB) == 0;
  });
  // And one that is bound to an RGBA texture.
  const int texture[] = {WGL_COLOR_BITS_ARB,
                         32,
                         WGL_DEPTH_BITS_ARB,
                         24,
                         WGL_DOUBLE_BUFFER_ARB,
                         0,
                         WGL_DRAW_TO_PBUFFER_ARB,
                         1,
                         WGL_BIND_TO_TEXTURE_RGBA_ARB,
                         1,
                         0};
  // Colour bits and RGBA binding are left out of the condition, so the test also demands that
  // asking for them rules out no format that meets the other three.
  ExpectChoiceMatches(dc_, texture, [](HDC dc, int f) {
    return Attribute(dc, f, WGL_DEPTH_BITS_ARB) >= 24 &&
           Attribute(dc, f, WGL_DOUBLE_BUFFER_ARB) == 0 &&
           Attribute(dc, f, WGL_DRAW_TO_PBUFFER_ARB) == 1;
  });
  // Enumerated values match exactly.
  const int slow[] = {WGL_ACCELERATION_ARB, WGL_NO_ACCELERATION_ARB, 0};
  ExpectChoiceMatches(dc_, slow, [](HDC dc, int f) {
    return Attribute(dc, f, WGL_ACCELERATION_ARB) == WGL_NO_ACCELERATION_ARB;
  });
}

TEST_F(WindowTest, ChoiceLimitsAndFailures) {
  // A list holding just its terminator asks for nothing, so every format matches and the room in
  // the array sets the limit: found is the 3 written, not the number that matched.
  const int any[] = {0};
  int formats[3] = {};
  UINT found = 0;
  ASSERT_TRUE(wglChoosePixelFormatARB(dc_, any, nullptr, 3, formats, &found));
  EXPECT_EQ(found, 3u);
  for (UINT i = 0; i < found; ++i)
    EXPECT_EQ(Attribute(dc_, formats[i], WGL_DRAW_TO_PBUFFER_ARB), 1);
  // Float attributes ask the same.
  const FLOAT deep[] = {FLOAT(WGL_DEPTH_BITS_ARB), 100.0f, 0};
  // No match is still a success. The call before left found at 3, so the 0 must have been written
  // by this one.
  ASSERT_TRUE(wglChoosePixelFormatARB(dc_, nullptr, deep, 3, formats, &found));
  EXPECT_EQ(found, 0u);
  const int unknown[] = {0x1234, 1, 0};
  // Unlike a request that nothing meets, an unknown attribute or a null device context makes the
  // call itself fail.
  EXPECT_FALSE(wglChoosePixelFormatARB(dc_, unknown, nullptr, 3, formats, &found));
  EXPECT_FALSE(wglChoosePixelFormatARB(0, any, nullptr, 3, formats, &found));
}

}  // namespace
