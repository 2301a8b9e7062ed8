// The data pack writer.
#include "assets/packer/PackWriter.h"

#include <zlib.h>

#include <fstream>
#include <stdexcept>

#include "platform/rtl/LittleEndian.h"

namespace {

// Builds a pack in one growing byte string. Add appends an entry's bytes and remembers its sizes,
// offset and CRC; Commit turns the remembered entries into records, appends them and closes with a
// trailer. Offsets count from the start of the pack, so bytes already appended must keep their
// place. A Commit has to follow the last Add, or the saved directory lacks the newer entries.
constexpr size_t kEntrySize = 532;
constexpr size_t kTrailerSize = 36;
constexpr uint8_t kLevelDefault = 2;

uint32_t Crc32(const char* data, size_t size) {
  return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size)));
}

// Checks sizes as well as offsets: 4294967295 passes, one more raises instead of being cut to 32
// bits.
uint32_t Offset32(size_t offset) {
  if (offset > UINT32_MAX) throw std::length_error("pack larger than 4 GiB");
  return static_cast<uint32_t>(offset);
}

// A length byte and 255 characters, zero after the text.
void PutShortString(std::string& record, size_t at, const std::string& text) {
  // The record must arrive zeroed, as only the text is overwritten: "abc" at 256 puts 3 in byte
  // 256 and the letters in 257 to 259.
  if (text.size() > 255) throw std::invalid_argument("name longer than 255 bytes: " + text);
  record[at] = static_cast<char>(text.size());
  record.replace(at + 1, text.size(), text);
}

}  // namespace

std::string Deflate(const std::string& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    throw std::runtime_error("deflate failed");
  // compress2 has replaced the worst-case bound in size with the length it used.
  out.resize(size);
  return out;
}

void TPackWriter::Add(const std::string& name, const std::string& data, bool stored, const std::string& path) {
  if (name.size() > 255 || path.size() > 255) throw std::invalid_argument("name longer than 255 bytes: " + name);
  TPackWriterEntry e;
  e.Name = name;
  e.Path = path;
  e.Size = Offset32(data.size());
  e.CRC = Crc32(data.data(), data.size());
  e.Stored = stored;
  // Taken before the data is appended. The size checks also come before that, so an entry they
  // refuse leaves the pack and the list unchanged.
  e.Offset = Offset32(bytes_.size());
  const std::string packed = stored ? data : Deflate(data);
  e.PackedSize = Offset32(packed.size());
  bytes_ += packed;
  entries_.push_back(e);
}

std::string TPackWriter::EncodeEntry(const TPackWriterEntry& e) {
  std::string record(kEntrySize, '\0');
  PutShortString(record, 0, e.Name);
  PutShortString(record, 256, e.Path);
  auto* p = reinterpret_cast<uint8_t*>(record.data());
  // The two name fields fill 2 x 256 = 512 bytes. The numbers and two single bytes reach 530, and
  // the last two bytes stay zero.
  PutU32LE(p + 512, e.Size);
  PutU32LE(p + 516, e.PackedSize);
  PutU32LE(p + 520, e.Offset);
  PutU32LE(p + 524, e.CRC);
  p[528] = e.Stored ? 1 : 0;
  p[529] = kLevelDefault;
  return record;
}

void TPackWriter::Commit(bool compressDirectory) {
  std::string directory;
  for (const auto& e : entries_) directory += EncodeEntry(e);
  if (compressDirectory) directory = Deflate(directory);
  directoryOffset_ = Offset32(bytes_.size());
  bytes_ += directory;

  std::string trailer;
  AppendU32LE(trailer, 0);  // CRC, filled below
  AppendU32LE(trailer, static_cast<uint32_t>(entries_.size()));
  AppendU32LE(trailer, 1);  // reserved word, 1 in every trailer
  // The length as written: two raw entries give 1064, a deflated directory the length of its
  // stream.
  AppendU32LE(trailer, Offset32(directory.size()));
  AppendU32LE(trailer, directoryOffset_);
  trailer += static_cast<char>(compressDirectory ? 1 : 0);
  // Five 32-bit words and the flag make 21 bytes; 15 zeros bring the trailer to 36.
  trailer.append(15, '\0');
  bytes_ += trailer;
  RefreshTrailerCRC(bytes_);
}

void TPackWriter::RefreshTrailerCRC(std::string& pack) {
  if (pack.size() < kTrailerSize) throw std::invalid_argument("pack shorter than its trailer");
  const size_t at = pack.size() - kTrailerSize;
  PutU32LE(reinterpret_cast<uint8_t*>(pack.data() + at), Crc32(pack.data(), at));
}

void TPackWriter::SaveToFile(const std::string& fileName) const {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
  if (!out) throw std::runtime_error("cannot write " + fileName);
}
