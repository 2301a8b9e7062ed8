// The engine's interface unit: the abstract interfaces through which the player, the parts of
// the show, the grid generator and the scene layer use the renderer, texture images, value
// lists, memory buffers and the frame clock, with the interface lists of the object buffer and
// the rendering exceptions (Korvo3dExceptions.h).
//
// Conventions of the declarations: operations stand in their declared order after the three of
// IInterface. An interface argument is a TRef taken by value (the callee holds its own
// reference for the call), an out argument a TRef& that receives a counted reference, a record
// argument a const reference; results are counted TRefs.
//
// Sections: value lists (I3dValueList, I3dFaceList, I3dIndexList, I3dVertexList); memory
// buffers (I3dVertexBuffer, I3dIndexBuffer, I3dObjectBuffer and its lists); the frame clock
// (I3dTiming); images and textures (I3dImage, I3dTexture); contexts (I3dContext,
// I3dDrawContext); vertex programs and storage areas; the device (I3dDevice).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Components/core/Color_decl.h"
#include "Components/core/Geometry_decl.h"
#include "Components/core/Korvo3dExceptions.h"
#include "Components/core/Korvo3dTypes.h"
#include "Components/images/ExtendedImage.h"
#include "Components/images/FlexibleImage.h"
#include "platform/rtl/InterfaceList.h"
#include "platform/rtl/Interfaces.h"
#include "platform/rtl/Object.h"
#include "platform/win/Handles.h"

class TStream;
class TBitmap;

class I3dDevice;
class I3dContext;
class I3dIndexBuffer;
class I3dVertexBuffer;
class T3dVertexBufferList;
class T3dIndexBufferList;

// The storage of every value list: 32-bit floats, as many as the list's capacity in values.
using T3dValueArray = std::vector<float>;

// The size of a texture, as its GetSize answers it.
struct T3dTextureSize {
  int32_t Width;
  int32_t Height;
  int32_t Depth;
};

// The level-0 image of one texture face: its extents and its element block.
struct T3dTextureFaceInfo {
  int32_t Width;
  int32_t Height;
  int32_t Depth;
  void* Data;
};

// A rectangle of a texture to refresh; the texture's UpdateArea takes one and does not read it.
struct T3dTextureArea {
  int32_t X;
  int32_t Y;
  int32_t Width;
  int32_t Height;
};

// ---------------------------------------------------------------------------------------------
// Value lists

// A growable list of fixed-size elements, each a run of 32-bit float values, counted in elements.
class I3dValueList : public virtual IInterface {
 public:
  using Inherited = IInterface;
  static constexpr TGUID IID = StringToGUID("{133EAAB9-757B-44D5-BE6E-F05E555C89F4}");

  virtual void LoadFromStream(TStream& Stream) = 0;
  virtual void SaveToStream(TStream& Stream) = 0;
  virtual void SetCapacity(int32_t Capacity) = 0;
  virtual void SetCount(int32_t Count) = 0;
  virtual void SetValueSize(int32_t ValueSize) = 0;
  // The list's own array, shared: writes through it change the list.
  virtual T3dValueArray& GetData() = 0;
  virtual int32_t GetCapacity() = 0;
  virtual int32_t GetCount() = 0;
  virtual int32_t GetValueSize() = 0;
  virtual void* GetItem(int32_t Index) = 0;
  virtual void SetItem(int32_t Index, const void* Values) = 0;
  virtual void InsertValues(int32_t Position, int32_t Count) = 0;
  virtual void Add(const void* Values) = 0;
  virtual int32_t FindOrAdd(const void* Values) = 0;
};

// A value list of T3dFace records, each one indexed draw.
class I3dFaceList : public virtual I3dValueList {
 public:
  using Inherited = I3dValueList;
  static constexpr TGUID IID = StringToGUID("{C117EE2F-3BBB-4411-9D5D-73D300651EFE}");

  virtual void AddFace(const T3dFace* Face) = 0;
  virtual void AddPrimitives(int32_t First, int32_t Count, T3dPrimitive Kind, int32_t Material) = 0;
};

// A value list of 32-bit indices, one value per element.
class I3dIndexList : public virtual I3dValueList {
 public:
  using Inherited = I3dValueList;
  static constexpr TGUID IID = StringToGUID("{BEE3F628-E278-4144-9A7A-6A34106A2536}");

