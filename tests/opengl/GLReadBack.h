// GL's state queries that the binding holds no variable for (the engine never reads this state
// back), resolved from the loaded GL library, for the renderer's tests; and a scope that makes
// one texture unit active for a query and puts the active unit back afterwards.
#pragma once

#include "Components/opengl/newOpenGL.h"
#include "platform/win/Modules.h"
#include "tests/opengl/GLTestSupport.h"

namespace glread {

// Resolved lazily through function-local statics so that the library is loaded first.
inline GLboolean IsEnabled(GLenum cap) {
  static const auto f = Resolve<GLboolean (*)(GLenum)>("glIsEnabled");
  return f(cap);
}
inline void GetTexEnviv(GLenum target, GLenum pname, GLint* params) {
  static const auto f = Resolve<void (*)(GLenum, GLenum, GLint*)>("glGetTexEnviv");
  f(target, pname, params);
}
inline void GetTexEnvfv(GLenum target, GLenum pname, GLfloat* params) {
  static const auto f = Resolve<void (*)(GLenum, GLenum, GLfloat*)>("glGetTexEnvfv");
  f(target, pname, params);
}
inline void GetTexGeniv(GLenum coord, GLenum pname, GLint* params) {
  static const auto f = Resolve<void (*)(GLenum, GLenum, GLint*)>("glGetTexGeniv");
  f(coord, pname, params);
}
inline void GetTexGenfv(GLenum coord, GLenum pname, GLfloat* params) {
  static const auto f = Resolve<void (*)(GLenum, GLenum, GLfloat*)>("glGetTexGenfv");
  f(coord, pname, params);
}
inline void GetLightfv(GLenum light, GLenum pname, GLfloat* params) {
  static const auto f = Resolve<void (*)(GLenum, GLenum, GLfloat*)>("glGetLightfv");
  f(light, pname, params);
}
inline void GetMaterialfv(GLenum face, GLenum pname, GLfloat* params) {
  static const auto f = Resolve<void (*)(GLenum, GLenum, GLfloat*)>("glGetMaterialfv");
  f(face, pname, params);
}
inline void GetClipPlane(GLenum plane, GLdouble* equation) {
  static const auto f = Resolve<void (*)(GLenum, GLdouble*)>("glGetClipPlane");
  f(plane, equation);
}

// One texture environment value of the active unit.
inline GLint TexEnv(GLenum pname) {
  GLint value = -1;
  GetTexEnviv(GL_TEXTURE_ENV, pname, &value);
  return value;
}
inline GLfloat TexEnvf(GLenum pname) {
  GLfloat value = -1;
  GetTexEnvfv(GL_TEXTURE_ENV, pname, &value);
  return value;
}

// Straight from the library, past the binding's variable, which a test may have replaced.
inline void ActiveTextureDirect(GLenum unit) {
  static const auto f = Resolve<void (*)(GLenum)>("glActiveTextureARB");
  f(unit);
}

// The GL unit active now (GL_TEXTURE0 ...).
inline GLint ActiveTexture() {
  GLint unit = -1;
  newOpenGL::glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &unit);
  return unit;
}

// Makes engine unit n (1..8) active for the scope's lifetime, then restores the unit that was
// active, so a query does not disturb a context's cached active unit.
class TOnUnit {
 public:
  explicit TOnUnit(int unit) : saved_(ActiveTexture()) {
    ActiveTextureDirect(GL_TEXTURE0_ARB + static_cast<GLenum>(unit - 1));
  }
  ~TOnUnit() { ActiveTextureDirect(static_cast<GLenum>(saved_)); }
  TOnUnit(const TOnUnit&) = delete;
  TOnUnit& operator=(const TOnUnit&) = delete;

 private:
  GLint saved_;
};

}  // namespace glread
