// The OpenGL device on the test X server (Mesa llvmpipe): its contexts, the primary one and the
// stack of active ones, the pixel-format list and changer it hands out once, and drawing object
// buffers as client arrays, shown by GL state and pixels.
#include "Components/opengl/Korvo3dOpenglDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Components/core/Korvo3dBuffers.h"
#include "Components/core/Korvo3dTiming.h"
#include "Components/opengl/Korvo3dOpenglContext.h"
#include "Components/opengl/Korvo3dPixelformats.h"
#include "Components/opengl/newOpenGL.h"
#include "platform/win/DisplaySettings.h"
#include "platform/win/WglExtensions.h"
#include "platform/win/Windows.h"
#include "platform/win/XDisplay.h"
#include "tests/opengl/GLReadBack.h"
#include "tests/opengl/GLTestSupport.h"
#include "tests/opengl/GLTestWindow.h"
#include "tests/support/FreshWindow.h"
#include "tests/support/Raises.h"

namespace {

using namespace newOpenGL;

// Reaches the implementation behind the interface for members the interface lacks, such as RC,
// Pbuffer and ActiveUnit. The result is null if the object is of another type, and it holds no
// reference, so the TRef passed in must stay alive while the pointer is used.
T3dOpenglContext* Impl(const TRef<I3dContext>& context) { return dynamic_cast<T3dOpenglContext*>(context.Get()); }

// The object buffer of the tests: vertex and index buffers over memory the test owns, published
// as their data pointers by UpdateBuffers.
class TTestObjectBuffer : public TInterfaced<I3dObjectBuffer> {
 public:
  void ReservedA() override {}
  void ReservedB() override {}
  void ReservedC() override {}
  void ReservedD() override {}
  void ReservedE(int32_t) override {}
  T3dVertexBufferList* GetVertexBuffers() override { return &vertexBuffers_; }
  T3dIndexBufferList* GetIndexBuffers() override { return &indexBuffers_; }
  void CreateVertexBuffer(int32_t Count, uint8_t ElementType, uint8_t Format, void* Data,
                          TRef<I3dVertexBuffer>& Buffer) override {
    // Stride 0 stands for vertices packed without gaps; ColourStreamsReachThePixels draws with it.
    CreateVertexBufferEx(Count, ElementType, Format, 0, Data, Buffer);
  }
  void CreateVertexBufferEx(int32_t Count, uint8_t ElementType, uint8_t Format, int32_t Stride, void* Data,
                            TRef<I3dVertexBuffer>& Buffer) override {
    // The caller and the list each get a reference to the new buffer. Its place in the list is the
    // number that SetVertexStream later takes, so the order of creation matters to the tests.
    Buffer = new TBaseVertexBuffer;
    Buffer->SetCount(Count);
    Buffer->SetElementType(ElementType);
    Buffer->SetFormat(Format);
    Buffer->SetStride(Stride);
    // This sets the memory pointer but not the data pointer the device draws from. That one is
    // filled by UpdateBuffers or by a direct SetData.
    Buffer->SetMemory(Data);
    vertexBuffers_.Add(TRef<IInterface>(Buffer));
  }
  // Numbered by order of creation like the vertex buffers, but in a list of its own, so vertex
  // buffer 0 and index buffer 0 can exist side by side.
  void CreateIndexBuffer(int32_t Count, void* Data, TRef<I3dIndexBuffer>& Buffer) override {
    Buffer = new TBaseIndexBuffer;
    Buffer->SetCount(Count);
    Buffer->SetMemory(Data);
    indexBuffers_.Add(TRef<IInterface>(Buffer));
  }
  // Copies each buffer's memory pointer over its data pointer, replacing one a test set by hand. A
  // test that wants a special data pointer has to call SetData after this.
  void UpdateBuffers() override {
    for (int32_t i = 0; i < vertexBuffers_.Count(); ++i) {
      const TRef<I3dVertexBuffer> b = vertexBuffers_.GetItem(i);
      b->SetData(b->GetMemory());
    }
    for (int32_t i = 0; i < indexBuffers_.Count(); ++i) {
      const TRef<I3dIndexBuffer> b = indexBuffers_.GetItem(i);
      b->SetData(b->GetMemory());
    }
  }

 private:
  T3dVertexBufferList vertexBuffers_;
  T3dIndexBufferList indexBuffers_;
};

// A face list over a vector of faces; the device reads its count and items only.
class TTestFaceList : public TInterfaced<I3dFaceList> {
 public:
  void LoadFromStream(TStream&) override { throw std::logic_error("not used here"); }
  void SaveToStream(TStream&) override { throw std::logic_error("not used here"); }
  void SetCapacity(int32_t) override {}
  void SetCount(int32_t Count) override { faces_.resize(static_cast<size_t>(Count)); }
  void SetValueSize(int32_t) override {}
  T3dValueArray& GetData() override { return values_; }
  int32_t GetCapacity() override { return static_cast<int32_t>(faces_.capacity()); }
  int32_t GetCount() override { return static_cast<int32_t>(faces_.size()); }
  int32_t GetValueSize() override { return 16; }
  // The pointer leads straight into the vector, so it stays valid only until the list next grows.
  // An index outside the list throws std::out_of_range from at().
  void* GetItem(int32_t Index) override { return &faces_.at(static_cast<size_t>(Index)); }
  void SetItem(int32_t Index, const void* Values) override {
    std::memcpy(&faces_.at(static_cast<size_t>(Index)), Values, sizeof(T3dFace));
  }
  void InsertValues(int32_t, int32_t) override { throw std::logic_error("not used here"); }
  // The new face is appended first and then overwritten byte for byte, so Values must point to a
  // whole T3dFace.
  void Add(const void* Values) override {
    faces_.emplace_back();
    std::memcpy(&faces_.back(), Values, sizeof(T3dFace));
  }
  int32_t FindOrAdd(const void*) override { throw std::logic_error("not used here"); }
  void AddFace(const T3dFace* Face) override { Add(Face); }
  // First is a position in the selected index buffer, not a vertex number. The last argument is
  // ignored, and fields of the face not set here stay zero.
  void AddPrimitives(int32_t First, int32_t Count, T3dPrimitive Kind, int32_t) override {
    T3dFace face = {};
    face.First = First;
    face.Count = Count;
    face.Kind = Kind;
    Add(&face);
  }