  virtual void AddIndex(int32_t Index) = 0;
  virtual void CreateBuffer(TRef<I3dDevice> Device, TRef<I3dIndexBuffer>& Buffer) = 0;
};

// A value list that builds interleaved vertices from a chosen set of attributes, immediate-mode
// style, optionally merging equal vertices.
class I3dVertexList : public virtual I3dValueList {
 public:
  using Inherited = I3dValueList;
  static constexpr TGUID IID = StringToGUID("{A869363F-7D24-4964-9159-D1F336FF7E88}");

  virtual float* GetPosition(int32_t Index) = 0;
  virtual float* GetNormal(int32_t Index) = 0;
  virtual float* GetColor(int32_t Index) = 0;
  virtual float* GetTexCoord(int32_t Index) = 0;
  virtual void ReservedA() = 0;
  virtual void ReservedB() = 0;
  virtual void SetFormat(T3dVertexFormat Format) = 0;
  virtual void UpdateLayout() = 0;
  virtual void EmitVertex() = 0;
  virtual T3dVertexFormat GetFormat() = 0;
  virtual void Vertex(float X, float Y, float Z) = 0;
  virtual void Vertexv(const float* Position) = 0;
  virtual void Normal(float X, float Y, float Z) = 0;
  virtual void Normalv(const float* Normal) = 0;
  virtual void Color(float R, float G, float B, float A) = 0;
  virtual void Colorv(const float* Color) = 0;
  virtual void TexCoord(uint8_t Unit, float U, float V) = 0;
  virtual void TexCoordv(uint8_t Unit, const float* Coords) = 0;
  virtual void SetTexCoordSizes(const std::vector<int32_t>& Sizes) = 0;
  virtual void SetDedupe(bool Dedupe) = 0;
  virtual bool GetDedupe() = 0;
  virtual void SetLastIndex(int32_t Index) = 0;
  virtual int32_t GetLastIndex() = 0;
  virtual void CreateBuffer(TRef<I3dDevice> Device, TRef<I3dVertexBuffer>& Buffer) = 0;
};

// ---------------------------------------------------------------------------------------------
// Memory buffers

// A typed vertex array in memory: element count, stride, component type and format, the
// element block and the data pointer handed to the graphics API.
class I3dVertexBuffer : public virtual IInterface {
 public:
  using Inherited = IInterface;
  static constexpr TGUID IID = StringToGUID("{AAF70B72-BB2E-4B65-946B-27B36D0E445B}");

  virtual void SetElementType(uint8_t ElementType) = 0;
  virtual uint8_t GetElementType() = 0;
  virtual void SetFormat(uint8_t Format) = 0;
  virtual uint8_t GetFormat() = 0;
  virtual void SetData(void* Data) = 0;
  virtual void* GetData() = 0;
  virtual void SetMemory(void* Memory) = 0;
  virtual void* GetMemory() = 0;
  virtual void ReservedA() = 0;
  virtual void ReservedB() = 0;
  virtual void SetCount(int32_t Count) = 0;
  virtual int32_t GetCount() = 0;
  virtual void SetStride(int32_t Stride) = 0;
  virtual int32_t GetStride() = 0;
  virtual void* GetAddress2f(int32_t Index) = 0;
  virtual void* GetAddress3f(int32_t Index) = 0;
  virtual void* GetAddress4f(int32_t Index) = 0;
  virtual void* GetByteAddress(int32_t Index) = 0;
  virtual void* GetWordAddress(int32_t Index) = 0;
  virtual void* GetDWordAddress(int32_t Index) = 0;
  virtual void ReservedC() = 0;
};

// An array of 32-bit indices in memory: count, the index block and the data pointer handed to
// the graphics API.
class I3dIndexBuffer : public virtual IInterface {
 public:
  using Inherited = IInterface;
  static constexpr TGUID IID = StringToGUID("{F823A7BB-9009-4DA1-981C-D5C533974B80}");

  virtual void SetData(void* Data) = 0;
  virtual void* GetData() = 0;
  virtual void SetMemory(void* Memory) = 0;
  virtual void* GetMemory() = 0;
  virtual void ReservedA() = 0;
  virtual void ReservedB() = 0;
  virtual void SetCount(int32_t Count) = 0;
  virtual int32_t GetCount() = 0;
  virtual void* GetIndexAddress(int32_t Index) = 0;
  virtual void ReservedC() = 0;
};

