// The rendering vocabulary of the engine interfaces: one-byte enumerations (matrices, primitives,
// vertex attributes, texture kinds and formats, combiner, blend, depth and stencil settings), the
// flag sets, and the records for context and texture requests, capabilities, viewport, clear
// values, faces and materials. Plain data, independent of any graphics API.
//
// Numbered resources count from 1 and 0 names none: light numbers 1..8, texture unit numbers
// 1..8 (engine unit n is graphics-API unit n - 1), clip plane numbers 1..6.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Components/core/Color_decl.h"
#include "Components/core/Geometry_decl.h"
#include "platform/rtl/Interfaces.h"
#include "platform/rtl/Sets.h"

class IFlexibleImage;
class I3dContext;

// Which matrix an operation addresses. mkModelViewN is usable only when the context reports at
// least N + 1 model-view matrices; mkModelViewProjection serves vertex-program tracking only.
enum T3dMatrixKind : uint8_t {
  mkModelViewProjection,
  mkProjection,
  mkModelView,
  mkModelView1,
  mkModelView2,
  mkModelView3,
  mkTexture1,
  mkTexture2,
  mkTexture3,
  mkTexture4,
  mkTexture5,
  mkTexture6,
  mkTexture7,
  mkTexture8,
  mkNone,  // no matrix: the initial current matrix of a context
};

// How a tracked matrix reaches a vertex program.
enum T3dTrackTransform : uint8_t { trIdentity, trTranspose, trInverse, trInverseTranspose };

enum T3dPrimitive : uint8_t {
  ptPoints,
  ptLines,
  ptLineStrip,
  ptLineLoop,
  ptTriangles,
  ptTriangleStrip,
  ptTriangleFan,
};

// A vertex attribute. Position and normal carry 3 values, vaScalar 1, the colours 4; the value
// counts of the texture coordinates and generic attributes come from the vertex list's texture
// coordinate sizes, in attribute order.
enum T3dVertexAttribute : uint8_t {
  vaPosition,
  vaNormal,
  vaScalar,  // no consumer binds it
  vaColor,
  vaSecondaryColor,
  vaTexCoord1,  // of texture unit 1, up to vaTexCoord8 of unit 8
  vaTexCoord2,
  vaTexCoord3,
  vaTexCoord4,
  vaTexCoord5,
  vaTexCoord6,
  vaTexCoord7,
  vaTexCoord8,
  vaAttrib0,  // generic vertex-program attributes 0..15
  vaAttrib1,
  vaAttrib2,
  vaAttrib3,
  vaAttrib4,
  vaAttrib5,
  vaAttrib6,
  vaAttrib7,
  vaAttrib8,
  vaAttrib9,
  vaAttrib10,
  vaAttrib11,
  vaAttrib12,
  vaAttrib13,
  vaAttrib14,
  vaAttrib15,
};

// The attributes every vertex of a vertex list carries; 32 bits wide.
using T3dVertexFormat = TSet<T3dVertexAttribute, uint32_t>;

enum T3dTextureKind : uint8_t { tkNone, tk1D, tk2D, tk3D, tkCubeMap };

// Indexes the six face images of a cube texture.
enum T3dCubeFace : uint8_t {
  cfPositiveX,
  cfNegativeX,
  cfPositiveY,
  cfNegativeY,
  cfPositiveZ,
  cfNegativeZ,
};

enum T3dTextureFormat : uint8_t {
  tfNone,
  tfAlpha,
  tfLuminance,
  tfLuminanceAlpha,
  tfRGB8,        // 8 bits per channel whatever the quality
  tfDepthMap24,  // declared only: the texture set-up refuses it
  tfRGB,         // at the precision of the texture quality
  tfRGBA,        // at the precision of the texture quality
  tfDSDT,        // two-channel offset texture of the NV texture shader
  tfDSDTMag,     // offset-and-magnitude texture of the NV texture shader
};

// tq8Bit is the default of a new texture.
enum T3dTextureQuality : uint8_t { tq4Bit, tq8Bit, tqCompressed };

