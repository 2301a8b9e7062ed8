// Stand-in scene files and textures for the object part tests until the show's pack is built:
// the four scene files, each a box of its own proportions between the scene, node and material
// chunks the show's files carry, and the two textures, each of one plain colour.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "assets/p3d/P3dWriter.h"
#include "tests/support/Pictures.h"

namespace {

constexpr uint32_t kWithTexCoords = 0x4A;
constexpr uint32_t kPlain = 0x0A;

// A box centred on the origin with half extents half: four corners a face, normals out, the
// corners of each face counter-clockwise seen from outside, two triangles a face.
void WriteBox(const std::string& file, const float (&half)[3], uint32_t flags) {
  std::vector<float> vertices;
  std::vector<uint32_t> indices;
  const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int axis = 0; axis < 3; ++axis)
    for (int sign : {1, -1}) {
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      const auto first = static_cast<uint32_t>(vertices.size() / (flags == kWithTexCoords ? 8 : 6));
      for (int c = 0; c < 4; ++c) {
        const float(&corner)[2] = corners[sign > 0 ? c : 3 - c];
        float p[3], n[3] = {0, 0, 0};
        p[axis] = sign * half[axis];
        p[u] = corner[0] * half[u];
        p[v] = corner[1] * half[v];
        n[axis] = static_cast<float>(sign);
        vertices.insert(vertices.end(), {p[0], p[1], p[2], n[0], n[1], n[2]});
        if (flags == kWithTexCoords) vertices.insert(vertices.end(), {(corner[0] + 1) / 2, (corner[1] + 1) / 2});
      }
      indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }

  p3d::P3dWriter w;
  const float black[3] = {0, 0, 0};
  p3d::WriteScene(w, 0, 100, 30, 160, black, black);
  const float origin[3] = {0, 0, 0}, unturned[4] = {0, 0, 0, 1}, one[3] = {1, 1, 1};
  p3d::WriteNode(w, 1, 0, -1, "Box", origin, unturned, one);
  const float pivot[7] = {0, 0, 0, 0, 0, 0, 1};
  const p3d::FaceGroup groups[] = {{4, -1, 0, static_cast<uint32_t>(indices.size())}};
  p3d::WriteMesh(w, 1, 0, -1, "Box", pivot, flags, static_cast<int32_t>(vertices.size() / (flags == kWithTexCoords ? 8 : 6)),
                 vertices, indices, groups);
  p3d::BeginMaterial(w, 0, -1, -1, "Material", p3d::Material{});
  w.EndChunk();
  w.SaveToFile(file);
}

// A 24-bit TGA of one colour.
void WritePlainTga(const std::string& file, int size, uint8_t r, uint8_t g, uint8_t b) {
  TTgaHeader header;
  header.Width = static_cast<uint16_t>(size);
  header.Height = static_cast<uint16_t>(size);
  std::string bytes = header.Bytes();
  for (int i = 0; i < size * size; ++i) bytes += {static_cast<char>(b), static_cast<char>(g), static_cast<char>(r)};
  std::ofstream(file, std::ios::binary) << bytes;
}

// A JPEG of one grey level.
void WritePlainJpeg(const std::string& file, int size, uint8_t level) {
  const std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 3, level);
  std::ofstream(file, std::ios::binary) << CompressJpeg(size, size, pixels, 3, false);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_test_meshes <folder>\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  WriteBox(dir + "fenwray_ful1.p3d", {40, 25, 15}, kWithTexCoords);
  WriteBox(dir + "fenwray4.p3d", {60, 35, 20}, kPlain);
  WriteBox(dir + "fenwray3.p3d", {50, 30, 40}, kPlain);
  WriteBox(dir + "fenwray7.p3d", {70, 40, 25}, kPlain);
  WritePlainTga(dir + "mf.tga", 16, 89, 51, 26);
  WritePlainJpeg(dir + "enviroment02.jpg", 32, 204);
  return 0;
}