 private:
  std::vector<T3dFace> faces_;
  T3dValueArray values_;
};

// Gives each test a new window and a new device without contexts. ExtensionStates is shared by the
// whole process and some tests overwrite it, so the fixture saves it before the test and puts it
// back afterwards.
class DeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(GetXDisplay(), nullptr) << "no X server: run under tools/with-xvfb.sh";
    ASSERT_NE(window_.child, 0u);
    std::memcpy(savedStates_, ExtensionStates, sizeof savedStates_);
    device_ = new T3dOpenGLDevice;
  }
  void TearDown() override {
    // The device goes first, while its GL context may still be current, and then the thread is
    // left without a context so the next test starts from none. wglMakeCurrent is a loaded
    // pointer, hence the check before the call.
    device_ = nullptr;
    if (wglMakeCurrent) wglMakeCurrent(0, 0);
    std::memcpy(ExtensionStates, savedStates_, sizeof savedStates_);
  }

  // Primary because it is the first context the device makes. A test that calls this after another
  // creation would get an ordinary added context instead.
  TRef<I3dContext> CreatePrimary() {
    TRef<I3dContext> context;
    device_->CreateContext(window_.child, WindowRequest(), context);
    return context;
  }

  TFreshWindow window_;
  TRef<T3dOpenGLDevice> device_;
  TExtensionState savedStates_[ExtensionCount];
};

TEST_F(DeviceTest, ANewDeviceHasAClockAndNothingElse) {
  // StackTop is the index of the top entry, so -1 means an empty stack and 0 means one context.
  EXPECT_EQ(device_->StackTop, -1);
  EXPECT_EQ(device_->Contexts.Count(), 0);
  EXPECT_EQ(device_->Pixelformats, nullptr);
  EXPECT_EQ(device_->ResChange, nullptr);
  EXPECT_FALSE(device_->ArraysLocked);
  EXPECT_EQ(device_->GetCurrentContext(), nullptr);
  EXPECT_EQ(device_->GetActiveContext(), nullptr);
  const TRef<I3dTiming> timing = device_->GetTiming();
  ASSERT_NE(timing, nullptr);
  EXPECT_NE(dynamic_cast<T3dTiming*>(timing.Get()), nullptr);
  // The second call must give the same clock object, not a new one.
  EXPECT_EQ(device_->GetTiming(), timing);
}

TEST_F(DeviceTest, TheFirstWindowContextIsPrimaryActiveAndCurrent) {
  const TRef<I3dContext> first = CreatePrimary();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(device_->Contexts.Count(), 1);
  EXPECT_EQ(device_->GetCurrentContext(), first);
  EXPECT_EQ(device_->GetActiveContext(), first);
  EXPECT_EQ(device_->StackTop, 0);
  // Creating the first context also pushes it, so the stack has one entry without any call to
  // PushContext.
  EXPECT_EQ(device_->ContextStack[0], first);
  EXPECT_EQ(wglGetCurrentContext(), Impl(first)->RC);
  EXPECT_EQ(first->GetDevice(), static_cast<TObject*>(device_.Get()));

  // A later window context is only added; its Init leaves it current.
  TFreshWindow other;
  TRef<I3dContext> second;
  device_->CreateContext(other.child, WindowRequest(), second);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(device_->Contexts.Count(), 2);
  EXPECT_EQ(device_->GetCurrentContext(), first);
  EXPECT_EQ(device_->GetActiveContext(), first);
  EXPECT_EQ(device_->StackTop, 0);
  // Here GL's current context and the device's active one differ: creation made the second
  // current, while the device still counts the first as active. Code that draws right after
  // creating a context has to reckon with this.
  EXPECT_EQ(wglGetCurrentContext(), Impl(second)->RC);
  EXPECT_EQ(second->GetWindow(), other.child);
  // The device is dropped here instead of in TearDown because its context list still refers to the
  // second context, whose window is a local that is destroyed when the test body ends.
  device_ = nullptr;
}

