// The object part tests' meshes, transforms and boxes.
#include "tests/show/MeshFrames.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "Components/images/FlexibleLoader.h"
#include "assets/p3d/P3dWriter.h"
#include "platform/rtl/LittleEndian.h"

namespace {

// Supplies independent reference results for judging what a frame shows. A mesh is parsed straight
// from a pack file's bytes, matrices are composed in double precision, and ToWindow projects its
// points to window pixels. VisibleBox gathers the front-facing triangles into a clipped box,
// DifferenceBox builds a box in the same units from two frames' pixels, and BoxMatches compares
// the two. An empty box travels as a flag, so its coordinates mean nothing until that flag has
// been checked.
constexpr double kPi = 3.14159265358979323846;

// Reads little-endian fields from a file's bytes, refusing to pass its end.
class TFieldReader {
 public:
  explicit TFieldReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

  uint32_t UInt() {
    Need(4);
    const uint32_t v = GetU32LE(&bytes_[at_]);
    at_ += 4;
    return v;
  }
  // The bits are reinterpreted as a float and then widened, which is exact, so a value can later
  // be compared for equality with the same float read elsewhere.
  double Float() { return std::bit_cast<float>(UInt()); }
  TPoint3 Point() {
    const double x = Float(), y = Float();
    return {x, y, Float()};
  }
  void Skip(size_t count) {
    Need(count);
    at_ += count;
  }
  size_t At() const { return at_; }
  void MoveTo(size_t at) { at_ = at; }
  bool HasHeader() const { return at_ + 20 <= bytes_.size(); }

 private:
  // Runs before at_ moves or bytes are touched, so a failed read throws with the position
  // unchanged.
  void Need(size_t count) const {
    if (at_ + count > bytes_.size()) throw std::runtime_error("mesh file ends early");
  }
  const std::vector<uint8_t>& bytes_;
  size_t at_ = 0;
};

}  // namespace

TPackMesh::TPackMesh(const std::string& name) {
  TFlexibleStream stream(name);
  std::vector<uint8_t> bytes(static_cast<size_t>(stream.GetSize()));
  stream.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  TFieldReader r(bytes);
  while (r.HasHeader()) {
    // A chunk's total size counts from its first byte, header included, so the start is kept
    // before the five header fields (20 bytes) move the reader.
    const size_t start = r.At();
    r.UInt();  // magic
    const uint32_t tag = r.UInt();
    const uint32_t version = r.UInt();
    r.UInt();  // payload size
    const uint32_t total = r.UInt();
    if (tag != p3d::kMesh || version != 0x101) {
      // Jumps over the whole chunk with whatever is nested in it, so only chunks at the top level
      // of the file are considered.
      r.MoveTo(start + total);
      continue;
    }
    r.Skip(12);  // ID, ParentID, LinkID
    // The name is a length followed by that many bytes; the inner UInt reads the length first,
    // then Skip passes the text.
    r.Skip(r.UInt());
    r.Skip(28);  // pivot
    Flags = r.UInt();
    const uint32_t vertices = r.UInt();
    const uint32_t indices = r.UInt();
    r.UInt();  // groups
    for (uint32_t v = 0; v < vertices; ++v) {
      Positions.push_back(r.Point());
      Normals.push_back(r.Point());
      // Bit 0x40 means two texture floats follow each normal; without this skip the next vertex
      // would start 8 bytes early.
      if (Flags & 0x40) r.Skip(8);
    }
    for (uint32_t i = 0; i < indices; ++i) Indices.push_back(r.UInt());
    return;
  }
  throw std::runtime_error(name + " holds no mesh");
}

TMatrix4d TMatrix4d::Identity() {
  TMatrix4d m{};
  // Steps of five walk the diagonal: elements 0, 5, 10 and 15.
  for (int i = 0; i < 4; ++i) m.M[i * 5] = 1;
  return m;
}

TMatrix4d TMatrix4d::Translation(double x, double y, double z) {
  TMatrix4d m = Identity();
  m.M[12] = x;
  m.M[13] = y;
  m.M[14] = z;
  return m;
}

