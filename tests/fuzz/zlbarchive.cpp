// Fuzz target: arbitrary bytes opened as a data pack; names looked up and every entry
// extracted, with and without entry checksums, by bare names or with their folders. The first
// byte holds the options:
//   1   make the trailer's checksum match first, so that the directory and entry readers are
//       reached too
//   2   check the entries' checksums        4   look names up with their folders
//   8   open every entry through the asset stream as well, as the engine opens its assets
//   16  hand the entries out through the read-ahead as well, which inflates them on its worker
//   32  read the pack through a stream that does not hold its bytes in memory, so that the
//       inflating stream copies its input piece by piece
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Components/images/FlexibleLoader.h"
#include "Components/images/PackReadAhead.h"
#include "Components/images/ZLIBArchive.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LittleEndian.h"

namespace {

// The bytes of a memory stream, read out as from a file: none are handed out in place.
class TOpaqueStream : public TStream {
 public:
  explicit TOpaqueStream(const std::vector<uint8_t>& bytes) {
    if (!bytes.empty()) inner_.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    inner_.SetPosition(0);
  }
  int32_t Read(void* buffer, int32_t count) override { return inner_.Read(buffer, count); }
  int32_t Write(const void* buffer, int32_t count) override { return inner_.Write(buffer, count); }
  int32_t Seek(int32_t offset, uint16_t origin) override { return inner_.Seek(offset, origin); }

 private:
  TMemoryStream inner_;
};

std::unique_ptr<TStream> SourceOf(const std::vector<uint8_t>& pack, bool opaque) {
  if (opaque) return std::make_unique<TOpaqueStream>(pack);
  auto memory = std::make_unique<TMemoryStream>();
  if (!pack.empty()) memory->WriteBuffer(pack.data(), static_cast<int32_t>(pack.size()));
  memory->SetPosition(0);
  return memory;
}

// Reads the stream to its end, so that every byte handed out is touched.
void ReadThrough(TStream& stream) {
  uint8_t piece[4096];
  while (stream.Read(piece, sizeof piece) > 0) {
  }
}

// Every entry opened by its name through the asset stream over archive.
void OpenThroughTheAssetStream(TZLBArchive& archive) {
  const TLoaderStruct saved = LoaderSettings;
  LoaderSettings.Archive = &archive;
  LoaderSettings.LoadMode = lmPackage;
  for (int32_t i = 0; i < archive.EntryCount(); ++i) {
    TZLBEntry entry;
    archive.GetEntry(i, entry);
    try {
      TFlexibleStream asset(entry.Name.Text());
      if (asset.Inner) ReadThrough(asset);
    } catch (const Exception&) {
    }
  }
  LoaderSettings = saved;  // the settings free their archive at exit: this one is not theirs
}

// Every entry taken from a read-ahead over another stream of the same pack, once its worker
// has been through them all.
void TakeFromTheReadAhead(const std::vector<uint8_t>& pack, bool opaque, int32_t count, bool checkCRC) {
  TPackReadAhead ahead(SourceOf(pack, opaque), count, checkCRC);
  ahead.Finish();
  for (int32_t i = 0; i < count; ++i) {
    if (std::unique_ptr<TMemoryStream> bytes = ahead.Take(i)) ReadThrough(*bytes);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool fixChecksum = (data[0] & 1) != 0;
  const bool checkCRC = (data[0] & 2) != 0;
  const bool savePaths = (data[0] & 4) != 0;
  const bool assetStream = (data[0] & 8) != 0;
  const bool readAhead = (data[0] & 16) != 0;
  const bool opaque = (data[0] & 32) != 0;
  std::vector<uint8_t> pack(data + 1, data + size);
  if (fixChecksum && pack.size() >= 36) {
    const size_t at = pack.size() - 36;
    PutU32LE(pack.data() + at, static_cast<uint32_t>(crc32(0L, pack.data(), static_cast<uInt>(at))));
  }

  const std::unique_ptr<TStream> source = SourceOf(pack, opaque);
  TZLBArchive archive(nullptr);
  archive.CheckCRC = checkCRC;
  archive.SavePaths = savePaths;
  archive.OnProgress = [](TObject*, const std::string&, int32_t percentage) {
    if (percentage < 0 || percentage > 100) __builtin_trap();
  };
  try {
    archive.OpenFromStream(source.get());
  } catch (const Exception&) {
    return 0;
  }
  for (const char* name : {"realtext.tga", "A.TXT", "data\\b.bin", ""}) (void)archive.FindFile(name);
  for (int32_t i = 0; i < archive.EntryCount(); ++i) {
    TZLBEntry entry;
    archive.GetEntry(i, entry);
    (void)archive.FindFile(entry.Name.Text());
    (void)archive.FindFile(entry.Path.Text() + entry.Name.Text());
    TMemoryStream out;
    try {
      archive.ExtractToStream(out, i);
    } catch (const Exception&) {
    }
  }
  if (assetStream) OpenThroughTheAssetStream(archive);
  if (readAhead) TakeFromTheReadAhead(pack, opaque, archive.EntryCount(), checkCRC);
  return 0;
}
