// The OpenGL context's matrices, viewport, fixed-function render states, clearing, pixel
// read-back and buffer swap: thin mappings of the engine's enumerations onto GL calls, with the
// cached matrix selection and the error checks each operation runs afterwards.
#include <cstddef>
#include <cstdint>

#include "Components/opengl/Korvo3dOpenglContext.h"
#include "Components/opengl/newOpenGL.h"
#include "platform/rtl/Checked.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Windows.h"

using namespace newOpenGL;

namespace {

// Indexed by T3dCompareFunc. cpNone has no GL function: the operations treat it as off or as
// unchanged, and only the stencil function passes it on, as 0.
constexpr GLenum CompareFuncs[] = {0,          GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                   GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};

// Indexed by T3dBlendFactor; the two "2" factors are the same as bfSrcAlpha and
// bfOneMinusSrcAlpha.
constexpr GLenum BlendFactors[] = {GL_ZERO,
                                   GL_ONE,
                                   GL_SRC_COLOR,
                                   GL_ONE_MINUS_SRC_COLOR,
                                   GL_SRC_ALPHA,
                                   GL_ONE_MINUS_SRC_ALPHA,
                                   GL_DST_ALPHA,
                                   GL_ONE_MINUS_DST_ALPHA,
                                   GL_DST_COLOR,
                                   GL_ONE_MINUS_DST_COLOR,
                                   GL_SRC_ALPHA_SATURATE,
                                   GL_SRC_ALPHA,
                                   GL_ONE_MINUS_SRC_ALPHA};

// Indexed by T3dBlendEquation.
constexpr GLenum BlendEquations[] = {GL_FUNC_ADD_EXT, GL_FUNC_SUBTRACT_EXT, GL_FUNC_REVERSE_SUBTRACT_EXT,
                                     GL_MIN_EXT, GL_MAX_EXT};

// Indexed by T3dStencilOp.
constexpr GLenum StencilOps[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,       GL_INCR,
                                 GL_DECR, GL_INVERT, GL_INCR_WRAP_EXT, GL_DECR_WRAP_EXT};

// The GL value of an enumeration's member; a value beyond the table is not a member and is
// refused as a range error rather than read from past the table.
template <size_t N, class E>
GLenum Mapped(const GLenum (&table)[N], E value) {
  const size_t index = static_cast<size_t>(value);
  if (index >= N) throw ERangeError();
  return table[index];
}


}  // namespace

// ---- Matrices ----

// Selects the matrix of Kind unless it is the one selected last. A kind the context cannot
// select leaves the cached kind as it was; one that selects nothing is recorded all the same.
void T3dOpenglContext::SetMatrixMode(T3dMatrixKind Kind) {
  if (Kind == MatrixKind) return;
  bool available = true;
  switch (Kind) {
    case mkProjection:
      glMatrixMode(GL_PROJECTION);
      break;
    case mkModelView:
      glMatrixMode(GL_MODELVIEW);
      break;
    case mkModelView1:
    case mkModelView2:
    case mkModelView3:
      // The context offers no model-view matrix besides the first.
      available = false;
      break;
    case mkTexture1:
    case mkTexture2:
    case mkTexture3:
    case mkTexture4:
    case mkTexture5:
    case mkTexture6:
    case mkTexture7:
    case mkTexture8: {
      const int32_t unit = static_cast<int32_t>(Kind) - 5;
      const bool multitexture = Usable(extARB_multitexture);
      if (multitexture && unit > Caps.TextureUnits) {
        available = false;
        break;
      }
      glMatrixMode(GL_TEXTURE);
      if (multitexture) {
        glActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(unit) - 1);
        ActiveUnit = static_cast<uint8_t>(unit);
      }
      break;
    }
    default:
      // mkModelViewProjection, mkNone and above select no GL matrix.
      break;
  }
  CheckGLError<smallSysUtils::Exception>("fel");
  if (available) MatrixKind = Kind;
}

T3dMatrixKind T3dOpenglContext::GetMatrixMode() { return MatrixKind; }

void T3dOpenglContext::LoadIdentity(T3dMatrixKind Kind) {
  SetMatrixMode(Kind);
  glLoadIdentity();
}

void T3dOpenglContext::LoadMatrix(T3dMatrixKind Kind, const TMatrix4f& Matrix) {
  SetMatrixMode(Kind);
  const TMatrix4f copy = Matrix;
  glLoadMatrixf(copy.m);
}

void T3dOpenglContext::MultMatrix(T3dMatrixKind Kind, const TMatrix4f& Matrix) {
  SetMatrixMode(Kind);
  const TMatrix4f copy = Matrix;
  glMultMatrixf(copy.m);
}

