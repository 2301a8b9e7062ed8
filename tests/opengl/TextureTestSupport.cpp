// Helpers of the texture and factory tests.
#include "tests/opengl/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Components/images/TextureImage.h"
#include "platform/win/Modules.h"
#include "tests/opengl/GLTestSupport.h"

namespace {

// An entry point of the loaded GL library that the binding does not keep.
template <class F>
F GLEntry(const char* name) {
  auto entry = Resolve<F>(name);
  // Records a failure with the entry's name, so a failed lookup can be told from a wrong query
  // result.
  EXPECT_NE(entry, nullptr) << name;
  return entry;
}

}  // namespace

GLint TexParameter(GLenum target, GLenum name) {
  // The lookup runs on the first call and the pointer is kept for the rest of the run.
  static const auto get = GLEntry<void (*)(GLenum, GLenum, GLint*)>("glGetTexParameteriv");
  // A query that GL rejects with an error leaves the value untouched, so the caller then sees -1.
  GLint value = -1;
  get(target, name, &value);
  return value;
}

GLint TexLevelParameter(GLenum target, GLint level, GLenum name) {
  static const auto get = GLEntry<void (*)(GLenum, GLint, GLenum, GLint*)>("glGetTexLevelParameteriv");
  GLint value = -1;
  get(target, level, name, &value);
  return value;
}

std::vector<uint8_t> TexImageRGBA(GLenum target, GLint level, int width, int height) {
  static const auto get = GLEntry<void (*)(GLenum, GLint, GLenum, GLenum, void*)>("glGetTexImage");
  // Four bytes a texel, so 2 by 3 texels take 24 bytes. The size must be that of the level,
  // because glGetTexImage writes the whole level whatever the buffer holds. RGBA rows are
  // multiples of four bytes and get no padding at the default pack alignment.
  std::vector<uint8_t> texels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  get(target, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  return texels;
}

// GL answers true once a name has been bound; a name that was merely generated is not yet a
// texture.
bool IsTexture(GLuint name) {
  static const auto is = GLEntry<GLboolean (*)(GLuint)>("glIsTexture");
  return is(name) != 0;
}

bool IsEnabled(GLenum capability) {
  static const auto is = GLEntry<GLboolean (*)(GLenum)>("glIsEnabled");
  return is(capability) != 0;
}

TExtensionStatesGuard::TExtensionStatesGuard() { std::memcpy(saved_, newOpenGL::ExtensionStates, sizeof saved_); }

TExtensionStatesGuard::~TExtensionStatesGuard() { std::memcpy(newOpenGL::ExtensionStates, saved_, sizeof saved_); }

// Changes this one member of the row's set and leaves its other states as they were.
void TExtensionStatesGuard::SetUsable(newOpenGL::TExtension extension, bool usable) {
  if (usable)
    newOpenGL::ExtensionStates[extension].Include(newOpenGL::esUsable);
  else
    newOpenGL::ExtensionStates[extension].Exclude(newOpenGL::esUsable);
}

TRef<I3dImage> ByteImage(uint32_t width, uint32_t height, uint32_t depth, TFlexibleFormat layout,
                         const std::vector<uint8_t>& bytes) {
  TRef<I3dImage> image(new T3dImage);
  image->Init(nullptr, width, height, depth, fdtByte, layout);
  // Widening the first factor makes the whole product size_t, so it cannot wrap at 32 bits on a
  // 64-bit build.
  const size_t size = size_t{width} * height * depth * FlexibleChannelCount(layout);
  if (!bytes.empty()) {
    EXPECT_EQ(bytes.size(), size);
    // A wrong byte count is reported above but does not stop the function, so the copy takes the
    // smaller size and stays within both buffers.
    std::memcpy(image->GetData(), bytes.data(), std::min(size, bytes.size()));
  } else if (size != 0) {
    std::memset(image->GetData(), 0, size);
  }
  return image;
}

void DrawTexturedQuad(I3dTexture& texture, GLenum target) {
  using namespace newOpenGL;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Depth test and blending are off so that the texture's colours reach the window unchanged.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  texture.Apply();
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glColor4f(1, 1, 1, 1);
  DrawFullViewQuad();
  glDisable(target);
}
