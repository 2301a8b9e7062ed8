// Writes a scene file with the p3d writer: SCNE, IPRS, MESH, MTRL.
#include "assets/meshes/MeshFile.h"

#include <cstdint>
#include <numeric>
#include <vector>

#include "assets/p3d/P3dWriter.h"

std::string SceneFile(const Mesh& mesh, std::string_view name) {
  p3d::P3dWriter w;
  const float black[3] = {0, 0, 0};
  p3d::WriteScene(w, 0, 100, 30, 160, black, black);

  const float position[3] = {0, 0, 0}, rotation[4] = {0, 0, 0, 1}, scale[3] = {1, 1, 1};
  p3d::WriteNode(w, 1, 0, -1, name, position, rotation, scale);

  const uint32_t flags = mesh.HasTexCoords ? 0x4A : 0x0A;
  std::vector<float> vertices;
  vertices.reserve(mesh.Vertices.size() * static_cast<size_t>(p3d::MeshVertexSize(flags)));
  // Interleaves the attributes in the order position, normal, texture coordinates: 8 floats a
  // vertex with coordinates, 6 without. The test must agree with the one that picked flags, or the
  // data would not fit its declared layout.
  for (const MeshVertex& v : mesh.Vertices) {
    vertices.insert(vertices.end(), v.Position.begin(), v.Position.end());
    vertices.insert(vertices.end(), v.Normal.begin(), v.Normal.end());
    if (mesh.HasTexCoords) vertices.insert(vertices.end(), v.TexCoord.begin(), v.TexCoord.end());
  }
  std::vector<uint32_t> indices(mesh.Vertices.size());
  std::iota(indices.begin(), indices.end(), 0u);
  // The group's last value counts indices, not triangles: a mesh of 80 triangles gives 240.
  const p3d::FaceGroup groups[] = {{4, -1, 0, static_cast<uint32_t>(indices.size())}};
  const float pivot[7] = {0, 0, 0, 0, 0, 0, 1};
  p3d::WriteMesh(w, 1, 0, -1, name, pivot, flags, static_cast<int32_t>(mesh.Vertices.size()), vertices, indices,
                 groups);

  // BeginMaterial leaves its chunk open, so EndChunk has to come before the data is taken. A mesh
  // named "gem" gets the material "gem material".
  p3d::BeginMaterial(w, 0, -1, -1, std::string(name) + " material", p3d::Material{});
  w.EndChunk();
  return w.Data();
}
