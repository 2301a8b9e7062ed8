// The show's pack in this test program: its files read through the asset stream in the
// show's load mode, pictures decoded by the engine's texture image, scene files walked chunk
// by chunk with every field read on its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Components/core/Korvo3dBase.h"

// The nineteen names in the pack's directory order, as the show's pack lists them.
extern const std::vector<std::string> kPackNames;

// Opens the embedded pack "FILES" as the show does (once) and switches to the packed load mode.
void OpenShowPack();
// A file's bytes through the asset stream.
std::string PackedFile(const std::string& name);
// A picture as the show loads it: the texture image's LoadFromFile.
TRef<I3dImage> PackedPicture(const std::string& name);

// The header of one chunk of a scene file, and where it starts.
struct SceneChunk {
  size_t Offset = 0;
  uint32_t Magic = 0, Tag = 0, Version = 0, PayloadSize = 0, TotalSize = 0;
};
// The top-level chunks of a file without nested chunks, each starting where the last ended.
std::vector<SceneChunk> WalkChunks(const std::string& file);

// The mesh payload, field by field.
struct MeshGroup {
  uint32_t Kind = 0;
  int32_t Material = 0;
  uint32_t First = 0, Count = 0;
};
struct MeshPayload {
  int32_t Id = 0, ParentId = 0, LinkId = 0;
  std::string Name;
  float Pivot[7] = {};
  uint32_t Flags = 0;
  int32_t VertexCount = 0, IndexCount = 0, GroupCount = 0;
  std::vector<float> Vertices;
  std::vector<uint32_t> Indices;
  std::vector<MeshGroup> Groups;
  size_t End = 0;  // where the payload's last field ends

  int32_t Stride() const;  // floats per vertex
  const float* Position(uint32_t index) const { return &Vertices[static_cast<size_t>(index) * Stride()]; }
  const float* Normal(uint32_t index) const { return Position(index) + 3; }
  const float* TexCoord(uint32_t index) const { return Position(index) + 6; }
};
MeshPayload ReadMesh(const std::string& file, const SceneChunk& chunk);
// The mesh of a scene file in the pack: its only MESH chunk.
MeshPayload PackedMesh(const std::string& name);
// The largest distance of a vertex from the origin.
double MeshRadius(const MeshPayload& mesh);
