// The test window itself: a clear through the binding reads back from the back buffer.
#include "tests/opengl/GLTestWindow.h"

#include "Components/opengl/newOpenGL.h"

namespace {

using GLTestWindowTest = GLTestWindow;

TEST_F(GLTestWindowTest, AClearReadsBack) {
  using namespace newOpenGL;
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(ReadPixel(10, 10), (TPixel{255, 0, 0, 255}));
  EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

}  // namespace
