// Writes p3d scene files: a flat run of chunks, each a 20-byte header (magic, tag, version,
// payload size, total size) and its payload, with nested chunks inside a chunk's total size.
// The four-character codes are stored little-endian, so their characters appear reversed.
// Used by the show's content generator, the tests and the fuzz seeds.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace p3d {

// The value of a four-character code: its first character in the most significant byte.
constexpr uint32_t FourCC(const char (&code)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8 | static_cast<uint32_t>(static_cast<uint8_t>(code[3]));
}

inline constexpr uint32_t kMagic = FourCC("QELT");
inline constexpr uint32_t kScne = FourCC("SCNE");
inline constexpr uint32_t kMesh = FourCC("MESH");
inline constexpr uint32_t kMtrl = FourCC("MTRL");
inline constexpr uint32_t kTxtr = FourCC("TXTR");
inline constexpr uint32_t kMmap = FourCC("MMAP");
inline constexpr uint32_t kIprs = FourCC("IPRS");
inline constexpr uint32_t kCamr = FourCC("CAMR");
inline constexpr uint32_t kCtrl = FourCC("CTRL");
inline constexpr uint32_t kLght = FourCC("LGHT");
inline constexpr uint32_t kHlpr = FourCC("HLPR");

class P3dWriter {
 public:
  // Opens a chunk; its sizes are written when it is ended. Chunks opened inside it nest.
  void BeginChunk(uint32_t tag, uint32_t version, uint32_t magic = kMagic);
  // Closes the innermost open chunk: its payload size and total size become its length from
  // its first header byte (total) and that minus the header (payload). Raises
  // std::logic_error when no chunk is open.
  void EndChunk();
  // A header with sizes as given and nothing behind it, for files that break the rules.
  void RawHeader(uint32_t magic, uint32_t tag, uint32_t version, uint32_t payloadSize, uint32_t totalSize);

  void Int(int32_t v);
  void UInt(uint32_t v);
  void Float(float v);
  void Floats(std::span<const float> values);
  void Bytes(std::string_view bytes);
  // The named prefix: ID, ParentID, LinkID, the name's length and its bytes (no terminator).
  void NamedPrefix(int32_t id, int32_t parentId, int32_t linkId, std::string_view name);

  // The bytes so far; raises std::logic_error while a chunk is still open.
  const std::string& Data() const;
  // Writes the file; raises std::runtime_error on failure.
  void SaveToFile(const std::string& fileName) const;

 private:
  std::string bytes_;
  std::vector<size_t> open_;
};

// The payloads the show's scene files hold, written faithfully.

// SCNE 0x101: frames, rate, ticks and two colours (R, G, B each).
void WriteScene(P3dWriter& w, int32_t startFrame, int32_t endFrame, int32_t frameRate, int32_t ticksPerFrame,
                const float (&color1)[3], const float (&color2)[3]);

// IPRS 0x201: the named prefix, then position, rotation quaternion (X, Y, Z, W) and scale.
void WriteNode(P3dWriter& w, int32_t id, int32_t parentId, int32_t linkId, std::string_view name,
               const float (&position)[3], const float (&rotation)[4], const float (&scale)[3]);

// MTRL 0x101: the named prefix, four kept values, ambient, diffuse, specular and emission
// (RGBA each), shininess (0..1), specular level and two kept values. Maps are nested chunks
// the caller writes before ending the chunk.
struct Material {
  uint32_t Values[4] = {3, 0, 0, 0x3F800000u};
  float Ambient[4] = {0.2f, 0.2f, 0.2f, 1};
  float Diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
  float Specular[4] = {0.9f, 0.9f, 0.9f, 1};
  float Emission[4] = {0, 0, 0, 1};
  float Shininess = 0.25f;
  float SpecularLevel = 1;
  uint32_t Extra[2] = {0x3F800000u, 0};
};
void BeginMaterial(P3dWriter& w, int32_t id, int32_t parentId, int32_t linkId, std::string_view name,
                   const Material& material);

// One face group of a mesh: kind (4 triangles, 5 strip, 6 fan), material, first index, count.
struct FaceGroup {
  uint32_t Kind = 4;
  int32_t Material = -1;
  uint32_t First = 0;
  uint32_t Count = 0;
};

// MESH 0x101: the named prefix, pivot (position and an unused quaternion), flags, counts,
// vertices (the floats per vertex that the flags give), indices and groups.
void WriteMesh(P3dWriter& w, int32_t id, int32_t parentId, int32_t linkId, std::string_view name,
               const float (&pivot)[7], uint32_t flags, int32_t vertexCount, std::span<const float> vertices,
               std::span<const uint32_t> indices, std::span<const FaceGroup> groups);

// Floats per vertex for a mesh's flags: 0x02 position 3, 0x08 normal 3, 0x10 colour 3,
// 0x20 four values, 0x40 texture coordinates 2.
int32_t MeshVertexSize(uint32_t flags);

}  // namespace p3d
