// Writes the seed corpus of the show's mesh reader's fuzz target with the p3d writer: scene
// files as the show's are laid out (scene, node, mesh and material chunks) in both vertex
// layouts, a mesh with several groups, two meshes in one file, and a layout the reader refuses.
//   make_objload_seeds <folder>
#include <cstdio>
#include <string>
#include <vector>

#include "assets/p3d/P3dWriter.h"

namespace {

constexpr float kNoPivot[7] = {0, 0, 0, 0, 0, 0, 1};

// A quad of two triangles facing +z, with texture coordinates when flags has 0x40.
void WriteQuad(p3d::P3dWriter& w, uint32_t flags, int32_t groupCount) {
  std::vector<float> vertices;
  const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const auto& c : corners) {
    vertices.insert(vertices.end(), {c[0], c[1], 0, 0, 0, 1});
    if (flags & 0x40) vertices.insert(vertices.end(), {c[0], c[1]});
  }
  const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
  std::vector<p3d::FaceGroup> groups(static_cast<size_t>(groupCount), p3d::FaceGroup{4, -1, 0, 6});
  p3d::WriteMesh(w, 1, 0, -1, "quad", kNoPivot, flags, 4, vertices, indices, groups);
}

// The chunks of the show's scene files around one mesh.
void WriteScene(p3d::P3dWriter& w, uint32_t flags) {
  const float black[3] = {0, 0, 0};
  const float origin[3] = {0, 0, 0}, unturned[4] = {0, 0, 0, 1}, one[3] = {1, 1, 1};
  p3d::WriteScene(w, 0, 100, 30, 160, black, black);
  p3d::WriteNode(w, 1, 0, -1, "quad", origin, unturned, one);
  WriteQuad(w, flags, 1);
  p3d::BeginMaterial(w, 0, -1, -1, "Material #1", p3d::Material{});
  w.EndChunk();
}

void Save(const std::string& folder, const std::string& name, const p3d::P3dWriter& w) {
  w.SaveToFile(folder + "/" + name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_objload_seeds <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];

  p3d::P3dWriter plain;
  WriteScene(plain, 0x0A);
  Save(folder, "scene-position-normal", plain);

  p3d::P3dWriter textured;
  WriteScene(textured, 0x4A);
  Save(folder, "scene-texture-coordinates", textured);

  p3d::P3dWriter groups;
  WriteQuad(groups, 0x0A, 3);
  Save(folder, "groups", groups);

  p3d::P3dWriter two;
  WriteQuad(two, 0x4A, 1);
  WriteQuad(two, 0x0A, 1);
  Save(folder, "two-meshes", two);

  p3d::P3dWriter coloured;
  const float vertices[] = {0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1};
  const uint32_t indices[3] = {0, 1, 2};
  const p3d::FaceGroup group[] = {{4, -1, 0, 3}};
  p3d::WriteMesh(coloured, 1, 0, -1, "coloured", kNoPivot, 0x12, 3, vertices, indices, group);
  Save(folder, "refused-layout", coloured);
  return 0;
}