// Reads a matrix without going through the selection cache: the projection matrix is read
// whatever is selected, the model-view matrix after selecting it, a texture matrix after
// making its unit active. Kinds without a GL matrix leave Matrix as it was.
void T3dOpenglContext::GetMatrix(T3dMatrixKind Kind, TMatrix4f& Matrix) {
  switch (Kind) {
    case mkProjection:
      glGetFloatv(GL_PROJECTION_MATRIX, Matrix.m);
      break;
    case mkModelView:
      glMatrixMode(GL_MODELVIEW);
      MatrixKind = mkModelView;
      glGetFloatv(GL_MODELVIEW_MATRIX, Matrix.m);
      break;
    case mkModelView1:
    case mkModelView2:
    case mkModelView3:
      glGetFloatv(GL_MODELVIEW_MATRIX, Matrix.m);
      break;
    case mkTexture1:
    case mkTexture2:
    case mkTexture3:
    case mkTexture4:
    case mkTexture5:
    case mkTexture6:
    case mkTexture7:
    case mkTexture8: {
      const int32_t unit = static_cast<int32_t>(Kind) - 5;
      if (Usable(extARB_multitexture) && unit <= Caps.TextureUnits) {
        glActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(unit) - 1);
        ActiveUnit = static_cast<uint8_t>(unit);
      }
      glGetFloatv(GL_TEXTURE_MATRIX, Matrix.m);
      break;
    }
    default:
      break;
  }
}

void T3dOpenglContext::TranslateMatrix(T3dMatrixKind Kind, float X, float Y, float Z) {
  SetMatrixMode(Kind);
  glTranslatef(X, Y, Z);
  CheckGLError<EMatrixExeption>("TranslateMatrix failed");
}

void T3dOpenglContext::RotateMatrix(T3dMatrixKind Kind, float Angle, float X, float Y, float Z) {
  SetMatrixMode(Kind);
  glRotatef(Angle, X, Y, Z);
  CheckGLError<EMatrixExeption>("RotateMatrix failed");
}

void T3dOpenglContext::ScaleMatrix(T3dMatrixKind Kind, float X, float Y, float Z) {
  SetMatrixMode(Kind);
  glScalef(X, Y, Z);
  CheckGLError<EMatrixExeption>("ScaleMatrix failed");
}

void T3dOpenglContext::LookAt(T3dMatrixKind Kind, const TVector3f& Eye, const TVector3f& Center,
                              const TVector3f& Up) {
  SetMatrixMode(Kind);
  gluLookAt(Eye.X, Eye.Y, Eye.Z, Center.X, Center.Y, Center.Z, Up.X, Up.Y, Up.Z);
}

// Remembers the field of view and aspect for GetFieldOfView and GetAspect, then multiplies the
// perspective projection onto the selected matrix.
void T3dOpenglContext::Perspective(T3dMatrixKind Kind, float FovY, float AspectRatio, float ZNear, float ZFar) {
  SetMatrixMode(Kind);
  FieldOfView = FovY;
  Aspect = AspectRatio;
  gluPerspective(FovY, AspectRatio, ZNear, ZFar);
}

// Top comes before Bottom here, the reverse of glOrtho's order.
void T3dOpenglContext::Ortho(T3dMatrixKind Kind, float Left, float Right, float Top, float Bottom, float ZNear,
                             float ZFar) {
  SetMatrixMode(Kind);
  glOrtho(Left, Right, Bottom, Top, ZNear, ZFar);
}

void T3dOpenglContext::PushMatrix(T3dMatrixKind Kind) {
  SetMatrixMode(Kind);
  glPushMatrix();
  CheckGLError<EMatrixExeption>("PushMatrix failed");
}

void T3dOpenglContext::PopMatrix(T3dMatrixKind Kind) {
  SetMatrixMode(Kind);
  glPopMatrix();
  CheckGLError<EMatrixExeption>("PopMatrix failed");
}

// Restores the matrix saved by the last push and keeps it saved for a later pop.
void T3dOpenglContext::PeekMatrix(T3dMatrixKind Kind) {
  SetMatrixMode(Kind);
  glPopMatrix();
  CheckGLError<EMatrixExeption>("PopMatrix failed inside PeekMatrix");
  glPushMatrix();
  CheckGLError<EMatrixExeption>("PushMatrix failed inside PeekMatrix");
}

// ---- Viewport ----

