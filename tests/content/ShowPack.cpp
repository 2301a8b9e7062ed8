// Reading the show's pack back for the tests.
#include "tests/content/ShowPack.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

#include "Components/images/FlexibleLoader.h"
#include "Components/images/TextureImage.h"
#include "platform/rtl/LittleEndian.h"

// Gives tests the bytes and pictures of the embedded pack, and takes scene files apart field by
// field, apart from the engine's own mesh reader. PackedFile and PackedPicture open the pack
// themselves, so tests need no set order. For a mesh, WalkChunks finds the chunk headers and
// ReadMesh decodes the payload behind one of them through a Cursor.
const std::vector<std::string> kPackNames = {
    "credits_greets_backgr_layer.tga", "credits_greets_top_layer.tga", "enviroment02.jpg", "fenwray3.p3d",
    "fenwray4.p3d", "fenwray7.p3d", "fenwray_ful1.p3d", "light_backr_layer.tga", "light_top_layer.tga",
    "loader.tga", "mf.tga", "peace_backr_layer.tga", "peace_top_layer.tga", "realtext1.tga", "realtext.tga",
    "ripping_backr_layer.tga", "ripping_top_layer.tga", "text3.tga", "marnocklogo.tga"};

void OpenShowPack() {
  static bool opened = false;
  // Set on every call, ahead of the early return, so packed mode is restored even if something
  // switched it after the pack was opened.
  TFlexibleStream::SetLoadMode(lmPackedResource);
  if (opened) return;
  TFlexibleStream::OpenPackResource("FILES");
  opened = true;
}

std::string PackedFile(const std::string& name) {
  OpenShowPack();
  TFlexibleStream stream(name);
  std::string bytes(static_cast<size_t>(stream.GetSize()), '\0');
  stream.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  return bytes;
}

TRef<I3dImage> PackedPicture(const std::string& name) {
  OpenShowPack();
  TRef<I3dImage> image = new T3dImage;
  image->LoadFromFile(name);
  return image;
}

namespace {

// Reads little-endian fields in order; reading past the end is a fault of the file.
class Cursor {
 public:
  Cursor(const std::string& bytes, size_t at) : bytes_(bytes), at_(at) {}
  uint32_t U32() {
    if (at_ + 4 > bytes_.size()) throw std::out_of_range("scene file ends inside a field");
    const uint32_t v = GetU32LE(reinterpret_cast<const uint8_t*>(bytes_.data() + at_));
    at_ += 4;
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32() { return std::bit_cast<float>(U32()); }
  std::string Bytes(size_t count) {
    if (at_ + count > bytes_.size()) throw std::out_of_range("scene file ends inside a field");
    std::string s = bytes_.substr(at_, count);
    at_ += count;
    return s;
  }
  size_t At() const { return at_; }

 private:
  // Held by reference: the string must outlive the cursor.
  const std::string& bytes_;
  size_t at_;
};

}  // namespace

std::vector<SceneChunk> WalkChunks(const std::string& file) {
  std::vector<SceneChunk> chunks;
  size_t at = 0;
  while (at < file.size()) {
    Cursor c(file, at);
    // Braces evaluate their items left to right, so the five reads follow the file: Magic at byte
    // 0, Tag at 4, Version at 8, PayloadSize at 12, TotalSize at 16.
    SceneChunk chunk{at, c.U32(), c.U32(), c.U32(), c.U32(), c.U32()};
    chunks.push_back(chunk);
    // A total of 0 would keep the loop on the same chunk forever, and 1 to 19 would start the next
    // header inside this one.
    if (chunk.TotalSize < 20) throw std::runtime_error("chunk shorter than its header");
    at += chunk.TotalSize;
  }
  if (at != file.size()) throw std::runtime_error("last chunk runs past the end of the file");
  return chunks;
}

// Flags 0x0A give 3 + 3 = 6 floats, 0x4A give 3 + 3 + 2 = 8.
int32_t MeshPayload::Stride() const { return 3 + (Flags & 0x08 ? 3 : 0) + (Flags & 0x40 ? 2 : 0); }

MeshPayload ReadMesh(const std::string& file, const SceneChunk& chunk) {
  Cursor c(file, chunk.Offset + 20);
  MeshPayload m;
  m.Id = c.I32();
  m.ParentId = c.I32();
  m.LinkId = c.I32();
  m.Name = c.Bytes(static_cast<size_t>(c.I32()));
  for (float& p : m.Pivot) p = c.F32();
  m.Flags = c.U32();
  m.VertexCount = c.I32();
  m.IndexCount = c.I32();
  m.GroupCount = c.I32();
  if (m.VertexCount < 0 || m.IndexCount < 0 || m.GroupCount < 0) throw std::runtime_error("negative count");
  // Stride depends on Flags, which must be read by now. With flags 0x4A, 240 vertices take 240 * 8
  // = 1920 floats.
  m.Vertices.resize(static_cast<size_t>(m.VertexCount) * static_cast<size_t>(m.Stride()));
  for (float& v : m.Vertices) v = c.F32();
  m.Indices.resize(static_cast<size_t>(m.IndexCount));
  for (uint32_t& i : m.Indices) i = c.U32();
  for (int32_t g = 0; g < m.GroupCount; ++g) m.Groups.push_back({c.U32(), c.I32(), c.U32(), c.U32()});
  // Counted from the start of the file, so it compares directly with the chunk's Offset +
  // TotalSize.
  m.End = c.At();
  return m;
}

MeshPayload PackedMesh(const std::string& name) {
  const std::string file = PackedFile(name);
  for (const SceneChunk& chunk : WalkChunks(file))
    if (chunk.Tag == 0x4D455348u) return ReadMesh(file, chunk);
  throw std::runtime_error(name + " has no mesh chunk");
}

// Measured from the origin, not the mesh's centre, and without applying Pivot; a mesh with no
// vertices gives 0.
double MeshRadius(const MeshPayload& mesh) {
  double radius = 0;
  for (int32_t i = 0; i < mesh.VertexCount; ++i) {
    const float* p = mesh.Position(static_cast<uint32_t>(i));
    radius = std::max(radius, std::sqrt(double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2]));
  }
  return radius;
}