// mmLevels: every level image is supplied and uploaded; mmBuild: the chain is built from level 0
// at upload; mmGenerate: the driver generates it.
enum T3dMipmapMode : uint8_t { mmNone, mmLevels, mmBuild, mmGenerate };

enum T3dWrapMode : uint8_t { wmClamp, wmRepeat, wmMirroredRepeat, wmClampToEdge, wmClampToBorder };

// Which texture coordinate is generated.
enum T3dTexGenCoord : uint8_t { tcS, tcT, tcR, tcQ };

enum T3dTexGenMode : uint8_t {
  tgNone,  // generation off
  tgSphereMap,
  tgEyeLinear,
  tgObjectLinear,
  tgReflectionMap,
  tgNormalMap,
};

// cpNone names no comparison; each operation taking one says what it then does.
enum T3dCompareFunc : uint8_t {
  cpNone,
  cpNever,
  cpLess,
  cpEqual,
  cpLessEqual,
  cpGreater,
  cpNotEqual,
  cpGreaterEqual,
  cpAlways,
};

// A texture combiner input.
enum T3dCombineSource : uint8_t {
  csNone,
  csTexture,
  csConstant,  // the unit's environment colour
  csPrimaryColor,
  csPrevious,  // the result of the previous unit
};

enum T3dCombineOperand : uint8_t {
  coNone,
  coSrcColor,
  coOneMinusSrcColor,
  coSrcAlpha,
  coOneMinusSrcAlpha,
};

enum T3dCombineFunc : uint8_t {
  cbReplace,
  cbDecal,
  cbModulate,
  cbAdd,
  cbAddSigned,
  cbInterpolate,
  cbSubtract,
  cbDot3RGB,
  cbDot3RGBA,
};

enum T3dMaterialFace : uint8_t { mfFront, mfBack, mfFrontAndBack };

// Which light or material colour is set.
enum T3dColorParam : uint8_t { lcAmbient, lcDiffuse, lcSpecular, lcEmission };

enum T3dBlendFactor : uint8_t {
  bfZero,
  bfOne,
  bfSrcColor,
  bfOneMinusSrcColor,
  bfSrcAlpha,
  bfOneMinusSrcAlpha,
  bfDstAlpha,
  bfOneMinusDstAlpha,
  bfDstColor,
  bfOneMinusDstColor,
  bfSrcAlphaSaturate,
  bfSrcAlpha2,          // the same factor as bfSrcAlpha
  bfOneMinusSrcAlpha2,  // the same factor as bfOneMinusSrcAlpha
};

enum T3dBlendEquation : uint8_t { beAdd, beSubtract, beReverseSubtract, beMin, beMax };

enum T3dStencilOp : uint8_t {
  soKeep,
  soZero,
  soReplace,
  soIncr,
  soDecr,
  soInvert,
  soIncrWrap,
  soDecrWrap,
};

enum T3dDepthMode : uint8_t {
  dmTestWrite,  // depth test on, depth writes on
  dmTestOnly,   // depth test on, depth writes off
  dmOff,        // depth test off; the write mask is left as it was
};

enum T3dContextTarget : uint8_t {
  ctWindow,          // a context on a window
  ctPbuffer,         // an off-screen pixel buffer
  ctPbufferTexture,  // an off-screen pixel buffer that textures bind directly as their image
};

// The buffers the context's Clear clears.
enum T3dClearBuffer : uint8_t { clColor, clDepth, clStencil };
using T3dClearBuffers = TSet<T3dClearBuffer>;

// The buffers a storage area of the device keeps.
enum T3dStoreageBuffer : uint8_t { sbFrontColor, sbBackColor, sbDepth, sbStencil };
using T3dStoreageBuffers = TSet<T3dStoreageBuffer>;

// Which settings of a T3dViewport to apply: the rectangle as viewport, Near and Far as depth
// range, the rectangle as scissor box, and the scissor test switched to ScissorEnabled.
enum T3dViewportFlag : uint8_t { vfViewport, vfDepthRange, vfScissorBox, vfScissorTest };
using T3dViewportFlags = TSet<T3dViewportFlag>;