// The vertex buffers of an object buffer, in the order they were added.
class T3dVertexBufferList : public TInterfaceList {
 public:
  // The buffer at Index; outside the list raises "List index out of bounds (%d)".
  TRef<I3dVertexBuffer> GetItem(int32_t Index) const;
};

// The index buffers of an object buffer, in the order they were added.
class T3dIndexBufferList : public TInterfaceList {
 public:
  // The buffer at Index; outside the list raises "List index out of bounds (%d)".
  TRef<I3dIndexBuffer> GetItem(int32_t Index) const;
};

// Vertex and index buffers in system memory from which the device draws. The lists belong to
// the object buffer and live as long as it does.
class I3dObjectBuffer : public virtual IInterface {
 public:
  using Inherited = IInterface;
  static constexpr TGUID IID = StringToGUID("{5F6DBF43-D697-429B-85BA-30645C480280}");

  virtual void ReservedA() = 0;
  virtual void ReservedB() = 0;
  virtual void ReservedC() = 0;
  virtual void ReservedD() = 0;
  virtual void ReservedE(int32_t Reserved) = 0;
  virtual T3dVertexBufferList* GetVertexBuffers() = 0;
  virtual T3dIndexBufferList* GetIndexBuffers() = 0;
  virtual void CreateVertexBuffer(int32_t Count, uint8_t ElementType, uint8_t Format, void* Data,
                                  TRef<I3dVertexBuffer>& Buffer) = 0;
  virtual void CreateVertexBufferEx(int32_t Count, uint8_t ElementType, uint8_t Format, int32_t Stride, void* Data,
                                    TRef<I3dVertexBuffer>& Buffer) = 0;
  virtual void CreateIndexBuffer(int32_t Count, void* Data, TRef<I3dIndexBuffer>& Buffer) = 0;
  virtual void UpdateBuffers() = 0;
};

// ---------------------------------------------------------------------------------------------
// The frame clock

// Demo time, frame count, last frame time and three frame rates.
class I3dTiming : public virtual IInterface {
 public:
  using Inherited = IInterface;
  static constexpr TGUID IID = StringToGUID("{75C16CBD-7B1A-41C3-ACDC-C87135469810}");

  virtual void Reset() = 0;
  virtual void Update() = 0;
  virtual void UpdateAccumulated() = 0;
  virtual float GetFrameTime() = 0;
  virtual double GetTotalTime() = 0;
  virtual void SetTotalTime(double Value) = 0;
  virtual float GetFPS() = 0;
  virtual float GetAverageFPS() = 0;
  virtual float GetRecentFPS() = 0;
  virtual uint32_t GetFrameCount() = 0;
};

// ---------------------------------------------------------------------------------------------
// Images and textures

// The texture image: an extended image that loads k3dTex, TGA and JPEG data, saves TGA and
// k3dTex files, takes its size from a render context and builds normalisation cube faces.
class I3dImage : public virtual IExtendedImage {
 public:
  using Inherited = IExtendedImage;
  static constexpr TGUID IID = StringToGUID("{53F554B6-4ABA-4B6F-8C81-2E5F287934F7}");

  virtual void LoadFromFile(const std::string& FileName) = 0;
  virtual void LoadFromStream(TStream& Stream) = 0;
  virtual void LoadFromBitmap(TBitmap& Bitmap) = 0;
  virtual bool TryLoadFromFile(const char* FileName) = 0;
  virtual bool SaveToFile(const char* FileName, uint8_t Kind) = 0;
  virtual bool AttachContext(TRef<I3dContext> Context, TFlexibleDataType DataType, TFlexibleFormat Format) = 0;
  virtual bool MakeNormalizationCubeFace(int32_t Size, T3dCubeFace Face) = 0;
  virtual int32_t ReservedA(int32_t Reserved) = 0;
  virtual void SetContext(TRef<I3dContext> Context) = 0;
  virtual TRef<I3dContext> GetContext() = 0;
  virtual bool Refresh(int32_t Level) = 0;
};

// A texture object: parameters, level images per face, an optional source context for render
// to texture; loading, binding and refreshing.
class I3dTexture : public virtual IInterface {
 public:
  using Inherited = IInterface;
  static constexpr TGUID IID = StringToGUID("{4585FF82-ADBB-4432-A1CD-3527E176E403}");