TEST_F(DeviceTest, AnOffscreenRequestBeforeAnyContextMakesTheWindowContext) {
  InitOpenGL();  // as the pixel-format list loads it in a program
  // With the state emptied the extension counts as neither usable nor advertised. TearDown
  // restores the entry.
  ExtensionStates[extWGL_ARB_pbuffer] = {};
  T3dContextParams request = WindowRequest();
  request.Width = 1024;
  request.Height = 512;
  request.TargetKind = ctPbuffer;
  TRef<I3dContext> context;
  device_->CreateContext(window_.child, request, context);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->GetWindow(), window_.child);
  EXPECT_FALSE(context->GetOffscreen());
  EXPECT_EQ(Impl(context)->Pbuffer, 0u);
  EXPECT_EQ(device_->GetCurrentContext(), context);
  EXPECT_EQ(device_->StackTop, 0);
  EXPECT_EQ(device_->Contexts.Count(), 1);
  const T3dContextParams kept = context->GetParams();
  // The context keeps the request byte for byte, ctPbuffer and the 1024 by 512 size included,
  // although what it made is a plain window context. GetParams therefore tells what was asked for,
  // and GetOffscreen tells what exists.
  EXPECT_EQ(std::memcmp(&kept, &request, sizeof kept), 0);
}

TEST_F(DeviceTest, AnOffscreenContextSharesThePrimaryWindowAndIsNotPushed) {
  const TRef<I3dContext> primary = CreatePrimary();
  TRef<I3dContext> offscreen;
  // Window 0 is passed, so the window checked below must come from the primary context.
  device_->CreateWindowContext(0, 1024, 512, 0, ctPbuffer, offscreen);
  ASSERT_NE(offscreen, nullptr);
  EXPECT_EQ(device_->Contexts.Count(), 2);
  EXPECT_EQ(device_->StackTop, 0);
  EXPECT_EQ(device_->GetActiveContext(), primary);
  EXPECT_EQ(device_->GetCurrentContext(), primary);
  EXPECT_EQ(offscreen->GetWindow(), window_.child);
  EXPECT_TRUE(offscreen->GetOffscreen());
  EXPECT_EQ(offscreen->GetDepth(), 0);
  EXPECT_EQ(offscreen->GetDevice(), static_cast<TObject*>(device_.Get()));
  // The request CreateWindowContext builds.
  const T3dContextParams p = offscreen->GetParams();
  EXPECT_FALSE(p.Fullscreen);
  EXPECT_EQ(p.Width, 1024);
  EXPECT_EQ(p.Height, 512);
  EXPECT_EQ(p.Depth, 0);
  EXPECT_EQ(p.DoubleBuffer, 0);
  EXPECT_EQ(p.ColorBits, 32);
  EXPECT_EQ(p.DepthBits, 24);
  EXPECT_EQ(p.StencilBits, 8);
  EXPECT_EQ(p.AlphaBits, 8);
  EXPECT_FALSE(p.Stereo);
  EXPECT_TRUE(p.ShareLists);
  EXPECT_FALSE(p.VSync);
  EXPECT_EQ(p.Frequency, 0);
  EXPECT_FALSE(p.Software);
  EXPECT_EQ(p.TargetKind, ctPbuffer);
  // Its own buffer stays current until the device next activates a context.
  EXPECT_EQ(wglGetCurrentContext(), Impl(offscreen)->RC);

  // Pushing does what creation did not: it makes the offscreen context the device's active one.
  // The pop then has to bring back both the device's record and GL's current context.
  device_->PushContext(offscreen);
  EXPECT_EQ(device_->StackTop, 1);
  EXPECT_EQ(device_->GetActiveContext(), offscreen);
  EXPECT_EQ(wglGetCurrentContext(), Impl(offscreen)->RC);
  device_->PopContext();
  EXPECT_EQ(device_->StackTop, 0);
  EXPECT_EQ(device_->GetActiveContext(), primary);
  EXPECT_EQ(wglGetCurrentContext(), Impl(primary)->RC);
  // The test ends with the offscreen context on top, so the device is also released in that state.
  device_->PushContext(offscreen);
  EXPECT_EQ(wglGetCurrentContext(), Impl(offscreen)->RC);
}

TEST_F(DeviceTest, TheStackHoldsThirtyThreeContexts) {
  const TRef<I3dContext> primary = CreatePrimary();
  // The same context may be pushed repeatedly. CreatePrimary filled entry 0 and these 32 pushes
  // fill entries 1 to 32, which makes 33 in all.
  for (int i = 1; i < 33; ++i) device_->PushContext(primary);
  EXPECT_EQ(device_->StackTop, 32);
  EXPECT_THROW(device_->PushContext(primary), ERangeError);
  EXPECT_EQ(device_->StackTop, 33);  // moved before the check
  // The refused push still counted, so it needs a pop of its own: StackTop goes from 33 back to
  // 32, the last valid entry, and this pop does not throw.
  device_->PopContext();
  EXPECT_EQ(device_->StackTop, 32);
  for (int i = 0; i < 32; ++i) device_->PopContext();
  EXPECT_EQ(device_->StackTop, 0);
  // Popping the last entry is refused too.
  EXPECT_THROW(device_->PopContext(), ERangeError);
  EXPECT_EQ(device_->StackTop, -1);
  // The active context is kept apart from the stack index, so it is still the primary one although
  // StackTop has gone to -1.
  EXPECT_EQ(device_->GetActiveContext(), primary);
}

// A refused call still moves StackTop, so refusals add up. From 0, two pops lead to -1 and -2; the
// first push reaches -1 and is refused as well, and the second reaches 0 and stores its context
// there.
TEST_F(DeviceTest, APushAfterRefusedPopsIsRefusedUntilTheStackIsBackInRange) {
  const TRef<I3dContext> primary = CreatePrimary();
  EXPECT_THROW(device_->PopContext(), ERangeError);
  EXPECT_THROW(device_->PopContext(), ERangeError);
  EXPECT_EQ(device_->StackTop, -2);
  EXPECT_THROW(device_->PushContext(primary), ERangeError);
  EXPECT_EQ(device_->StackTop, -1);
  device_->PushContext(primary);
  EXPECT_EQ(device_->StackTop, 0);
  EXPECT_EQ(device_->ContextStack[0], primary);
}

