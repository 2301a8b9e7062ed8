// The vertex list.
#include "Components/core/Korvo3dVertexList.h"

#include <cstring>

#include "Components/core/smallSysUtils.h"
#include "platform/rtl/Checked.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Values of the attributes with a fixed size: position, normal, the one-value attribute,
// colour, secondary colour. The attributes after them up to the eighth program attribute take
// their sizes from the texture coordinate sizes; the rest are not laid out.
constexpr int32_t kFixedSizes[vaTexCoord1] = {3, 3, 1, 4, 4};
constexpr int32_t kLaidOut = vaAttrib7 + 1;

}  // namespace

T3dVertexList::T3dVertexList() {
  for (int32_t& offset : AttrOffset) offset = -1;
}

float* T3dVertexList::AttributeAt(T3dVertexAttribute Attribute, int32_t Index) {
  if (!Format.Contains(Attribute)) return nullptr;
  const int32_t value = CheckedAdd(CheckedMul(Index, ValueSize), AttrOffset[Attribute]);
  if (value < 0 || static_cast<size_t>(value) >= Data.size()) throw ERangeError();
  ValuesChanged();  // the caller may write through the address
  return Data.data() + value;
}

float* T3dVertexList::GetPosition(int32_t Index) { return AttributeAt(vaPosition, Index); }
float* T3dVertexList::GetNormal(int32_t Index) { return AttributeAt(vaNormal, Index); }
float* T3dVertexList::GetColor(int32_t Index) { return AttributeAt(vaColor, Index); }
float* T3dVertexList::GetTexCoord(int32_t Index) { return AttributeAt(vaTexCoord1, Index); }

void T3dVertexList::SetFormat(T3dVertexFormat NewFormat) {
  Format = NewFormat;
  UpdateLayout();
}

// Lays the present attributes out one after another in attribute order. Too few texture
// coordinate sizes, a size below 1 or more values than the current vertex holds raise
// ERangeError, leaving the value size as it was.
void T3dVertexList::UpdateLayout() {
  int32_t offset = 0;
  size_t next = 0;
  for (int32_t a = 0; a < kLaidOut; ++a) {
    const auto attribute = static_cast<T3dVertexAttribute>(a);
    if (!Format.Contains(attribute)) {
      AttrOffset[a] = -1;
      continue;
    }
    AttrOffset[a] = offset;
    int32_t size;
    if (a < vaTexCoord1) {
      size = kFixedSizes[a];
    } else {
      if (next >= TexCoordSizes.size()) throw ERangeError();
      size = TexCoordSizes[next++];
      if (size < 1) throw ERangeError();
    }
    offset = CheckedAdd(offset, size);
  }
  if (offset > kCurrentValues) throw ERangeError();
  SetValueSize(offset);
}

void T3dVertexList::EmitVertex() {
  // The value size can be changed past the current vertex through the value list operations.
  if (ValueSize > kCurrentValues) throw ERangeError();
  if (Dedupe)
    LastIndex = FindOrAdd(Current);
  else
    Add(Current);
}

void T3dVertexList::SetCurrent(T3dVertexAttribute Attribute, const float* Values, int32_t Size) {
  const int32_t offset = AttrOffset[Attribute];
  if (offset < 0 || offset > kCurrentValues - Size) throw ERangeError();
  std::memcpy(Current + offset, Values, static_cast<size_t>(Size) * sizeof(float));
}

void T3dVertexList::Vertex(float X, float Y, float Z) {
  const float values[3] = {X, Y, Z};
  Vertexv(values);
}

void T3dVertexList::Vertexv(const float* Position) {
  if (Format.Contains(vaPosition)) SetCurrent(vaPosition, Position, 3);
  EmitVertex();
}

void T3dVertexList::Normal(float X, float Y, float Z) {
  const float values[3] = {X, Y, Z};
  Normalv(values);
}

void T3dVertexList::Normalv(const float* Values) {
  if (Format.Contains(vaNormal)) SetCurrent(vaNormal, Values, 3);
}

void T3dVertexList::Color(float R, float G, float B, float A) {
  const float values[4] = {R, G, B, A};
  Colorv(values);
}

void T3dVertexList::Colorv(const float* Values) {
  if (Format.Contains(vaColor)) SetCurrent(vaColor, Values, 4);
}

void T3dVertexList::TexCoord(uint8_t Unit, float U, float V) {
  const float values[2] = {U, V};
  TexCoordv(Unit, values);
}

// The first two values of texture coordinate set Unit; the format is not consulted, so an
// absent set is a range error through its offset.
void T3dVertexList::TexCoordv(uint8_t Unit, const float* Coords) {
  if (Unit < 1 || Unit > 5) throw smallSysUtils::Exception("weff");
  SetCurrent(static_cast<T3dVertexAttribute>(vaTexCoord1 + Unit - 1), Coords, 2);
}

void T3dVertexList::CreateBuffer(TRef<I3dDevice> Device, TRef<I3dVertexBuffer>& Buffer) {
  (void)Device;
  Buffer.Reset();
}
