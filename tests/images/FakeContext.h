// A stand-in render context for the texture image's tests: it reports the width, height and
// depth it is given and does nothing else, as the image needs no more of a context.
#pragma once

#include <cstdint>

#include "Components/core/Korvo3dBase.h"

// Implements the I3dContext interface so that code wanting a context can run without a window,
// device or driver call. Three integers are its whole state: the constructor fills them, their
// setters overwrite them and their getters hand them back. The remaining setters and commands have
// empty bodies, and the remaining getters return a value-initialized result, so nothing set
// through them can be read back. No call depends on an earlier one, and scene, matrix and
// allocation calls may come in any order or unbalanced.
class TFakeContext : public TInterfaced<I3dContext> {
 public:
  // The three values share one type, so swapped arguments still compile; the order is width,
  // height, depth. They are stored unchecked, so zero or negative sizes are reported as given.
  TFakeContext(int32_t width, int32_t height, int32_t depth) : width_(width), height_(height), depth_(depth) {}

  void MakeCurrent() override {}
  void Deactivate() override {}
  void SetViewport(const T3dViewport&) override {}
  void ResetViewport() override {}
  // The reference arrives by value and is not stored, so the context does not keep a texture alive
  // after the call.
  void SetTexture(uint8_t, TRef<I3dTexture>) override {}
  void SetCoordGeneration(uint8_t, T3dTexGenCoord, T3dTexGenMode, const TVector4f&) override {}
  void SetTextureEnvColor(uint8_t, const TColor4f&) override {}
  void SetRGBMode(uint8_t, T3dCombineSource, T3dCombineOperand, T3dCombineSource, T3dCombineOperand, T3dCombineSource,
                  T3dCombineOperand, T3dCombineFunc, float) override {}
  void SetAlphaMode(uint8_t, T3dCombineSource, T3dCombineOperand, T3dCombineSource, T3dCombineOperand, T3dCombineSource,
                    T3dCombineOperand, T3dCombineFunc, float) override {}
  void SetStencilTest(bool) override {}
  void SetStencilFunc(T3dCompareFunc, int32_t, uint32_t) override {}
  void SetStencilMask(uint32_t) override {}
  void SetStencilOp(T3dStencilOp, T3dStencilOp, T3dStencilOp) override {}
  void SetMatrixMode(T3dMatrixKind) override {}
  // The result is the same whatever SetMatrixMode was last given.
  T3dMatrixKind GetMatrixMode() override { return {}; }
  void Perspective(T3dMatrixKind, float, float, float, float) override {}
  void Ortho(T3dMatrixKind, float, float, float, float, float, float) override {}
  void LoadIdentity(T3dMatrixKind) override {}
  void TranslateMatrix(T3dMatrixKind, float, float, float) override {}
  void RotateMatrix(T3dMatrixKind, float, float, float, float) override {}
  void ScaleMatrix(T3dMatrixKind, float, float, float) override {}
  void LookAt(T3dMatrixKind, const TVector3f&, const TVector3f&, const TVector3f&) override {}
  void MultMatrix(T3dMatrixKind, const TMatrix4f&) override {}
  void LoadMatrix(T3dMatrixKind, const TMatrix4f&) override {}
  // The output matrix is left untouched, so a caller that reads it afterwards sees what it held
  // before the call.
  void GetMatrix(T3dMatrixKind, TMatrix4f&) override {}
  void PushMatrix(T3dMatrixKind) override {}
  void PeekMatrix(T3dMatrixKind) override {}
  void PopMatrix(T3dMatrixKind) override {}
  // Each call returns 0, so two lights allocated in a row share one index; nothing is reserved and
  // there is no exhaustion to run into.
  uint8_t AllocLight() override { return {}; }
  void FreeLight(uint8_t) override {}
  void FreeAllLights() override {}
  // As with lights, each caller gets unit 0, however many units are already in use.
  uint8_t AllocTextureUnit() override { return {}; }
  void FreeTextureUnit(uint8_t) override {}
  void FreeAllTextureUnits() override {}
  void SetClearValues(const T3dClearValues&) override {}
  void SetLineWidth(float) override {}
  void SetPointSize(float) override {}
  void SetBlendMode(T3dBlendFactor, T3dBlendFactor) override {}
  void SetBlendEquation(T3dBlendEquation) override {}
  void SetAlphaTest(T3dCompareFunc, float) override {}
  void SetDepthMode(T3dDepthMode) override {}
  void SetDepthFunc(T3dCompareFunc) override {}
  void SetDepthRange(const TVector2f&) override {}
  TVector2f GetDepthRange() override { return {}; }
  // The aspect is 0 and is not derived from the stored sizes: a context made as 640 by 480 still
  // answers 0 here.
  float GetAspect() override { return {}; }
  float GetFieldOfView() override { return {}; }
  void SetColorMask(bool, bool, bool, bool) override {}
  void SetColorMaskAll(bool) override {}
  void SetMaterial(const T3dMaterial&) override {}
  void SetMaterialColors(T3dMaterialFace, const TColor4f&, const TColor4f&, const TColor4f&, const TColor4f&,
                         float) override {}
  void SetMaterialColor(T3dMaterialFace, T3dColorParam, const TColor4f&) override {}
  void SetMaterialShininess(T3dMaterialFace, float) override {}
  void EnableClipPlane(uint8_t, bool) override {}
  void SetClipPlane(uint8_t, bool, float, float, float, float) override {}
  void SetClipPlaneD(uint8_t, bool, const double (&)[4]) override {}
  void SetLighting(bool) override {}
  void EnableLight(uint8_t, bool) override {}
  void SetLightColor(uint8_t, T3dColorParam, const TColor4f&) override {}
  void SetLightPosition(uint8_t, const TVector4f&) override {}
  void SetSpotCutoff(uint8_t, float) override {}
  void SetSpotExponent(uint8_t, float) override {}
  void SetSpotDirection(uint8_t, const TVector3f&) override {}
  void SetAmbientLight(const TColor4f&) override {}
  void SetLocalViewer(bool) override {}
  void SetSeparateSpecular(bool) override {}
  T3dCaps GetCaps() override { return {}; }
  void BeginScene() override {}
  void EndScene() override {}
  void Clear(T3dClearBuffers) override {}
  void SwapBuffers() override {}
  // Null, even after SetDevice was given an object.
  TObject* GetDevice() override { return {}; }
  void SetDevice(TObject*) override {}
  HWND GetWindow() override { return {}; }
  void SetWindow(HWND) override {}
  bool GetOffscreen() override { return {}; }
  void SetOffscreen(bool) override {}
  int32_t GetWidth() override { return width_; }
  // Changes only the number that GetWidth reports next; no buffer is resized and the height stays
  // as it was.
  void SetWidth(int32_t value) override { width_ = value; }
  int32_t GetHeight() override { return height_; }
  void SetHeight(int32_t value) override { height_ = value; }
  int32_t GetDepth() override { return depth_; }
  void SetDepth(int32_t value) override { depth_ = value; }
  // The parameters are ignored, so the sizes from the constructor or the setters survive an Init.
  void Init(const T3dContextParams&) override {}
  // Nothing is written to the destination buffer, here or in the four reads below, so its earlier
  // contents remain.
  void ReadPixels(int32_t, int32_t, int32_t, int32_t, void*) override {}
  void ReadFrontBuffer(int32_t, int32_t, int32_t, int32_t, void*) override {}
  void ReadBackBuffer(int32_t, int32_t, int32_t, int32_t, void*) override {}
  void ReadStencil(int32_t, int32_t, int32_t, int32_t, void*) override {}
  void ReadDepth(int32_t, int32_t, int32_t, int32_t, void*) override {}
  T3dCaps GetCapabilities() override { return {}; }
  // Value-initialized, so the stored width, height and depth do not show up in it.
  T3dContextParams GetParams() override { return {}; }

 private:
  int32_t width_;
  int32_t height_;
  int32_t depth_;
};
