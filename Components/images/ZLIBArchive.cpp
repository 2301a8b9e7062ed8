// The data pack reader.
//
//   open:     trailer and checksum, then the directory (raw or one zlib stream)
//   lookup:   by file name without case, optionally with the folder part
//   extract:  4,096-byte pieces, stored bytes or inflated, with progress
//   helpers:  CRC-32, temporary file names, folder listing
#include "Components/images/ZLIBArchive.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/rtl/Checked.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/FileSearch.h"
#include "platform/rtl/LittleEndian.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/ZLib.h"
#include "platform/win/Files.h"

namespace {

constexpr int32_t kPiece = 4096;
constexpr int32_t kCRCBlock = 10240;
// The most bytes deflate data can inflate to per byte: a 258-byte match in under 2 bits.
constexpr int64_t kMostInflatedPerByte = 1032;

const char* const kCorrupted = "The archive file appears to be corrupted";
const char* const kBadDirectory = "Unable to read archive file list";
const char* const kOutOfBounds = "Index out of bounds";
const char* const kNotOpen = "No archive is currently open";

void ReadShortString(const uint8_t* p, TZLBShortString& s) {
  s.Length = p[0];
  std::memcpy(s.Chars, p + 1, sizeof s.Chars);
}

TZLBHeader DecodeHeader(const uint8_t* p) {
  TZLBHeader h;
  h.CRC = GetU32LE(p);
  h.EntryCount = GetI32LE(p + 4);
  h.ReservedWord = GetU32LE(p + 8);
  h.DirectorySize = GetU32LE(p + 12);
  h.DirectoryOffset = GetU32LE(p + 16);
  h.DirectoryCompressed = p[20];
  std::memcpy(h.Reserved, p + 21, sizeof h.Reserved);
  return h;
}

TZLBEntry DecodeEntry(const uint8_t* p) {
  TZLBEntry e;
  ReadShortString(p, e.Name);
  ReadShortString(p + 256, e.Path);
  e.Size = GetU32LE(p + 512);
  e.PackedSize = GetU32LE(p + 516);
  e.Offset = GetU32LE(p + 520);
  e.CRC = GetU32LE(p + 524);
  e.Stored = p[528];
  e.Level = p[529];
  return e;
}

// Reads up to count bytes from source straight into target's block at its position, as a
// write of the bytes obtained would place them; saves a copy per piece.
int32_t ReadIntoMemory(TStream& source, TMemoryStream& target, int32_t count) {
  const int32_t at = target.GetPosition();
  if (at < 0) throw EWriteError();
  const int32_t size = target.GetSize();
  const int32_t end = CheckedAdd(at, count);
  if (end > size) target.SetSize(end);
  int32_t got = 0;
  try {
    got = source.Read(target.Memory() + at, count);
  } catch (...) {
    if (end > size) target.SetSize(size);
    throw;
  }
  if (end > size && at + got < end) target.SetSize(std::max(size, at + got));
  target.SetPosition(at + got);
  return got;
}

// Removes everything up to and including the first ":".
std::string WithoutDrive(const std::string& path) {
  const size_t colon = path.find(':');
  return colon == std::string::npos ? path : path.substr(colon + 1);
}

}  // namespace

TZLBArchive::TZLBArchive(TComponent* owner) : TComponent(owner) { BuildCRCTable(); }

TZLBArchive::~TZLBArchive() {
  Destroying();
  if (!ArchiveName.empty()) CloseArchive();
}

// ---- open and close ----

bool TZLBArchive::OpenFromStream(TStream* stream) {
  // Opening again replaces the open archive rather than mixing two directories.
  if (!ArchiveName.empty()) CloseArchive();
  ArchiveName = "_streaming";
  SourceStream = stream;

  // A stream too short to hold a trailer cannot be a pack.
  if (stream->GetSize() < kZLBHeaderSize) {
    ArchiveName.clear();
    Header = {};
    throw Exception(kCorrupted);
  }
  uint32_t crc = 0;
  try {
    crc = StreamCRC(*stream, kZLBHeaderSize);
    uint8_t trailer[kZLBHeaderSize];
    stream->Seek(-kZLBHeaderSize, soFromEnd);
    stream->ReadBuffer(trailer, kZLBHeaderSize);
    Header = DecodeHeader(trailer);
  } catch (...) {
    // A source that fails before the trailer was read leaves no archive open behind it.
    ArchiveName.clear();
    Header = {};
    throw;
  }
  if (crc != Header.CRC) {
    ArchiveName.clear();
    Header = {};
    throw Exception(kCorrupted);
  }

  try {
    ReadDirectory(*stream);
    if (OnArchiveOpened) OnArchiveOpened(this);
  } catch (...) {
    CloseArchive();
    throw Exception(kBadDirectory);
  }
  return true;
}

