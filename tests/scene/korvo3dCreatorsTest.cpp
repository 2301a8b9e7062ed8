// The grid generator: the buffers it appends, the vertices, texture coordinates, strips and
// faces it writes (checked against the rectangle's own geometry), the six orientations, the
// overflow checks, and a grid drawn through the device on the test X server.
#include "Components/scene/korvo3dCreators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "Components/core/Korvo3dLists.h"
#include "Components/opengl/Korvo3dOpenglDevice.h"
#include "Components/opengl/Korvo3dOpenglObjectBuffer.h"
#include "Components/opengl/newOpenGL.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Windows.h"
#include "platform/win/XDisplay.h"
#include "tests/support/FreshWindow.h"

namespace {

// The order matters to the tests that look buffers up by number: with positions and texture
// coordinates only, they are buffers 0 and 1. With normals as well, the normals take number 1 and
// the texture coordinates move to 2.
const T3dVertexFormat kPositionAndTexCoords = {vaPosition, vaTexCoord1};
const T3dVertexFormat kEverything = {vaPosition, vaNormal, vaTexCoord1};

// Copies three floats out of the buffer instead of keeping a pointer into it. The tests read
// normals through it too, as those are also three floats per vertex.
TVector3f Position(const TRef<I3dVertexBuffer>& buffer, int32_t v) {
  TVector3f p;
  std::memcpy(&p, buffer->GetAddress3f(v), sizeof p);
  return p;
}

TVector2f TexCoord(const TRef<I3dVertexBuffer>& buffer, int32_t v) {
  TVector2f t;
  std::memcpy(&t, buffer->GetAddress2f(v), sizeof t);
  return t;
}

// The position p counts indices, not bytes, and starts at the beginning of the whole index buffer,
// not of a strip.
uint32_t Index(const TRef<I3dIndexBuffer>& buffer, int32_t p) {
  uint32_t index;
  std::memcpy(&index, buffer->GetIndexAddress(p), sizeof index);
  return index;
}

T3dFace Face(const TRef<I3dFaceList>& faces, int32_t k) {
  T3dFace face;
  std::memcpy(&face, faces->GetItem(k), sizeof face);
  return face;
}

// First is a position in the index buffer, not a vertex number: a face with First 4 and Count 4
// gives the indices stored at positions 4 to 7, in strip order.
std::vector<uint32_t> StripIndices(const TRef<I3dIndexBuffer>& indices, const T3dFace& face) {
  std::vector<uint32_t> strip;
  for (int32_t k = 0; k < face.Count; ++k) strip.push_back(Index(indices, face.First + k));
  return strip;
}

void ExpectVector(const TVector3f& actual, double x, double y, double z, double tolerance = 0) {
  EXPECT_NEAR(actual.X, x, tolerance);
  EXPECT_NEAR(actual.Y, y, tolerance);
  EXPECT_NEAR(actual.Z, z, tolerance);
}

// Seen from +Z: twice the signed area of the triangle a, b, c (positive when counter-clockwise).
double TwiceSignedArea(const TVector3f& a, const TVector3f& b, const TVector3f& c) {
  // The Z component of (b - a) x (c - a), widened to double before the subtraction so that small
  // cells lose no digits. For (0, 0), (1, 0), (0, 1) it gives 1 * 1 - 0 * 0 = 1, twice the area of
  // one half.
  return (double{b.X} - a.X) * (double{c.Y} - a.Y) - (double{b.Y} - a.Y) * (double{c.X} - a.X);
}

// The unit axis (+-1 in one component) that the triangle's counter-clockwise side faces.
TVector3f Facing(const TVector3f& a, const TVector3f& b, const TVector3f& c) {
  // The cross product of the two edges from a, divided by its own length. The triangle must have
  // an area: three points in a line give a length of 0 and no direction.
  const double ux = double{b.X} - a.X, uy = double{b.Y} - a.Y, uz = double{b.Z} - a.Z;
  const double vx = double{c.X} - a.X, vy = double{c.Y} - a.Y, vz = double{c.Z} - a.Z;
  const double n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  return {static_cast<float>(n[0] / length), static_cast<float>(n[1] / length), static_cast<float>(n[2] / length)};
}

// Fixture for CreateGrid that needs no window: it makes a device but no context, and reads the
// results back through the buffers' own addresses.
class GridTest : public testing::Test {
 protected:
  // A grid from CreateGrid into a new object buffer and an empty face list.
  void Create(T3dVertexFormat flags, float width, float height, int32_t n1, int32_t n2) {
    // The face list is new on each call, but objects_ is kept, so a second Create in the same test
    // appends to the first grid's buffers unless objects_ is set to null before. The assertion at
    // the end leaves this helper only; the calling test goes on.
    faces_ = new T3dFaceList;
    TGeomStuff::CreateGrid(device_, flags, {}, objects_, faces_, width, height, n1, n2);
    ASSERT_TRUE(objects_);
  }
  // The number is the buffer's place in the order of creation, counted from 0 separately for
  // vertex and index buffers.
  TRef<I3dVertexBuffer> VertexBuffer(int32_t n) { return objects_->GetVertexBuffers()->GetItem(n); }
  TRef<I3dIndexBuffer> IndexBuffer(int32_t n) { return objects_->GetIndexBuffers()->GetItem(n); }