// Filled by RecordRelease with two entries for each call, the pbuffer and then the buffer, so one
// release gives a vector of two numbers.
std::vector<int> releasedBuffers;
BOOL RecordRelease(HPBUFFERARB pbuffer, int buffer) {
  releasedBuffers.push_back(static_cast<int>(pbuffer));
  releasedBuffers.push_back(buffer);
  return 1;
}

TEST_F(DeviceTest, ANullActiveContextOnlyDeactivatesTheOldOne) {
  const TRef<I3dContext> primary = CreatePrimary();
  TRef<I3dContext> target;
  // A texture target is used because deactivating it releases its texture image, a call that can
  // be recorded. That makes the deactivation visible although no other context takes over.
  device_->CreateWindowContext(0, 128, 128, 0, ctPbufferTexture, target);
  device_->PushContext(target);
  const HGLRC current = wglGetCurrentContext();
  releasedBuffers.clear();
  const auto saved = newOpenGL::wglReleaseTexImageARB;
  newOpenGL::wglReleaseTexImageARB = &RecordRelease;
  device_->SetActiveContext(nullptr);
  // The real entry point is put back before the checks, so that the releases during teardown reach
  // the driver and not the recorder.
  newOpenGL::wglReleaseTexImageARB = saved;
  EXPECT_EQ(releasedBuffers, (std::vector<int>{static_cast<int>(Impl(target)->Pbuffer), WGL_FRONT_LEFT_ARB}));
  // Passing null leaves the record, the stack and GL's current context as they were. The target
  // still counts as active even though it has been deactivated.
  EXPECT_EQ(device_->GetActiveContext(), target);
  EXPECT_EQ(device_->StackTop, 1);
  EXPECT_EQ(wglGetCurrentContext(), current);
}

TEST_F(DeviceTest, ThePixelFormatListIsBuiltOnceAndTheChangerHandedOutOnce) {
  TFreshWindow other;
  T3dOpenglPixelformats* list = device_->GetPixelformats(GetDC(window_.child));
  ASSERT_NE(list, nullptr);
  const int32_t count = list->Count();
  EXPECT_GT(count, 0);
  // The device context of another window does not lead to a new list. The first call decides which
  // one the list is built from, and the unchanged count shows that nothing was added.
  EXPECT_EQ(device_->GetPixelformats(GetDC(other.child)), list);
  EXPECT_EQ(list->Count(), count);

  TResChange* changer = device_->GetResChange();
  EXPECT_NE(changer, nullptr);
  EXPECT_EQ(device_->ResChange, changer);
  // The changer is given away on the first call and later calls get null, so a caller has to keep
  // the pointer from that first call.
  EXPECT_EQ(device_->GetResChange(), nullptr);
  EXPECT_EQ(device_->GetResChange(), nullptr);
}

// A window context with identity matrices, cleared to black, ready to draw object buffers.
class DeviceDrawTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    primary_ = CreatePrimary();
    ASSERT_NE(primary_, nullptr);
    // With this viewport a clip coordinate c falls on pixel (c + 1) * 128, so x from -1 to 0
    // covers pixels 0 to 127 and x from 0 to 1 covers 128 to 255. The pixel positions in the tests
    // rest on this.
    glViewport(0, 0, 256, 256);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);
    buffer_ = new TTestObjectBuffer;
    // From here on the stream and index buffer numbers given to the device refer to the lists of
    // this object.
    device_->SetObjectBuffer(buffer_);
  }
  void TearDown() override {
    // The fixture's own references are dropped before the base class releases the device, so that
    // the primary context is not kept alive past it.
    buffer_ = nullptr;
    primary_ = nullptr;
    DeviceTest::TearDown();
  }

  TRef<I3dContext> primary_;
  TRef<I3dObjectBuffer> buffer_;
};

// Corners of the window in clip space, counter-clockwise faces (back faces are culled).
float gPositions[] = {
    -1, -1, 0,  // 0 lower left
    0,  -1, 0,  // 1 lower middle
    0,  1,  0,  // 2 upper middle
    -1, 1,  0,  // 3 upper left
    1,  -1, 0,  // 4 lower right
    1,  1,  0,  // 5 upper right
};
// The two triangles meet on the diagonal from lower left to upper middle, in pixels y = 2x. The
// first triangle lies below it and the second above it.
uint32_t gLeftHalf[] = {0, 1, 2, 0, 2, 3};
// The same split for the right half, with the diagonal y = 2(x - 128): the first triangle is at
// the lower right, the second at the upper left.
uint32_t gRightHalf[] = {1, 4, 5, 1, 5, 2};

// Red alone is enough because the window is cleared to black and the current colour is white. y
// counts from the bottom of the window, as in GL.
bool Lit(int x, int y) { return ReadPixel(x, y).R > 0; }

