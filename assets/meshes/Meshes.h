// The shapes of the show's four scene files, as unrolled triangle lists: every triangle has
// its own three vertices, each with a unit normal, front faces counter-clockwise seen from
// outside, centred on the origin.
#pragma once

#include <array>
#include <vector>

struct MeshVertex {
  std::array<float, 3> Position{};
  std::array<float, 3> Normal{};
  std::array<float, 2> TexCoord{};
};

struct Mesh {
  std::vector<MeshVertex> Vertices;  // three per triangle
  bool HasTexCoords = false;
};

// A (2, 3) torus knot: a smooth tube wound three times around and twice through, about
// 9,300 triangles, radius about 100.
Mesh TorusKnot();
// A conical spiral shell, whorls growing from a fine apex to a wide closed mouth, about 2,900
// triangles, radius about 100.
Mesh SpiralShell();
// A ball of crystal spikes on a geodesic base: 960 flat facets, radius about 170.
Mesh SpikedGem();
// A faceted gem of 80 flat triangles, its facets tiled with the detail texture, radius about 80.
Mesh FacetedGem();
