// Writes data packs: a run of entry data (zlib streams or stored bytes), a directory of
// 532-byte entries (one zlib stream or raw) and a 36-byte trailer with the CRC-32 of every
// byte before it. A pack grows by appending: each Commit writes a directory of all entries so
// far and a new trailer after the data; earlier directories and trailers stay inside.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TPackWriterEntry {
  std::string Name;
  std::string Path;
  uint32_t Size = 0;
  uint32_t PackedSize = 0;
  uint32_t Offset = 0;
  uint32_t CRC = 0;
  bool Stored = false;
};

class TPackWriter {
 public:
  // Appends a file's data: deflated (zlib stream, default level) unless stored. Names and
  // paths longer than 255 bytes raise std::invalid_argument.
  void Add(const std::string& name, const std::string& data, bool stored = false, const std::string& path = {});
  // Appends a directory of every entry added so far and a trailer.
  void Commit(bool compressDirectory = true);

  const std::string& Bytes() const { return bytes_; }
  const std::vector<TPackWriterEntry>& Entries() const { return entries_; }
  // Where the last committed directory starts.
  uint32_t DirectoryOffset() const { return directoryOffset_; }

  // Writes the pack to a file; raises std::runtime_error on failure.
  void SaveToFile(const std::string& fileName) const;

  // The 532-byte directory record of an entry.
  static std::string EncodeEntry(const TPackWriterEntry& entry);
  // Recomputes the CRC of the last trailer after the bytes before it were changed.
  static void RefreshTrailerCRC(std::string& pack);

 private:
  std::string bytes_;
  std::vector<TPackWriterEntry> entries_;
  uint32_t directoryOffset_ = 0;
};

// zlib's compress2 at the default level, as a byte string.
std::string Deflate(const std::string& data);
