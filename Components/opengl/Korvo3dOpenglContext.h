// The OpenGL rendering context: one WGL rendering context bound to a window's device context
// or to an off-screen buffer. The class is one object whose operations are spread over files
// by concern:
//   Korvo3dOpenglContext.cpp      set-up: Init, the off-screen buffer, capabilities,
//                                 activation, accessors, allocators, destruction
//   Korvo3dOpenglStates.cpp       matrices, viewport, render states, clearing, read-back, swap
//   Korvo3dOpenglTextureUnits.cpp texture units and combiners
//   Korvo3dOpenglLights.cpp       lights, materials and clip planes
//   Korvo3dOpenglDraw.cpp         scenes, immediate mode and vertex-list drawing
#pragma once

#include <cstdint>
#include <memory>

#include "Components/core/Korvo3dBase.h"
#include "Components/core/Korvo3dContext.h"
#include "Components/opengl/Korvo3dOpenglInterfaces.h"
#include "Components/opengl/ResChange.h"

// The GL texture unit (GL_TEXTURE0_ARB + n - 1) of engine unit n, 1..8; other numbers raise
// ERangeError.
uint32_t GLTextureUnit(uint8_t Unit);

class T3dOpenglContext : public TImplements<T3dContext, I3dOpenglContext, I3dDrawContext, I3dContext> {
 public:
  T3dOpenglContext();
  ~T3dOpenglContext() override;

  // ---- set-up ----
  // Initialises the context from a request: an off-screen buffer, or the window's pixel format
  // and rendering context (made current), then the capabilities. Raises "Cant init glMode"
  // when the device offers no pixel format or the context cannot be made current.
  void Init(const T3dContextParams& Params) override;
  virtual void CreatePbuffer(const T3dContextParams& Params);
  // Fills Caps from the rendering context current now.
  void QueryCaps();

  void MakeCurrent() override;
  void Deactivate() override;
  T3dCaps GetCaps() override;
  T3dCaps GetCapabilities() override;
  T3dContextParams GetParams() override;
  TObject* GetDevice() override;
  void SetDevice(TObject* Device) override;
  HWND GetWindow() override;
  void SetWindow(HWND Window) override;
  bool GetOffscreen() override;
  void SetOffscreen(bool Value) override;
  int32_t GetWidth() override;
  void SetWidth(int32_t Value) override;
  int32_t GetHeight() override;
  void SetHeight(int32_t Value) override;
  int32_t GetDepth() override;
  void SetDepth(int32_t Value) override;
  uint8_t AllocLight() override;
  void FreeLight(uint8_t Light) override;
  void FreeAllLights() override;
  uint8_t AllocTextureUnit() override;
  void FreeTextureUnit(uint8_t Unit) override;
  void FreeAllTextureUnits() override;

  // I3dOpenglContext
  HGLRC GetRC() override;
  void SetRC(HGLRC RC) override;
  HDC GetDC() override;
  HPBUFFERARB GetPbuffer() override;
  int32_t GetPixelformatIndex() override;
  void SetPixelformatIndex(int32_t Index) override;