TMatrix4d TMatrix4d::Rotation(double degrees, double x, double y, double z) {
  // The axis must not be the zero vector, since its length is the divisor.
  const double length = std::sqrt(x * x + y * y + z * z);
  x /= length;
  y /= length;
  z /= length;
  const double c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180), t = 1 - c;
  TMatrix4d m = Identity();
  // Written row by row as on paper; the loop below stores it by columns. For 90 degrees about z, c
  // = 0 and s = 1, so rows[1][0] = 1 lands in M[1] and x turns into y.
  const double rows[3][3] = {{x * x * t + c, x * y * t - z * s, x * z * t + y * s},
                             {y * x * t + z * s, y * y * t + c, y * z * t - x * s},
                             {x * z * t - y * s, y * z * t + x * s, z * z * t + c}};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) m.M[column * 4 + row] = rows[row][column];
  return m;
}

TMatrix4d TMatrix4d::Perspective(double fovY, double aspect, double zNear, double zFar) {
  // The angle is halved and turned into radians in one step: 60 degrees gives 1 / tan(30°), about
  // 1.732.
  const double f = 1 / std::tan(fovY * kPi / 360);
  TMatrix4d m{};
  m.M[0] = f / aspect;
  m.M[5] = f;
  m.M[10] = (zFar + zNear) / (zNear - zFar);
  // Makes w equal to -z, so points in front of the camera, which looks along -z, get a positive
  // divisor.
  m.M[11] = -1;
  m.M[14] = 2 * zFar * zNear / (zNear - zFar);
  return m;
}

// The right-hand matrix acts on a point first: in A * B, B is applied and then A.
TMatrix4d TMatrix4d::operator*(const TMatrix4d& other) const {
  TMatrix4d r{};
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row)
      for (int k = 0; k < 4; ++k) r.M[column * 4 + row] += M[k * 4 + row] * other.M[column * 4 + k];
  return r;
}

TMatrix4d TMatrix4d::RigidInverse() const {
  TMatrix4d r = Identity();
  // For a pure rotation the transpose is the inverse; with any scale in the matrix this would no
  // longer hold.
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) r.M[column * 4 + row] = M[row * 4 + column];
  // The old translation has to be turned by the inverse rotation before it is negated, because the
  // inverse undoes the translation first and the rotation second.
  const TPoint3 back = r.Turn({M[12], M[13], M[14]});
  r.M[12] = -back.X;
  r.M[13] = -back.Y;
  r.M[14] = -back.Z;
  return r;
}

// The bottom row is ignored and nothing is divided by w, so a projection must go through ToWindow
// instead.
TPoint3 TMatrix4d::Apply(const TPoint3& p) const {
  const TPoint3 v = Turn(p);
  return {v.X + M[12], v.Y + M[13], v.Z + M[14]};
}

TPoint3 TMatrix4d::Turn(const TPoint3& v) const {
  return {M[0] * v.X + M[4] * v.Y + M[8] * v.Z, M[1] * v.X + M[5] * v.Y + M[9] * v.Z,
          M[2] * v.X + M[6] * v.Y + M[10] * v.Z};
}

void ToWindow(const TMatrix4d& transform, const TPoint3& p, int width, int height, double& x, double& y) {
  const double* m = transform.M;
  const double cx = m[0] * p.X + m[4] * p.Y + m[8] * p.Z + m[12];
  const double cy = m[1] * p.X + m[5] * p.Y + m[9] * p.Z + m[13];
  const double cw = m[3] * p.X + m[7] * p.Y + m[11] * p.Z + m[15];
  // Maps -1..1 to 0..width: -1 gives 0, 0 gives the middle and 1 gives width. The division
  // presumes a point in front of the camera, where cw is positive.
  x = (cx / cw + 1) / 2 * width;
  y = (cy / cw + 1) / 2 * height;
}

TMatrix4d CameraTimes(const TMatrix4d& model, int width, int height) {
  // Read from right to left: place the model, move it 9 units away from the eye, project. The cast
  // keeps the aspect fractional; 640 / 480 in integers would be 1.
  return TMatrix4d::Perspective(60, static_cast<double>(width) / height, 0.1, 1000) *
         TMatrix4d::Translation(0, 0, -9) * model;
}

