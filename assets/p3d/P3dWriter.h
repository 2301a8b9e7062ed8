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

// IPRS 0x101: the id, then position, rotation quaternion (X, Y, Z, W) and scale; no name.
void WriteUnnamedNode(P3dWriter& w, int32_t id, const float (&position)[3], const float (&rotation)[4],
                      const float (&scale)[3]);

// CAMR 0x101: the named prefix, field of view, far and near planes and 4 reserved bytes.
void WriteCamera(P3dWriter& w, int32_t id, int32_t parentId, int32_t linkId, std::string_view name,
                 float fieldOfView, float farPlane, float nearPlane);

// HLPR 0x101: the named prefix and 4 unused bytes.
void WriteHelper(P3dWriter& w, int32_t id, int32_t parentId, int32_t linkId, std::string_view name);

// LGHT 0x101: the named prefix and a 96-byte block; the fields not listed here are zero.
struct Light {
  int32_t Spot = 0;         // > 0: a spot light
  int32_t Directional = 0;  // > 0: a directional light
  float Color[3] = {1, 1, 1};
  float Multiplier = 1;
  int32_t DiffuseOn = 1;
  int32_t SpecularOn = 1;
  float ConeAngle = 0;  // full cone, degrees
};
void WriteLight(P3dWriter& w, int32_t id, int32_t parentId, int32_t linkId, std::string_view name,
                const Light& light);

// MMAP 0x101 or 0x102 (one more int, `extra`): kind, parameter and two pairs of 32-bit values.
// Written inside an open material chunk, it is that material's map.
void WriteMap(P3dWriter& w, uint32_t version, int32_t mapKind, int32_t mapParam, const uint32_t (&pair1)[2],
              const uint32_t (&pair2)[2], int32_t extra = 0);

// TXTR 0x101: the named prefix, then HasPixels; when it is above 0, width, height, pixel size,
// row length (in pixels) and the pixel bytes as given.
void WriteImage(P3dWriter& w, int32_t id, int32_t parentId, int32_t linkId, std::string_view name,
                int32_t hasPixels, int32_t width, int32_t height, int32_t pixelSize, int32_t rowLength,
                std::string_view pixels);

// CTRL 0x101: id, link id, kind (2 position keys, 4 position and rotation keys), HasKeys and
// the key size; when HasKeys is 1, key count, time step and the key values as given (key size
// values per key: position X, Y, Z, then rotation X, Y, Z, W).
struct Controller {
  int32_t Id = 0;
  int32_t LinkId = -1;
  int32_t Kind = 4;
  int32_t HasKeys = 1;
  int32_t KeySize = 7;
  int32_t KeyCount = 0;
  int32_t TimeStep = 160;
};
void WriteController(P3dWriter& w, const Controller& controller, std::span<const float> keys);
// The same chunk left open, for chunks nested behind its payload.
void BeginController(P3dWriter& w, const Controller& controller, std::span<const float> keys);

// Floats per vertex for a mesh's flags: 0x02 position 3, 0x08 normal 3, 0x10 colour 3,
// 0x20 four values, 0x40 texture coordinates 2.
int32_t MeshVertexSize(uint32_t flags);

}  // namespace p3d
