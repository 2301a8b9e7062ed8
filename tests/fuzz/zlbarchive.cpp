// Fuzz target: arbitrary bytes opened as a data pack; names looked up and every entry
// extracted, with and without entry checksums, by bare names or with their folders. The first
// byte chooses whether the trailer's checksum is made to match first, so that the directory and
// entry readers are reached too.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Components/images/ZLIBArchive.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LittleEndian.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool fixChecksum = (data[0] & 1) != 0;
  const bool checkCRC = (data[0] & 2) != 0;
  const bool savePaths = (data[0] & 4) != 0;
  std::vector<uint8_t> pack(data + 1, data + size);
  if (fixChecksum && pack.size() >= 36) {
    const size_t at = pack.size() - 36;
    PutU32LE(pack.data() + at, static_cast<uint32_t>(crc32(0L, pack.data(), static_cast<uInt>(at))));
  }

  TMemoryStream source;
  if (!pack.empty()) source.WriteBuffer(pack.data(), static_cast<int32_t>(pack.size()));
  source.SetPosition(0);
  TZLBArchive archive(nullptr);
  archive.CheckCRC = checkCRC;
  archive.SavePaths = savePaths;
  archive.OnProgress = [](TObject*, const std::string&, int32_t percentage) {
    if (percentage < 0 || percentage > 100) __builtin_trap();
  };
  try {
    archive.OpenFromStream(&source);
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
  return 0;
}
