// The OpenGL device's own part: construction, the contexts it creates, the primary context and
// the stack of active ones, the pixel-format list and display-mode changer it hands to contexts,
// the frame clock, and drawing object buffers as client arrays.
#include "Components/opengl/Korvo3dOpenglDevice.h"

#include <cstdint>

#include "Components/core/Korvo3dBuffers.h"
#include "Components/core/Korvo3dTiming.h"
#include "Components/opengl/Korvo3dOpenglContext.h"
#include "Components/opengl/Korvo3dPixelformats.h"
#include "Components/opengl/ResChange.h"
#include "Components/opengl/newOpenGL.h"
#include "platform/rtl/Checked.h"

using namespace newOpenGL;

namespace {

constexpr GLenum kPrimitiveModes[7] = {GL_POINTS,    GL_LINES,          GL_LINE_STRIP,  GL_LINE_LOOP,
                                       GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN};

// The GL mode of a primitive kind; a value outside the kinds is a range error.
GLenum PrimitiveMode(T3dPrimitive Primitive) {
  CheckRange<int>(Primitive, ptPoints, ptTriangleFan);
  return kPrimitiveModes[Primitive];
}

// The highest index a draw may start at, in indices.
constexpr uint32_t kMaxDrawStart = 0x0EFFFFFF;

bool IsTexCoord(T3dVertexAttribute Attribute) { return Attribute >= vaTexCoord1 && Attribute <= vaTexCoord8; }
bool IsNvAttrib(T3dVertexAttribute Attribute) { return Attribute >= vaAttrib0 && Attribute <= vaAttrib15; }

// GL texture unit of a texture coordinate attribute.
GLenum TexCoordUnit(T3dVertexAttribute Attribute) { return GL_TEXTURE0_ARB + (Attribute - vaTexCoord1); }

// A coordinate stream has made engine unit Unit GL's active unit: the context drawing goes to
// records it, so that its next unit operation switches from the unit GL really has active.
void RecordActiveUnit(const TRef<I3dContext>& Context, uint8_t Unit) {
  if (auto* context = dynamic_cast<T3dOpenglContext*>(Context.Get())) context->UnitActivated(Unit);
}

}  // namespace

T3dOpenGLDevice::T3dOpenGLDevice() : Timing(new T3dTiming) {}

// The pixel-format list and the changer live as long as the device; the changer's end brings
// the stored display mode back.
T3dOpenGLDevice::~T3dOpenGLDevice() {
  delete Pixelformats;
  delete ResChange;
}

// Built and filled from the first device context only; every later call gets the same list.
T3dOpenglPixelformats* T3dOpenGLDevice::GetPixelformats(HDC DC) {
  if (Pixelformats == nullptr) {
    auto list = std::make_unique<T3dOpenglPixelformats>();
    list->Update(DC);
    Pixelformats = list.release();
  }
  return Pixelformats;
}

// Only the first caller gets the changer, so only one context changes the display mode.
TResChange* T3dOpenGLDevice::GetResChange() {
  if (ResChange != nullptr) return nullptr;
  ResChange = new TResChange;
  return ResChange;
}

TRef<I3dContext> T3dOpenGLDevice::GetCurrentContext() { return CurrentContext; }
void T3dOpenGLDevice::SetCurrentContext(TRef<I3dContext> Context) { CurrentContext = Context; }

// The old context lets go of what it holds; a new one is made current with its viewport over
// its whole area. A null context leaves the old one recorded.
void T3dOpenGLDevice::SetActiveContext(TRef<I3dContext> Context) {
  if (ActiveContext) ActiveContext->Deactivate();
  if (Context) {
    Context->MakeCurrent();
    Context->ResetViewport();
    ActiveContext = Context;
  }
}

TRef<I3dContext> T3dOpenGLDevice::GetActiveContext() { return ActiveContext; }

// The top moves before it is checked, so a refused push leaves it moved. The check covers both
// ends of the stack, so a push after refused pops cannot write below the first entry.
void T3dOpenGLDevice::PushContext(TRef<I3dContext> Context) {
  ++StackTop;
  CheckRange<int32_t>(StackTop, 0, 32);
  ContextStack[StackTop] = Context;
  SetActiveContext(Context);
}