  virtual void ReservedA() = 0;
  virtual TRef<I3dDevice> GetDevice() = 0;
  virtual void SetDevice(TRef<I3dDevice> Device) = 0;
  virtual void Setup(const T3dTextureParams& Params) = 0;
  virtual void SetupCubeMap(int32_t Size) = 0;
  virtual T3dTextureSize GetSize(int32_t Level) = 0;
  virtual T3dTextureFaceInfo GetFaceInfo(int32_t Face) = 0;
  virtual void UpdateArea(int32_t Reserved, T3dTextureArea& Area) = 0;
  virtual void Update() = 0;
  virtual void ReservedB() = 0;
  virtual void ReservedC() = 0;
  virtual TRef<I3dImage> GetImage(int32_t Face) = 0;
  virtual void SetImage(int32_t Face, TRef<I3dImage> Image) = 0;
  virtual TRef<I3dContext> GetSourceContext(int32_t Face) = 0;
  virtual void Load() = 0;
  virtual void Apply() = 0;
  virtual void SetFilter(bool Filter) = 0;
  virtual bool GetFilter() = 0;
  virtual void SetWrap(T3dWrapMode Wrap) = 0;
  virtual T3dWrapMode GetWrap() = 0;
  virtual void SetFormat(T3dTextureFormat Format) = 0;
  virtual T3dTextureFormat GetFormat() = 0;
  virtual void SetKind(T3dTextureKind Kind) = 0;
  virtual T3dTextureKind GetKind() = 0;
  virtual void SetQuality(T3dTextureQuality Quality) = 0;
  virtual T3dTextureQuality GetQuality() = 0;
  virtual void SetCubeFace(T3dCubeFace Face) = 0;
  virtual T3dCubeFace GetCubeFace() = 0;
};

// ---------------------------------------------------------------------------------------------
// Contexts

// The engine's rendering context: activation, viewport, matrices, render states, texture units
// and combiners, lights, materials, clip planes, clearing, presentation, capabilities, set-up
// accessors and pixel read-back. Its device is a plain reference to the object that made it,
// not counted.
class I3dContext : public virtual IInterface {
 public:
  using Inherited = IInterface;
  static constexpr TGUID IID = StringToGUID("{12340603-8F0A-401A-8CCB-A74C14A0D601}");

