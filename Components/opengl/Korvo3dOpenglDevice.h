// The OpenGL device: creates contexts and keeps the primary one and the stack of active ones,
// owns the frame clock, the pixel-format list and a display-mode changer, makes images,
// textures, object buffers, vertex programs and storage areas, and draws object buffers. Its
// operations are spread over files by concern:
//   Korvo3dOpenglDevice.cpp     construction, contexts and their stack, vertex streams, draws
//   Korvo3dOpenglFactories.cpp  images, textures, cube maps, object buffers, texture loading
//   Korvo3dOpenglPrograms.cpp   vertex programs and storage areas
#pragma once

#include <cstdint>
#include <memory>

#include "Components/core/Korvo3dBase.h"
#include "Components/opengl/Korvo3dOpenglInterfaces.h"
#include "platform/rtl/InterfaceList.h"

class T3dOpenGLDevice : public TInterfaced<I3dOpenglDevice, I3dDevice> {
 public:
  T3dOpenGLDevice();
  ~T3dOpenGLDevice() override;

  // I3dOpenglDevice
  T3dOpenglPixelformats* GetPixelformats(HDC DC) override;
  TResChange* GetResChange() override;

  // ---- contexts and their stack ----
  TRef<I3dContext> GetCurrentContext() override;
  void SetCurrentContext(TRef<I3dContext> Context) override;
  void SetActiveContext(TRef<I3dContext> Context) override;
  TRef<I3dContext> GetActiveContext() override;
  void PushContext(TRef<I3dContext> Context) override;
  void PopContext() override;
  void CreateContext(HWND Window, const T3dContextParams& Params, TRef<I3dContext>& Context) override;
  void CreateWindowContext(HWND Window, int32_t Width, int32_t Height, int32_t Depth, T3dContextTarget Target,
                           TRef<I3dContext>& Context) override;
  TRef<I3dTiming> GetTiming() override;

  // ---- vertex streams and draws ----
  void SetObjectBuffer(TRef<I3dObjectBuffer> Buffer) override;
  void SetVertexStream(int32_t Index, T3dVertexAttribute Attribute) override;
  void SelectIndexBuffer(int32_t Index) override;
  void DrawFaceList(TRef<I3dFaceList> Faces) override;
  void DrawArrays(T3dPrimitive Primitive, int32_t First, int32_t Count) override;
  void DrawIndexed(T3dPrimitive Primitive, int32_t MinIndex, int32_t MaxIndex, int32_t Start, int32_t Count) override;
  void LockArrays() override;
  void UnlockArrays() override;

  // ---- factories ----
  void CreateImage(TRef<I3dImage>& Image) override;
  void CreateContextImage(TRef<I3dContext> Context, TFlexibleDataType DataType, TFlexibleFormat Format,
                          TRef<I3dImage>& Image) override;
  void CreateTexture(const T3dTextureParams& Params, TRef<I3dTexture>& Texture) override;
  void CreateContextTexture(TRef<I3dContext> Context, T3dTextureFormat Format, T3dTextureKind Kind,
                            TRef<I3dTexture>& Texture) override;
  void CreateImageTexture(TRef<IFlexibleImage> Image, TRef<I3dTexture>& Texture) override;
  void CreateCubeMap(int32_t Size, TRef<I3dTexture>& Texture) override;
  void CreateObjectBuffer(int32_t Reserved, TRef<I3dObjectBuffer>& Buffer) override;
  void LoadTexture(const char* FileName, int32_t Reserved1, int32_t Reserved2, int32_t Reserved3,
                   T3dMipmapMode MipmapMode, bool Filter, T3dWrapMode Wrap, T3dTextureFormat Format,
                   T3dTextureKind Kind, uint8_t SourceKind, TRef<I3dTexture>& Texture) override;

  // ---- vertex programs and storage areas ----
  void CreateVertexProgram(TRef<I3dVertexProgram>& Program) override;
  void SetVertexProgram(TRef<I3dVertexProgram> Program) override;
  void CreateStoreageArea(T3dStoreageBuffers Buffers, TRef<I3dStoreageArea>& Area) override;

  // ---- fields, in declaration order ----
  TRef<I3dContext> ContextStack[33];
  int32_t StackTop = -1;
  TRef<I3dContext> ActiveContext;
  bool ArraysLocked = false;
  // Made on first demand and kept until the device ends, as the contexts rely on them.
  T3dOpenglPixelformats* Pixelformats = nullptr;
  TResChange* ResChange = nullptr;
  TRef<I3dContext> CurrentContext;
  TInterfaceList Contexts;
  TRef<I3dTiming> Timing;
  TRef<I3dObjectBuffer> ObjectBuffer;
  const uint32_t* IndexData = nullptr;
};
