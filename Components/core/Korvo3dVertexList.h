// The vertex list (part of the engine's base unit): builds an interleaved vertex array in the
// manner of immediate-mode drawing. The caller chooses the attributes, sets those of a current
// vertex and emits it; attributes not set again carry over to the next vertex. Equal vertices
// can be merged, reporting the index of the vertex found or added.
#pragma once

#include <cstdint>
#include <vector>

#include "Components/core/Korvo3dLists.h"

// A value list whose element is one vertex laid out by the format: position, normal, the
// one-value attribute, colour, secondary colour, texture coordinate sets 1..8 and program
// attributes 0..7, each present one after the last.
class T3dVertexList : public TImplements<T3dValueList, I3dVertexList> {
 public:
  // Values the current vertex holds: the largest layout a vertex can have.
  static constexpr int32_t kCurrentValues = 101;

  T3dVertexList();

  // Address of that attribute of vertex Index; null when the format lacks it. The attribute's
  // first value must lie inside the storage (ERangeError).
  float* GetPosition(int32_t Index) override;
  float* GetNormal(int32_t Index) override;
  float* GetColor(int32_t Index) override;
  float* GetTexCoord(int32_t Index) override;
  void ReservedA() override {}
  void ReservedB() override {}
  void SetFormat(T3dVertexFormat NewFormat) override;
  // Recomputes the attribute offsets and the value size from the format and the texture
  // coordinate sizes.
  void UpdateLayout() override;
  // Appends the current vertex, or with merging on finds an equal one (LastIndex).
  void EmitVertex() override;
  T3dVertexFormat GetFormat() override { return Format; }
  void Vertex(float X, float Y, float Z) override;
  void Vertexv(const float* Position) override;
  void Normal(float X, float Y, float Z) override;
  void Normalv(const float* Values) override;
  void Color(float R, float G, float B, float A) override;
  void Colorv(const float* Values) override;
  // Texture coordinates of unit 1..5; other units raise the engine's Exception "weff".
  void TexCoord(uint8_t Unit, float U, float V) override;
  void TexCoordv(uint8_t Unit, const float* Coords) override;
  // Takes effect at the next SetFormat.
  void SetTexCoordSizes(const std::vector<int32_t>& Sizes) override { TexCoordSizes = Sizes; }
  void SetDedupe(bool Value) override { Dedupe = Value; }
  bool GetDedupe() override { return Dedupe; }
  void SetLastIndex(int32_t Index) override { LastIndex = Index; }
  int32_t GetLastIndex() override { return LastIndex; }
  // Makes no buffer: Buffer comes back null.
  void CreateBuffer(TRef<I3dDevice> Device, TRef<I3dVertexBuffer>& Buffer) override;

  // ---- fields ----
  // Values per vertex of each present attribute from vaTexCoord1 on, in attribute order.
  std::vector<int32_t> TexCoordSizes;
  // Position of each attribute inside an element in values; -1 when absent.
  int32_t AttrOffset[vaAttrib15 + 1];
  float Current[kCurrentValues] = {};
  T3dVertexFormat Format;
  bool Dedupe = false;
  int32_t LastIndex = 0;

 private:
  // Writes Size values into the current vertex at the attribute's offset (ERangeError when
  // the attribute is absent or would pass the end of the current vertex).
  void SetCurrent(T3dVertexAttribute Attribute, const float* Values, int32_t Size);
  // The attribute's address in vertex Index, or null when the format lacks it.
  float* AttributeAt(T3dVertexAttribute Attribute, int32_t Index);
};