  // ---- matrices, viewport, render states, clearing, read-back, swap ----
  void SetViewport(const T3dViewport& Viewport) override;
  void ResetViewport() override;
  void SetStencilTest(bool On) override;
  void SetStencilFunc(T3dCompareFunc Func, int32_t Ref, uint32_t Mask) override;
  void SetStencilMask(uint32_t Mask) override;
  void SetStencilOp(T3dStencilOp Fail, T3dStencilOp ZFail, T3dStencilOp ZPass) override;
  void SetMatrixMode(T3dMatrixKind Kind) override;
  T3dMatrixKind GetMatrixMode() override;
  void Perspective(T3dMatrixKind Kind, float FovY, float Aspect, float ZNear, float ZFar) override;
  void Ortho(T3dMatrixKind Kind, float Left, float Right, float Top, float Bottom, float ZNear, float ZFar) override;
  void LoadIdentity(T3dMatrixKind Kind) override;
  void TranslateMatrix(T3dMatrixKind Kind, float X, float Y, float Z) override;
  void RotateMatrix(T3dMatrixKind Kind, float Angle, float X, float Y, float Z) override;
  void ScaleMatrix(T3dMatrixKind Kind, float X, float Y, float Z) override;
  void LookAt(T3dMatrixKind Kind, const TVector3f& Eye, const TVector3f& Center, const TVector3f& Up) override;
  void MultMatrix(T3dMatrixKind Kind, const TMatrix4f& Matrix) override;
  void LoadMatrix(T3dMatrixKind Kind, const TMatrix4f& Matrix) override;
  void GetMatrix(T3dMatrixKind Kind, TMatrix4f& Matrix) override;
  void PushMatrix(T3dMatrixKind Kind) override;
  void PeekMatrix(T3dMatrixKind Kind) override;
  void PopMatrix(T3dMatrixKind Kind) override;
  void SetClearValues(const T3dClearValues& Values) override;
  void SetLineWidth(float Width) override;
  void SetPointSize(float Size) override;
  void SetBlendMode(T3dBlendFactor Source, T3dBlendFactor Destination) override;
  void SetBlendEquation(T3dBlendEquation Equation) override;
  void SetAlphaTest(T3dCompareFunc Func, float Ref) override;
  void SetDepthMode(T3dDepthMode Mode) override;
  void SetDepthFunc(T3dCompareFunc Func) override;
  void SetDepthRange(const TVector2f& Range) override;
  TVector2f GetDepthRange() override;
  float GetAspect() override;
  float GetFieldOfView() override;
  void SetColorMask(bool R, bool G, bool B, bool A) override;
  void SetColorMaskAll(bool Value) override;
  void Clear(T3dClearBuffers Buffers) override;
  void SwapBuffers() override;
  void ReadPixels(int32_t X, int32_t Y, int32_t Width, int32_t Height, void* Data) override;
  void ReadFrontBuffer(int32_t X, int32_t Y, int32_t Width, int32_t Height, void* Data) override;
  void ReadBackBuffer(int32_t X, int32_t Y, int32_t Width, int32_t Height, void* Data) override;
  void ReadStencil(int32_t X, int32_t Y, int32_t Width, int32_t Height, void* Data) override;
  void ReadDepth(int32_t X, int32_t Y, int32_t Width, int32_t Height, void* Data) override;

  // ---- texture units and combiners ----
  // Makes engine unit Unit (1..8) the active texture unit; false (and nothing done) when the
  // unit cannot be used.
  bool ActivateUnit(uint8_t Unit);
  // Takes note that GL's active texture unit is now Unit (1..8), switched by the device's
  // texture coordinate streams; a unit ActivateUnit could not select leaves the record as it is.
  void UnitActivated(uint8_t Unit);
  void SetTexture(uint8_t Unit, TRef<I3dTexture> Texture) override;
  void SetCoordGeneration(uint8_t Unit, T3dTexGenCoord Coord, T3dTexGenMode Mode, const TVector4f& Plane) override;
  void SetTextureEnvColor(uint8_t Unit, const TColor4f& Color) override;
  void SetRGBMode(uint8_t Unit, T3dCombineSource Source0, T3dCombineOperand Operand0, T3dCombineSource Source1,
                  T3dCombineOperand Operand1, T3dCombineSource Source2, T3dCombineOperand Operand2,
                  T3dCombineFunc Func, float Scale) override;
  void SetAlphaMode(uint8_t Unit, T3dCombineSource Source0, T3dCombineOperand Operand0, T3dCombineSource Source1,
                    T3dCombineOperand Operand1, T3dCombineSource Source2, T3dCombineOperand Operand2,
                    T3dCombineFunc Func, float Scale) override;

