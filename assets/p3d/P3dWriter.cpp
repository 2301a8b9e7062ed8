// The p3d writer: chunks are written with placeholder sizes and patched when they end.
#include "assets/p3d/P3dWriter.h"

#include <bit>
#include <cstdio>
#include <limits>
#include <memory>
#include <stdexcept>

#include "platform/rtl/LittleEndian.h"

namespace p3d {

namespace {
// Five 32-bit fields: magic, tag, version, payload size and total size, in the order RawHeader
// writes them.
constexpr size_t kHeaderSize = 20;
}

// Remembers where the chunk starts as an offset, not a pointer, because bytes_ may reallocate as
// it grows. The offsets form a stack, so chunks can nest.
void P3dWriter::BeginChunk(uint32_t tag, uint32_t version, uint32_t magic) {
  open_.push_back(bytes_.size());
  RawHeader(magic, tag, version, 0, 0);
}

// Closes the innermost open chunk. A parent closes after its children, so its sizes include their
// headers and contents. WriteScene, for example, writes 40 bytes of fields, which gives a payload
// size of 40 and a total of 60.
void P3dWriter::EndChunk() {
  if (open_.empty()) throw std::logic_error("p3d writer: no chunk is open");
  size_t start = open_.back();
  open_.pop_back();
  size_t total = bytes_.size() - start;
  // The limit is the signed maximum, 2147483647, although the field is written as unsigned.
  if (total > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw std::length_error("p3d writer: chunk larger than its 32-bit size field");
  // The pointer is taken only now, when the chunk's contents are complete; any later append could
  // invalidate it. Offsets 12 and 16 skip magic, tag and version.
  auto* header = reinterpret_cast<uint8_t*>(bytes_.data() + start);
  PutU32LE(header + 12, static_cast<uint32_t>(total - kHeaderSize));
  PutU32LE(header + 16, static_cast<uint32_t>(total));
}

// Writes the sizes exactly as given and does not touch open_, so a header written directly through
// here is not patched by EndChunk.
void P3dWriter::RawHeader(uint32_t magic, uint32_t tag, uint32_t version, uint32_t payloadSize,
                          uint32_t totalSize) {
  UInt(magic);
  UInt(tag);
  UInt(version);
  UInt(payloadSize);
  UInt(totalSize);
}

// Int and Float both go through UInt, so every number is stored little-endian whatever the host.
// The bits are kept: -1 becomes FF FF FF FF and 1.0f becomes 00 00 80 3F.
void P3dWriter::Int(int32_t v) { UInt(static_cast<uint32_t>(v)); }
void P3dWriter::UInt(uint32_t v) { AppendU32LE(bytes_, v); }
void P3dWriter::Float(float v) { UInt(std::bit_cast<uint32_t>(v)); }

void P3dWriter::Floats(std::span<const float> values) {
  for (float v : values) Float(v);
}

// Adds neither a length nor padding, so the fields that follow may start at an offset that is not
// a multiple of four.
void P3dWriter::Bytes(std::string_view bytes) { bytes_.append(bytes); }

// The name is preceded by its length in bytes and has no terminator: "Box" makes a prefix of 16 +
// 3 = 19 bytes.
void P3dWriter::NamedPrefix(int32_t id, int32_t parentId, int32_t linkId, std::string_view name) {
  Int(id);
  Int(parentId);
  Int(linkId);
  Int(static_cast<int32_t>(name.size()));
  Bytes(name);
}

// Refuses to hand out data whose sizes are still placeholders. The reference is to the live
// buffer, so later writes show through it.
const std::string& P3dWriter::Data() const {
  if (!open_.empty()) throw std::logic_error("p3d writer: a chunk is still open");
  return bytes_;
}

void P3dWriter::SaveToFile(const std::string& fileName) const {
  // Fetched before the file is opened, so a chunk left open throws before an existing file is
  // truncated.
  const std::string& data = Data();
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(fileName.c_str(), "wb"), std::fclose);
  if (!file || std::fwrite(data.data(), 1, data.size(), file.get()) != data.size())
    throw std::runtime_error("p3d writer: cannot write " + fileName);
}

void WriteScene(P3dWriter& w, int32_t startFrame, int32_t endFrame, int32_t frameRate, int32_t ticksPerFrame,
                const float (&color1)[3], const float (&color2)[3]) {
  w.BeginChunk(kScne, 0x101);
  w.Int(startFrame);
  w.Int(endFrame);
  w.Int(frameRate);
  w.Int(ticksPerFrame);
  w.Floats(color1);
  w.Floats(color2);
  w.EndChunk();
}

void WriteNode(P3dWriter& w, int32_t id, int32_t parentId, int32_t linkId, std::string_view name,
               const float (&position)[3], const float (&rotation)[4], const float (&scale)[3]) {
  w.BeginChunk(kIprs, 0x201);
  w.NamedPrefix(id, parentId, linkId, name);
  w.Floats(position);
  w.Floats(rotation);
  w.Floats(scale);
  w.EndChunk();
}

// Leaves the chunk open so that the caller can nest further chunks in the material; the caller
// must then call EndChunk.
void BeginMaterial(P3dWriter& w, int32_t id, int32_t parentId, int32_t linkId, std::string_view name,
                   const Material& material) {
  w.BeginChunk(kMtrl, 0x101);
  w.NamedPrefix(id, parentId, linkId, name);
  for (uint32_t v : material.Values) w.UInt(v);
  w.Floats(material.Ambient);
  w.Floats(material.Diffuse);
  w.Floats(material.Specular);
  w.Floats(material.Emission);
  w.Float(material.Shininess);
  w.Float(material.SpecularLevel);
  for (uint32_t v : material.Extra) w.UInt(v);
}

// Shares its tag with WriteNode; the version, 0x101 against 0x201, tells the layout without
// parent, link and name from the full one.
void WriteUnnamedNode(P3dWriter& w, int32_t id, const float (&position)[3], const float (&rotation)[4],
                      const float (&scale)[3]) {
  w.BeginChunk(kIprs, 0x101);
  w.Int(id);
  w.Floats(position);
  w.Floats(rotation);
  w.Floats(scale);
  w.EndChunk();
}

// The far plane comes before the near one, both as parameters and in the file; as both are floats,
// the compiler will not notice a swap.
void WriteCamera(P3dWriter& w, int32_t id, int32_t parentId, int32_t linkId, std::string_view name,
                 float fieldOfView, float farPlane, float nearPlane) {
  w.BeginChunk(kCamr, 0x101);
  w.NamedPrefix(id, parentId, linkId, name);
  w.Float(fieldOfView);
  w.Float(farPlane);
  w.Float(nearPlane);
  w.UInt(0);
  w.EndChunk();
}

void WriteHelper(P3dWriter& w, int32_t id, int32_t parentId, int32_t linkId, std::string_view name) {
  w.BeginChunk(kHlpr, 0x101);
  w.NamedPrefix(id, parentId, linkId, name);
  w.UInt(0);
  w.EndChunk();
}

// The offsets noted below count from the end of the named prefix, where the fields always take 96
// bytes. A field added or dropped moves all those after it.
void WriteLight(P3dWriter& w, int32_t id, int32_t parentId, int32_t linkId, std::string_view name,
                const Light& light) {
  w.BeginChunk(kLght, 0x101);
  w.NamedPrefix(id, parentId, linkId, name);
  w.UInt(0);  // 0: reserved
  w.UInt(0);
  w.Int(light.Spot);  // 8
  w.Int(light.Directional);
  w.Floats(light.Color);  // 16
  w.Float(light.Multiplier);
  w.UInt(0);  // 32: reserved
  w.UInt(0);
  w.Int(light.DiffuseOn);  // 40
  w.Int(light.SpecularOn);
  for (int i = 0; i < 4; ++i) w.UInt(0);  // 48: reserved
  w.Float(light.ConeAngle);               // 64
  for (int i = 0; i < 7; ++i) w.UInt(0);  // 68: reserved, to 96
  w.EndChunk();
}

void WriteMap(P3dWriter& w, uint32_t version, int32_t mapKind, int32_t mapParam, const uint32_t (&pair1)[2],
              const uint32_t (&pair2)[2], int32_t extra) {
  w.BeginChunk(kMmap, version);
  w.Int(mapKind);
  w.Int(mapParam);
  for (uint32_t v : pair1) w.UInt(v);
  for (uint32_t v : pair2) w.UInt(v);
  // Only version 0x102 carries extra, which makes the payload 28 bytes instead of 24; for other
  // versions the argument is ignored.
  if (version == 0x102) w.Int(extra);
  w.EndChunk();
}

void WriteImage(P3dWriter& w, int32_t id, int32_t parentId, int32_t linkId, std::string_view name,
                int32_t hasPixels, int32_t width, int32_t height, int32_t pixelSize, int32_t rowLength,
                std::string_view pixels) {
  w.BeginChunk(kTxtr, 0x101);
  w.NamedPrefix(id, parentId, linkId, name);
  w.Int(hasPixels);
  // With zero or a negative value the chunk ends after this flag, and the sizes and pixels passed
  // in are ignored.
  if (hasPixels > 0) {
    w.Int(width);
    w.Int(height);
    w.Int(pixelSize);
    w.Int(rowLength);
    w.Bytes(pixels);
  }
  w.EndChunk();
}

void WriteController(P3dWriter& w, const Controller& controller, std::span<const float> keys) {
  BeginController(w, controller, keys);
  w.EndChunk();
}

// Leaves the chunk open for nested chunks, and the caller ends it; WriteController is the same
// chunk closed at once.
void BeginController(P3dWriter& w, const Controller& controller, std::span<const float> keys) {
  w.BeginChunk(kCtrl, 0x101);
  w.Int(controller.Id);
  w.Int(controller.LinkId);
  w.Int(controller.Kind);
  w.Int(controller.HasKeys);
  w.Int(controller.KeySize);
  // Only the value 1 writes the count, time step and keys; with any other value the keys passed in
  // are dropped.
  if (controller.HasKeys == 1) {
    w.Int(controller.KeyCount);
    w.Int(controller.TimeStep);
    w.Floats(keys);
  }
}

// Counts floats, not bytes, per vertex. Flags 0x42 give 3 + 2 = 5, all five bits give 15, and
// other bits add nothing.
int32_t MeshVertexSize(uint32_t flags) {
  int32_t size = 0;
  if (flags & 0x02) size += 3;
  if (flags & 0x08) size += 3;
  if (flags & 0x10) size += 3;
  if (flags & 0x20) size += 4;
  if (flags & 0x40) size += 2;
  return size;
}

void WriteMesh(P3dWriter& w, int32_t id, int32_t parentId, int32_t linkId, std::string_view name,
               const float (&pivot)[7], uint32_t flags, int32_t vertexCount, std::span<const float> vertices,
               std::span<const uint32_t> indices, std::span<const FaceGroup> groups) {
  // The negative test comes first, because the cast would turn such a count into a huge one. With
  // flags 0x42, 100 vertices need exactly 500 floats. Throwing before BeginChunk leaves the writer
  // unchanged.
  if (vertexCount < 0 || vertices.size() != static_cast<size_t>(vertexCount) * MeshVertexSize(flags))
    throw std::invalid_argument("p3d writer: vertex data does not match the count and flags");
  w.BeginChunk(kMesh, 0x101);
  w.NamedPrefix(id, parentId, linkId, name);
  w.Floats(pivot);
  w.UInt(flags);
  w.Int(vertexCount);
  // All three counts precede the arrays, so a reader knows the lengths before the vertices,
  // indices and groups of 16 bytes each arrive.
  w.Int(static_cast<int32_t>(indices.size()));
  w.Int(static_cast<int32_t>(groups.size()));
  w.Floats(vertices);
  for (uint32_t index : indices) w.UInt(index);
  for (const FaceGroup& g : groups) {
    w.UInt(g.Kind);
    w.Int(g.Material);
    w.UInt(g.First);
    w.UInt(g.Count);
  }
  w.EndChunk();
}

}  // namespace p3d
