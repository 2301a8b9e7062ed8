// The show's scene files: scene information, one named node, the mesh and its material, in
// the order and with the values the show's files carry. Vertices are position and normal
// (flags 0x0A), with texture coordinates (0x4A) when the mesh has them; the indices run
// 0 to n-1 over the unrolled triangles in one triangle group.
#pragma once

#include <string>
#include <string_view>

#include "assets/meshes/Meshes.h"

std::string SceneFile(const Mesh& mesh, std::string_view name);
