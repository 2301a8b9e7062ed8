// Tests of LoadLibraryA / GetProcAddress / FreeLibrary: the Windows names of the GL libraries,
// the wgl names of "opengl32.dll", unknown libraries.
#include "platform/win/Modules.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/win/Wgl.h"

namespace {

TEST(Modules, OpenGlLibraryGivesLibGlAndOurWgl) {
  const HMODULE gl = LoadLibraryA("opengl32.dll");
  ASSERT_NE(gl, 0u);
  // RTLD_NOLOAD finds libGL only if it is already in the process, so this does not load it on the
  // test's behalf. It still takes a reference, which dlclose gives back.
  void* libGl = dlopen("libGL.so.1", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(libGl, nullptr);
  EXPECT_EQ(GetProcAddress(gl, "glClear"), dlsym(libGl, "glClear"));
  // Two null pointers would also compare equal above, so the address itself is checked too.
  EXPECT_NE(GetProcAddress(gl, "glClear"), nullptr);
  dlclose(libGl);
  // The wgl names must lead to the program's own functions, not to anything in libGL.
  EXPECT_EQ(GetProcAddress(gl, "wglCreateContext"), reinterpret_cast<FARPROC>(&wglCreateContext));
  EXPECT_EQ(GetProcAddress(gl, "wglMakeCurrent"), reinterpret_cast<FARPROC>(&wglMakeCurrent));
  EXPECT_EQ(GetProcAddress(gl, "wglDescribePixelFormat"),
            reinterpret_cast<FARPROC>(&wglDescribePixelFormat));
  // GDI's SetPixelFormat is not the library's; extensions come through wglGetProcAddress only.
  EXPECT_EQ(GetProcAddress(gl, "SetPixelFormat"), nullptr);
  EXPECT_EQ(GetProcAddress(gl, "wglGetExtensionsStringARB"), nullptr);
  EXPECT_EQ(GetProcAddress(gl, "wglUseFontBitmapsA"), nullptr);
  EXPECT_EQ(GetProcAddress(gl, nullptr), nullptr);
  EXPECT_TRUE(FreeLibrary(gl));
}

TEST(Modules, GluLibraryGivesLibGlu) {
  const HMODULE glu = LoadLibraryA("glu32.dll");
  ASSERT_NE(glu, 0u);
  for (const char* name : {"gluPerspective", "gluLookAt", "gluBuild2DMipmaps"})
    EXPECT_NE(GetProcAddress(glu, name), nullptr) << name;
  EXPECT_TRUE(FreeLibrary(glu));
}

TEST(Modules, NamesAreNotCaseSensitiveAndLoadsAreCounted) {
  const HMODULE first = LoadLibraryA("opengl32.dll");
  const HMODULE second = LoadLibraryA("OpenGL32.DLL");
  ASSERT_NE(first, 0u);
  EXPECT_EQ(second, first);
  EXPECT_TRUE(FreeLibrary(first));
  // One load is still held: the handle still answers.
  EXPECT_NE(GetProcAddress(first, "glClear"), nullptr);
  EXPECT_TRUE(FreeLibrary(first));
  // Two loads and two frees bring the count to zero: the handle finds nothing now, and a third
  // free fails.
  EXPECT_EQ(GetProcAddress(first, "glClear"), nullptr);
  EXPECT_FALSE(FreeLibrary(first));
}

TEST(Modules, UnknownLibraryAndTheProgramGiveNothing) {
  EXPECT_EQ(LoadLibraryA("nosuchlibrary.dll"), 0u);
  EXPECT_EQ(LoadLibraryA(nullptr), 0u);
  EXPECT_EQ(LoadLibraryA(""), 0u);
  // 0 is what a failed load returns, so passing such a result on gives null and false.
  EXPECT_EQ(GetProcAddress(0, "glClear"), nullptr);
  EXPECT_FALSE(FreeLibrary(0));
}

}  // namespace