void TWindowBox::Include(double x, double y) {
  // The first point sets both corners; otherwise the default zeros would drag the box to the
  // window's origin.
  if (Empty) {
    X0 = X1 = x;
    Y0 = Y1 = y;
    Empty = false;
    return;
  }
  X0 = std::min(X0, x);
  X1 = std::max(X1, x);
  Y0 = std::min(Y0, y);
  Y1 = std::max(Y1, y);
}

void TWindowBox::Include(const TWindowBox& other) {
  // An empty box still holds zeros, which must not be taken in as points.
  if (other.Empty) return;
  Include(other.X0, other.Y0);
  Include(other.X1, other.Y1);
}

TWindowBox TWindowBox::Clipped(int width, int height) const {
  TWindowBox box = *this;
  box.X0 = std::max(X0, 0.0);
  box.Y0 = std::max(Y0, 0.0);
  box.X1 = std::min(X1, static_cast<double>(width));
  box.Y1 = std::min(Y1, static_cast<double>(height));
  // A box wholly outside ends up inverted: x 650..700 in a 640 wide window becomes 650..640, which
  // is marked empty. A box without width or height counts as empty too.
  box.Empty = Empty || box.X0 >= box.X1 || box.Y0 >= box.Y1;
  return box;
}

bool TWindowBox::Holds(double x, double y, double margin) const {
  return !Empty && x >= X0 - margin && x <= X1 + margin && y >= Y0 - margin && y <= Y1 + margin;
}

TWindowBox VisibleBox(const std::vector<TPoint3>& positions, const std::vector<uint32_t>& indices,
                      const TMatrix4d& transform, int width, int height) {
  TWindowBox box;
  // Comparing t + 2 with the size drops an incomplete last triangle and copes with an empty list
  // without unsigned wrap-around.
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    double x[3], y[3];
    for (int corner = 0; corner < 3; ++corner)
      ToWindow(transform, positions.at(indices[t + corner]), width, height, x[corner], y[corner]);
    // Twice the signed area, positive for counter-clockwise corners with y up: (0,0), (1,0), (0,1)
    // gives 1. Edge-on triangles give 0 and are dropped with the back faces.
    const double area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (area <= 0) continue;
    for (int corner = 0; corner < 3; ++corner) box.Include(x[corner], y[corner]);
  }
  return box.Clipped(width, height);
}

bool PixelDiffers(const TFramePixels& a, const TFramePixels& b, int x, int y, int tolerance) {
  const uint8_t* p = a.At(x, y);
  const uint8_t* q = b.At(x, y);
  for (int c = 0; c < 3; ++c)
    if (std::abs(p[c] - q[c]) > tolerance) return true;
  return false;
}

TWindowBox DifferenceBox(const TFramePixels& frame, const TFramePixels& without, int tolerance) {
  TWindowBox box;
  for (int y = 0; y < frame.Height; ++y)
    for (int x = 0; x < frame.Width; ++x)
      if (PixelDiffers(frame, without, x, y, tolerance)) {
        box.Include(x, y);
        // The far corner makes the pixel a full square: pixel (3, 4) covers 3..4 by 4..5, matching
        // the continuous coordinates of ToWindow.
        box.Include(x + 1, y + 1);
      }
  return box;
}

testing::AssertionResult BoxMatches(const TWindowBox& drawn, const TWindowBox& expected, double outer, double inner) {
  const auto describe = [](const TWindowBox& b) {
    std::ostringstream text;
    if (b.Empty) return std::string("nothing");
    text << "x " << b.X0 << ".." << b.X1 << ", y " << b.Y0 << ".." << b.Y1;
    return text.str();
  };
  bool matches = drawn.Empty == expected.Empty;
  if (matches && !drawn.Empty) {
    // With outer 2 and inner 4, an expected left edge at 100 accepts a drawn one from 98 to 104;
    // right and top edges mirror this.
    matches = drawn.X0 >= expected.X0 - outer && drawn.X1 <= expected.X1 + outer && drawn.Y0 >= expected.Y0 - outer &&
              drawn.Y1 <= expected.Y1 + outer && drawn.X0 <= expected.X0 + inner && drawn.X1 >= expected.X1 - inner &&
              drawn.Y0 <= expected.Y0 + inner && drawn.Y1 >= expected.Y1 - inner;
  }
  if (matches) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "drawn " << describe(drawn) << ", expected " << describe(expected);
}