  // ---- lights, materials and clip planes ----
  void SetMaterial(const T3dMaterial& Material) override;
  void SetMaterialColors(T3dMaterialFace Face, const TColor4f& Ambient, const TColor4f& Diffuse,
                         const TColor4f& Specular, const TColor4f& Emission, float Shininess) override;
  void SetMaterialColor(T3dMaterialFace Face, T3dColorParam Param, const TColor4f& Color) override;
  void SetMaterialShininess(T3dMaterialFace Face, float Shininess) override;
  void EnableClipPlane(uint8_t Plane, bool On) override;
  void SetClipPlane(uint8_t Plane, bool EyeSpace, float A, float B, float C, float D) override;
  void SetClipPlaneD(uint8_t Plane, bool EyeSpace, const double (&Equation)[4]) override;
  void SetLighting(bool On) override;
  void EnableLight(uint8_t Light, bool On) override;
  void SetLightColor(uint8_t Light, T3dColorParam Param, const TColor4f& Color) override;
  void SetLightPosition(uint8_t Light, const TVector4f& Position) override;
  void SetSpotCutoff(uint8_t Light, float Angle) override;
  void SetSpotExponent(uint8_t Light, float Exponent) override;
  void SetSpotDirection(uint8_t Light, const TVector3f& Direction) override;
  void SetAmbientLight(const TColor4f& Color) override;
  void SetLocalViewer(bool On) override;
  void SetSeparateSpecular(bool On) override;

  // ---- scenes, immediate mode and vertex lists ----
  void BeginScene() override;
  void EndScene() override;
  void BeginPoly(int32_t Reserved1, T3dPrimitive Primitive, int32_t Reserved2) override;
  void Vertex3(float X, float Y, float Z) override;
  void Vertex4(float X, float Y, float Z, float W) override;
  void Normal(float X, float Y, float Z) override;
  void Color4(float R, float G, float B, float A) override;
  void Color(uint32_t Value) override;
  void SecondaryColor3(float R, float G, float B, float A) override;
  void SecondaryColor(uint32_t Value) override;
  void TexCoord1(uint8_t Unit, float S) override;
  void TexCoord2(uint8_t Unit, float S, float T) override;
  void TexCoord3(uint8_t Unit, float S, float T, float R) override;
  void TexCoord4(uint8_t Unit, float S, float T, float R, float Q) override;
  void EndPoly() override;
  void SetVertexList(TRef<I3dVertexList> List) override;
  void SetIndexList(TRef<I3dIndexList> List) override;
  void LockVertexList(TRef<I3dVertexList> List) override;
  void UnLockVertexList() override;
  void DrawFaces(const T3dFace& Face, int32_t Reserved) override;

  // ---- fields, in declaration order ----
  T3dCaps Caps{};
  uint32_t UnitTarget[9] = {};  // GL texture target last enabled on unit n (1..8)
  HWND Window = 0;
  HDC DC = 0;
  HGLRC RC = 0;
  HPBUFFERARB Pbuffer = 0;
  TObject* Device = nullptr;  // the device that made the context, not counted
  T3dMatrixKind MatrixKind{};
  bool InScene = false;
  bool InPoly = false;
  T3dContextParams Params{};
  bool Offscreen = false;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Depth = 0;
  float Aspect = 0;
  float FieldOfView = 0;
  uint8_t ActiveUnit = 1;
  bool VertexArrayOn = false;
  bool NormalArrayOn = false;
  bool TexCoordArrayOn = false;
  int32_t PixelformatIndex = 0;
  TRef<I3dIndexList> IndexList;

  // ---- set-up: private ----
 private:
  // The full-screen request of Init: the display mode (first full-screen context of a device
  // only) and a borderless window over the desktop.
  void RequestFullscreen();
  // The device context taken for Window, given back when the window changes or the context ends.
  HDC WindowDC_ = 0;
  // The display-mode change of a full-screen request; its end brings the stored mode back.
  std::unique_ptr<TResChange> FullscreenChange_;
};
