// The grid generator. Vertex (h, i), row h of N2 + 1 and column i of N1 + 1, has the number
// (N1 + 1) * h + i + VertexBase; column i is one triangle strip zig-zagging between columns i and
// i + 1 from row 0 up. Counts and index arithmetic are overflow-checked (EIntOverflow).
#include "Components/scene/korvo3dCreators.h"

#include <cstring>

#include "platform/rtl/Checked.h"

namespace {

using Extended = long double;

constexpr uint8_t kFloatElements = 1;
constexpr uint8_t kTwoComponents = 1;
constexpr uint8_t kThreeComponents = 2;

// Orientations 0..2 wind counter-clockwise seen along their normal axis, 3..5 the other way.
constexpr int32_t kLastOrientation = 5;

bool KnownOrientation(int32_t orientation) { return orientation >= 0 && orientation <= kLastOrientation; }

// Where vertex (0, 0) lies: the grid is centred on the origin within its plane.
TVector3f GridOrigin(int32_t orientation, float width, float height) {
  const float halfWidth = -static_cast<float>(Extended{width} / 2.0L);
  const float halfHeight = -static_cast<float>(Extended{height} / 2.0L);
  switch (orientation % 3) {
    case 0: return {halfWidth, halfHeight, 0.0f};
    case 1: return {halfWidth, 0.0f, halfHeight};
    default: return {0.0f, halfWidth, halfHeight};
  }
}

// The point a along the width and b along the height of the grid's plane, Offset off it.
TVector3f GridPoint(int32_t orientation, const TVector3f& origin, float a, float b, float offset) {
  TVector3f step;
  switch (orientation % 3) {
    case 0: step = {a, b, offset}; break;
    case 1: step = {a, offset, b}; break;
    default: step = {offset, a, b}; break;
  }
  return TVector::Add(origin, step);
}

// The grid coordinate of line n of cells of extent / cells each: the division first, then the
// product, each rounded to a float.
float GridCoordinate(float extent, int32_t cells, int32_t n) {
  const float cell = static_cast<float>(Extended{extent} / cells);
  return static_cast<float>(Extended{cell} * n);
}

void Write(void* address, const void* value, size_t size) { std::memcpy(address, value, size); }

}  // namespace

// The buffers are twice the vertex count the grid fills, and the index buffer four times it;
// the tails keep what the allocation left in them.
void TGeomStuff::CreateGrid(TRef<I3dDevice> Device, T3dVertexFormat Flags, const std::vector<int32_t>& TexDims,
                            TRef<I3dObjectBuffer>& ObjectBuffer, TRef<I3dFaceList>& FaceList, float Width,
                            float Height, int32_t N1, int32_t N2) {
  (void)TexDims;
  if (!ObjectBuffer) Device->CreateObjectBuffer(0, ObjectBuffer);
  const int32_t vertexCount = CheckedMul(int32_t{2}, CheckedMul(CheckedAdd(N1, 1), CheckedAdd(N2, 1)));

  TRef<I3dVertexBuffer> positions;
  TRef<I3dVertexBuffer> normals;
  TRef<I3dVertexBuffer> texCoords;
  TRef<I3dIndexBuffer> indices;
  if (Flags.Contains(vaPosition))
    ObjectBuffer->CreateVertexBuffer(vertexCount, kFloatElements, kThreeComponents, nullptr, positions);
  if (Flags.Contains(vaNormal))
    ObjectBuffer->CreateVertexBuffer(vertexCount, kFloatElements, kThreeComponents, nullptr, normals);
  if (Flags.Contains(vaTexCoord1))
    ObjectBuffer->CreateVertexBuffer(vertexCount, kFloatElements, kTwoComponents, nullptr, texCoords);
  ObjectBuffer->CreateIndexBuffer(CheckedMul(int32_t{2}, vertexCount), nullptr, indices);

  const TVector3f normal = {0.0f, 0.0f, 1.0f};
  FillGrid(Flags, 0, positions, normals, texCoords, 0, indices, FaceList, 0, 0.0f, normal, Width, Height, N1, N2);
}

void TGeomStuff::FillGrid(T3dVertexFormat Flags, int32_t VertexBase, TRef<I3dVertexBuffer> Positions,
                          TRef<I3dVertexBuffer> Normals, TRef<I3dVertexBuffer> TexCoords, int32_t IndexBase,
                          TRef<I3dIndexBuffer> Indices, TRef<I3dFaceList> FaceList, int32_t Orientation,
                          float Offset, const TVector3f& Normal, float Width, float Height, int32_t N1, int32_t N2) {
  const bool known = KnownOrientation(Orientation);
  const TVector3f origin = GridOrigin(known ? Orientation : 0, Width, Height);
  const int32_t rowLength = CheckedAdd(N1, 1);
  const auto vertexNumber = [&](int32_t h, int32_t i) {
    return CheckedAdd(CheckedAdd(CheckedMul(rowLength, h), i), VertexBase);
  };

  for (int32_t h = 0; h <= N2; ++h) {
    const float b = GridCoordinate(Height, N2, h);
    for (int32_t i = 0; i <= N1; ++i) {
      const int32_t v = vertexNumber(h, i);
      if (Flags.Contains(vaPosition) && known) {
        const TVector3f point = GridPoint(Orientation, origin, GridCoordinate(Width, N1, i), b, Offset);
        Write(Positions->GetAddress3f(v), &point, sizeof point);
      }
      if (Flags.Contains(vaNormal)) Write(Normals->GetAddress3f(v), &Normal, sizeof Normal);
      if (Flags.Contains(vaTexCoord1)) {
        const TVector2f uv = {static_cast<float>(Extended(i) / N1), static_cast<float>(Extended(h) / N2)};
        Write(TexCoords->GetAddress2f(v), &uv, sizeof uv);
      }
    }
  }

  // Faces only over indices written here: an unknown orientation leaves both out.
  if (!known) return;
  const int32_t stripLength = CheckedMul(int32_t{2}, CheckedAdd(N2, 1));
  const bool reversed = Orientation > 2;
  for (int32_t h = 0; h <= N2; ++h) {
    for (int32_t i = 0; i < N1; ++i) {
      const int32_t p = CheckedAdd(CheckedAdd(CheckedMul(int32_t{2}, h), CheckedMul(stripLength, i)), IndexBase);
      const uint32_t left = static_cast<uint32_t>(vertexNumber(h, i));
      const uint32_t right = static_cast<uint32_t>(vertexNumber(h, CheckedAdd(i, 1)));
      const uint32_t pair[2] = {reversed ? right : left, reversed ? left : right};
      Write(Indices->GetIndexAddress(p), &pair[0], sizeof pair[0]);
      Write(Indices->GetIndexAddress(CheckedAdd(p, 1)), &pair[1], sizeof pair[1]);
    }
  }
  for (int32_t i = 0; i < N1; ++i)
    FaceList->AddPrimitives(CheckedAdd(CheckedMul(stripLength, i), IndexBase), stripLength, ptTriangleStrip, -1);
}