// Applies the settings the record's flags name. GL takes the rectangle signed, so values of
// 2^31 and more are refused; the aspect is (Width - X) / (Height - Y) in unsigned arithmetic.
void T3dOpenglContext::SetViewport(const T3dViewport& Viewport) {
  if (Viewport.Flags.Contains(vfViewport)) {
    const GLint x = RangeChecked<GLint>(Viewport.X);
    const GLint y = RangeChecked<GLint>(Viewport.Y);
    const GLsizei width = RangeChecked<GLsizei>(Viewport.Width);
    const GLsizei height = RangeChecked<GLsizei>(Viewport.Height);
    glViewport(x, y, width, height);
    const uint32_t across = CheckedSub(Viewport.Width, Viewport.X);
    const uint32_t up = CheckedSub(Viewport.Height, Viewport.Y);
    // A zero height gives an infinity or NaN: floating-point exceptions are masked.
    Aspect = static_cast<float>(static_cast<long double>(across) / static_cast<long double>(up));
  }
  if (Viewport.Flags.Contains(vfDepthRange)) glDepthRange(Viewport.Near, Viewport.Far);
  if (Viewport.Flags.Contains(vfScissorBox)) {
    const GLint x = RangeChecked<GLint>(Viewport.X);
    const GLint y = RangeChecked<GLint>(Viewport.Y);
    const GLsizei width = RangeChecked<GLsizei>(Viewport.Width);
    const GLsizei height = RangeChecked<GLsizei>(Viewport.Height);
    glScissor(x, y, width, height);
  }
  if (Viewport.Flags.Contains(vfScissorTest)) {
    if (Viewport.ScissorEnabled)
      glEnable(GL_SCISSOR_TEST);
    else
      glDisable(GL_SCISSOR_TEST);
  }
}

// Covers the whole drawing area and keeps the depth range. An off-screen buffer also gets a
// scissor box over itself with the test on; a window keeps its box and has the test off.
void T3dOpenglContext::ResetViewport() {
  GLfloat range[2] = {};
  glGetFloatv(GL_DEPTH_RANGE, range);
  T3dViewport viewport{};
  viewport.Near = range[0];
  viewport.Far = range[1];
  if (Offscreen) {
    viewport.Flags = {vfViewport, vfDepthRange, vfScissorBox, vfScissorTest};
    viewport.ScissorEnabled = true;
    viewport.Width = RangeChecked<uint32_t>(Width);
    viewport.Height = RangeChecked<uint32_t>(Height);
  } else {
    RECT client{};
    ::GetClientRect(Window, &client);
    viewport.Flags = {vfViewport, vfDepthRange, vfScissorTest};
    viewport.ScissorEnabled = false;
    viewport.Width = RangeChecked<uint32_t>(client.right);
    viewport.Height = RangeChecked<uint32_t>(client.bottom);
  }
  SetViewport(viewport);
}

void T3dOpenglContext::SetDepthRange(const TVector2f& Range) { glDepthRange(Range.X, Range.Y); }

TVector2f T3dOpenglContext::GetDepthRange() {
  GLfloat range[2] = {};
  glGetFloatv(GL_DEPTH_RANGE, range);
  return {range[0], range[1]};
}

float T3dOpenglContext::GetAspect() { return Aspect; }

float T3dOpenglContext::GetFieldOfView() { return FieldOfView; }

// ---- Clearing and presenting ----

void T3dOpenglContext::SetClearValues(const T3dClearValues& Values) {
  if (Values.Flags.Contains(cvColor)) glClearColor(Values.Color.R, Values.Color.G, Values.Color.B, Values.Color.A);
  if (Values.Flags.Contains(cvDepth)) glClearDepth(Values.Depth);
  if (Values.Flags.Contains(cvStencil)) glClearStencil(Values.Stencil);
  if (Values.Flags.Contains(cvAccum)) glClearAccum(Values.Accum.R, Values.Accum.G, Values.Accum.B, Values.Accum.A);
}

// Clears the colour, depth and stencil buffers named; nothing clears the accumulation buffer.
void T3dOpenglContext::Clear(T3dClearBuffers Buffers) {
  GLbitfield mask = 0;
  if (Buffers.Contains(clColor)) mask |= GL_COLOR_BUFFER_BIT;
  if (Buffers.Contains(clDepth)) mask |= GL_DEPTH_BUFFER_BIT;
  if (Buffers.Contains(clStencil)) mask |= GL_STENCIL_BUFFER_BIT;
  glClear(mask);
}

void T3dOpenglContext::SwapBuffers() { wglSwapBuffers(DC); }

// ---- Render states ----

void T3dOpenglContext::SetDepthMode(T3dDepthMode Mode) {
  switch (Mode) {
    case dmTestWrite:
      glEnable(GL_DEPTH_TEST);
      glDepthMask(GL_TRUE);
      break;
    case dmTestOnly:
      glEnable(GL_DEPTH_TEST);
      glDepthMask(GL_FALSE);
      break;
    case dmOff:
      // The write mask stays as it was.
      glDisable(GL_DEPTH_TEST);
      break;
    default:
      break;
  }
  CheckGLError<EDepthmodeExeption>("Depthmode Failed");
}

void T3dOpenglContext::SetDepthFunc(T3dCompareFunc Func) {
  if (Func == cpNone) return;
  glDepthFunc(Mapped(CompareFuncs, Func));
}