  TRef<I3dDevice> device_ = new T3dOpenGLDevice;
  TRef<I3dObjectBuffer> objects_;
  TRef<I3dFaceList> faces_;
};

// The smallest grid, checked in full: buffer sizes and formats, the order of the corners and the
// single strip.
TEST_F(GridTest, OneCellIsAUnitSquareWithOneStrip) {
  Create(kPositionAndTexCoords, 1, 1, 1, 1);
  ASSERT_EQ(objects_->GetVertexBuffers()->Count(), 2);
  ASSERT_EQ(objects_->GetIndexBuffers()->Count(), 1);

  const TRef<I3dVertexBuffer> positions = VertexBuffer(0);
  const TRef<I3dVertexBuffer> texCoords = VertexBuffer(1);
  // The buffers have room for twice the grid's vertices: 2 * (1 + 1) * (1 + 1) = 8, of which the
  // first four are checked below. The strides are three and two floats of 4 bytes.
  EXPECT_EQ(positions->GetCount(), 8);
  EXPECT_EQ(positions->GetFormat(), 2);
  EXPECT_EQ(positions->GetStride(), 12);
  EXPECT_EQ(texCoords->GetCount(), 8);
  EXPECT_EQ(texCoords->GetFormat(), 1);
  EXPECT_EQ(texCoords->GetStride(), 8);
  // Four indices per vertex, 4 * 4 = 16, although the only strip uses just four of them.
  EXPECT_EQ(IndexBuffer(0)->GetCount(), 16);

  // Vertices run along X first and then up in Y, starting at the lower left corner, and the
  // texture coordinates grow the same way.
  const float corners[4][3] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}};
  const float uvs[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int v = 0; v < 4; ++v) {
    ExpectVector(Position(positions, v), corners[v][0], corners[v][1], corners[v][2]);
    EXPECT_EQ(TexCoord(texCoords, v).X, uvs[v][0]) << "vertex " << v;
    EXPECT_EQ(TexCoord(texCoords, v).Y, uvs[v][1]) << "vertex " << v;
  }

  ASSERT_EQ(faces_->GetCount(), 1);
  const T3dFace face = Face(faces_, 0);
  EXPECT_EQ(face.First, 0);
  EXPECT_EQ(face.Count, 4);
  EXPECT_EQ(face.Kind, ptTriangleStrip);
  // The strip gives the triangles 0, 1, 2 and 2, 1, 3, both counter-clockwise seen from +Z.
  EXPECT_EQ(StripIndices(IndexBuffer(0), face), (std::vector<uint32_t>{0, 1, 2, 3}));
}

TEST_F(GridTest, OneCellSpansItsWidthAndHeight) {
  // Unequal sides would show width and height being swapped: 8 by 2 centred on the origin reaches
  // from -4 to 4 in X and from -1 to 1 in Y.
  Create(kPositionAndTexCoords, 8, 2, 1, 1);
  const TRef<I3dVertexBuffer> positions = VertexBuffer(0);
  ExpectVector(Position(positions, 0), -4, -1, 0);
  ExpectVector(Position(positions, 1), 4, -1, 0);
  ExpectVector(Position(positions, 2), -4, 1, 0);
  ExpectVector(Position(positions, 3), 4, 1, 0);
}

TEST_F(GridTest, EightByTwoCellsGiveEightStripsUpTheColumns) {
  Create(kPositionAndTexCoords, 8, 2, 8, 2);
  const TRef<I3dIndexBuffer> indices = IndexBuffer(0);
  ASSERT_EQ(faces_->GetCount(), 8);
  // Nine vertices a row: column 0 joins vertices 0, 9, 18 with 1, 10, 19.
  EXPECT_EQ(StripIndices(indices, Face(faces_, 0)), (std::vector<uint32_t>{0, 1, 9, 10, 18, 19}));
  // Each strip has 2 * (2 + 1) = 6 indices, a left and right pair for each of the three rows.
  // Column 3 pairs 3 with 4, then adds 9 for each row up.
  EXPECT_EQ(StripIndices(indices, Face(faces_, 3)), (std::vector<uint32_t>{3, 4, 12, 13, 21, 22}));
  EXPECT_EQ(StripIndices(indices, Face(faces_, 7)), (std::vector<uint32_t>{7, 8, 16, 17, 25, 26}));
  // Unit cells: vertex 13 is row 1, column 4.
  ExpectVector(Position(VertexBuffer(0), 13), 0, 0, 0);
  EXPECT_EQ(TexCoord(VertexBuffer(1), 13).X, 0.5f);
  EXPECT_EQ(TexCoord(VertexBuffer(1), 13).Y, 0.5f);
  // The last vertex, 9 * 2 + 8 = 26, is the upper right corner.
  ExpectVector(Position(VertexBuffer(0), 26), 4, 1, 0);
}

