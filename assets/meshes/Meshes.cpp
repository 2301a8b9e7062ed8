// Shape construction: smooth surfaces from a grid of points with analytic outward normals,
// faceted shapes from flat triangles; each triangle is ordered so its front faces outward.
#include "assets/meshes/Meshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

struct Vec {
  double X = 0, Y = 0, Z = 0;
};
Vec operator+(Vec a, Vec b) { return {a.X + b.X, a.Y + b.Y, a.Z + b.Z}; }
Vec operator-(Vec a, Vec b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
Vec operator*(Vec a, double s) { return {a.X * s, a.Y * s, a.Z * s}; }
double Dot(Vec a, Vec b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
Vec Cross(Vec a, Vec b) { return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X}; }
Vec Normalized(Vec a) { return a * (1 / std::sqrt(Dot(a, a))); }

// A point of a surface with its outward unit normal.
struct SurfacePoint {
  Vec Position, Normal;
};

MeshVertex ToVertex(const SurfacePoint& p, double u = 0, double v = 0) {
  MeshVertex m;
  m.Position = {static_cast<float>(p.Position.X), static_cast<float>(p.Position.Y), static_cast<float>(p.Position.Z)};
  const Vec n = Normalized(p.Normal);
  m.Normal = {static_cast<float>(n.X), static_cast<float>(n.Y), static_cast<float>(n.Z)};
  m.TexCoord = {static_cast<float>(u), static_cast<float>(v)};
  return m;
}

// Appends a triangle of smooth vertices, swapping two of them when needed so that its front
// (counter-clockwise) side faces the way its normals point.
void SmoothTriangle(Mesh& mesh, const SurfacePoint& a, const SurfacePoint& b, const SurfacePoint& c) {
  const Vec face = Cross(b.Position - a.Position, c.Position - a.Position);
  const bool flip = Dot(face, a.Normal + b.Normal + c.Normal) < 0;
  mesh.Vertices.push_back(ToVertex(a));
  mesh.Vertices.push_back(ToVertex(flip ? c : b));
  mesh.Vertices.push_back(ToVertex(flip ? b : c));
}

// Appends a flat triangle facing away from the inside point, with texture coordinates.
void FlatTriangle(Mesh& mesh, Vec a, Vec b, Vec c, Vec inside, const std::array<std::array<double, 2>, 3>& uv) {
  Vec n = Normalized(Cross(b - a, c - a));
  if (Dot(n, a - inside) < 0) {
    std::swap(b, c);
    n = n * -1;
  }
  mesh.Vertices.push_back(ToVertex({a, n}, uv[0][0], uv[0][1]));
  mesh.Vertices.push_back(ToVertex({b, n}, uv[1][0], uv[1][1]));
  mesh.Vertices.push_back(ToVertex({c, n}, uv[2][0], uv[2][1]));
}

// A surface sampled on a grid of rows by columns (columns wrap around), two triangles per
// cell; rows wrap too when closed is set.
void Grid(Mesh& mesh, const std::vector<std::vector<SurfacePoint>>& grid, bool closed) {
  const size_t rows = grid.size(), columns = grid[0].size();
  const size_t last = closed ? rows : rows - 1;
  for (size_t r = 0; r < last; ++r) {
    const auto& here = grid[r];
    const auto& next = grid[(r + 1) % rows];
    for (size_t c = 0; c < columns; ++c) {
      const size_t d = (c + 1) % columns;
      SmoothTriangle(mesh, here[c], next[c], next[d]);
      SmoothTriangle(mesh, here[c], next[d], here[d]);
    }
  }
}

// Closes a ring of the grid with a fan to a point on its axis.
void Cap(Mesh& mesh, const std::vector<SurfacePoint>& ring, Vec tip, Vec outward) {
  const SurfacePoint centre{tip, outward};
  for (size_t c = 0; c < ring.size(); ++c) {
    const SurfacePoint& a = ring[c];
    const SurfacePoint& b = ring[(c + 1) % ring.size()];
    SmoothTriangle(mesh, centre, {a.Position, outward}, {b.Position, outward});
  }
}

// Moves the mesh so its bounding box is centred on the origin.
void Centre(Mesh& mesh) {
  std::array<float, 3> low{1e30f, 1e30f, 1e30f}, high{-1e30f, -1e30f, -1e30f};
  for (const MeshVertex& v : mesh.Vertices) {
    for (int i = 0; i < 3; ++i) {
      low[i] = std::min(low[i], v.Position[i]);
      high[i] = std::max(high[i], v.Position[i]);
    }
  }
  for (MeshVertex& v : mesh.Vertices)
    for (int i = 0; i < 3; ++i) v.Position[i] -= (low[i] + high[i]) / 2;
}

// A number in [0, 1) for the gems' irregularities, the same for the same key everywhere (the
// standard fixes this generator's sequence exactly).
double Jitter(uint32_t key) {
  std::minstd_rand generator(key % 2147483646u + 1);
  generator.discard(4);
  return (generator() - 1) / 2147483646.0;
}

// The twenty faces of an icosahedron as corner indices, and its twelve unit corners.
struct Icosahedron {
  std::array<Vec, 12> Corners;
  std::array<std::array<int, 3>, 20> Faces;
  Icosahedron() {
    const double t = (1 + std::sqrt(5.0)) / 2;
    const Vec raw[12] = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                         {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (int i = 0; i < 12; ++i) Corners[static_cast<size_t>(i)] = Normalized(raw[i]);
    Faces = {{{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
              {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
              {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}}};
  }
};

// The geodesic points of one icosahedron face split frequency times along each edge: point
// (i, j) is corner A weighted n-i-j, B weighted i, C weighted j, pushed onto the unit sphere.
// Points on shared edges come out the same from either face.
Vec Geodesic(Vec a, Vec b, Vec c, int n, int i, int j) {
  return Normalized(a * (n - i - j) + b * i + c * j);
}

}  // namespace

Mesh TorusKnot() {
  constexpr int kAlong = 310, kAround = 15;
  constexpr double kP = 2, kQ = 3, kRing = 58, kSwing = 26, kTube = 15;
  auto curve = [](double t) {
    const double r = kRing + kSwing * std::cos(kQ * t);
    return Vec{r * std::cos(kP * t), kSwing * std::sin(kQ * t), r * std::sin(kP * t)};
  };
  // Frames carried along the curve without twisting, the small twist left at the seam spread
  // evenly so the tube closes on itself.
  std::vector<Vec> centre(kAlong), tangent(kAlong), side(kAlong);
  for (int i = 0; i < kAlong; ++i) {
    const double t = 2 * M_PI * i / kAlong, dt = 1e-4;
    centre[static_cast<size_t>(i)] = curve(t);
    tangent[static_cast<size_t>(i)] = Normalized(curve(t + dt) - curve(t - dt));
  }
  side[0] = Normalized(Cross(tangent[0], {0, 1, 0}));
  for (size_t i = 1; i <= kAlong; ++i) {
    const Vec& tan = tangent[i % kAlong];
    const Vec& previous = side[i - 1];
    const Vec carried = Normalized(previous - tan * Dot(previous, tan));
    if (i < kAlong) side[i] = carried;
    else {
      const Vec up0 = Cross(tangent[0], side[0]);
      const double seam = std::atan2(Dot(carried, up0), Dot(carried, side[0]));
      for (size_t k = 1; k < kAlong; ++k) {
        const double turn = -seam * static_cast<double>(k) / kAlong;
        const Vec up = Cross(tangent[k], side[k]);
        side[k] = side[k] * std::cos(turn) + up * std::sin(turn);
      }
    }
  }
  std::vector<std::vector<SurfacePoint>> grid(kAlong, std::vector<SurfacePoint>(kAround));
  for (size_t i = 0; i < kAlong; ++i) {
    const Vec up = Cross(tangent[i], side[i]);
    for (size_t k = 0; k < kAround; ++k) {
      const double a = 2 * M_PI * static_cast<double>(k) / kAround;
      const Vec out = side[i] * std::cos(a) + up * std::sin(a);
      grid[i][k] = {centre[i] + out * kTube, out};
    }
  }
  Mesh mesh;
  Grid(mesh, grid, true);
  Centre(mesh);
  return mesh;
}

Mesh SpiralShell() {
  constexpr int kAlong = 145, kAround = 10;
  constexpr double kTurns = 3.5, kGrowth = 3.0;
  // The whorls' centre line: out and down along a logarithmic spiral from the apex.
  auto centreAt = [](double t) {
    const double g = std::exp(kGrowth * (t - 1)), theta = 2 * M_PI * kTurns * t;
    return Vec{std::cos(theta) * 64 * g, 110 * (1 - g), std::sin(theta) * 64 * g};
  };
  auto point = [&](double t, double v) {
    const double g = std::exp(kGrowth * (t - 1)), theta = 2 * M_PI * kTurns * t;
    const Vec out = Vec{std::cos(theta), 0, std::sin(theta)} * std::cos(v) + Vec{0, 1, 0} * std::sin(v);
    return SurfacePoint{centreAt(t) + out * (36 * g), out};
  };
  std::vector<std::vector<SurfacePoint>> grid(kAlong + 1, std::vector<SurfacePoint>(kAround));
  for (int i = 0; i <= kAlong; ++i) {
    const double t = static_cast<double>(i) / kAlong;
    for (int k = 0; k < kAround; ++k)
      grid[static_cast<size_t>(i)][static_cast<size_t>(k)] = point(t, 2 * M_PI * k / kAround);
  }
  Mesh mesh;
  Grid(mesh, grid, false);
  // Each end's cross-section is a circle square to the spiral's turning direction: the apex
  // closes in a short point behind it, the mouth with a flat lid.
  auto forward = [](double t) {
    const double theta = 2 * M_PI * kTurns * t;
    return Vec{-std::sin(theta), 0, std::cos(theta)};
  };
  Cap(mesh, grid.front(), centreAt(0) - forward(0) * 3.0, forward(0) * -1);
  Cap(mesh, grid.back(), centreAt(1), forward(1));
  Centre(mesh);
  return mesh;
}

Mesh SpikedGem() {
  constexpr int kFrequency = 4;
  constexpr double kBase = 110;
  const Icosahedron ico;
  Mesh mesh;
  uint32_t facet = 0;
  for (const auto& f : ico.Faces) {
    const Vec a = ico.Corners[static_cast<size_t>(f[0])], b = ico.Corners[static_cast<size_t>(f[1])],
              c = ico.Corners[static_cast<size_t>(f[2])];
    auto at = [&](int i, int j) { return Geodesic(a, b, c, kFrequency, i, j) * kBase; };
    auto spike = [&](Vec p, Vec q, Vec r) {
      const Vec mid = (p + q + r) * (1.0 / 3);
      const Vec tip = Normalized(mid) * (kBase + 20 + 42 * Jitter(facet++ * 7919u + 13));
      const std::array<std::array<double, 2>, 3> none{};
      FlatTriangle(mesh, p, q, tip, {}, none);
      FlatTriangle(mesh, q, r, tip, {}, none);
      FlatTriangle(mesh, r, p, tip, {}, none);
    };
    for (int i = 0; i < kFrequency; ++i) {
      for (int j = 0; i + j < kFrequency; ++j) {
        spike(at(i, j), at(i + 1, j), at(i, j + 1));
        if (i + j + 1 < kFrequency) spike(at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
      }
    }
  }
  return mesh;
}

Mesh FacetedGem() {
  constexpr double kRadius = 76;
  const Icosahedron ico;
  // The corners and edge midpoints of the once-split icosahedron, each at a radius of its own
  // so the facets tilt irregularly; a point's radius comes from its direction alone, so the
  // facets meet along shared edges.
  auto placed = [&](Vec direction) {
    const Vec d = Normalized(direction);
    const auto key = static_cast<uint32_t>(std::lround((d.X * 7 + d.Y * 131 + d.Z * 1031) * 1000));
    return d * (kRadius * (0.9 + 0.2 * Jitter(key)));
  };
  Mesh mesh;
  mesh.HasTexCoords = true;
  const std::array<std::array<double, 2>, 3> tile{{{0, 0}, {2, 0}, {1, 1.732}}};
  for (const auto& f : ico.Faces) {
    const Vec a = ico.Corners[static_cast<size_t>(f[0])], b = ico.Corners[static_cast<size_t>(f[1])],
              c = ico.Corners[static_cast<size_t>(f[2])];
    const Vec pa = placed(a), pb = placed(b), pc = placed(c);
    const Vec ab = placed(a + b), bc = placed(b + c), ca = placed(c + a);
    FlatTriangle(mesh, pa, ab, ca, {}, tile);
    FlatTriangle(mesh, ab, pb, bc, {}, tile);
    FlatTriangle(mesh, ca, bc, pc, {}, tile);
    FlatTriangle(mesh, ab, bc, ca, {}, tile);
  }
  return mesh;
}
