// Packs for the pack readers' tests whose directory is written as given, so that its entries
// can claim sizes, checksums or places their data does not have.
#pragma once

#include <string>
#include <vector>

#include "assets/packer/PackWriter.h"
#include "platform/rtl/LittleEndian.h"

// The entries' data, then a raw directory of the entries and a trailer whose CRC matches.
inline std::string PackWithDirectory(const std::string& data, const std::vector<TPackWriterEntry>& entries) {
  std::string pack = data;
  std::string directory;
  for (const TPackWriterEntry& e : entries) directory += TPackWriter::EncodeEntry(e);
  const auto directoryOffset = static_cast<uint32_t>(pack.size());
  pack += directory;
  std::string trailer(36, '\0');
  auto* t = reinterpret_cast<uint8_t*>(trailer.data());
  PutU32LE(t + 4, static_cast<uint32_t>(entries.size()));
  PutU32LE(t + 8, 1);
  PutU32LE(t + 12, static_cast<uint32_t>(directory.size()));
  PutU32LE(t + 16, directoryOffset);
  pack += trailer;
  TPackWriter::RefreshTrailerCRC(pack);
  return pack;
}

// A pack of about a kilobyte whose first entry, "huge.tga", declares 0x7FFFFFF0 bytes (and,
// with packedToo, as many packed bytes), followed by the intact entry "fine.txt".
inline std::string PackWithAHugeEntry(bool packedToo) {
  TPackWriter w;
  w.Add("huge.tga", "a few bytes");
  w.Add("fine.txt", "all there");
  std::vector<TPackWriterEntry> entries = w.Entries();
  entries[0].Size = 0x7FFFFFF0;
  if (packedToo) entries[0].PackedSize = 0x7FFFFFF0;
  return PackWithDirectory(w.Bytes(), entries);
}