  virtual void MakeCurrent() = 0;
  virtual void Deactivate() = 0;
  virtual void SetViewport(const T3dViewport& Viewport) = 0;
  virtual void ResetViewport() = 0;
  virtual void SetTexture(uint8_t Unit, TRef<I3dTexture> Texture) = 0;
  virtual void SetCoordGeneration(uint8_t Unit, T3dTexGenCoord Coord, T3dTexGenMode Mode, const TVector4f& Plane) = 0;
  virtual void SetTextureEnvColor(uint8_t Unit, const TColor4f& Color) = 0;
  virtual void SetRGBMode(uint8_t Unit, T3dCombineSource Source0, T3dCombineOperand Operand0,
                          T3dCombineSource Source1, T3dCombineOperand Operand1, T3dCombineSource Source2,
                          T3dCombineOperand Operand2, T3dCombineFunc Func, float Scale) = 0;
  virtual void SetAlphaMode(uint8_t Unit, T3dCombineSource Source0, T3dCombineOperand Operand0,
                            T3dCombineSource Source1, T3dCombineOperand Operand1, T3dCombineSource Source2,
                            T3dCombineOperand Operand2, T3dCombineFunc Func, float Scale) = 0;
  virtual void SetStencilTest(bool On) = 0;
  virtual void SetStencilFunc(T3dCompareFunc Func, int32_t Ref, uint32_t Mask) = 0;
  virtual void SetStencilMask(uint32_t Mask) = 0;
  virtual void SetStencilOp(T3dStencilOp Fail, T3dStencilOp ZFail, T3dStencilOp ZPass) = 0;
  virtual void SetMatrixMode(T3dMatrixKind Kind) = 0;
  virtual T3dMatrixKind GetMatrixMode() = 0;
  virtual void Perspective(T3dMatrixKind Kind, float FovY, float Aspect, float ZNear, float ZFar) = 0;
  virtual void Ortho(T3dMatrixKind Kind, float Left, float Right, float Top, float Bottom, float ZNear,
                     float ZFar) = 0;
  virtual void LoadIdentity(T3dMatrixKind Kind) = 0;
  virtual void TranslateMatrix(T3dMatrixKind Kind, float X, float Y, float Z) = 0;
  virtual void RotateMatrix(T3dMatrixKind Kind, float Angle, float X, float Y, float Z) = 0;
  virtual void ScaleMatrix(T3dMatrixKind Kind, float X, float Y, float Z) = 0;
  virtual void LookAt(T3dMatrixKind Kind, const TVector3f& Eye, const TVector3f& Center, const TVector3f& Up) = 0;
  virtual void MultMatrix(T3dMatrixKind Kind, const TMatrix4f& Matrix) = 0;
  virtual void LoadMatrix(T3dMatrixKind Kind, const TMatrix4f& Matrix) = 0;
  virtual void GetMatrix(T3dMatrixKind Kind, TMatrix4f& Matrix) = 0;
  virtual void PushMatrix(T3dMatrixKind Kind) = 0;
  virtual void PeekMatrix(T3dMatrixKind Kind) = 0;
  virtual void PopMatrix(T3dMatrixKind Kind) = 0;
  virtual uint8_t AllocLight() = 0;
  virtual void FreeLight(uint8_t Light) = 0;
  virtual void FreeAllLights() = 0;
  virtual uint8_t AllocTextureUnit() = 0;
  virtual void FreeTextureUnit(uint8_t Unit) = 0;
  virtual void FreeAllTextureUnits() = 0;
  virtual void SetClearValues(const T3dClearValues& Values) = 0;
  virtual void SetLineWidth(float Width) = 0;
  virtual void SetPointSize(float Size) = 0;
  virtual void SetBlendMode(T3dBlendFactor Source, T3dBlendFactor Destination) = 0;
  virtual void SetBlendEquation(T3dBlendEquation Equation) = 0;
  virtual void SetAlphaTest(T3dCompareFunc Func, float Ref) = 0;
  virtual void SetDepthMode(T3dDepthMode Mode) = 0;
  virtual void SetDepthFunc(T3dCompareFunc Func) = 0;
  virtual void SetDepthRange(const TVector2f& Range) = 0;
  virtual TVector2f GetDepthRange() = 0;
  virtual float GetAspect() = 0;
  virtual float GetFieldOfView() = 0;
  virtual void SetColorMask(bool R, bool G, bool B, bool A) = 0;
  virtual void SetColorMaskAll(bool Value) = 0;
  virtual void SetMaterial(const T3dMaterial& Material) = 0;
  virtual void SetMaterialColors(T3dMaterialFace Face, const TColor4f& Ambient, const TColor4f& Diffuse,
                                 const TColor4f& Specular, const TColor4f& Emission, float Shininess) = 0;
  virtual void SetMaterialColor(T3dMaterialFace Face, T3dColorParam Param, const TColor4f& Color) = 0;
  virtual void SetMaterialShininess(T3dMaterialFace Face, float Shininess) = 0;
  virtual void EnableClipPlane(uint8_t Plane, bool On) = 0;
  virtual void SetClipPlane(uint8_t Plane, bool EyeSpace, float A, float B, float C, float D) = 0;
  virtual void SetClipPlaneD(uint8_t Plane, bool EyeSpace, const double (&Equation)[4]) = 0;
  virtual void SetLighting(bool On) = 0;
  virtual void EnableLight(uint8_t Light, bool On) = 0;
  virtual void SetLightColor(uint8_t Light, T3dColorParam Param, const TColor4f& Color) = 0;
  virtual void SetLightPosition(uint8_t Light, const TVector4f& Position) = 0;
  virtual void SetSpotCutoff(uint8_t Light, float Angle) = 0;
  virtual void SetSpotExponent(uint8_t Light, float Exponent) = 0;
  virtual void SetSpotDirection(uint8_t Light, const TVector3f& Direction) = 0;
  virtual void SetAmbientLight(const TColor4f& Color) = 0;
  virtual void SetLocalViewer(bool On) = 0;
  virtual void SetSeparateSpecular(bool On) = 0;
  virtual T3dCaps GetCaps() = 0;
  virtual void BeginScene() = 0;
  virtual void EndScene() = 0;
  virtual void Clear(T3dClearBuffers Buffers) = 0;
  virtual void SwapBuffers() = 0;
  virtual TObject* GetDevice() = 0;
  virtual void SetDevice(TObject* Device) = 0;
  virtual HWND GetWindow() = 0;
  virtual void SetWindow(HWND Window) = 0;
  virtual bool GetOffscreen() = 0;
  virtual void SetOffscreen(bool Value) = 0;
  virtual int32_t GetWidth() = 0;
  virtual void SetWidth(int32_t Value) = 0;
  virtual int32_t GetHeight() = 0;
  virtual void SetHeight(int32_t Value) = 0;
  virtual int32_t GetDepth() = 0;
  virtual void SetDepth(int32_t Value) = 0;
  virtual void Init(const T3dContextParams& Params) = 0;
  virtual void ReadPixels(int32_t X, int32_t Y, int32_t Width, int32_t Height, void* Data) = 0;
  virtual void ReadFrontBuffer(int32_t X, int32_t Y, int32_t Width, int32_t Height, void* Data) = 0;
  virtual void ReadBackBuffer(int32_t X, int32_t Y, int32_t Width, int32_t Height, void* Data) = 0;
  virtual void ReadStencil(int32_t X, int32_t Y, int32_t Width, int32_t Height, void* Data) = 0;
  virtual void ReadDepth(int32_t X, int32_t Y, int32_t Width, int32_t Height, void* Data) = 0;
  virtual T3dCaps GetCapabilities() = 0;
  virtual T3dContextParams GetParams() = 0;
};