// The popped entry keeps its reference until a push overwrites it.
void T3dOpenGLDevice::PopContext() {
  --StackTop;
  CheckRange<int32_t>(StackTop, 0, 32);
  SetActiveContext(ContextStack[StackTop]);
}

// An off-screen request, once a first context exists, shares that context's window and
// rendering context and is neither primary nor pushed; a window context becomes primary and
// active when it is the device's first.
void T3dOpenGLDevice::CreateContext(HWND Window, const T3dContextParams& Params, TRef<I3dContext>& Context) {
  const T3dContextParams params = Params;
  if (Contexts.Count() > 0 && params.TargetKind != ctWindow) {
    TRef<I3dContext> first;
    TRef<I3dOpenglContext> firstOpengl;
    Supports(Contexts.Get(0).Get(), first);
    Supports(Contexts.Get(0).Get(), firstOpengl);
    auto* created = new T3dOpenglContext;
    TRef<I3dContext> context = created;
    created->SetRC(firstOpengl ? firstOpengl->GetRC() : 0);
    created->SetOffscreen(true);
    created->SetWindow(first ? first->GetWindow() : 0);
    created->SetWidth(params.Width);
    created->SetHeight(params.Height);
    created->SetDepth(params.Depth);
    created->SetDevice(this);
    created->Init(params);
    Context = context;
    Contexts.Add(TRef<IInterface>(context));
    return;
  }
  auto* created = new T3dOpenglContext;
  TRef<I3dContext> context = created;
  created->SetDevice(this);
  created->SetWindow(Window);
  created->Init(params);
  Context = context;
  if (Contexts.Count() == 0) {
    SetCurrentContext(context);
    PushContext(context);
  }
  Contexts.Add(TRef<IInterface>(context));
}

void T3dOpenGLDevice::CreateWindowContext(HWND Window, int32_t Width, int32_t Height, int32_t Depth,
                                          T3dContextTarget Target, TRef<I3dContext>& Context) {
  T3dContextParams params = {};
  params.Fullscreen = false;
  params.Width = Width;
  params.Height = Height;
  params.Depth = Depth;
  params.DoubleBuffer = 0;
  params.ColorBits = 32;
  params.DepthBits = 24;
  params.StencilBits = 8;
  params.AlphaBits = 8;
  params.Stereo = false;
  params.ShareLists = true;
  params.Reserved = false;
  params.VSync = false;
  params.Frequency = 0;
  params.Software = false;
  params.TargetKind = Target;
  CreateContext(Window, params, Context);
}

TRef<I3dTiming> T3dOpenGLDevice::GetTiming() { return Timing; }

void T3dOpenGLDevice::SetObjectBuffer(TRef<I3dObjectBuffer> Buffer) { ObjectBuffer = Buffer; }