// Reads Header.EntryCount records at Header.DirectoryOffset. Every record must be there in full:
// a short directory, a count that cannot be, or a damaged zlib stream raise.
void TZLBArchive::ReadDirectory(TStream& stream) {
  if (Header.EntryCount < 0) throw ERangeError();
  const int32_t total = CheckedMul(Header.EntryCount, kZLBEntrySize);
  // An empty directory reads nothing, wherever it is said to start.
  if (total > 0) {
    const int32_t offset = RangeChecked<int32_t>(Header.DirectoryOffset);
    if (offset > stream.GetSize() - kZLBHeaderSize) throw EReadError();
    stream.Seek(offset, soFromBeginning);
  }

  TStream* records = &stream;
  TMemoryStream inflated;
  if (Header.DirectoryCompressed != 0) {
    TDecompressionStream zip(stream);
    ProgressKind = pkReadDirectory;
    ProgressTotal = total;
    ProgressDone = 0;
    ProgressMessage = "Extracting archive registry";
    uint8_t piece[kPiece];
    // The memory grows with the bytes that really arrive, so an absurd count costs nothing.
    for (int32_t remaining = total; remaining > 0;) {
      const int32_t ask = std::min(remaining, kPiece);
      const int32_t got = zip.Read(piece, ask);
      ProgressDone += got;
      DoProgress(this);
      inflated.WriteBuffer(piece, got);
      if (got != ask) throw EReadError();
      remaining -= ask;
    }
    inflated.SetPosition(0);
    records = &inflated;
  }
  uint8_t record[kZLBEntrySize];
  for (int32_t i = 0; i < Header.EntryCount; ++i) {
    records->ReadBuffer(record, kZLBEntrySize);
    AddEntry(DecodeEntry(record));
  }
}

void TZLBArchive::AddEntry(const TZLBEntry& entry) {
  Entries.push_back(entry);
  // A later entry of the same key is never the one found.
  EntryIndex_.try_emplace(LowerCase(entry.Path.Text() + entry.Name.Text()), static_cast<int32_t>(Entries.size() - 1));
}

void TZLBArchive::CloseArchive() {
  Entries.clear();
  EntryIndex_.clear();
  Header = {};
  ArchiveName.clear();
  ProgressKind = pkFinished;
  DoProgress(this);
}

// ---- lookup ----

void TZLBArchive::GetEntry(int32_t index, TZLBEntry& entry) {
  if (index < 0 || index >= EntryCount()) throw Exception(kOutOfBounds);
  entry = Entries[static_cast<size_t>(index)];
}

int32_t TZLBArchive::FindFile(const std::string& fileName) {
  if (ArchiveName.empty()) throw Exception(kNotOpen);
  std::string key = SavePaths ? WithoutDrive(ExtractFilePath(fileName)) : std::string();
  key = LowerCase(key + ExtractFileName(fileName));
  const auto found = EntryIndex_.find(key);
  return found != EntryIndex_.end() ? found->second : -1;
}

// ---- extraction ----

bool TZLBArchive::ExtractEntry(int32_t index, TStream& stream) {
  TZLBEntry entry;
  GetEntry(index, entry);
  ExtractPieces(index, entry, stream);
  if (CheckCRC && StreamCRC(stream, 0) != entry.CRC) throw Exception(Format("File (%d) failed CRC check", index));
  return true;
}

int32_t TZLBArchive::SizeToReserve(int32_t index) {
  TZLBEntry entry;
  GetEntry(index, entry);
  const int64_t most = MostBytesOf(entry);
  if (entry.Stored == 0 && entry.Size > most) throw Exception(Format("File (%d) is corrupt", index));
  return static_cast<int32_t>(std::min<int64_t>(entry.Size, most));
}

// The packed bytes lie between the entry's offset and the source's end; deflate data gives at
// most kMostInflatedPerByte bytes per byte, stored data one.
int64_t TZLBArchive::MostBytesOf(const TZLBEntry& entry) {
  int64_t held = 0;
  try {
    held = std::max<int64_t>(0, static_cast<int64_t>(SourceStream->GetSize()) - entry.Offset);
  } catch (...) {
  }
  const int64_t packed = std::min<int64_t>(entry.PackedSize, held);
  return std::min<int64_t>(packed * (entry.Stored != 0 ? 1 : kMostInflatedPerByte), INT32_MAX);
}