// Immediate-mode primitives, vertex-list client arrays and face drawing; a second interface of
// the object behind an I3dContext.
class I3dDrawContext : public virtual IInterface {
 public:
  using Inherited = IInterface;
  static constexpr TGUID IID = StringToGUID("{10A81CB5-6AD1-4573-9101-F6966257E083}");

  virtual void BeginPoly(int32_t Reserved1, T3dPrimitive Primitive, int32_t Reserved2) = 0;
  virtual void Vertex3(float X, float Y, float Z) = 0;
  virtual void Vertex4(float X, float Y, float Z, float W) = 0;
  virtual void Normal(float X, float Y, float Z) = 0;
  virtual void Color4(float R, float G, float B, float A) = 0;
  // A packed colour: A, R, G, B from the high byte down.
  virtual void Color(uint32_t Value) = 0;
  virtual void SecondaryColor3(float R, float G, float B, float A) = 0;
  virtual void SecondaryColor(uint32_t Value) = 0;
  virtual void TexCoord1(uint8_t Unit, float S) = 0;
  virtual void TexCoord2(uint8_t Unit, float S, float T) = 0;
  virtual void TexCoord3(uint8_t Unit, float S, float T, float R) = 0;
  virtual void TexCoord4(uint8_t Unit, float S, float T, float R, float Q) = 0;
  virtual void EndPoly() = 0;
  virtual void SetVertexList(TRef<I3dVertexList> List) = 0;
  virtual void SetIndexList(TRef<I3dIndexList> List) = 0;
  virtual void LockVertexList(TRef<I3dVertexList> List) = 0;
  virtual void UnLockVertexList() = 0;
  virtual void DrawFaces(const T3dFace& Face, int32_t Reserved) = 0;
};

// ---------------------------------------------------------------------------------------------
// Vertex programs and storage areas

// An NV vertex program with its table of 96 program parameters (constant vectors or tracked
// matrices), sent to the driver whenever the device binds the program.
class I3dVertexProgram : public virtual IInterface {
 public:
  using Inherited = IInterface;
  static constexpr TGUID IID = StringToGUID("{08A13A65-B8D0-484B-B8AE-C2106F5256D5}");

  virtual bool LoadFromText(const std::string& Text) = 0;
  virtual bool LoadProgram(const void* Data, int32_t Length) = 0;
  virtual bool LoadFromFile(const std::string& FileName) = 0;
  virtual void Apply() = 0;
  virtual void SetTrackMatrix(int32_t Slot, T3dMatrixKind Matrix, T3dTrackTransform Transform) = 0;
  virtual void SetConstant(int32_t Slot, const TVector4f& Value) = 0;
  virtual void SetConstant4(int32_t Slot, float X, float Y, float Z, float W) = 0;
};