// Which values of a T3dClearValues to set.
enum T3dClearValueFlag : uint8_t { cvColor, cvDepth, cvStencil, cvAccum };
using T3dClearValueFlags = TSet<T3dClearValueFlag>;

// A request for a context; the context keeps a copy and hands it back through GetParams.
struct T3dContextParams {
  // Window context: a borderless window over the desktop, and a display-mode switch to
  // Width x Height at ColorBits and Frequency when both sizes are above 0.
  bool Fullscreen;
  int32_t Width;   // display-mode width; size of an off-screen target
  int32_t Height;  // display-mode height; size of an off-screen target
  int32_t Depth;   // third extent of an off-screen target
  // Window: above 0 prefers double-buffered formats. Off-screen: the double-buffer attribute,
  // and 0 makes the context read from its front buffer.
  int32_t DoubleBuffer;
  // Display-mode and off-screen colour depth; 32 makes a ctPbufferTexture bind as RGBA.
  int32_t ColorBits;
  int32_t DepthBits;    // depth bits of an off-screen buffer
  int32_t StencilBits;  // carried, not consulted
  int32_t AlphaBits;    // carried, not consulted
  bool Stereo;          // prefer stereo pixel formats, else mono ones
  // An off-screen context shares textures and display lists with the current context.
  bool ShareLists;
  bool Reserved;  // always false
  bool VSync;     // swap interval 1 (else 0) when the swap-control extension is there
  int32_t Frequency;  // refresh rate of the display mode
  bool Software;      // prefer non-accelerated pixel formats, else accelerated ones
  T3dContextTarget TargetKind;
};

static_assert(sizeof(T3dContextParams) == 48);
static_assert(offsetof(T3dContextParams, Width) == 4);
static_assert(offsetof(T3dContextParams, AlphaBits) == 32);
static_assert(offsetof(T3dContextParams, Stereo) == 36);
static_assert(offsetof(T3dContextParams, VSync) == 39);
static_assert(offsetof(T3dContextParams, Frequency) == 40);
static_assert(offsetof(T3dContextParams, Software) == 44);
static_assert(offsetof(T3dContextParams, TargetKind) == 45);

// A request for a texture. The image and context slots hold counted references.
struct T3dTextureParams {
  // Sizes used when neither a face image nor a source context gives one; below 1 counts as 1.
  int32_t Width;
  int32_t Height;
  int32_t Depth;
  int32_t Reserved;    // kept with the texture, not consulted
  int32_t LevelCount;  // mipmap levels per face; below 1 counts as 1
  T3dMipmapMode MipmapMode;
  T3dWrapMode Wrap;  // for every texture coordinate
  bool Filter;       // linear filtering, else nearest
  T3dTextureFormat Format;
  T3dTextureKind Kind;
  uint8_t Reserved2;  // not consulted
  // Level-0 image of each face, indexed by T3dCubeFace; element 0 is the image of a non-cube
  // texture and, when present, gives the size.
  TRef<IFlexibleImage> Images[6];
  // Element 0 is the source context of a render-to-texture texture and gives the size when no
  // face image does; elements 1..5 are not consulted.
  TRef<I3dContext> Contexts[6];
};

static_assert(offsetof(T3dTextureParams, LevelCount) == 16);
static_assert(offsetof(T3dTextureParams, MipmapMode) == 20);
static_assert(offsetof(T3dTextureParams, Kind) == 24);
static_assert(offsetof(T3dTextureParams, Reserved2) == 25);
// The references follow at the next pointer boundary: 28 with 4-byte, 32 with 8-byte pointers.
static_assert(sizeof(TRef<IFlexibleImage>) == sizeof(void*));
static_assert(offsetof(T3dTextureParams, Images) == (sizeof(void*) == 8 ? 32 : 28));
static_assert(sizeof(T3dTextureParams) ==
              offsetof(T3dTextureParams, Images) + 12 * sizeof(void*));