TEST_F(DeviceDrawTest, AnIndexBufferDrawsWithThePointerTakenWhenSelected) {
  TRef<I3dVertexBuffer> positions;
  // Six vertices, element type 1 for floats, format 2 for three components, and a stride of 12
  // bytes, which is exactly three floats.
  buffer_->CreateVertexBufferEx(6, 1, 2, 12, gPositions, positions);
  TRef<I3dIndexBuffer> indices;
  buffer_->CreateIndexBuffer(6, gLeftHalf, indices);
  buffer_->UpdateBuffers();
  device_->SetVertexStream(0, vaPosition);
  // Selecting takes the buffer's data pointer at this moment. A later SetData has no effect on
  // draws until the buffer is selected again.
  device_->SelectIndexBuffer(0);
  indices->SetData(gRightHalf);  // too late for this selection
  device_->DrawIndexed(ptTriangles, 0, 6, 0, 6);
  EXPECT_TRUE(Lit(64, 128));
  EXPECT_FALSE(Lit(192, 128));
  EXPECT_EQ(glGetError(), GL_NO_ERROR);

  // Start counts in indices: the second triangle of the right half only.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // This second selection picks up gRightHalf, which was set above. Start 3 then skips 12 bytes,
  // so the indices drawn are 1, 5, 2.
  device_->SelectIndexBuffer(0);
  device_->DrawIndexed(ptTriangles, 0, 3, 3, 3);
  EXPECT_TRUE(Lit(150, 240));   // near the top, between the middle and the right edge
  EXPECT_FALSE(Lit(240, 16));   // lower right belongs to the first triangle
  EXPECT_FALSE(Lit(64, 128));
}

TEST_F(DeviceDrawTest, AFaceListDrawsEachFaceFromItsFirstIndex) {
  TRef<I3dVertexBuffer> positions;
  buffer_->CreateVertexBufferEx(6, 1, 2, 12, gPositions, positions);
  uint32_t indices[12];
  std::memcpy(indices, gLeftHalf, sizeof gLeftHalf);
  // Indices 0 to 5 hold the left half and 6 to 11 the right half, so a face with First 6 starts at
  // the right half.
  std::memcpy(indices + 6, gRightHalf, sizeof gRightHalf);
  TRef<I3dIndexBuffer> indexBuffer;
  buffer_->CreateIndexBuffer(12, indices, indexBuffer);
  buffer_->UpdateBuffers();
  device_->SetVertexStream(0, vaPosition);
  device_->SelectIndexBuffer(0);

  TRef<TTestFaceList> empty = new TTestFaceList;
  device_->DrawFaceList(empty);
  EXPECT_FALSE(Lit(64, 128));
  EXPECT_FALSE(Lit(192, 128));

  // The lower-left triangle of the left half and the whole right half.
  TRef<TTestFaceList> faces = new TTestFaceList;
  // Three indices from 0 give one triangle, below the diagonal y = 2x. Pixel (48, 16) is inside it
  // since 16 < 96, and (16, 240) is outside since 240 > 32.
  faces->AddPrimitives(0, 3, ptTriangles, 0);
  faces->AddPrimitives(6, 6, ptTriangles, 0);
  device_->DrawFaceList(faces);
  EXPECT_TRUE(Lit(48, 16));
  EXPECT_FALSE(Lit(16, 240));
  EXPECT_TRUE(Lit(192, 128));
}

TEST_F(DeviceDrawTest, DrawArraysDrawsTheVerticesInOrder) {
  TRef<I3dVertexBuffer> positions;
  buffer_->CreateVertexBufferEx(6, 1, 2, 12, gPositions, positions);
  buffer_->UpdateBuffers();
  device_->SetVertexStream(0, vaPosition);
  // The fan forms the triangles 0, 1, 2 and 0, 2, 3, the same two as gLeftHalf, but takes them
  // straight from the vertex array with no index buffer selected.
  device_->DrawArrays(ptTriangleFan, 0, 4);  // vertices 0..3: the left half
  EXPECT_TRUE(Lit(64, 128));
  EXPECT_FALSE(Lit(192, 128));
}

TEST_F(DeviceDrawTest, DrawIndexedStartsAtMostAtTheLimit) {
  TRef<I3dVertexBuffer> positions;
  buffer_->CreateVertexBufferEx(6, 1, 2, 12, gPositions, positions);
  // A data pointer so far before the indices that the highest start reaches them.
  TRef<I3dIndexBuffer> indices;
  buffer_->CreateIndexBuffer(6, nullptr, indices);
  buffer_->UpdateBuffers();
  // This has to follow UpdateBuffers, which would set the pointer back to null. The start
  // 0x0EFFFFFF moves the read forward by 4 * 0x0EFFFFFF = 0x3BFFFFFC bytes, exactly what is
  // subtracted here, so the draw reads gLeftHalf from its first index. Integers are used because
  // pointer arithmetic outside an array is undefined.
  indices->SetData(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(gLeftHalf) - uintptr_t{4} * 0x0EFFFFFF));
  device_->SetVertexStream(0, vaPosition);
  device_->SelectIndexBuffer(0);
  device_->DrawIndexed(ptTriangles, 0, 6, 0x0EFFFFFF, 6);
  EXPECT_TRUE(Lit(64, 128));
  EXPECT_FALSE(Lit(192, 128));
  EXPECT_EQ(glGetError(), GL_NO_ERROR);
  // One more, or a negative start (compared unsigned), is refused before anything is drawn.
  EXPECT_THROW(device_->DrawIndexed(ptTriangles, 0, 6, 0x0F000000, 6), ERangeError);
  EXPECT_THROW(device_->DrawIndexed(ptTriangles, 0, 6, -1, 6), ERangeError);
}