// Index >= 0 binds vertex buffer Index of the object buffer as the attribute's client array and
// switches the array on; Index < 0 switches it off. Arrays are always GL_FLOAT. Texture
// coordinates go to texture units 1..8 and make their unit GL's active one, which the active
// context records; generic attributes go to the NV attribute arrays 0..15; vaScalar has no
// array.
void T3dOpenGLDevice::SetVertexStream(int32_t Index, T3dVertexAttribute Attribute) {
  if (Index < 0) {
    switch (Attribute) {
      case vaPosition: glDisableClientState(GL_VERTEX_ARRAY); break;
      case vaNormal: glDisableClientState(GL_NORMAL_ARRAY); break;
      case vaColor: glDisableClientState(GL_COLOR_ARRAY); break;
      case vaSecondaryColor: glDisableClientState(GL_SECONDARY_COLOR_ARRAY_EXT); break;
      default:
        if (IsTexCoord(Attribute)) {
          if (glClientActiveTextureARB) glClientActiveTextureARB(TexCoordUnit(Attribute));
          glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        } else if (IsNvAttrib(Attribute)) {
          glDisableClientState(GL_VERTEX_ATTRIB_ARRAY0_NV + (Attribute - vaAttrib0));
        }
        break;
    }
    return;
  }

  const TRef<I3dVertexBuffer> buffer = ObjectBuffer->GetVertexBuffers()->GetItem(Index);
  if (Attribute == vaScalar) return;
  const uint8_t format = buffer->GetFormat();
  CheckRange<int>(format, 0, 6);
  const GLint components = kVertexFormatComponents[format];
  const GLsizei stride = buffer->GetStride();
  const void* data = buffer->GetData();
  switch (Attribute) {
    case vaPosition:
      glVertexPointer(components, GL_FLOAT, stride, data);
      glEnableClientState(GL_VERTEX_ARRAY);
      break;
    case vaNormal:
      glNormalPointer(GL_FLOAT, stride, data);
      glEnableClientState(GL_NORMAL_ARRAY);
      break;
    case vaColor:
      glColorPointer(components, GL_FLOAT, stride, data);
      glEnableClientState(GL_COLOR_ARRAY);
      break;
    case vaSecondaryColor:
      // Switched on without a pointer, the array would make the next draw read address 0. The
      // extension takes three components: the colour's RGB, with the buffer's element size as
      // the stride when the elements are packed.
      if (glSecondaryColorPointerEXT)
        glSecondaryColorPointerEXT(3, GL_FLOAT, stride != 0 ? stride : components * 4, data);
      glEnableClientState(GL_SECONDARY_COLOR_ARRAY_EXT);
      break;
    default:
      if (IsTexCoord(Attribute)) {
        const GLenum unit = TexCoordUnit(Attribute);
        if (glClientActiveTextureARB) glClientActiveTextureARB(unit);
        if (glActiveTextureARB) {
          glActiveTextureARB(unit);
          RecordActiveUnit(ActiveContext, static_cast<uint8_t>(Attribute - vaTexCoord1 + 1));
        }
        glTexCoordPointer(components, GL_FLOAT, stride, data);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      } else if (IsNvAttrib(Attribute)) {
        const GLuint number = Attribute - vaAttrib0;
        if (glVertexAttribPointerNV) glVertexAttribPointerNV(number, components, GL_FLOAT, stride, data);
        glEnableClientState(GL_VERTEX_ATTRIB_ARRAY0_NV + number);
      }
      break;
  }
}

// The data pointer is taken now: the one the object buffer published last.
void T3dOpenGLDevice::SelectIndexBuffer(int32_t Index) {
  const TRef<I3dIndexBuffer> buffer = ObjectBuffer->GetIndexBuffers()->GetItem(Index);
  IndexData = static_cast<const uint32_t*>(buffer->GetData());
}

void T3dOpenGLDevice::DrawFaceList(TRef<I3dFaceList> Faces) {
  const int32_t count = Faces->GetCount();
  for (int32_t i = 0; i < count; ++i) {
    const auto* face = static_cast<const T3dFace*>(Faces->GetItem(i));
    DrawIndexed(face->Kind, 0, face->Count, face->First, face->Count);
  }
}

void T3dOpenGLDevice::DrawArrays(T3dPrimitive Primitive, int32_t First, int32_t Count) {
  glDrawArrays(PrimitiveMode(Primitive), First, Count);
}

// MinIndex and MaxIndex are not used. Without indices to read (no index buffer selected, or
// one selected before its data was published) nothing is drawn: GL would read them from
// address 0. Start is compared unsigned, so a negative one is refused.
void T3dOpenGLDevice::DrawIndexed(T3dPrimitive Primitive, int32_t MinIndex, int32_t MaxIndex, int32_t Start,
                                  int32_t Count) {
  (void)MinIndex;
  (void)MaxIndex;
  if (IndexData == nullptr) return;
  if (static_cast<uint32_t>(Start) > kMaxDrawStart) throw ERangeError();
  const GLenum mode = PrimitiveMode(Primitive);
  const auto address = reinterpret_cast<uintptr_t>(IndexData) + uintptr_t{4} * static_cast<uint32_t>(Start);
  glDrawElements(mode, Count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(address));
}

void T3dOpenGLDevice::LockArrays() {
  if (Advertised(extEXT_compiled_vertex_array)) ArraysLocked = true;
}

// A listed extension may still lack the entry point; then there is nothing to unlock with.
void T3dOpenGLDevice::UnlockArrays() {
  if (Advertised(extEXT_compiled_vertex_array) && ArraysLocked && glUnlockArraysEXT) glUnlockArraysEXT();
}