// Any pair with Source bfZero switches blending off; every other pair sets the factors and
// switches it on. An error left by an earlier unchecked call is dropped first.
void T3dOpenglContext::SetBlendMode(T3dBlendFactor Source, T3dBlendFactor Destination) {
  glGetError();
  if (Source == bfZero) {
    glDisable(GL_BLEND);
    return;
  }
  glBlendFunc(Mapped(BlendFactors, Source), Mapped(BlendFactors, Destination));
  glEnable(GL_BLEND);
}

// Needs GL_EXT_blend_minmax. Without GL_EXT_blend_subtract the two subtractions, and values
// beyond the enumeration, fall back to addition; with it such values do nothing.
void T3dOpenglContext::SetBlendEquation(T3dBlendEquation Equation) {
  if (!Usable(extEXT_blend_minmax)) return;
  const bool subtract = Usable(extEXT_blend_subtract);
  switch (Equation) {
    case beAdd:
    case beMin:
    case beMax:
      glBlendEquationEXT(Mapped(BlendEquations, Equation));
      break;
    case beSubtract:
    case beReverseSubtract:
      glBlendEquationEXT(subtract ? Mapped(BlendEquations, Equation) : GL_FUNC_ADD_EXT);
      break;
    default:
      if (!subtract) glBlendEquationEXT(GL_FUNC_ADD_EXT);
      break;
  }
}

void T3dOpenglContext::SetAlphaTest(T3dCompareFunc Func, float Ref) {
  if (Func == cpNone) {
    glDisable(GL_ALPHA_TEST);
    return;
  }
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(Mapped(CompareFuncs, Func), Ref);
}

void T3dOpenglContext::SetStencilTest(bool On) {
  if (On)
    glEnable(GL_STENCIL_TEST);
  else
    glDisable(GL_STENCIL_TEST);
}

// cpNone reaches GL as 0, which GL refuses; the error waits for the next check.
void T3dOpenglContext::SetStencilFunc(T3dCompareFunc Func, int32_t Ref, uint32_t Mask) {
  glStencilFunc(Mapped(CompareFuncs, Func), Ref, Mask);
}

void T3dOpenglContext::SetStencilMask(uint32_t Mask) { glStencilMask(Mask); }

void T3dOpenglContext::SetStencilOp(T3dStencilOp Fail, T3dStencilOp ZFail, T3dStencilOp ZPass) {
  glStencilOp(Mapped(StencilOps, Fail), Mapped(StencilOps, ZFail), Mapped(StencilOps, ZPass));
}

void T3dOpenglContext::SetColorMask(bool R, bool G, bool B, bool A) {
  glColorMask(R ? GL_TRUE : GL_FALSE, G ? GL_TRUE : GL_FALSE, B ? GL_TRUE : GL_FALSE, A ? GL_TRUE : GL_FALSE);
}

void T3dOpenglContext::SetColorMaskAll(bool Value) { SetColorMask(Value, Value, Value, Value); }

void T3dOpenglContext::SetLineWidth(float LineWidth) {
  glLineWidth(LineWidth);
  CheckGLError<ELineException>("Linewidth failed");
}

void T3dOpenglContext::SetPointSize(float Size) {
  glPointSize(Size);
  CheckGLError<EPointException>("PointSize failed");
}

// ---- Read-back ----
// Bytes of the rectangle into the caller's buffer, rows from the bottom up, each row padded to
// a multiple of four bytes (GL's pack alignment, which nothing here changes).

void T3dOpenglContext::ReadPixels(int32_t X, int32_t Y, int32_t W, int32_t H, void* Data) {
  glReadPixels(X, Y, W, H, GL_RGBA, GL_UNSIGNED_BYTE, Data);
}

// The front buffer stays selected for reading afterwards.
void T3dOpenglContext::ReadFrontBuffer(int32_t X, int32_t Y, int32_t W, int32_t H, void* Data) {
  glReadBuffer(GL_FRONT);
  glReadPixels(X, Y, W, H, GL_RGBA, GL_UNSIGNED_BYTE, Data);
}

// The back buffer stays selected for reading afterwards.
void T3dOpenglContext::ReadBackBuffer(int32_t X, int32_t Y, int32_t W, int32_t H, void* Data) {
  glReadBuffer(GL_BACK);
  glReadPixels(X, Y, W, H, GL_RGBA, GL_UNSIGNED_BYTE, Data);
}

// One byte per pixel, the depth scaled to 0..255.
void T3dOpenglContext::ReadDepth(int32_t X, int32_t Y, int32_t W, int32_t H, void* Data) {
  glReadPixels(X, Y, W, H, GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE, Data);
}

// One byte per pixel.
void T3dOpenglContext::ReadStencil(int32_t X, int32_t Y, int32_t W, int32_t H, void* Data) {
  glReadPixels(X, Y, W, H, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, Data);
}