// With no indices to read from (none selected, or a buffer selected before its data pointer was
// published) an indexed draw draws nothing, instead of handing GL address 0.
TEST_F(DeviceDrawTest, NothingIsDrawnWithoutIndicesToReadFrom) {
  TRef<I3dVertexBuffer> positions;
  buffer_->CreateVertexBufferEx(6, 1, 2, 12, gPositions, positions);
  // The positions get their data pointer by hand, so vertices are there from the start and an
  // empty window can only be due to the indices.
  positions->SetData(gPositions);
  device_->SetVertexStream(0, vaPosition);
  TRef<TTestFaceList> faces = new TTestFaceList;
  faces->AddPrimitives(0, 6, ptTriangles, 0);
  // Both indexed paths run on each round, since either could pass a null index address to GL by
  // itself.
  const auto drawBoth = [&] {
    device_->DrawIndexed(ptTriangles, 0, 6, 0, 6);
    device_->DrawFaceList(faces);
  };

  drawBoth();  // nothing selected yet
  EXPECT_FALSE(Lit(64, 128));
  EXPECT_EQ(glGetError(), GL_NO_ERROR);

  TRef<I3dIndexBuffer> indices;
  buffer_->CreateIndexBuffer(6, gLeftHalf, indices);
  device_->SelectIndexBuffer(0);  // before UpdateBuffers: its data pointer is still null
  drawBoth();
  EXPECT_FALSE(Lit(64, 128));
  EXPECT_EQ(glGetError(), GL_NO_ERROR);

  // The same draws once the indices are there.
  buffer_->UpdateBuffers();
  // Publishing the pointer is not enough: the earlier selection took null and keeps it until the
  // buffer is selected again.
  device_->SelectIndexBuffer(0);
  drawBoth();
  EXPECT_TRUE(Lit(64, 128));
  EXPECT_FALSE(Lit(192, 128));
  EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(DeviceDrawTest, StreamsBindClientArraysAsFloats) {
  // Static storage keeps the array alive for as long as GL may hold its address as a client
  // pointer.
  static float values[64] = {};
  struct TCase {
    T3dVertexAttribute attribute;
    uint8_t format;
    GLenum state;      // the client state switched on
    GLenum sizeQuery;  // 0: the array has no size
    GLint size;
    GLenum strideQuery;
    GLenum typeQuery;
  };
  const TCase cases[] = {
      {vaPosition, 2, GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_SIZE, 3, GL_VERTEX_ARRAY_STRIDE, GL_VERTEX_ARRAY_TYPE},
      {vaNormal, 2, GL_NORMAL_ARRAY, 0, 0, GL_NORMAL_ARRAY_STRIDE, GL_NORMAL_ARRAY_TYPE},
      {vaColor, 3, GL_COLOR_ARRAY, GL_COLOR_ARRAY_SIZE, 4, GL_COLOR_ARRAY_STRIDE, GL_COLOR_ARRAY_TYPE},
      {vaSecondaryColor, 3, GL_SECONDARY_COLOR_ARRAY_EXT, GL_SECONDARY_COLOR_ARRAY_SIZE_EXT, 3,
       GL_SECONDARY_COLOR_ARRAY_STRIDE_EXT, GL_SECONDARY_COLOR_ARRAY_TYPE_EXT},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.attribute));
    TRef<I3dVertexBuffer> vertices;
    // Stride 20 fits neither three floats (12 bytes) nor four (16), so finding it in GL shows that
    // the buffer's own stride was passed on and not one worked out from the format.
    buffer_->CreateVertexBufferEx(4, 1, c.format, 20, values, vertices);
    vertices->SetData(values);
    // Each case adds another buffer to the same list, so the one just made is the last.
    const int32_t index = buffer_->GetVertexBuffers()->Count() - 1;
    device_->SetVertexStream(index, c.attribute);
    EXPECT_EQ(Integer(c.state), 1);
    // Normals have three components by definition, so GL offers no size to query. Secondary
    // colours report 3 although their format gives an ordinary colour 4.
    if (c.sizeQuery) {
      EXPECT_EQ(Integer(c.sizeQuery), c.size);
    }
    EXPECT_EQ(Integer(c.strideQuery), 20);
    EXPECT_EQ(Integer(c.typeQuery), static_cast<GLint>(GL_FLOAT));
    // A stream index of -1 switches the attribute's array off instead of looking up a buffer.
    device_->SetVertexStream(-1, c.attribute);
    EXPECT_EQ(Integer(c.state), 0);
  }
  EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(DeviceDrawTest, TextureCoordinateStreamsSelectTheirUnit) {
  static float values[32] = {};
  TRef<I3dVertexBuffer> coords;
  buffer_->CreateVertexBufferEx(4, 1, 1, 8, values, coords);
  buffer_->UpdateBuffers();
  for (int unit = 1; unit <= 8; ++unit) {
    SCOPED_TRACE(unit);
    // Attributes and units both count from 1 here while GL counts from 0: unit 3 is vaTexCoord3
    // and GL_TEXTURE0_ARB + 2.
    const auto attribute = static_cast<T3dVertexAttribute>(vaTexCoord1 + unit - 1);
    const GLint glUnit = static_cast<GLint>(GL_TEXTURE0_ARB) + unit - 1;
    // GL is put back on its first unit on both the client and the server side, so from unit 2 on
    // the values read below must come from SetVertexStream.
    glClientActiveTextureARB(GL_TEXTURE0_ARB);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    device_->SetVertexStream(0, attribute);
    EXPECT_EQ(Integer(GL_CLIENT_ACTIVE_TEXTURE), glUnit);
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), glUnit);
    EXPECT_EQ(Integer(GL_TEXTURE_COORD_ARRAY), 1);
    EXPECT_EQ(Integer(GL_TEXTURE_COORD_ARRAY_SIZE), 2);
    EXPECT_EQ(Integer(GL_TEXTURE_COORD_ARRAY_STRIDE), 8);
    // Switching off selects the unit's client unit again, from wherever the last call left it.
    glClientActiveTextureARB(GL_TEXTURE0_ARB);
    device_->SetVertexStream(-1, attribute);
    EXPECT_EQ(Integer(GL_CLIENT_ACTIVE_TEXTURE), glUnit);
    EXPECT_EQ(Integer(GL_TEXTURE_COORD_ARRAY), 0);
  }
  EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