// Every vertex against the rectangle's own coordinates, and every strip against the geometry
// it must cover: counter-clockwise triangles seen from +Z that tile the rectangle exactly once.
struct TGridCase {
  // The two counts are cells, n1 along the width and n2 along the height, so there is one vertex
  // more than cells in each direction.
  float width, height;
  int32_t n1, n2;
};

// GoogleTest finds this overload by its parameter type and prints the case with it when a test
// fails.
void PrintTo(const TGridCase& c, std::ostream* os) {
  *os << c.width << " x " << c.height << " in " << c.n1 << " x " << c.n2;
}

class GridGeometryTest : public GridTest, public testing::WithParamInterface<TGridCase> {};

// The buffers are compared with independently computed coordinates first. The strips are then
// judged by geometry alone: each triangle must be counter-clockwise and stay within its column,
// and the areas must add up to the rectangle.
TEST_P(GridGeometryTest, VerticesAndStripsTileTheRectangle) {
  const TGridCase c = GetParam();
  Create(kEverything, c.width, c.height, c.n1, c.n2);
  const TRef<I3dVertexBuffer> positions = VertexBuffer(0);
  const TRef<I3dVertexBuffer> normals = VertexBuffer(1);
  const TRef<I3dVertexBuffer> texCoords = VertexBuffer(2);
  const TRef<I3dIndexBuffer> indices = IndexBuffer(0);
  const int32_t vertices = (c.n1 + 1) * (c.n2 + 1);
  EXPECT_EQ(positions->GetCount(), 2 * vertices);
  EXPECT_EQ(indices->GetCount(), 4 * vertices);

  // Positions are floats, so their rounding error grows with the size of the grid; the allowance
  // grows with the longer side, for example 8e-6 for the 8 x 2 grids.
  const double tolerance = 1e-6 * std::max(c.width, c.height);
  for (int32_t h = 0; h <= c.n2; ++h) {
    for (int32_t i = 0; i <= c.n1; ++i) {
      // Row h starts after h full rows of n1 + 1 vertices. In the 7 x 4 grid, row 2 starts at
      // vertex 16.
      const int32_t v = (c.n1 + 1) * h + i;
      const double u = double(i) / c.n1, w = double(h) / c.n2;
      ExpectVector(Position(positions, v), c.width * (u - 0.5), c.height * (w - 0.5), 0, tolerance);
      ExpectVector(Position(normals, v), 0, 0, 1);
      EXPECT_NEAR(TexCoord(texCoords, v).X, u, 1e-7);
      EXPECT_NEAR(TexCoord(texCoords, v).Y, w, 1e-7);
    }
  }

  ASSERT_EQ(faces_->GetCount(), c.n1);
  double area = 0;
  for (int32_t i = 0; i < c.n1; ++i) {
    const T3dFace face = Face(faces_, i);
    // The strips lie one behind the other without gaps. With 4 cells up a column each takes 10
    // indices, so column 3 starts at position 30.
    ASSERT_EQ(face.First, 2 * (c.n2 + 1) * i);
    ASSERT_EQ(face.Count, 2 * (c.n2 + 1));
    ASSERT_EQ(face.Kind, ptTriangleStrip);
    const std::vector<uint32_t> strip = StripIndices(indices, face);
    const double left = c.width * (double(i) / c.n1 - 0.5), right = c.width * (double(i + 1) / c.n1 - 0.5);
    // A strip of m indices holds m - 2 triangles. The sum is on the left because size() is
    // unsigned, and subtracting 2 from a shorter strip would wrap to a huge number.
    for (size_t k = 0; k + 2 < strip.size(); ++k) {
      // The indices are checked before they are used to read positions. The buffer has room for
      // twice the vertices, so a wrong index could otherwise quietly read an entry outside the
      // grid.
      for (size_t j = k; j < k + 3; ++j) ASSERT_LT(strip[j], static_cast<uint32_t>(vertices));
      // A strip turns every second triangle round to keep one winding.
      const TVector3f a = Position(positions, static_cast<int32_t>(strip[k % 2 == 0 ? k : k + 1]));
      const TVector3f b = Position(positions, static_cast<int32_t>(strip[k % 2 == 0 ? k + 1 : k]));
      const TVector3f d = Position(positions, static_cast<int32_t>(strip[k + 2]));
      const double twice = TwiceSignedArea(a, b, d);
      // Strictly greater than 0 rules out clockwise triangles and also ones without an area, which
      // the sum below would not notice.
      ASSERT_GT(twice, 0) << "column " << i << ", triangle " << k;
      area += twice / 2;
      // Each corner is compared with whichever column edge it is nearer to. The total area alone
      // would not tell if a triangle of the right size lay in the wrong column.
      for (const TVector3f* p : {&a, &b, &d}) {
        ASSERT_NEAR(p->X, p->X < (left + right) / 2 ? left : right, tolerance) << "column " << i;
      }
    }
  }
  // The allowance is relative to the area, as the rounding of many triangles adds up: the 100 x
  // 100 grid sums 20000 of them.
  EXPECT_NEAR(area, double{c.width} * c.height, 1e-4 * c.width * c.height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GridGeometryTest,
                         testing::Values(TGridCase{1, 1, 1, 1}, TGridCase{8, 2, 1, 1}, TGridCase{8, 2, 8, 2},
                                         TGridCase{3, 5, 7, 4}, TGridCase{2, 2, 100, 100}),
                         [](const testing::TestParamInfo<TGridCase>& param) {
                           // Test names may hold no dots and must be unique, so the sizes are cut
                           // to whole numbers, giving names like 8x2In8x2. Two cases that differ
                           // only in the fraction of a size would get the same name.
                           const TGridCase& c = param.param;
                           return std::to_string(int(c.width)) + "x" + std::to_string(int(c.height)) + "In" +
                                  std::to_string(c.n1) + "x" + std::to_string(c.n2);
                         });

TEST_F(GridTest, OneHundredSquaredStartsAStripEvery202Indices) {
  Create(kPositionAndTexCoords, 2, 2, 100, 100);
  ASSERT_EQ(faces_->GetCount(), 100);
  // One strip takes 2 * 101 = 202 indices, two for each of the 101 rows of vertices.
  for (int32_t i = 0; i < 100; ++i) EXPECT_EQ(Face(faces_, i).First, 202 * i);
  EXPECT_EQ(Face(faces_, 99).Count, 202);
  // The last index pair joins the top row's last two vertices: 101 * 100 + 99 and + 100.
  EXPECT_EQ(Index(IndexBuffer(0), 202 * 99 + 200), 10199u);
  EXPECT_EQ(Index(IndexBuffer(0), 202 * 99 + 201), 10200u);
  // Double the 10201 vertices and four indices for each, by the same rule as for a single cell.
  EXPECT_EQ(VertexBuffer(0)->GetCount(), 2 * 101 * 101);
  EXPECT_EQ(IndexBuffer(0)->GetCount(), 4 * 101 * 101);
}

TEST_F(GridTest, OnlyTheAskedBuffersAreMade) {
  Create(T3dVertexFormat{vaPosition}, 1, 1, 1, 1);
  EXPECT_EQ(objects_->GetVertexBuffers()->Count(), 1);
  EXPECT_EQ(objects_->GetIndexBuffers()->Count(), 1);
  EXPECT_EQ(VertexBuffer(0)->GetFormat(), 2);

  // Other attributes are ignored; the index buffer is always made.
  objects_ = nullptr;
  // From a null object buffer again; otherwise the new grid would be appended and the buffers of
  // the first would be counted too. The face is still written although the grid has no positions.
  Create(T3dVertexFormat{vaColor, vaTexCoord2}, 1, 1, 1, 1);
  EXPECT_EQ(objects_->GetVertexBuffers()->Count(), 0);
  EXPECT_EQ(objects_->GetIndexBuffers()->Count(), 1);
  EXPECT_EQ(faces_->GetCount(), 1);
}

TEST_F(GridTest, AFilledObjectBufferAndFaceListAreAppendedTo) {
  // The object buffer exists and already holds one buffer of each kind, so the grid's own buffers
  // must follow at vertex numbers 1 and 2 and index number 1.
  device_->CreateObjectBuffer(0, objects_);
  TRef<I3dVertexBuffer> earlierVertices;
  TRef<I3dIndexBuffer> earlierIndices;
  objects_->CreateVertexBuffer(3, 1, 3, nullptr, earlierVertices);
  objects_->CreateIndexBuffer(5, nullptr, earlierIndices);
  // A second reference keeps the first object alive, so the comparison after the call cannot be
  // fooled by a new object placed at a freed address.
  const TRef<I3dObjectBuffer> before = objects_;
  TRef<I3dFaceList> faces = new T3dFaceList;
  faces->AddPrimitives(9, 3, ptTriangles, 0);

  TGeomStuff::CreateGrid(device_, kPositionAndTexCoords, {2}, objects_, faces, 1, 1, 2, 1);
  EXPECT_EQ(objects_, before);
  ASSERT_EQ(objects_->GetVertexBuffers()->Count(), 3);
  ASSERT_EQ(objects_->GetIndexBuffers()->Count(), 2);
  EXPECT_EQ(VertexBuffer(0), earlierVertices);
  EXPECT_EQ(IndexBuffer(0), earlierIndices);
  EXPECT_EQ(VertexBuffer(1)->GetFormat(), 2);
  EXPECT_EQ(VertexBuffer(2)->GetFormat(), 1);
  // In a 2 x 1 grid vertex 5 is the upper right corner, 3 * 1 + 2, and vertex 1 is the middle of
  // the bottom row, hence the 0.5.
  ExpectVector(Position(VertexBuffer(1), 5), 0.5, 0.5, 0);
  EXPECT_EQ(TexCoord(VertexBuffer(2), 1).X, 0.5f);

  // The grid's own numbering starts at 0 in its own buffers, its faces behind the earlier one.
  ASSERT_EQ(faces->GetCount(), 3);
  EXPECT_EQ(Face(faces, 0).First, 9);
  EXPECT_EQ(Face(faces, 1).First, 0);
  EXPECT_EQ(Face(faces, 2).First, 4);
  // The second column, read from the new index buffer: 1, 2 on the bottom row and 4, 5 on the top
  // row, not shifted by the three vertices of the earlier buffer.
  EXPECT_EQ(StripIndices(IndexBuffer(1), Face(faces, 2)), (std::vector<uint32_t>{1, 2, 4, 5}));
}

TEST_F(GridTest, CountsBeyondTheIntegerRangeAreAnOverflowAndAddNoBuffer) {
  faces_ = new T3dFaceList;
  device_->CreateObjectBuffer(0, objects_);
  const int32_t maxInt = std::numeric_limits<int32_t>::max();
  // One more vertex than cells in a row already exceeds the largest int32_t here, before anything
  // is multiplied.
  EXPECT_THROW(TGeomStuff::CreateGrid(device_, kEverything, {}, objects_, faces_, 1, 1, maxInt, 1), EIntOverflow);
  // 2 x 40001 x 40001 vertices do not fit.
  EXPECT_THROW(TGeomStuff::CreateGrid(device_, kEverything, {}, objects_, faces_, 1, 1, 40000, 40000), EIntOverflow);
  // 2 x 20001 x 20001 vertices fit, their 12-byte positions do not.
  EXPECT_THROW(TGeomStuff::CreateGrid(device_, kEverything, {}, objects_, faces_, 1, 1, 20000, 20000), EIntOverflow);
  // Checked after all three attempts: a refused grid leaves neither buffers nor faces behind, not
  // even the part that would have fitted.
  EXPECT_EQ(objects_->GetVertexBuffers()->Count(), 0);
  EXPECT_EQ(objects_->GetIndexBuffers()->Count(), 0);
  EXPECT_EQ(faces_->GetCount(), 0);
}

// FillGrid on buffers of the test's own memory, so what it leaves alone can be seen.
class FillGridTest : public testing::Test {
 protected:
  // Marks that the fixture's grids never write: their positions lie between -2 and 3, and their
  // vertex numbers between 5 and 10.
  static constexpr float kUnwritten = -99.0f;
  static constexpr uint32_t kNoIndex = 0xDEADBEEF;

  void SetUp() override {
    device_->CreateObjectBuffer(0, objects_);
    // The vectors get their full size before data() is taken and must not grow later, since a
    // reallocation would move the storage away from the pointers passed on.
    positionData_.assign(3 * kVertices, kUnwritten);
    normalData_.assign(3 * kVertices, kUnwritten);
    texCoordData_.assign(2 * kVertices, kUnwritten);
    indexData_.assign(kIndices, kNoIndex);
    objects_->CreateVertexBuffer(kVertices, 1, 2, positionData_.data(), positions_);
    objects_->CreateVertexBuffer(kVertices, 1, 2, normalData_.data(), normals_);
    objects_->CreateVertexBuffer(kVertices, 1, 1, texCoordData_.data(), texCoords_);
    objects_->CreateIndexBuffer(kIndices, indexData_.data(), indices_);
    faces_ = new T3dFaceList;
  }

  // A 4 x 2 grid of 2 x 1 cells, at Offset 3, numbered from vertex 5 and index position 7.
  void Fill(int32_t orientation) {
    // The normal is deliberately not of unit length, so the tests can see that it arrives
    // unchanged. The last four numbers are the cells across and up, 2 and 1, preceded by the width
    // 4 and height 2 as 4, 2.
    TGeomStuff::FillGrid(kEverything, kVertexBase, positions_, normals_, texCoords_, kIndexBase, indices_, faces_,
                         orientation, 3.0f, TVector3f{0.25f, 0.5f, 0.75f}, 4, 2, 2, 1);
  }

  // The 3 x 2 vertices take numbers 5 to 10 of 16, and the two strips of four take index positions
  // 7 to 14 of 20, which leaves untouched entries on both sides.
  static constexpr int32_t kVertices = 16;
  static constexpr int32_t kIndices = 20;
  static constexpr int32_t kVertexBase = 5;
  static constexpr int32_t kIndexBase = 7;
  TRef<I3dDevice> device_ = new T3dOpenGLDevice;
  TRef<I3dObjectBuffer> objects_;
  std::vector<float> positionData_, normalData_, texCoordData_;
  std::vector<uint32_t> indexData_;
  TRef<I3dVertexBuffer> positions_, normals_, texCoords_;
  TRef<I3dIndexBuffer> indices_;
  TRef<I3dFaceList> faces_;
};

// Per orientation: where the width (a), the height (b) and the offset go, and which axis the
// grid's triangles face (their counter-clockwise side).
struct TOrientationCase {
  // The axes are numbered 0 for X, 1 for Y and 2 for Z. Each case must name all three once, as the
  // test fills one coordinate from each.
  int32_t orientation;
  int aAxis, bAxis, offsetAxis;
  TVector3f facing;
};

void PrintTo(const TOrientationCase& c, std::ostream* os) { *os << "orientation " << c.orientation; }

class OrientationTest : public FillGridTest, public testing::WithParamInterface<TOrientationCase> {};

// For orientation 1 the width runs along X and the height along Z, with Y fixed at 3, so vertex 5
// must be at (-2, 3, -1).
TEST_P(OrientationTest, PlaneOriginAndWinding) {
  const TOrientationCase c = GetParam();
  Fill(c.orientation);
  for (int32_t h = 0; h <= 1; ++h) {
    for (int32_t i = 0; i <= 2; ++i) {
      const int32_t v = kVertexBase + 3 * h + i;
      float expected[3];
      expected[c.aAxis] = -2.0f + 2.0f * i;  // -Width / 2 plus the cell width
      expected[c.bAxis] = -1.0f + 2.0f * h;  // -Height / 2 plus the cell height
      expected[c.offsetAxis] = 3.0f;
      ExpectVector(Position(positions_, v), expected[0], expected[1], expected[2]);
      ExpectVector(Position(normals_, v), 0.25, 0.5, 0.75);  // the same in every orientation
      EXPECT_EQ(TexCoord(texCoords_, v).X, i / 2.0f);
      EXPECT_EQ(TexCoord(texCoords_, v).Y, float(h));
    }
  }
  // Element 14 is the last float of vertex 4, and element 33 below is the first float of vertex
  // 11, the direct neighbours of the grid.
  EXPECT_EQ(positionData_[3 * kVertexBase - 1], kUnwritten) << "nothing before the vertex base";
  EXPECT_EQ(positionData_[3 * (kVertexBase + 6)], kUnwritten) << "nothing after the grid";

  ASSERT_EQ(faces_->GetCount(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    const T3dFace face = Face(faces_, i);
    EXPECT_EQ(face.First, kIndexBase + 4 * i);
    EXPECT_EQ(face.Count, 4);
    const std::vector<uint32_t> strip = StripIndices(indices_, face);
    // A row has three vertices, so the one above is 3 further on. Orientations 0 to 2 give column
    // 0 as 5, 6, 8, 9; the others swap each pair to 6, 5, 9, 8, which reverses the winding while
    // the positions stay the same.
    const uint32_t bottom = kVertexBase + i, top = kVertexBase + 3 + i;
    if (c.orientation <= 2)
      EXPECT_EQ(strip, (std::vector<uint32_t>{bottom, bottom + 1, top, top + 1}));
    else
      EXPECT_EQ(strip, (std::vector<uint32_t>{bottom + 1, bottom, top + 1, top}));
    // The first triangle is enough, because the second of a strip is turned round when drawn and
    // so faces the same way.
    const TVector3f facing = Facing(Position(positions_, int32_t(strip[0])), Position(positions_, int32_t(strip[1])),
                                    Position(positions_, int32_t(strip[2])));
    ExpectVector(facing, c.facing.X, c.facing.Y, c.facing.Z, 1e-6);
  }
  // Positions 6 and 15, just outside the two strips.
  EXPECT_EQ(indexData_[kIndexBase - 1], kNoIndex);
  EXPECT_EQ(indexData_[kIndexBase + 8], kNoIndex);
}

// Orientations 3 to 5 repeat the planes of 0 to 2 with the opposite facing. The signs follow from
// the cross product of the width and height axes: X x Z is -Y, so orientation 1 faces down Y.
INSTANTIATE_TEST_SUITE_P(AllSix, OrientationTest,
                         testing::Values(TOrientationCase{0, 0, 1, 2, {0, 0, 1}},
                                         TOrientationCase{1, 0, 2, 1, {0, -1, 0}},
                                         TOrientationCase{2, 1, 2, 0, {1, 0, 0}},
                                         TOrientationCase{3, 0, 1, 2, {0, 0, -1}},
                                         TOrientationCase{4, 0, 2, 1, {0, 1, 0}},
                                         TOrientationCase{5, 1, 2, 0, {-1, 0, 0}}),
                         [](const testing::TestParamInfo<TOrientationCase>& param) {
                           return "Orientation" + std::to_string(param.param.orientation);
                         });

TEST_F(FillGridTest, AnUnknownOrientationWritesNoPositionsIndicesOrFaces) {
  // The values just outside 0 to 5 on either side. Both run on the same buffers, so the second
  // pass also shows that the first left nothing behind.
  for (int32_t orientation : {6, -1}) {
    Fill(orientation);
    EXPECT_EQ(faces_->GetCount(), 0) << orientation;
    for (float value : positionData_) ASSERT_EQ(value, kUnwritten) << orientation;
    for (uint32_t index : indexData_) ASSERT_EQ(index, kNoIndex) << orientation;
    // Normals and texture coordinates do not depend on the orientation.
    ExpectVector(Position(normals_, kVertexBase), 0.25, 0.5, 0.75);
    // The grid's last vertex, at the right end of its row, where the coordinate reaches 1.
    EXPECT_EQ(TexCoord(texCoords_, kVertexBase + 5).X, 1.0f);
  }
}

TEST_F(FillGridTest, VertexNumbersBeyondTheIntegerRangeAreAnOverflow) {
  // The six vertices would be numbered up to 2147483646 + 5, beyond the int32_t range. No
  // attributes are asked for, so the vertex buffers can be null and only the numbering can fail.
  const int32_t base = std::numeric_limits<int32_t>::max() - 1;
  EXPECT_THROW(TGeomStuff::FillGrid(T3dVertexFormat{}, base, nullptr, nullptr, nullptr, 0, indices_, faces_, 0, 0,
                                    TVector3f{0, 0, 1}, 1, 1, 2, 1),
               EIntOverflow);
  EXPECT_EQ(faces_->GetCount(), 0);
}

// ---- Drawn through the device ----

class GridDrawTest : public testing::Test {
 protected:
  // A failed assertion here skips the test body, so the drawing tests can rely on a context and on
  // a client area of at least 8 x 8, whose viewport is then at least 4 x 4 pixels.
  void SetUp() override {
    ASSERT_NE(GetXDisplay(), nullptr) << "no X server: run under tools/with-xvfb.sh";
    ASSERT_NE(window_.child, 0u);
    device_ = new T3dOpenGLDevice;
    device_->CreateContext(window_.child, WindowRequest(), context_);
    ASSERT_TRUE(context_);
    RECT client{};
    ASSERT_TRUE(GetClientRect(window_.child, &client));
    width_ = client.right;
    height_ = client.bottom;
    ASSERT_GE(width_, 8);
    ASSERT_GE(height_, 8);
  }
  void TearDown() override {
    // The context is released before its device, and both before the window, which is a member and
    // lives until the fixture is destroyed. TearDown also runs after a failed SetUp, when the
    // function pointer may still be null.
    context_ = nullptr;
    device_ = nullptr;
    if (newOpenGL::wglMakeCurrent) newOpenGL::wglMakeCurrent(0, 0);
  }

  // The middle half of the window as viewport, a projection that maps the unit square centred
  // on the origin onto it, and a black frame.
  void PrepareFrame() {
    T3dViewport viewport{};
    viewport.Flags = {vfViewport};
    viewport.X = static_cast<uint32_t>(width_ / 4);
    viewport.Y = static_cast<uint32_t>(height_ / 4);
    viewport.Width = static_cast<uint32_t>(width_ / 2);
    viewport.Height = static_cast<uint32_t>(height_ / 2);
    context_->SetViewport(viewport);
    // The same halved and quartered numbers as given to the context, kept for InViewport and the
    // expected pixels. A client of 160 x 120 gives the viewport 40, 30 with the size 80 x 60.
    vx_ = width_ / 4, vy_ = height_ / 4, vw_ = width_ / 2, vh_ = height_ / 2;
    context_->LoadIdentity(mkProjection);
    context_->Ortho(mkProjection, -0.5f, 0.5f, 0.5f, -0.5f, -1.0f, 1.0f);
    context_->LoadIdentity(mkModelView);
    newOpenGL::glClearColor(0, 0, 0, 0);
    newOpenGL::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // White leaves the texture's colours unchanged where it is multiplied with them, and makes an
    // untextured square fully bright.
    newOpenGL::glColor4f(1, 1, 1, 1);
  }

  // Binds the object buffer's streams 0 (positions) and, when asked, 1 (texture coordinates).
  void Draw(const TRef<I3dObjectBuffer>& objects, const TRef<I3dFaceList>& faces, bool texCoords) {
    // The stream and index buffer numbers count the buffers within the object buffer, so it is
    // selected before them. Buffer 1 holds texture coordinates only if the grid was made with
    // positions and texture coordinates alone.
    objects->UpdateBuffers();
    device_->SetObjectBuffer(objects);
    device_->SetVertexStream(0, vaPosition);
    device_->SetVertexStream(texCoords ? 1 : -1, vaTexCoord1);
    device_->SelectIndexBuffer(0);
    device_->DrawFaceList(faces);
  }

  std::vector<uint8_t> ReadBack() {
    // Four bytes per pixel, row after row with no gaps; the pixel at x, y starts at 4 * (y *
    // width_ + x).
    std::vector<uint8_t> pixels(static_cast<size_t>(4 * width_ * height_));
    context_->ReadBackBuffer(0, 0, width_, height_, pixels.data());
    return pixels;
  }

  bool InViewport(int x, int y) const { return x >= vx_ && x < vx_ + vw_ && y >= vy_ && y < vy_ + vh_; }

  TFreshWindow window_{160, 120};
  TRef<I3dDevice> device_;
  TRef<I3dContext> context_;
  int width_ = 0, height_ = 0;
  int vx_ = 0, vy_ = 0, vw_ = 0, vh_ = 0;
};

// A 2 x 2 texture, nearest filtering: the quarter of the viewport each pixel shows tells the
// texture coordinates running from 0 to 1 along X and Y.
TEST_F(GridDrawTest, AUnitGridCoversExactlyTheViewportWithTheTextureUpright) {
  using namespace newOpenGL;
  PrepareFrame();
  // Each texel has its own colour, red and green in the first row, blue and white in the second,
  // so a mirrored or turned texture gives wrong quarters.
  const uint8_t texels[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // The default minifying filter uses mipmaps, and with only level 0 loaded the texture would be
  // incomplete and not be applied. Nearest filtering also keeps the quarters free of blended
  // edges.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  glEnable(GL_TEXTURE_2D);

  TRef<I3dObjectBuffer> objects;
  TRef<I3dFaceList> faces = new T3dFaceList;
  TGeomStuff::CreateGrid(device_, kPositionAndTexCoords, {}, objects, faces, 1, 1, 1, 1);
  Draw(objects, faces, true);
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  const std::vector<uint8_t> pixels = ReadBack();
  glDisable(GL_TEXTURE_2D);
  glDeleteTextures(1, &name);

  int mismatches = 0;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      uint8_t expected[4] = {0, 0, 0, 0};
      if (InViewport(x, y)) {
        // The texel under the pixel's centre.
        const int s = std::min(1, static_cast<int>(2.0 * (x - vx_ + 0.5) / vw_));
        // In a viewport 60 high, row 29 gives 2 * 29.5 / 60 = 0.98 and texel row 0, while row 30
        // gives 1.02 and row 1.
        const int t = std::min(1, static_cast<int>(2.0 * (y - vy_ + 0.5) / vh_));
        // Only red, green and blue are copied and compared; the alpha of the window's pixels is
        // left out.
        std::memcpy(expected, texels[2 * t + s], 3);
      }
      const uint8_t* actual = &pixels[static_cast<size_t>(4 * (y * width_ + x))];
      // The count goes up only for a differing pixel, as && skips the right side otherwise. The
      // first five are reported one by one, the rest only through the total.
      if (std::memcmp(actual, expected, 3) != 0 && ++mismatches <= 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << int(actual[0]) << ", " << int(actual[1]) << ", "
                      << int(actual[2]);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// The context culls back faces: the reversed winding of orientation 3 turns the same square away.
TEST_F(GridDrawTest, AReversedGridFacesAwayAndIsCulled) {
  PrepareFrame();
  TRef<I3dObjectBuffer> objects;
  device_->CreateObjectBuffer(0, objects);
  TRef<I3dVertexBuffer> positions;
  TRef<I3dIndexBuffer> indices;
  // FillGrid is given ready buffers, unlike CreateGrid, so they are made here with exactly the
  // four vertices and four indices of one cell.
  objects->CreateVertexBuffer(4, 1, 2, nullptr, positions);
  objects->CreateIndexBuffer(4, nullptr, indices);
  TRef<I3dFaceList> faces = new T3dFaceList;
  TGeomStuff::FillGrid(T3dVertexFormat{vaPosition}, 0, positions, nullptr, nullptr, 0, indices, faces, 3, 0.0f,
                       TVector3f{0, 0, -1}, 1, 1, 1, 1);
  Draw(objects, faces, false);
  const std::vector<uint8_t> culled = ReadBack();
  int lit = 0;
  // A pixel counts as lit if one of its three colour bytes is not 0.
  for (size_t p = 0; p < culled.size(); p += 4) lit += (culled[p] | culled[p + 1] | culled[p + 2]) != 0;
  EXPECT_EQ(lit, 0);

  // The counter-check: the same square drawn again without culling must appear, which shows that
  // the empty frame came from its winding and not from a draw that failed. Culling is switched
  // back on after the read.
  newOpenGL::glDisable(GL_CULL_FACE);
  Draw(objects, faces, false);
  const std::vector<uint8_t> drawn = ReadBack();
  newOpenGL::glEnable(GL_CULL_FACE);
  // The byte offset of the red channel in the pixel at the middle of the viewport, well inside the
  // square.
  const size_t middle = static_cast<size_t>(4 * ((vy_ + vh_ / 2) * width_ + vx_ + vw_ / 2));
  EXPECT_EQ(drawn[middle], 255) << "without culling the square shows";
}

}  // namespace