// Copies entry's Size bytes to target in pieces. Every piece must arrive whole: data that
// starts or ends outside the source, or a damaged or cut zlib stream, is a corrupt file.
void TZLBArchive::ExtractPieces(int32_t index, const TZLBEntry& entry, TStream& target) {
  const auto corrupt = [index] { return Exception(Format("File (%d) is corrupt", index)); };
  std::unique_ptr<TDecompressionStream> zip;
  try {
    // A Size its deflate data cannot give is found before anything is read.
    if (entry.Stored == 0 && entry.Size > MostBytesOf(entry)) throw EReadError();
    const int64_t offset = entry.Offset;
    if (offset > SourceStream->GetSize()) throw EReadError();
    SourceStream->Seek(static_cast<int32_t>(offset), soFromBeginning);
    if (entry.Stored == 0) zip = std::make_unique<TDecompressionStream>(*SourceStream);
    ProgressTotal = RangeChecked<int32_t>(entry.Size);
  } catch (...) {
    throw corrupt();
  }
  ProgressKind = pkExtractEntry;
  ProgressDone = 0;
  ProgressMessage = Format("Extracting %s", entry.Name.Text());

  TStream& from = zip ? static_cast<TStream&>(*zip) : *SourceStream;
  auto* memory = dynamic_cast<TMemoryStream*>(&target);
  uint8_t piece[kPiece];
  for (int64_t remaining = entry.Size; remaining > 0;) {
    const int32_t ask = static_cast<int32_t>(std::min<int64_t>(remaining, kPiece));
    try {
      // Straight into the target's block where a failing read cannot leave a part of its piece
      // there: past the block's end, where the growth is taken back whole, or from the inflating
      // stream, whose failing reads of a piece write nothing. Over bytes the target already
      // holds, a failing read must leave them as they are.
      const bool direct = memory && (zip || memory->GetPosition() >= memory->GetSize());
      const int32_t got = direct ? ReadIntoMemory(from, *memory, ask) : from.Read(piece, ask);
      ProgressDone += got;
      DoProgress(this);
      if (!direct) target.WriteBuffer(piece, got);
      if (got != ask) throw EReadError();
    } catch (...) {
      throw corrupt();
    }
    remaining -= ask;
  }
}

void TZLBArchive::ExtractToStream(TStream& stream, int32_t index) {
  if (ArchiveName.empty()) throw Exception(kNotOpen);
  TZLBEntry entry;
  GetEntry(index, entry);
  if (ExtractEntry(index, stream) && OnStreamExtracted) OnStreamExtracted(this, entry.Path.Text() + entry.Name.Text());
  ProgressKind = pkFinished;
  DoProgress(this);
}

void TZLBArchive::DoProgress(TObject* sender) {
  if (IsDestroying() || !OnProgress) return;
  switch (ProgressKind) {
    case pkReadDirectory:
    case pkExtractEntry: {
      // Rounded to the nearest integer, halves to even.
      const long double share = ProgressTotal == 0 ? 0.0L : static_cast<long double>(ProgressDone) / ProgressTotal;
      OnProgress(sender, ProgressMessage, static_cast<int32_t>(Round(share * 100)));
      break;
    }
    case pkFinished: OnProgress(sender, ArchiveName, 0); break;
  }
}

// ---- helpers ----

uint32_t TZLBArchive::StreamCRC(TStream& stream, int32_t skip) {
  const int32_t position = stream.GetPosition();
  int64_t remaining = RangeChecked<int32_t>(static_cast<int64_t>(stream.GetSize()) - skip);
  stream.SetPosition(0);
  uint32_t crc = 0xFFFFFFFFu;
  uint8_t block[kCRCBlock];
  while (remaining > 0) {
    const int32_t got = stream.Read(block, static_cast<int32_t>(std::min<int64_t>(remaining, kCRCBlock)));
    if (got <= 0) break;
    for (int32_t i = 0; i < got; ++i) crc = CRCTable[(crc ^ block[i]) & 0xFF] ^ (crc >> 8);
    remaining -= got;
  }
  stream.SetPosition(position);
  return crc ^ 0xFFFFFFFFu;
}

void TZLBArchive::BuildCRCTable() {
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    CRCTable[n] = c;
  }
}

std::string TZLBArchive::GetTempFile() { return GetTempFileNameA(GetTempPathA(), "ZLB", 0); }

void TZLBArchive::ListFiles(const std::string& folder, TStrings& list) {
  std::string base = folder;
  if (!base.empty() && base.back() == '\\') base.pop_back();
  TStringList level;
  TSearchRec found;
  if (FindFirst(base + "\\*.*", faAnyFile, found) == 0) {
    do {
      const std::string path = base + "\\" + found.Name;
      if ((found.Attr & faDirectory) == 0) {
        level.Add(path);
      } else if (found.Name != "." && found.Name != "..") {
        if (RecursePaths) ListFiles(path, list);
        if (SavePaths) level.Add(path);
      }
    } while (FindNext(found) == 0);
    FindClose(found);
  }
  for (int32_t i = 0; i < level.Count(); ++i) list.Add(level.Strings(i));
}