// A coordinate stream makes its unit GL's active one, and the active context knows it: its next
// operation on another unit switches there, and the setting lands on that unit.
TEST_F(DeviceDrawTest, AfterACoordinateStreamTheContextsUnitOperationsReachTheirUnit) {
  static float values[32] = {};
  TRef<I3dVertexBuffer> coords;
  buffer_->CreateVertexBufferEx(4, 1, 1, 8, values, coords);
  buffer_->UpdateBuffers();
  T3dOpenglContext* context = Impl(primary_);
  struct TCase {
    T3dVertexAttribute stream;
    uint8_t unit;  // the unit the context then sets a colour on
  };
  // Unit 1 is what the context has on record before the stream.
  const TCase cases[] = {{vaTexCoord2, 1}, {vaTexCoord4, 1}, {vaTexCoord8, 1}, {vaTexCoord2, 3}, {vaTexCoord3, 3}};
  float shade = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "stream " << c.stream << ", unit " << static_cast<int>(c.unit));
    // GL and the context's record both start on the first unit, so a wrong record after the stream
    // can be blamed on the stream alone.
    glread::ActiveTextureDirect(GL_TEXTURE0_ARB);
    context->ActiveUnit = 1;
    device_->SetVertexStream(0, c.stream);
    // ActiveUnit counts from 1, so vaTexCoord4 has to leave 4 here. If it stayed at 1, the context
    // would take unit 1 for active already and the colour below would land on unit 4.
    EXPECT_EQ(context->ActiveUnit, c.stream - vaTexCoord1 + 1);
    // Each case has its own shade, 0.125 up to 0.625, so a colour left by an earlier case on the
    // same unit cannot pass for the new one.
    shade += 0.125f;
    context->SetTextureEnvColor(c.unit, TColor4f{shade, 0, 0, 1});
    EXPECT_EQ(glread::ActiveTexture(), static_cast<GLint>(GL_TEXTURE0_ARB + c.unit - 1));
    GLfloat colour[4] = {};
    glread::GetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], shade);
  }
  // A unit the hardware lacks is not taken on record, as the context could not select it.
  context->Caps.TextureUnits = 2;
  context->ActiveUnit = 1;
  device_->SetVertexStream(0, vaTexCoord3);
  EXPECT_EQ(context->ActiveUnit, 1);
  EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(DeviceDrawTest, ColourStreamsReachThePixels) {
  // One quad over the whole window: position, colour and secondary colour arrays with colour sum.
  static float positions[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
  static float colours[] = {0.5f, 0, 0, 1, 0.5f, 0, 0, 1, 0.5f, 0, 0, 1, 0.5f, 0, 0, 1};
  static float secondary[] = {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1};
  TRef<I3dVertexBuffer> p, c, s;
  buffer_->CreateVertexBufferEx(4, 1, 2, 0, positions, p);
  buffer_->CreateVertexBufferEx(4, 1, 3, 0, colours, c);
  // The data has four floats per vertex while GL reads three of them. Blue is 1 at each corner
  // only if the step is 16 bytes; with 12, the second vertex would read 1, 0, 0.
  buffer_->CreateVertexBufferEx(4, 1, 3, 0, secondary, s);
  buffer_->UpdateBuffers();
  device_->SetVertexStream(0, vaPosition);
  device_->SetVertexStream(1, vaColor);
  device_->SetVertexStream(2, vaSecondaryColor);
  glEnable(GL_COLOR_SUM_EXT);
  device_->DrawArrays(ptTriangleFan, 0, 4);
  glDisable(GL_COLOR_SUM_EXT);
  const TPixel pixel = ReadPixel(128, 128);
  // Red is 0.5 from the primary colour, about 128 of 255, with room for rounding. Blue comes from
  // the secondary colour alone, which the colour sum adds to it.
  EXPECT_NEAR(pixel.R, 128, 2);
  EXPECT_EQ(pixel.G, 0);
  EXPECT_EQ(pixel.B, 255);
}

// The NV attribute arrays and the client states, recorded: the driver here has no NV vertex
// programs.
struct TStreamCall {
  char kind;  // 'p' pointer, 'e' enable, 'd' disable
  GLuint index;
  GLint size;
  GLsizei stride;
  const void* data;
  // Lets whole vectors of calls be compared at once, order included. The data pointers are
  // compared by address, not by content.
  friend bool operator==(const TStreamCall&, const TStreamCall&) = default;
};
std::vector<TStreamCall> streamCalls;
// The type is checked right here because the record has no field for it.
void RecordAttribPointer(GLuint index, GLint size, GLenum type, GLsizei stride, const GLvoid* data) {
  EXPECT_EQ(type, GL_FLOAT);
  streamCalls.push_back({'p', index, size, stride, data});
}
void RecordEnable(GLenum array) { streamCalls.push_back({'e', array, 0, 0, nullptr}); }
void RecordDisable(GLenum array) { streamCalls.push_back({'d', array, 0, 0, nullptr}); }

TEST_F(DeviceDrawTest, AttributeStreamsGoToTheNvAttributeArraysAndTheScalarNowhere) {
  static float values[16] = {};
  TRef<I3dVertexBuffer> attributes;
  buffer_->CreateVertexBufferEx(4, 1, 3, 16, values, attributes);
  buffer_->UpdateBuffers();
  const auto savedPointer = glVertexAttribPointerNV;
  const auto savedEnable = glEnableClientState;
  const auto savedDisable = glDisableClientState;
  // From here to the restore the client state calls go to the recorders and do not reach GL, so
  // nothing may be drawn in between.
  glVertexAttribPointerNV = &RecordAttribPointer;
  glEnableClientState = &RecordEnable;
  glDisableClientState = &RecordDisable;
  streamCalls.clear();
  // Each stream should give the pointer first and then the enable, with the attribute number used
  // both as the array index and as the offset from GL_VERTEX_ATTRIB_ARRAY0_NV.
  device_->SetVertexStream(0, vaAttrib3);
  device_->SetVertexStream(0, vaAttrib15);
  device_->SetVertexStream(-1, vaAttrib3);
  // The scalar leaves no entry in the expected list, neither when a buffer is bound to it nor when
  // it is switched off.
  device_->SetVertexStream(0, vaScalar);
  device_->SetVertexStream(-1, vaScalar);
  glVertexAttribPointerNV = savedPointer;
  glEnableClientState = savedEnable;
  glDisableClientState = savedDisable;
  const std::vector<TStreamCall> expected = {
      {'p', 3, 4, 16, values},
      {'e', GL_VERTEX_ATTRIB_ARRAY0_NV + 3, 0, 0, nullptr},
      {'p', 15, 4, 16, values},
      {'e', GL_VERTEX_ATTRIB_ARRAY0_NV + 15, 0, 0, nullptr},
      {'d', GL_VERTEX_ATTRIB_ARRAY0_NV + 3, 0, 0, nullptr},
  };
  EXPECT_EQ(streamCalls, expected);
}

TEST_F(DeviceDrawTest, ABufferOutsideTheListsIsAListError) {
  static float values[12] = {};
  TRef<I3dVertexBuffer> vertices;
  buffer_->CreateVertexBufferEx(4, 1, 2, 12, values, vertices);
  // The buffer is taken before the attribute is looked at, also for one without an array.
  for (T3dVertexAttribute attribute : {vaPosition, vaTexCoord2, vaScalar, vaAttrib12}) {
    // One vertex buffer exists, so index 5 is outside the list. The message carries the index that
    // was asked for.
    EXPECT_RAISES(device_->SetVertexStream(5, attribute), EListError, "List index out of bounds (5)");
  }
  // No index buffer was made, so even 0 is out of range. The two lists are checked separately.
  EXPECT_RAISES(device_->SelectIndexBuffer(0), EListError, "List index out of bounds (0)");
}

// A global, because the GL entry point is a plain function pointer and cannot carry state of its
// own.
int unlockCalls = 0;
void CountUnlock() { ++unlockCalls; }

TEST_F(DeviceDrawTest, ArraysAreUnlockedOnlyAfterALockWithTheExtension) {
  // The steps below need the driver to list the extension; without it the first lock would not set
  // the flag.
  ASSERT_TRUE(ExtensionStates[extEXT_compiled_vertex_array].Contains(esAdvertised));
  unlockCalls = 0;
  const auto saved = glUnlockArraysEXT;
  glUnlockArraysEXT = &CountUnlock;
  // Nothing has been locked yet, so ArraysLocked is false and the driver must not be called.
  device_->UnlockArrays();
  EXPECT_EQ(unlockCalls, 0);
  device_->LockArrays();
  EXPECT_TRUE(device_->ArraysLocked);
  device_->UnlockArrays();
  device_->UnlockArrays();  // the flag stays set
  EXPECT_EQ(unlockCalls, 2);

  // Without the extension nothing locks and nothing unlocks.
  ExtensionStates[extEXT_compiled_vertex_array] = {};
  TRef<T3dOpenGLDevice> other = new T3dOpenGLDevice;
  other->LockArrays();
  EXPECT_FALSE(other->ArraysLocked);
  // The flag is forced on, so it is the missing extension alone that holds the unlock back. The
  // count stays at 2.
  other->ArraysLocked = true;
  other->UnlockArrays();
  EXPECT_EQ(unlockCalls, 2);

  // Listed, but the driver gave no entry point: nothing to unlock with.
  ExtensionStates[extEXT_compiled_vertex_array] = {esUsable, esAdvertised};
  glUnlockArraysEXT = nullptr;
  // The flag of this device is still set and the extension is listed again, so the null entry
  // point is the one thing left to stop the call. Returning without a crash is the check.
  device_->UnlockArrays();
  glUnlockArraysEXT = saved;
}

}  // namespace
