// Helpers of the texture and factory tests: GL queries the binding has no variables for, a
// guard that restores the extension table, a source context that reports a chosen size and
// target, byte images, and a textured quad drawn over the whole window.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Components/core/Korvo3dBase.h"
#include "Components/opengl/Korvo3dOpenglInterfaces.h"
#include "Components/opengl/newOpenGL.h"
#include "tests/images/FakeContext.h"
#include "tests/opengl/GLTestSupport.h"

// Texture queries of the real driver, looked up in the loaded GL library.
GLint TexParameter(GLenum target, GLenum name);
GLint TexLevelParameter(GLenum target, GLint level, GLenum name);
// The texel bytes of one level of the texture bound to target, as RGBA bytes.
std::vector<uint8_t> TexImageRGBA(GLenum target, GLint level, int width, int height);
bool IsTexture(GLuint name);
bool IsEnabled(GLenum capability);

// Restores every extension state when it goes out of scope.
class TExtensionStatesGuard {
 public:
  TExtensionStatesGuard();
  ~TExtensionStatesGuard();
  // Clears (or sets) esUsable of one row.
  void SetUsable(newOpenGL::TExtension extension, bool usable);

 private:
  newOpenGL::TExtensionState saved_[newOpenGL::ExtensionCount];
};

// A context that reports its size, a target kind and a pixel buffer handle, and nothing else.
class TSourceContext : public TImplements<TFakeContext, I3dOpenglContext> {
 public:
  TSourceContext(int32_t width, int32_t height, int32_t depth, T3dContextTarget target = ctWindow,
                 HPBUFFERARB pbuffer = 0)
      : TImplements(width, height, depth), target_(target), pbuffer_(pbuffer) {}

  T3dContextParams GetParams() override {
    T3dContextParams params{};
    params.TargetKind = target_;
    return params;
  }
  HGLRC GetRC() override { return 0; }
  void SetRC(HGLRC) override {}
  HDC GetDC() override { return 0; }
  HPBUFFERARB GetPbuffer() override { return pbuffer_; }
  int32_t GetPixelformatIndex() override { return 0; }
  void SetPixelformatIndex(int32_t) override {}

 private:
  T3dContextTarget target_;
  HPBUFFERARB pbuffer_;
};

// A byte image of the layout with the given bytes (row 0 first), or zeros when bytes is empty.
TRef<I3dImage> ByteImage(uint32_t width, uint32_t height, uint32_t depth, TFlexibleFormat layout,
                         const std::vector<uint8_t>& bytes = {});

// Applies the texture on the current unit and draws it over the whole window (texture
// coordinate (0, 0) at the lower left), colours replaced by the texture's; then disables the
// texture's target again.
void DrawTexturedQuad(I3dTexture& texture, GLenum target = GL_TEXTURE_2D);
