// What the object part tests compare with: a scene file's mesh read from the pack by the test
// itself, the transforms worked out in double precision, the window-space box a mesh's
// front-facing triangles cover, and the box of the pixels in which two frames differ.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/show/LayerFrames.h"

struct TPoint3 {
  double X, Y, Z;
};

// The first mesh chunk of a scene file of the open pack: positions, normals and indices.
struct TPackMesh {
  explicit TPackMesh(const std::string& name);

  uint32_t Flags = 0;
  std::vector<TPoint3> Positions;
  std::vector<TPoint3> Normals;
  std::vector<uint32_t> Indices;
};

// A 4 x 4 matrix in GL's column order.
struct TMatrix4d {
  double M[16];

  static TMatrix4d Identity();
  static TMatrix4d Translation(double x, double y, double z);
  // As glRotate: degrees about an axis, which is normalised.
  static TMatrix4d Rotation(double degrees, double x, double y, double z);
  // As gluPerspective.
  static TMatrix4d Perspective(double fovY, double aspect, double zNear, double zFar);
  TMatrix4d operator*(const TMatrix4d& other) const;
  // The inverse of a matrix made of rotations and translations only.
  TMatrix4d RigidInverse() const;
  // The point (w = 1) and the direction (w = 0) under the matrix.
  TPoint3 Apply(const TPoint3& p) const;
  TPoint3 Turn(const TPoint3& v) const;
};

// Window coordinates (y up) of point p under transform, in a window of width x height.
void ToWindow(const TMatrix4d& transform, const TPoint3& p, int width, int height, double& x, double& y);

// The camera part's projection and view for a window of width x height, times model.
TMatrix4d CameraTimes(const TMatrix4d& model, int width, int height);

// A box in window pixels, y up; empty when it holds nothing.
struct TWindowBox {
  double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
  bool Empty = true;

  void Include(double x, double y);
  void Include(const TWindowBox& other);
  // The part inside the window.
  TWindowBox Clipped(int width, int height) const;
  // Whether the point lies inside the box grown by margin on every side.
  bool Holds(double x, double y, double margin) const;
};

// The box of the vertices of the front-facing (counter-clockwise in the window) triangles of
// positions and indices under transform, in a window of width x height; clipped to it.
TWindowBox VisibleBox(const std::vector<TPoint3>& positions, const std::vector<uint32_t>& indices,
                      const TMatrix4d& transform, int width, int height);

// Whether pixel (x, y) of a differs from b by more than tolerance in red, green or blue.
bool PixelDiffers(const TFramePixels& a, const TFramePixels& b, int x, int y, int tolerance);

// The box of the pixels (each a unit square) in which frame differs from without.
TWindowBox DifferenceBox(const TFramePixels& frame, const TFramePixels& without, int tolerance);

// Whether the drawn box matches the expected one: nothing drawn outside it (beyond outer
// pixels) and drawing up to each of its edges (within inner pixels); both empty also match.
testing::AssertionResult BoxMatches(const TWindowBox& drawn, const TWindowBox& expected, double outer, double inner);
