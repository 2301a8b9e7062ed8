// Vertex programs and storage areas: the NV vertex program object with its parameter slots,
// the storage area over a WGL buffer region, and the device's operations that make, bind and
// hand them out.
#include "Components/opengl/Korvo3dOpenglPrograms.h"

#include <vector>

#include "Components/images/FlexibleLoader.h"
#include "Components/opengl/Korvo3dOpenglDevice.h"
#include "Components/opengl/Korvo3dParsers.h"
#include "Components/opengl/newOpenGL.h"
#include "platform/rtl/Checked.h"
#include "platform/win/WglExtensions.h"

// The wgl names stand in the window layer too: the binding's variables are named in full.
using namespace newOpenGL;

namespace {

constexpr uint8_t kConstant = 0;
constexpr uint8_t kTrackedMatrix = 1;

// The GL matrix a slot tracks, by T3dMatrixKind; mkNone has none.
constexpr GLenum TrackedMatrices[mkNone] = {
    GL_MODELVIEW_PROJECTION_NV, GL_PROJECTION,
    // model-view and the three vertex-weighting model-views
    GL_MODELVIEW, GL_MODELVIEW, GL_MODELVIEW, GL_MODELVIEW,
    // texture matrices of units 1 to 8
    GL_TEXTURE0_ARB, GL_TEXTURE0_ARB + 1, GL_TEXTURE0_ARB + 2, GL_TEXTURE0_ARB + 3,
    GL_TEXTURE0_ARB + 4, GL_TEXTURE0_ARB + 5, GL_TEXTURE0_ARB + 6, GL_TEXTURE0_ARB + 7};

// The GL transform of a tracked matrix, by T3dTrackTransform.
constexpr GLenum TrackTransforms[] = {GL_IDENTITY_NV, GL_TRANSPOSE_NV, GL_INVERSE_NV, GL_INVERSE_TRANSPOSE_NV};

template <size_t N>
GLenum Lookup(const GLenum (&table)[N], uint8_t value) {
  CheckRange(int32_t(value), int32_t(0), int32_t(N) - 1);
  return table[value];
}

void CheckSlot(int32_t Slot) { CheckRange(Slot, int32_t(0), VertexProgramSlotCount - 1); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The vertex program

// The program object goes with its last reference (the device made it in a context that
// shares its objects with every other one).
T3dOpenglVertexProgram::~T3dOpenglVertexProgram() {
  if (ProgramId != 0 && glDeleteProgramsNV != nullptr) glDeleteProgramsNV(1, &ProgramId);
}

bool T3dOpenglVertexProgram::LoadFromText(const std::string& Text) {
  TNvidiaVertexProgram translator;
  translator.Translate(Text);
  return false;
}

bool T3dOpenglVertexProgram::LoadProgram(const void* Data, int32_t Length) {
  glLoadProgramNV(GL_VERTEX_PROGRAM_NV, ProgramId, Length, static_cast<const GLubyte*>(Data));
  CheckGLError<smallSysUtils::Exception>("fel");
  return true;
}

bool T3dOpenglVertexProgram::LoadFromFile(const std::string& FileName) {
  std::vector<uint8_t> block;
  {
    TFlexibleStream stream(FileName);
    block.resize(size_t(stream.GetSize()));
    stream.ReadBuffer(block.data(), int32_t(block.size()));
  }
  // The driver keeps its own copy of the text, so the block goes after loading.
  return LoadProgram(block.data(), int32_t(block.size()));
}

void T3dOpenglVertexProgram::Apply() {
  for (int32_t slot = 0; slot < VertexProgramSlotCount; ++slot) {
    const T3dVertexProgramSlot& s = Slots[slot];
    if (!s.Used) continue;
    if (s.Kind == kConstant)
      glProgramParameter4fNV(GL_VERTEX_PROGRAM_NV, GLuint(slot), s.X, s.Y, s.Z, s.W);
    else if (s.Kind == kTrackedMatrix)
      glTrackMatrixNV(GL_VERTEX_PROGRAM_NV, GLuint(slot), Lookup(TrackedMatrices, s.MatrixKind),
                      Lookup(TrackTransforms, s.Transform));
  }
}

void T3dOpenglVertexProgram::SetTrackMatrix(int32_t Slot, T3dMatrixKind Matrix, T3dTrackTransform Transform) {
  CheckSlot(Slot);
  T3dVertexProgramSlot& s = Slots[Slot];
  s.Used = true;
  s.Kind = kTrackedMatrix;
  s.MatrixKind = Matrix;
  s.Transform = Transform;
}

void T3dOpenglVertexProgram::SetConstant(int32_t Slot, const TVector4f& Value) {
  SetConstant4(Slot, Value.X, Value.Y, Value.Z, Value.W);
}

void T3dOpenglVertexProgram::SetConstant4(int32_t Slot, float X, float Y, float Z, float W) {
  CheckSlot(Slot);
  T3dVertexProgramSlot& s = Slots[Slot];
  s.Used = true;
  s.Kind = kConstant;
  s.X = X;
  s.Y = Y;
  s.Z = Z;
  s.W = W;
}

// ---------------------------------------------------------------------------------------------
// The storage area

T3dOpenglStoreageArea::~T3dOpenglStoreageArea() {
  if (Region != 0 && newOpenGL::wglDeleteBufferRegionARB != nullptr) newOpenGL::wglDeleteBufferRegionARB(Region);
}

bool T3dOpenglStoreageArea::SaveBuffer(int32_t X, int32_t Y, int32_t Width, int32_t Height) {
  if (newOpenGL::wglSaveBufferRegionARB(Region, X, Y, Width, Height) == 0) throw smallSysUtils::Exception("SaveBufferError");
  return true;
}

bool T3dOpenglStoreageArea::RestoreBuffer(int32_t X, int32_t Y, int32_t Width, int32_t Height, int32_t XSrc,
                                          int32_t YSrc) {
  if (newOpenGL::wglRestoreBufferRegionARB(Region, X, Y, Width, Height, XSrc, YSrc) == 0)
    throw smallSysUtils::Exception("RestoreBufferError");
  return true;
}

// Without an active context there is nothing to save from: the driver could not do it either.
bool T3dOpenglStoreageArea::SaveAll() {
  const TRef<I3dContext> context = Device->GetActiveContext();
  if (!context) throw smallSysUtils::Exception("SaveBufferError");
  return SaveBuffer(0, 0, context->GetWidth(), context->GetHeight());
}

bool T3dOpenglStoreageArea::RestoreAll() {
  const TRef<I3dContext> context = Device->GetActiveContext();
  if (!context) throw smallSysUtils::Exception("RestoreBufferError");
  return RestoreBuffer(0, 0, context->GetWidth(), context->GetHeight(), 0, 0);
}

// ---------------------------------------------------------------------------------------------
// The device's operations

// A driver without NV vertex programs has no program objects: Program then stays null, as a
// storage area does without buffer regions.
void T3dOpenGLDevice::CreateVertexProgram(TRef<I3dVertexProgram>& Program) {
  Program.Reset();
  if (!Usable(extNV_vertex_program)) return;
  TRef<T3dOpenglVertexProgram> created = new T3dOpenglVertexProgram();
  glGenProgramsNV(1, &created->ProgramId);
  Program = created;
}

void T3dOpenGLDevice::SetVertexProgram(TRef<I3dVertexProgram> Program) {
  if (!Program) {
    glDisable(GL_VERTEX_PROGRAM_NV);
    return;
  }
  glEnable(GL_VERTEX_PROGRAM_NV);
  TRef<I3dOpenglVertexProgram> glProgram;
  Supports(Program.Get(), glProgram);
  glBindProgramNV(GL_VERTEX_PROGRAM_NV, glProgram ? glProgram->GetProgramId() : 0);
  Program->Apply();
}

void T3dOpenGLDevice::CreateStoreageArea(T3dStoreageBuffers Buffers, TRef<I3dStoreageArea>& Area) {
  Area.Reset();
  if (!Usable(extWGL_ARB_buffer_region)) return;
  UINT mask = 0;
  if (Buffers.Contains(sbFrontColor)) mask |= WGL_FRONT_COLOR_BUFFER_BIT_ARB;
  if (Buffers.Contains(sbBackColor)) mask |= WGL_BACK_COLOR_BUFFER_BIT_ARB;
  if (Buffers.Contains(sbDepth)) mask |= WGL_DEPTH_BUFFER_BIT_ARB;
  if (Buffers.Contains(sbStencil)) mask |= WGL_STENCIL_BUFFER_BIT_ARB;
  // The primary context's device context; without one the driver makes no region and every
  // save and restore of the area reports its failure.
  TRef<I3dOpenglContext> primary;
  const HDC dc = Supports(CurrentContext.Get(), primary) ? primary->GetDC() : 0;
  Area = new T3dOpenglStoreageArea(newOpenGL::wglCreateBufferRegionARB(dc, 0, mask), TRef<I3dDevice>(this));
}
