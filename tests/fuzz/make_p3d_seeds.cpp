// Writes the seed corpus of the p3d loader's fuzz target with the p3d writer: every chunk kind
// the standard readers know, nested maps and chunks, and the odd shapes the walk accepts (bare
// headers, unknown tags, chunks without keys or pixels).
//   make_p3d_seeds <folder>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "assets/p3d/P3dWriter.h"

namespace {

// Three zeros for the position, then the quaternion 0, 0, 0, 1, which turns nothing.
constexpr float kNoPivot[7] = {0, 0, 0, 0, 0, 0, 1};

void Save(const std::string& folder, const std::string& name, const p3d::P3dWriter& w) {
  w.SaveToFile(folder + "/" + name);
}

// A small triangle fan of flags 0x4A (position, normal, texture coordinates), one shared corner.
void WriteFan(p3d::P3dWriter& w) {
  std::vector<float> vertices;
  const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const auto& c : corners) vertices.insert(vertices.end(), {c[0], c[1], 0, 0, 0, 1, c[0], c[1]});
  // The fifth vertex repeats the first corner under its own index. The fan 0, 1, 2, 3, 4 thus ends
  // in triangle 0, 3, 4, which has no area.
  vertices.insert(vertices.end(), {0, 0, 0, 0, 0, 1, 0, 0});
  const uint32_t indices[5] = {0, 1, 2, 3, 4};
  const p3d::FaceGroup groups[] = {{6, 0, 0, 5}};
  // The middle of the unit square, so this mesh has a pivot away from its origin.
  const float pivot[7] = {0.5f, 0.5f, 0, 0, 0, 0, 1};
  p3d::WriteMesh(w, 1, 0, -1, "fan", pivot, 0x4A, 5, vertices, indices, groups);
}

// Writes three keys of seven floats, a position and a quaternion, 21 values in all. x goes 0, 1,
// 2; the second key is a quarter turn about z, and the third is the same turn with its quaternion
// negated, so interpolation between them meets opposite signs.
void WriteTurningController(p3d::P3dWriter& w, int32_t id) {
  // Two components of this size give a unit quaternion: 0.5 + 0.5 = 1.
  const float h = std::sqrt(0.5f);
  p3d::Controller c;
  c.Id = id;
  c.LinkId = id;
  c.KeyCount = 3;
  c.TimeStep = 160;
  const std::vector<float> keys = {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, h, h, 2, 0, 0, 0, 0, -h, -h};
  p3d::WriteController(w, c, keys);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_p3d_seeds <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  const float black[3] = {0, 0, 0};
  const float grey[3] = {0.5f, 0.5f, 0.5f};
  const float origin[3] = {0, 0, 0};
  const float up[3] = {0, 0, 1};
  const float unturned[4] = {0, 0, 0, 1};
  const float one[3] = {1, 1, 1};
  const uint32_t pair[2] = {1, 2};

  p3d::P3dWriter scene;
  p3d::WriteScene(scene, 0, 100, 30, 160, black, grey);
  p3d::WriteCamera(scene, 1, 0, -1, "Camera01", 60, 1000, 1);
  p3d::Light spot;
  spot.Spot = 1;
  spot.ConeAngle = 64;
  p3d::WriteLight(scene, 2, 0, -1, "Spot01", spot);
  // BeginMaterial leaves its chunk open, so the map written next lies inside it until EndChunk.
  p3d::BeginMaterial(scene, 0, -1, -1, "Material #1", p3d::Material{});
  p3d::WriteMap(scene, 0x102, 1, 0, pair, pair, 3);
  scene.EndChunk();
  p3d::WriteNode(scene, 1, 0, -1, "fan", up, unturned, one);
  p3d::WriteUnnamedNode(scene, 4, origin, unturned, one);
  WriteTurningController(scene, 1);
  WriteFan(scene);
  p3d::WriteHelper(scene, 5, 0, -1, "Dummy01");
  // Four RGB triples, 12 bytes, fill 2 by 2 pixels of 3 bytes.
  p3d::WriteImage(scene, 6, 0, -1, "tex", 1, 2, 2, 3, 2, "RGBRGBRGBRGB");
  Save(folder, "scene", scene);

  p3d::P3dWriter strips;
  // Four vertices of six floats each, a position and a colour, with no normals.
  const float coloured[] = {0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 1, 1, 1};
  const uint32_t indices[4] = {0, 1, 2, 3};
  // The groups share one index list and overlap. The second starts at index 1 and takes 3, ending
  // exactly at the last of the four.
  const p3d::FaceGroup groups[] = {{5, 0, 0, 3}, {7, 0, 1, 3}, {4, -1, 0, 3}};
  p3d::WriteMesh(strips, 2, 0, -1, "strips", kNoPivot, 0x12, 4, coloured, indices, groups);
  Save(folder, "mesh-colours-and-groups", strips);

  p3d::P3dWriter position;
  p3d::Controller path;
  path.Kind = 2;
  path.KeySize = 3;
  path.KeyCount = 2;
  // Six floats, as KeyCount 2 times KeySize 3 requires.
  p3d::WriteController(position, path, std::vector<float>{0, 0, 0, 5, 5, 5});
  Save(folder, "controller-position", position);

  p3d::P3dWriter nested;
  p3d::BeginMaterial(nested, 0, -1, -1, "two maps", p3d::Material{});
  p3d::WriteMap(nested, 0x101, 2, 1, pair, pair);
  p3d::WriteMap(nested, 0x101, 1, 1, pair, pair);
  nested.EndChunk();
  p3d::Controller still;
  still.Id = 7;
  still.HasKeys = 0;
  // A controller without keys, left open so that the helper becomes its child; the helper also
  // refers to it by its Id, 7.
  p3d::BeginController(nested, still, {});
  p3d::WriteHelper(nested, 8, 7, -1, "inside");
  nested.EndChunk();
  Save(folder, "nested", nested);

  p3d::P3dWriter odd;
  // A header on its own, with no chunk opened and so no EndChunk to match.
  odd.RawHeader(p3d::kMagic, p3d::kHlpr, 0x101, 0, 0);
  // The unknown tag wraps a well-formed helper, so passing over the chunk means passing over its
  // contents too.
  odd.BeginChunk(p3d::FourCC("ABCD"), 0x101);
  p3d::WriteHelper(odd, 9, 0, -1, "skipped");
  odd.EndChunk();
  p3d::WriteImage(odd, 10, 0, -1, "no pixels", 0, 0, 0, 0, 0, "");
  // The same keyless controller as in the nested seed, this time closed at once with nothing
  // inside.
  p3d::WriteController(odd, still, {});
  p3d::WriteNode(odd, 11, 0, 9, "linked", origin, unturned, one);
  Save(folder, "odd-shapes", odd);
  return 0;
}