// A saved region of the frame buffer, filled from a rectangle of it and copied back.
class I3dStoreageArea : public virtual IInterface {
 public:
  using Inherited = IInterface;
  static constexpr TGUID IID = StringToGUID("{383DCFDE-8B3A-4634-9E89-3EA911589556}");

  virtual bool SaveBuffer(int32_t X, int32_t Y, int32_t Width, int32_t Height) = 0;
  virtual bool RestoreBuffer(int32_t X, int32_t Y, int32_t Width, int32_t Height, int32_t XSrc, int32_t YSrc) = 0;
  virtual bool SaveAll() = 0;
  virtual bool RestoreAll() = 0;
};

// ---------------------------------------------------------------------------------------------
// The device

// The rendering device: factory of contexts, images, textures, vertex programs, storage areas
// and object buffers; keeper of the primary context and the stack of active contexts; owner of
// the frame clock; drawing entry for object buffers.
class I3dDevice : public virtual IInterface {
 public:
  using Inherited = IInterface;
  static constexpr TGUID IID = StringToGUID("{C1084F7D-D675-4869-B002-C79AC4E71F96}");

  virtual TRef<I3dContext> GetCurrentContext() = 0;
  virtual void SetCurrentContext(TRef<I3dContext> Context) = 0;
  virtual void SetActiveContext(TRef<I3dContext> Context) = 0;
  virtual TRef<I3dContext> GetActiveContext() = 0;
  virtual void PushContext(TRef<I3dContext> Context) = 0;
  virtual void PopContext() = 0;
  virtual void CreateVertexProgram(TRef<I3dVertexProgram>& Program) = 0;
  virtual void SetVertexProgram(TRef<I3dVertexProgram> Program) = 0;
  virtual void CreateStoreageArea(T3dStoreageBuffers Buffers, TRef<I3dStoreageArea>& Area) = 0;
  virtual void CreateContext(HWND Window, const T3dContextParams& Params, TRef<I3dContext>& Context) = 0;
  virtual void CreateWindowContext(HWND Window, int32_t Width, int32_t Height, int32_t Depth, T3dContextTarget Target,
                                   TRef<I3dContext>& Context) = 0;
  virtual void CreateImage(TRef<I3dImage>& Image) = 0;
  virtual void CreateContextImage(TRef<I3dContext> Context, TFlexibleDataType DataType, TFlexibleFormat Format,
                                  TRef<I3dImage>& Image) = 0;
  virtual void CreateTexture(const T3dTextureParams& Params, TRef<I3dTexture>& Texture) = 0;
  virtual void CreateContextTexture(TRef<I3dContext> Context, T3dTextureFormat Format, T3dTextureKind Kind,
                                    TRef<I3dTexture>& Texture) = 0;
  virtual void CreateImageTexture(TRef<IFlexibleImage> Image, TRef<I3dTexture>& Texture) = 0;
  virtual void CreateCubeMap(int32_t Size, TRef<I3dTexture>& Texture) = 0;
  virtual TRef<I3dTiming> GetTiming() = 0;
  virtual void CreateObjectBuffer(int32_t Reserved, TRef<I3dObjectBuffer>& Buffer) = 0;
  virtual void SetObjectBuffer(TRef<I3dObjectBuffer> Buffer) = 0;
  virtual void SetVertexStream(int32_t Index, T3dVertexAttribute Attribute) = 0;
  virtual void SelectIndexBuffer(int32_t Index) = 0;
  virtual void DrawFaceList(TRef<I3dFaceList> Faces) = 0;
  virtual void DrawArrays(T3dPrimitive Primitive, int32_t First, int32_t Count) = 0;
  virtual void DrawIndexed(T3dPrimitive Primitive, int32_t MinIndex, int32_t MaxIndex, int32_t Start,
                           int32_t Count) = 0;
  virtual void LockArrays() = 0;
  virtual void UnlockArrays() = 0;
  virtual void LoadTexture(const char* FileName, int32_t Reserved1, int32_t Reserved2, int32_t Reserved3,
                           T3dMipmapMode MipmapMode, bool Filter, T3dWrapMode Wrap, T3dTextureFormat Format,
                           T3dTextureKind Kind, uint8_t SourceKind, TRef<I3dTexture>& Texture) = 0;
};