// A context's capabilities, filled once when the context is set up.
struct T3dCaps {
  int32_t ModelViewMatrices;  // 2 with usable vertex weighting, else 1
  int32_t TextureUnits;       // 1 without usable multitexturing
  int32_t MaxLights;
  int32_t MaxTextureWidth;
  int32_t MaxTextureHeight;     // the same query as the width
  int32_t Max3DTextureWidth;    // 0 without usable 3D textures
  int32_t Max3DTextureHeight;   // the same value
  int32_t Max3DTextureDepth;    // the same value
  bool TexEnvCombine;
  bool TexEnvDot3;
  bool Texture3D;
  bool CubeMap;
  bool VertexProgramNV;
  bool TextureShaderNV;  // whether the render-to-texture parts of the show run
};

static_assert(sizeof(T3dCaps) == 40 && offsetof(T3dCaps, TexEnvCombine) == 32);
static_assert(offsetof(T3dCaps, TextureShaderNV) == 37);

// Taken by the context's SetViewport; Flags say which settings apply.
struct T3dViewport {
  T3dViewportFlags Flags;
  bool ScissorEnabled;  // the scissor test state applied with vfScissorTest
  uint32_t X;           // left edge
  uint32_t Y;           // bottom edge
  uint32_t Width;
  uint32_t Height;
  float Near;  // near end of the depth range
  float Far;   // far end of the depth range
};

static_assert(sizeof(T3dViewport) == 28 && offsetof(T3dViewport, ScissorEnabled) == 1);
static_assert(offsetof(T3dViewport, X) == 4 && offsetof(T3dViewport, Near) == 20);

// Taken by the context's SetClearValues; Flags say which values are set.
struct T3dClearValues {
  T3dClearValueFlags Flags;
  TColor4f Color;  // the colour buffer's clear value
  TColor4f Accum;  // the accumulation buffer's clear value
  double Depth;
  int32_t Stencil;
};

static_assert(offsetof(T3dClearValues, Color) == 4 && offsetof(T3dClearValues, Accum) == 20);
static_assert(offsetof(T3dClearValues, Depth) == 40 && offsetof(T3dClearValues, Stencil) == 48);
static_assert(sizeof(T3dClearValues) == 56);

// One batch of indexed drawing; a face list stores each face in 16 float slots, bit for bit.
struct T3dFace {
  uint32_t Reserved0[3];  // not written by AddPrimitives; nothing reads it
  TVector3f Vectors[3];   // zero from AddPrimitives; nothing reads them
  int32_t Reserved1;      // zero from AddPrimitives; nothing reads it
  int32_t First;          // position of the batch's first index in the index data
  int32_t Count;          // number of indices in the batch
  T3dPrimitive Kind;
};

static_assert(sizeof(T3dFace) == 16 * sizeof(float));
static_assert(offsetof(T3dFace, Vectors) == 12 && offsetof(T3dFace, Reserved1) == 48);
static_assert(offsetof(T3dFace, First) == 52 && offsetof(T3dFace, Count) == 56);
static_assert(offsetof(T3dFace, Kind) == 60);

// A material as one record, taken by the context's SetMaterial.
struct T3dMaterial {
  T3dMaterialFace Face;  // the faces it applies to
  TColor4f Ambient;
  TColor4f Diffuse;
  TColor4f Specular;
  TColor4f Emission;
  float Shininess;  // specular exponent
};

static_assert(sizeof(T3dMaterial) == 72 && offsetof(T3dMaterial, Ambient) == 4);
static_assert(offsetof(T3dMaterial, Emission) == 52 && offsetof(T3dMaterial, Shininess) == 68);

static_assert(sizeof(T3dVertexFormat) == 4 && sizeof(T3dClearBuffers) == 1);
static_assert(sizeof(T3dStoreageBuffers) == 1 && sizeof(T3dViewportFlags) == 1);
static_assert(sizeof(T3dClearValueFlags) == 1);
