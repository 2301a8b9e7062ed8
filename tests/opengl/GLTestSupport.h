// Small helpers of the renderer's tests: a fake put into one of the binding's function
// variables for a scope, an integer GL query, and GL entry points the binding has no variable
// for, found in the loaded GL library.
#pragma once

#include "Components/opengl/newOpenGL.h"
#include "platform/win/Modules.h"

// Puts fake into variable until the end of the scope; the real entry is kept (and handed to
// real when asked, for fakes that record and pass on).
template <class F>
class TFakeEntry {
 public:
  TFakeEntry(F& variable, F fake, F* real = nullptr) : variable_(variable), saved_(variable) {
    if (real != nullptr) *real = variable;
    variable_ = fake;
  }
  ~TFakeEntry() { variable_ = saved_; }
  TFakeEntry(const TFakeEntry&) = delete;
  TFakeEntry& operator=(const TFakeEntry&) = delete;
  F Saved() const { return saved_; }

 private:
  F& variable_;
  F saved_;
};

// The first value of an integer GL state (room for four, as GL_VIEWPORT needs).
inline GLint Integer(GLenum name) {
  GLint values[4] = {-1, -1, -1, -1};
  newOpenGL::glGetIntegerv(name, values);
  return values[0];
}

// A GL entry point of the loaded library by name; null when it has none. Call after InitOpenGL.
template <class F>
F Resolve(const char* name) {
  return reinterpret_cast<F>(GetProcAddress(newOpenGL::GLHandle, name));
}

// A quad over the whole viewport (in identity matrices) with texture coordinates 0..1 from the
// lower left, in the current colour and texture state.
inline void DrawFullViewQuad() {
  using namespace newOpenGL;
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(-1, -1);
  glTexCoord2f(1, 0);
  glVertex2f(1, -1);
  glTexCoord2f(1, 1);
  glVertex2f(1, 1);
  glTexCoord2f(0, 1);
  glVertex2f(-1, 1);
  glEnd();
}
